#include "engine/run/unit_columns.h"

#include <algorithm>

#include "engine/run/text_columns.h"

namespace korvelan {

UnitColumns::UnitColumns(std::string_view text, ColumnUnit unit)
    : text_(text), unit_(label_unit(unit)), ascii_(all_ascii(text)), one_byte_(false) {
    one_byte_ = !ascii_ && unit_ == ColumnUnit::Bytes && !valid_utf8(text);
}

UnitColumns::Character UnitColumns::character_at(std::size_t at) const {
    if (ascii_ || one_byte_) return {1, 1};
    const std::size_t bytes = std::max<std::size_t>(utf8_character_size(text_, at), 1);
    switch (unit_) {
        case ColumnUnit::Bytes:
        case ColumnUnit::Mixed:
            return {bytes, bytes};
        case ColumnUnit::ScreenColumns:
            return {bytes, static_cast<std::size_t>(display_width_at(text_, at))};
        case ColumnUnit::Characters:
            break;
    }
    return {bytes, 1};
}

std::size_t UnitColumns::offset(std::size_t column) const {
    if (ascii_ || one_byte_) return std::min(column, text_.size());
    if (unit_ == ColumnUnit::Characters) return character_offset(text_, column);
    std::size_t at = 0;
    for (std::size_t col = 0; col < column && at < text_.size();) {
        const Character c = character_at(at);
        at += c.bytes;
        col += c.columns;
    }
    return at;
}

std::size_t UnitColumns::columns() const {
    if (ascii_ || one_byte_ || unit_ == ColumnUnit::Bytes) return text_.size();
    if (unit_ == ColumnUnit::Characters) return character_count(text_);
    return display_width(text_);
}

UnitColumns UnitColumns::part(std::size_t from, std::size_t to) const {
    to = std::min(to, text_.size());
    from = std::min(from, to);
    return UnitColumns(text_.substr(from, to - from), unit_, ascii_, one_byte_);
}

}  // namespace korvelan
