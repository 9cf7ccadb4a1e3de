/*
 * Works out which unit a line's columns count in and maps column positions to byte offsets.
 * line_coding classifies the text, and line_unit combines that coding with the file's unit. The
 * constructor stores the result after label_unit, together with two flags that mark texts where
 * every byte is a character. character_at, offset and columns all take a shortcut when either flag
 * is set. part passes the parent's unit and flags to the slice rather than classifying it again.
 */
#include "engine/run/unit_columns.h"

#include <algorithm>

#include "engine/run/text_columns.h"

namespace korvelan {

LineCoding line_coding(std::string_view text) {
    if (all_ascii(text)) return LineCoding::Ascii;
    if (valid_utf8(text)) return LineCoding::Utf8;
    // Text that is neither ASCII nor valid UTF-8 is split by reads_as_utf8 into mostly-UTF-8 text
    // with stray bytes and another coding.
    return reads_as_utf8(text) ? LineCoding::Utf8Stray : LineCoding::Other;
}

ColumnUnit line_unit(ColumnUnit file, LineCoding coding) {
    switch (coding) {
        case LineCoding::Other:
            return ColumnUnit::Bytes;
        case LineCoding::Ascii:
            // A byte and a character coincide in ASCII, so only CodePage needs mapping: CodePage
            // with Ascii gives Bytes, Characters with Ascii stays Characters.
            return file == ColumnUnit::CodePage ? ColumnUnit::Bytes : file;
        case LineCoding::Utf8:
        case LineCoding::Utf8Stray:
            break;
    }
    return file == ColumnUnit::CodePage ? ColumnUnit::Characters : file;
}

UnitColumns::UnitColumns(std::string_view text, ColumnUnit unit)
    : text_(text), unit_(unit), ascii_(false), one_byte_(false) {
    const LineCoding coding = line_coding(text);
    // label_unit maps Mixed to Bytes, so after construction unit_ is never Mixed. line_unit
    // already maps CodePage away.
    unit_ = label_unit(line_unit(unit, coding));
    ascii_ = coding == LineCoding::Ascii;
    one_byte_ = coding == LineCoding::Other;
}

UnitColumns::Character UnitColumns::character_at(std::size_t at) const {
    if (ascii_ || one_byte_) return {1, 1};
    // A size of 0 is taken as 1, so every call moves the walk in offset forward by at least one
    // byte.
    const std::size_t bytes = std::max<std::size_t>(utf8_character_size(text_, at), 1);
    switch (unit_) {
        case ColumnUnit::Bytes:
        case ColumnUnit::Mixed:
        case ColumnUnit::CodePage:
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
    // The walk stops at the first character that starts at or past `column`, so a character that
    // straddles it is taken whole. For example, by Bytes over "aé" (é has two bytes) with column
    // 2: after "a" at=1, col=1; after "é" at=3, col=3; the result is 3.
    for (std::size_t col = 0; col < column && at < text_.size();) {
        const Character c = character_at(at);
        at += c.bytes;
        col += c.columns;
    }
    return at;
}

std::size_t UnitColumns::columns() const {
    // By Bytes, each character takes as many columns as it has bytes, so the byte count is the
    // column count.
    if (ascii_ || one_byte_ || unit_ == ColumnUnit::Bytes) return text_.size();
    if (unit_ == ColumnUnit::Characters) return character_count(text_);
    return display_width(text_);
}

UnitColumns UnitColumns::part(std::size_t from, std::size_t to) const {
    to = std::min(to, text_.size());
    // Clamping keeps from <= to <= size, so substr never throws.
    from = std::min(from, to);
    return UnitColumns(text_.substr(from, to - from), unit_, ascii_, one_byte_);
}

}  // namespace korvelan
