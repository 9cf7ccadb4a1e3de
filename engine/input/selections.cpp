#include "engine/input/selections.h"

#include <algorithm>
#include <string>

#include "engine/run/message_texts.h"
#include "engine/run/messages.h"
#include "engine/run/numtext.h"
#include "engine/run/user_text.h"

namespace korvelan {

namespace {

// The character of s that starts at byte at.
std::string_view character_at(std::string_view s, std::size_t at) {
    return s.substr(at, utf8_character_size(s, at));
}

// Whether the label character c is in the set (the characters between "{" and "}"): single
// characters, and ranges a-b in either order with both ends included (by code point).
bool set_contains(std::string_view set, char32_t c) {
    bool after_first = false;  // whether the set has a character before the one in hand
    char32_t before = 0;
    for (std::size_t k = 0; k < set.size();) {
        const std::string_view m = character_at(set, k);
        k += m.size();
        const char32_t code = character_code(m, 0);
        if (m == "-" && after_first && k < set.size() && set[k] != '-') {
            const std::string_view upper = character_at(set, k);
            k += upper.size();
            char32_t lo = before, hi = character_code(upper, 0);
            if (lo > hi) std::swap(lo, hi);
            if (c >= lo && c <= hi) return true;
            before = character_code(upper, 0);  // the upper end was part of the range
            continue;
        }
        if (code == c) return true;
        before = code;
        after_first = true;
    }
    return false;
}

// Column numbers are capped here: a larger one selects only blanks, so the cap changes nothing.
constexpr std::int64_t kColumnCap = 1'000'000'000;

void append(SelectedText& out, char ch) {
    if (out.count < kSelectedTextWidth) out.c[static_cast<std::size_t>(out.count++)] = ch;
}

void clear(SelectedText& out) {
    out.c.fill(' ');
    out.count = 0;
    out.first_column = 0;
}

}  // namespace

namespace {

// The character the user sees of the label's character of n bytes at byte at: a byte of its
// own of 0x80 and above is a letter of the run's code page, as the label is shown.
char32_t seen_character(std::string_view text, std::size_t at, std::size_t n, CodePage page) {
    const auto byte = static_cast<unsigned char>(text[at]);
    return n == 1 && byte >= 0x80 ? code_page_character(page, byte) : character_code(text, at);
}

// The label's columns are walked a character at a time: j is the byte where the next character
// starts, `inside` the columns of the character before it that "?" has not passed yet. The
// pattern's characters (UTF-8) are compared with the label's as the user sees them.
int match_pattern(std::string_view pattern, const UnitColumns& label, CodePage page) {
    const std::string_view text = label.text();
    std::size_t i = 0;
    std::size_t j = 0;
    std::size_t inside = 0;
    while (i < pattern.size()) {
        const std::string_view c = character_at(pattern, i);
        if (c == "*") return pattern_match::kStoppedAtStar;
        i += c.size();
        if (c == "?") {
            // Any one column, a blank past the label's trimmed end included.
            if (inside > 0) {
                --inside;
            } else if (j < text.size()) {
                const UnitColumns::Character ch = label.character_at(j);
                j += ch.bytes;
                inside = ch.columns - 1;
            } else {
                ++j;
            }
            continue;
        }
        // Any other pattern character stands for a character of the label, which starts here.
        if (inside > 0)
            return c == "{" ? pattern_match::kNotInSet : pattern_match::kCharacterDiffered;
        if (j >= text.size()) return pattern_match::kLabelEnded;
        const std::size_t n = label.character_at(j).bytes;
        const char32_t seen = seen_character(text, j, n, page);
        if (c != "{") {
            if (character_code(c, 0) != seen) return pattern_match::kCharacterDiffered;
            j += n;
            continue;
        }
        const std::size_t close = pattern.find('}', i);
        if (close == std::string_view::npos) return pattern_match::kNotInSet;
        if (!set_contains(pattern.substr(i, close - i), seen)) return pattern_match::kNotInSet;
        j += n;
        i = close + 1;
    }
    return pattern_match::kPatternUsedUp;
}

// Whether a pattern may also match past a label's leading blanks: one that begins with a
// character the label must hold (not "?", a set or "*"), as "F*" has always selected the labels
// " F..." too.
bool may_skip_leading_blanks(std::string_view pattern) {
    return !pattern.empty() && pattern[0] != '?' && pattern[0] != '{' && pattern[0] != '*';
}

}  // namespace

std::string_view label_as_seen(std::string_view label, int label_length, ColumnUnit unit) {
    const UnitColumns columns(label, unit);
    return trim_right(label.substr(0, columns.offset(static_cast<std::size_t>(std::max(label_length, 0)))));
}

std::string selection_pattern_text(const Run& run, std::string_view typed) {
    return user_text(run, trim(typed));
}

int match_selection_pattern(std::string_view pattern, std::string_view label, ColumnUnit unit,
                            CodePage page) {
    return match_pattern(pattern, UnitColumns(label, unit), page);
}

int match_label_selection(std::string_view pattern, std::string_view label, int label_length,
                          ColumnUnit unit, CodePage page) {
    pattern = trim(pattern);
    const std::string_view seen = label_as_seen(label, label_length, unit);
    const UnitColumns columns(label, unit);
    const int result = match_pattern(pattern, columns.part(0, seen.size()), page);
    if (is_selected(result) || !may_skip_leading_blanks(pattern)) return result;
    const std::size_t from = seen.find_first_not_of(' ');
    if (from == 0 || from == std::string_view::npos) return result;
    const int past_blanks = match_pattern(pattern, columns.part(from, seen.size()), page);
    return is_selected(past_blanks) ? past_blanks : result;
}

std::string selection_left_no_one(std::string_view name, std::string_view pattern,
                                  std::int64_t labels) {
    return msg::kSelectionLeftNoOne + std::string(name) + "=" + std::string(trim(pattern)) +
           msg::kSelectionLeftNoOneOf + std::string(trim(int_to_text_left(labels))) +
           msg::kSelectionLeftNoOneTail;
}

bool parse_field_selection(Run& run, std::string_view selection, std::string_view variable_name,
                           SelectionUse use, FieldSelection& out) {
    out.element_count = 0;
    out.first_column = 0;
    const std::string_view typed = trim_right(character_prefix(selection, kFieldSelectionWidth));
    auto fail = [&](std::string_view text) {
        show_message_line(run, std::string(text) + std::string(trim(variable_name)) + "=" +
                                   std::string(trim(selection)));
        out.element_count = 0;
        out.first_column = 0;
        return false;
    };
    auto add = [&](std::int64_t first, std::int64_t last, char literal) {
        if (out.element_count >= static_cast<int>(out.elements.size())) return;
        out.elements[static_cast<std::size_t>(out.element_count++)] = {first, last, literal};
    };

    int state = 0;  // 0 between elements, -1 in a literal, 1 after "$", 2 start, 3 end, 4 width
    char mark = 0;
    std::int64_t start = 0;
    std::int64_t number = 0;
    // One character past the text: a blank that ends a number standing at the end.
    for (std::size_t k = 0; k <= typed.size(); ++k) {
        const char as_typed = k < typed.size() ? typed[k] : ' ';
        char ch = as_typed;
        if (ch >= 'a' && ch <= 'z') ch = static_cast<char>(ch - 'a' + 'A');
        const bool digit = ch >= '0' && ch <= '9';
        if (state == 3 || state == 4) {
            if (digit) {
                number = std::min(number * 10 + (ch - '0'), kColumnCap);
                continue;
            }
            std::int64_t end = state == 3 ? number : start + number - 1;
            if (end < start)
                return fail(state == 3 ? msg::kSelectionEndNotValid : msg::kSelectionWidthNotValid);
            add(start, end, ' ');
            if (out.first_column == 0) out.first_column = static_cast<int>(start);
            state = 0;  // and the same character again between elements
        }
        switch (state) {
            case 0:
                if (ch == '$')
                    state = 1;
                else if (ch == '"' || ch == '\'') {
                    mark = ch;
                    state = -1;
                } else if (ch != ' ' && ch != '+')
                    add(0, 0, as_typed);
                break;
            case -1:
                if (ch == mark)
                    state = 0;
                else
                    add(0, 0, as_typed);
                break;
            case 1:
                if (ch != 'S')
                    return fail(std::string(msg::kSelectionUnknownDollar) + ch + msg::kSelectionIn);
                start = 0;
                number = 0;
                state = 2;
                break;
            case 2:
                if (digit) {
                    number = std::min(number * 10 + (ch - '0'), kColumnCap);
                    break;
                }
                start = number;
                if (start == 0) return fail(msg::kSelectionStartNotNumeric);
                number = 0;
                if (ch == 'E')
                    state = 3;
                else if (ch == 'W')
                    state = 4;
                else
                    return fail(msg::kSelectionEOrWOnly);
                break;
        }
    }
    if (state != 0) return fail(msg::kSelectionUnexpectedEnding);
    if (use == SelectionUse::Label && !out.has_column_element())
        return fail(msg::kSelectionNoColumns);
    return true;
}

namespace {

// Literals are appended as they are; every column element from..to goes through add_columns.
// Nothing is appended beyond the selected-text width.
template <typename Columns>
void apply_elements(const FieldSelection& selection, SelectedText& out, Columns add_columns) {
    clear(out);
    out.first_column = selection.first_column;
    for (int e = 0; e < selection.element_count && out.count < kSelectedTextWidth; ++e) {
        const FieldSelection::Element& el = selection.elements[static_cast<std::size_t>(e)];
        if (el.first == 0)
            append(out, el.literal);
        else
            add_columns(el.first, el.last);
    }
}

}  // namespace

void apply_field_selection(const FieldSelection& selection, std::string_view source,
                           SelectedText& out, ColumnUnit unit) {
    const UnitColumns columns(source, unit);
    std::size_t source_columns = 0;
    bool counted = false;
    apply_elements(selection, out, [&](std::int64_t first, std::int64_t last) {
        // The characters that start in the columns, each whole while it fits the selected text.
        const std::size_t to = columns.offset(static_cast<std::size_t>(last));
        for (std::size_t at = columns.offset(static_cast<std::size_t>(first - 1)); at < to;) {
            const std::size_t n = columns.character_at(at).bytes;
            if (out.count + static_cast<std::int64_t>(n) > kSelectedTextWidth) return;
            for (std::size_t k = 0; k < n; ++k) append(out, source[at + k]);
            at += n;
        }
        // Columns beyond the source read as blanks.
        if (!counted) source_columns = columns.columns();
        counted = true;
        const auto beyond = static_cast<std::int64_t>(source_columns);
        for (std::int64_t col = std::max(first - 1, beyond); col < last && out.count < kSelectedTextWidth; ++col)
            append(out, ' ');
    });
}

void apply_cell_selection(const FieldSelection& selection, std::span<const std::uint32_t> cells,
                           SelectedText& out) {
    apply_elements(selection, out, [&](std::int64_t first, std::int64_t last) {
        for (std::int64_t col = first; col <= last && out.count < kSelectedTextWidth; ++col) {
            std::uint32_t v = col <= static_cast<std::int64_t>(cells.size())
                                  ? cells[static_cast<std::size_t>(col - 1)]
                                  : ' ';
            int n = 0;
            for (std::uint32_t w = v; w != 0; w >>= 8) ++n;
            if (out.count + n > kSelectedTextWidth) break;
            for (; v != 0; v >>= 8) append(out, static_cast<char>(v & 0xFF));
        }
    });
}

void apply_delimited_selection(const FieldSelection& selection, const DelimitedFields& fields,
                               SelectedText& out) {
    apply_elements(selection, out, [&](std::int64_t first, std::int64_t last) {
        // Numbers beyond the record's fields deliver nothing.
        last = std::min(last, fields.count());
        for (std::int64_t k = first; k <= last && out.count < kSelectedTextWidth; ++k) {
            std::string_view f = fields.field(k);
            // Whole characters only, as many as the bytes left hold.
            f = trim_right(utf8_prefix(f, kSelectedTextWidth));
            for (char ch : utf8_prefix(f, static_cast<std::size_t>(kSelectedTextWidth - out.count))) append(out, ch);
        }
    });
}

namespace {

void apply_selection(const FieldSelection& selection, std::string_view source, SelectedText& out) {
    apply_field_selection(selection, source, out);
}
void apply_selection(const FieldSelection& selection, const DelimitedFields& source,
                     SelectedText& out) {
    apply_delimited_selection(selection, source, out);
}

// Parses the selection (a problem is reported and selects nothing) and applies it to the source.
template <typename Source>
bool select_fields(Run& run, std::string_view selection, std::string_view variable_name,
                   SelectionUse use, const Source& source, SelectedText& out) {
    FieldSelection parsed;
    const bool ok = parse_field_selection(run, selection, variable_name, use, parsed);
    if (ok)
        apply_selection(parsed, source, out);
    else
        clear(out);
    return ok;
}

}  // namespace

bool select_label_fields(Run& run, std::string_view selection, std::string_view variable_name,
                         std::string_view source, SelectedText& out) {
    return select_fields(run, selection, variable_name, SelectionUse::Label, source, out);
}

bool select_record_fields(Run& run, std::string_view selection, std::string_view variable_name,
                          std::string_view record, SelectedText& out) {
    return select_fields(run, selection, variable_name, SelectionUse::Record, record, out);
}

bool select_delimited_fields(Run& run, std::string_view selection, std::string_view variable_name,
                             const DelimitedFields& fields, SelectedText& out) {
    return select_fields(run, selection, variable_name, SelectionUse::Record, fields, out);
}

}  // namespace korvelan
