/*
 * Turns a delimited record into fixed columns. delimiter_separator maps the delimiter letter to a
 * separator, and find_fields cuts the trimmed record into spans kept in DelimitedFields.
 * split_delimited_record copies the field numbered layout.name1 into the label and puts the ni
 * fields from layout.item1 on into XWIDE-column slots at the start of the record, storing code
 * bytes for multibyte characters through put_response. shown_delimited_responses rebuilds the
 * responses from the same fields for display, keeping the characters themselves.
 */
#include "engine/input/delimited_records.h"

#include <algorithm>

#include "engine/run/numtext.h"
#include "engine/run/text_columns.h"

namespace korvelan {

// 'B' and 'S' both mean a blank, 'T' a tab and 'Y' a comma; any other character is itself the
// separator.
char delimiter_separator(char delimiter_letter) {
    switch (delimiter_letter) {
        case 'B':
        case 'S':
            return ' ';
        case 'T':
            return '\t';
        case 'Y':
            return ',';
        default:
            return delimiter_letter;
    }
}

namespace {

std::size_t trimmed_length(std::string_view s) {
    std::size_t n = s.size();
    while (n > 0 && s[n - 1] == ' ') --n;
    return n;
}

// Finds the fields of t: blanks before a field are skipped; a field that opens with a double
// quote (or, unless the comma is the separator, with a comma) runs to the same character again,
// separators inside it included, and then on to the next separator.
void find_fields(std::string_view t, char sep, std::vector<DelimitedFields::Span>& spans) {
    // Empty text gives no field at all, not one empty field.
    spans.clear();
    const std::size_t n = t.size();
    if (n == 0) return;
    std::size_t i = 0;
    for (;;) {
        while (i < n && t[i] == ' ') ++i;
        std::size_t start = i;
        if (i < n && (t[i] == '"' || (t[i] == ',' && sep != ','))) {
            std::size_t close = t.find(t[i], i + 1);
            // An opening with no matching close runs the field to the end of the text.
            i = close == std::string_view::npos ? n : close + 1;
        }
        // After a quoted part the field goes on to the next separator, so "\"x,y\",z" with a comma
        // separator gives "x,y" and "z".
        i = std::min(t.find(sep, i), n);
        std::size_t end = i;
        while (end > start && t[end - 1] == ' ') --end;
        // Only matching single or double quotes at both ends are stripped, so a field opened by a
        // comma keeps its commas. A separator at the very end of the text yields one last empty
        // field.
        if (end - start > 1 && t[start] == t[end - 1] && (t[start] == '\'' || t[start] == '"')) {
            ++start;
            --end;
        }
        spans.push_back({static_cast<std::int32_t>(start), static_cast<std::int32_t>(end - start)});
        if (i >= n) break;
        ++i;  // past the separator
    }
}

// The first `width` columns of a response field into out (already blank): bytes, or characters
// as the layout's codes say.
void put_response(std::string_view v, const DelimitedLayout& layout, char* out, std::size_t width) {
    if (layout.codes == nullptr) {
        // The copy stops at the end of v, and the columns it leaves stay blank.
        v.substr(0, width).copy(out, width);
        return;
    }
    for (std::size_t k = 0, at = 0; k < width && at < v.size(); ++k) {
        const std::size_t n = utf8_character_size(v, at);
        // A character of several bytes takes one column: its code byte when the codes have one,
        // else its first byte.
        const unsigned char code = n > 1 ? layout.codes->byte_at(v, at, n) : 0;
        out[k] = code != 0 ? static_cast<char>(code) : v[at];
        at += n;
    }
}

}  // namespace

void split_delimited_record(std::string& record, const DelimitedLayout& layout, std::string& label,
                            DelimitedFields& fields) {
    const std::size_t n = trimmed_length(record);
    // The fields are read from this copy because the response area of record is overwritten below.
    fields.text.assign(record, 0, n);
    find_fields(fields.text, delimiter_separator(layout.delimiter), fields.spans);

    // An ni below 0 counts as 0 and an xwide below 1 as 1; their product is taken in 64 bits.
    const std::int64_t ni = std::max<std::int32_t>(layout.ni, 0);
    const std::int64_t xwide = std::max<std::int32_t>(layout.xwide, 1);
    const auto area = static_cast<std::size_t>(ni * xwide);
    if (record.size() < area) record.resize(area, ' ');
    // Only the response area is blanked; bytes of the record beyond ni x xwide stay as read.
    std::fill(record.begin(), record.begin() + static_cast<std::ptrdiff_t>(area), ' ');
    const auto namlen = static_cast<std::size_t>(std::max<std::int32_t>(layout.namlen, 0));
    if (label.size() < namlen) label.resize(namlen, ' ');
    std::fill(label.begin(), label.end(), ' ');

    for (std::int64_t f = 1; f <= fields.count(); ++f) {
        std::string_view v = fields.field(f);
        if (v.empty()) continue;
        // A field may be both the label and a response.
        if (f == layout.name1) {
            // The label is the field's first NAMLEN= characters.
            const std::string_view kept = character_prefix(v, namlen);
            // namlen counts characters, so a label holding multibyte characters can need more
            // bytes than namlen.
            if (label.size() < kept.size()) label.resize(kept.size(), ' ');
            kept.copy(label.data(), kept.size());
        }
        if (f >= layout.item1 && f < layout.item1 + ni) {
            // Example: with item1 2 and xwide 2, field 4 goes to bytes 4 and 5, which are record
            // columns 5 and 6.
            auto slot = static_cast<std::size_t>((f - layout.item1) * xwide);
            put_response(v, layout, record.data() + slot, static_cast<std::size_t>(xwide));
        }
    }
}

std::string shown_delimited_responses(const DelimitedFields& fields, const DelimitedLayout& layout) {
    const auto xwide = static_cast<std::size_t>(std::max<std::int32_t>(layout.xwide, 1));
    std::string shown;
    for (std::int64_t i = 0; i < std::max<std::int32_t>(layout.ni, 0); ++i) {
        const std::string_view v = fields.field(layout.item1 + i);
        const std::string_view kept = layout.codes ? character_prefix(v, xwide) : v.substr(0, xwide);
        shown.append(kept);
        // Each item is padded to xwide columns, counted in characters with codes and in bytes
        // without: with xwide 2, the field "A" gives "A ".
        shown.append(xwide - (layout.codes ? character_count(kept) : kept.size()), ' ');
    }
    return shown;
}

}  // namespace korvelan
