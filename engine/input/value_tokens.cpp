/*
 * Splits a value line into fields and reads numbers, entries, labels and missing-value marks from
 * their text. row_fields picks the separator with separator_of (a tab outside quotes, else a
 * comma, else blanks). Where every comma only marks decimals between blanks, it uses
 * blank_and_comma_fields, comma_pair and pair_alone to keep blanks as the separator. It then
 * splits with split_fields, turns decimal commas into points and drops trailing empty fields.
 * read_whole_number checks a number's form before strtod, and the remaining helpers sort field
 * text for the readers.
 */
#include "engine/input/value_tokens.h"

#include <algorithm>
#include <cerrno>
#include <cstdlib>

#include "engine/input/edit_files.h"
#include "engine/run/numtext.h"

namespace korvelan {

namespace {
bool is_digit(char c) { return c >= '0' && c <= '9'; }
}  // namespace

bool is_letter(char c) { return (c >= 'A' && c <= 'Z') || (c >= 'a' && c <= 'z'); }
bool all_digits(std::string_view t) { return !t.empty() && std::all_of(t.begin(), t.end(), is_digit); }

// Double quotes group text, and "" inside quotes is one quote. With blanks, a run of spaces or
// tabs is one break and empty unquoted fields are dropped; with ',' or a tab every empty field
// stays, so positions match a row of names ('a,,b' gives three fields).
std::vector<Field> split_fields(std::string_view line, char sep) {
    std::vector<Field> fields(1);
    bool inside = false;
    const bool blanks = sep == ' ';
    auto ends_field = [&](char c) { return blanks ? (c == ' ' || c == '\t') : c == sep; };
    for (std::size_t i = 0; i < line.size(); ++i) {
        const char c = line[i];
        if (inside) {
            if (c != '"') fields.back().text += c;
            else if (i + 1 < line.size() && line[i + 1] == '"') fields.back().text += line[++i];
            else inside = false;
        } else if (c == '"') {
            inside = fields.back().quoted = true;
        } else if (ends_field(c)) {
            fields.emplace_back();
        } else {
            fields.back().text += c;
        }
    }
    // Quoted fields are not trimmed, so blanks inside the quotes survive.
    for (Field& f : fields)
        if (!f.quoted) f.text = std::string(trim(f.text));
    if (blanks)
        fields.erase(std::remove_if(fields.begin(), fields.end(),
                                    [](const Field& f) { return f.text.empty() && !f.quoted; }),
                     fields.end());
    for (std::size_t k = 0; k < fields.size(); ++k) fields[k].group = k;
    return fields;
}

// Splits at blanks and commas alike so the commas can be judged. Empty pieces are dropped, and
// each field records whether a comma ends it and whether that comma is tight (no blank or tab
// right after). group numbers the blank-separated words: '3 1,5' gives 3 in group 0, then 1 (tight
// comma) and 5 in group 1.
std::vector<Field> blank_and_comma_fields(std::string_view line) {
    std::vector<Field> fields;
    Field f;
    bool inside = false, open = false;
    std::size_t group = 0;
    auto close = [&](bool comma) {
        if (open && (!f.text.empty() || f.quoted)) {
            f.group = group;
            f.comma_after = comma;
            fields.push_back(f);
        }
        f = Field{};
        open = false;
    };
    for (std::size_t i = 0; i < line.size(); ++i) {
        const char c = line[i];
        if (inside) {
            if (c != '"') f.text += c;
            else if (i + 1 < line.size() && line[i + 1] == '"') f.text += line[++i];
            else inside = false;
        } else if (c == '"') {
            inside = f.quoted = open = true;
        } else if (c == ',') {
            const bool had = open && (!f.text.empty() || f.quoted);
            close(true);
            // tight goes to the field just closed, which was pushed only if it held text or
            // quotes; ',,' records nothing.
            if (had) fields.back().tight = i + 1 < line.size() && line[i + 1] != ' ' && line[i + 1] != '\t';
        } else if (c == ' ' || c == '\t') {
            // A blank after a comma finds no open field, so '1, 5' keeps both numbers in group 0;
            // only a blank that ends a field starts a new group.
            if (open) {
                close(false);
                ++group;
            }
        } else {
            f.text += c;
            open = true;
        }
    }
    close(false);
    return fields;
}

bool holds_outside_quotes(std::string_view line, char wanted) {
    bool inside = false;
    for (const char c : line) {
        // Each quote flips the state, so a doubled quote inside quotes flips twice and stays
        // inside.
        if (c == '"') inside = !inside;
        else if (c == wanted && !inside) return true;
    }
    return false;
}

char separator_of(std::string_view line) {
    // A tab outside quotes wins over commas, so a tab-separated line with decimal commas is never
    // split at them.
    if (holds_outside_quotes(line, '\t')) return '\t';
    if (holds_outside_quotes(line, ',')) return ',';
    return ' ';
}

// True for a tight comma between an optionally signed digit run and a digit run in the same word:
// '-1,5' passes, while '1,5a', '1.2,5' and '1, 5' fail.
bool comma_pair(const std::vector<Field>& fields, std::size_t i) {
    if (!fields[i].comma_after || !fields[i].tight || i + 1 >= fields.size() ||
        fields[i + 1].group != fields[i].group || !all_digits(fields[i + 1].text))
        return false;
    std::string_view t = fields[i].text;
    if (!t.empty() && (t.front() == '-' || t.front() == '+')) t.remove_prefix(1);
    return all_digits(t);
}

bool pair_alone(const std::vector<Field>& fields, std::size_t i) {
    const auto in_group = std::count_if(fields.begin(), fields.end(),
                                        [&](const Field& f) { return f.group == fields[i].group; });
    // The pair must be its word's only two fields, and the line must hold more than one word: '3
    // 1,5' passes, but a lone '1,5' fails and is split into the fields 1 and 5.
    return in_group == 2 && fields.front().group != fields.back().group;
}

bool decimal_comma_number(std::string_view text, std::string& with_point) {
    const std::size_t comma = text.find(',');
    // Wants one comma, no point, a digit or '-' (or nothing) before the comma and a digit after:
    // '1,5' becomes '1.5' and ',5' becomes '.5', while '1,5,0' and '1.000,5' are refused.
    if (comma == std::string_view::npos || text.find(',', comma + 1) != std::string_view::npos ||
        text.find('.') != std::string_view::npos || (comma > 0 && !is_digit(text[comma - 1]) && text[comma - 1] != '-') ||
        comma + 1 >= text.size() || !is_digit(text[comma + 1]))
        return false;
    with_point = std::string(text);
    with_point[comma] = '.';
    double v = 0;
    return read_whole_number(with_point, v);
}

std::vector<Field> row_fields(std::string_view line, bool& decimal_commas) {
    char sep = separator_of(line);
    if (sep == ',') {
        // Commas that only mark decimals between blanks ("3 1,5") leave the blanks the separator.
        const std::vector<Field> f = blank_and_comma_fields(line);
        sep = ' ';
        // A single comma that is not a lone decimal pair makes the whole line comma-separated.
        for (std::size_t i = 0; i < f.size(); ++i)
            if (f[i].comma_after && !(comma_pair(f, i) && pair_alone(f, i))) sep = ',';
    }
    std::vector<Field> fields = split_fields(line, sep);
    std::string with_point;
    for (Field& f : fields)
        if ((sep == ' ' || f.quoted) && decimal_comma_number(f.text, with_point)) f.text = with_point, decimal_commas = true;
    while (!fields.empty() && trim(fields.back().text).empty()) fields.pop_back();
    return fields;
}

bool read_whole_number(std::string_view text, double& value) {
    value = 0;
    const std::string t(trim(text));
    std::size_t i = 0;
    // The form is checked before strtod sees the text: a sign, digits, an optional point and
    // digits (at least one digit in all), then an optional exponent with digits. So '.5' and '5.'
    // pass, while '1e', 'inf', '0x1' and '1.5x' fail.
    if (i < t.size() && (t[i] == '+' || t[i] == '-')) ++i;
    std::size_t digits = 0;
    while (i < t.size() && is_digit(t[i])) ++i, ++digits;
    if (i < t.size() && t[i] == '.') ++i;
    while (i < t.size() && is_digit(t[i])) ++i, ++digits;
    if (digits == 0) return false;
    if (i < t.size() && (t[i] == 'e' || t[i] == 'E')) {
        ++i;
        if (i < t.size() && (t[i] == '+' || t[i] == '-')) ++i;
        if (i >= t.size() || !is_digit(t[i])) return false;
        while (i < t.size() && is_digit(t[i])) ++i;
    }
    if (i != t.size()) return false;
    // errno is cleared so any ERANGE comes from this strtod; an overflow fails, while an
    // out-of-range result that comes out as zero is read as zero.
    errno = 0;
    value = std::strtod(t.c_str(), nullptr);
    return errno != ERANGE || value == 0.0;
}

bool read_entry_text(std::string_view text, bool dot_range, int& first, int& last) {
    first = last = 0;
    // A lone '+' is kept and left to fail below.
    if (text.size() > 1 && text.front() == '+') text.remove_prefix(1);
    // A whole number written with decimals, as a statistics package or a float column writes
    // it: only zeros after the point.
    const std::size_t point = text.find('.');
    // '12.000' and '12.' become '12'; '12.50' and '.0' are passed on unchanged.
    if (point != std::string_view::npos && point > 0 && all_digits(text.substr(0, point)) &&
        text.find_first_not_of('0', point + 1) == std::string_view::npos)
        text = text.substr(0, point);
    if (parse_entry_field(text, dot_range, first, last)) return true;
    // A whole number in exponent form, as numpy writes every number ("3.000e+00").
    double v = 0;
    // Only text with an exponent gets this far, and its value must be whole and within 0..1e9, so
    // '1.5e0' and '-3e0' fail.
    if (text.find_first_of("eE") == std::string_view::npos || !read_whole_number(text, v) || v < 0 ||
        v > 1e9 || v != static_cast<double>(static_cast<int>(v)))
        return false;
    first = last = static_cast<int>(v);
    return true;
}

bool numbered_label(std::string_view text, int& entry) {
    std::size_t i = 0;
    while (i < text.size() && is_letter(text[i])) ++i;
    // Needs at least one ASCII letter, then only digits to the end: 'Q14' gives 14, while 'Q',
    // '14', 'Q14a' and 'Q-14' fail.
    if (i == 0 || i >= text.size() || !all_digits(text.substr(i))) return false;
    int last = 0;
    return parse_entry_field(text.substr(i), false, entry, last);
}

bool label_field(const Field& f) {
    double v = 0;
    // A field without a digit is a label, and a whole number never is, quoted or not. Anything
    // else is a label only if it starts with a letter or was quoted, so '3x' is neither a number
    // nor a label.
    if (!has_digit(f.text)) return true;
    if (read_whole_number(f.text, v)) return false;
    return is_letter(f.text.front()) || f.quoted;
}

bool no_value_field(std::string_view text) {
    const std::string_view t = trim(text);
    // An empty field, or one made only of stars, is a missing value, and so are NA, NAN, N/A,
    // NULL, '-' and '.' in any case.
    if (t.find_first_not_of('*') == std::string_view::npos) return true;
    for (const std::string_view missing : {"NA", "NAN", "N/A", "NULL", "-", "."})
        if (iequals(t, missing)) return true;
    return false;
}

}  // namespace korvelan
