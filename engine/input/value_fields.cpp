#include "engine/input/value_fields.h"

#include <algorithm>
#include <cerrno>
#include <cstdlib>

#include "engine/run/message_texts.h"
#include "engine/run/numtext.h"

namespace korvelan {

namespace {

bool is_digit(char c) { return c >= '0' && c <= '9'; }
bool is_letter(char c) { return (c >= 'A' && c <= 'Z') || (c >= 'a' && c <= 'z'); }
bool all_digits(std::string_view t) { return !t.empty() && std::all_of(t.begin(), t.end(), is_digit); }
bool has_digit(std::string_view t) { return std::any_of(t.begin(), t.end(), is_digit); }

// A field of a line: its text without the quotes around it, and whether it was quoted.
struct Field {
    std::string text;
    bool quoted = false;
    std::size_t group = 0;     // the blank-separated group the field stands in
    bool comma_after = false;  // a comma follows it within its group
};

// The fields of a line split at `sep` outside double quotes (a doubled quote inside stands for
// one). With `sep` a blank, blanks and tabs separate and empty fields that were not quoted go.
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
    for (Field& f : fields)
        if (!f.quoted) f.text = std::string(trim(f.text));
    if (blanks)
        fields.erase(std::remove_if(fields.begin(), fields.end(),
                                    [](const Field& f) { return f.text.empty() && !f.quoted; }),
                     fields.end());
    for (std::size_t k = 0; k < fields.size(); ++k) fields[k].group = k;
    return fields;
}

// Whether the line holds the character outside double quotes.
bool holds_outside_quotes(std::string_view line, char wanted) {
    bool inside = false;
    for (const char c : line) {
        if (c == '"') inside = !inside;
        else if (c == wanted && !inside) return true;
    }
    return false;
}

// The fields of a line written by hand: blanks separate groups, commas the fields of a group;
// double quotes hold a text together and go.
std::vector<Field> hand_fields(std::string_view line) {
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
            close(true);
        } else if (c == ' ' || c == '\t') {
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

// A number written with a decimal comma ("-0,25", ",5", "1,5e-3"): the same text with a point.
bool decimal_comma_number(std::string_view text, std::string& with_point) {
    const std::size_t comma = text.find(',');
    if (comma == std::string_view::npos || text.find(',', comma + 1) != std::string_view::npos ||
        text.find('.') != std::string_view::npos || (comma > 0 && !is_digit(text[comma - 1]) && text[comma - 1] != '-') ||
        comma + 1 >= text.size() || !is_digit(text[comma + 1]))
        return false;
    with_point = std::string(text);
    with_point[comma] = '.';
    double v = 0;
    return read_whole_number(with_point, v);
}

// A file whose fields are separated by ';': some line has a ';' right after a first field of one
// word or a quoted text ("3;1,5", "item;measure", "\";\";ENTRY"). A ';' first on its line, or
// after a blank or after two words, starts a comment as in any edit file; one right after a comma
// is a field of a comma-separated line (the flag of a column line whose columns were moved).
bool semicolon_separated(const std::vector<std::string>& raw) {
    for (const std::string& line : raw) {
        bool inside = false, blank_seen = false, text_seen = false;
        char before = ' ';
        for (const char c : line) {
            if (c == '"') inside = !inside;
            if (inside || c == '"') {
                text_seen = true;
                before = c;
                continue;
            }
            if (c == ';') {
                if (text_seen && !blank_seen && before != ',') return true;
                break;
            }
            if (c == ' ' || c == '\t') blank_seen = blank_seen || text_seen;
            else text_seen = true;
            before = c;
        }
    }
    return false;
}

// The fields of a separated line made plain: decimal commas written with a point (in a file that
// separates its fields by ';' or tabs), the empty fields that end the line gone, joined by `join`.
std::string plain_fields(std::string_view line, char sep, char join, bool& decimal_commas) {
    std::vector<Field> fields = split_fields(line, sep);
    std::string with_point;
    for (Field& f : fields) {
        if (decimal_comma_number(trim(f.text), with_point)) {
            f.text = with_point;
            decimal_commas = true;
        }
    }
    while (!fields.empty() && trim(fields.back().text).empty()) fields.pop_back();
    std::string out;
    for (std::size_t k = 0; k < fields.size(); ++k) {
        if (k > 0) out += join;
        // A field that holds a double quote or the joining character keeps its quotes.
        const std::string& t = fields[k].text;
        if (t.find('"') == std::string::npos && t.find(join) == std::string::npos) {
            out += t;
            continue;
        }
        out += '"';
        for (const char c : t) out += c == '"' ? std::string("\"\"") : std::string(1, c);
        out += '"';
    }
    return out;
}

std::string upper(std::string_view text) {
    std::string u(trim(text));
    uppercase_whole_string(u);
    return u;
}

int field_named(const std::vector<Field>& names, std::initializer_list<std::string_view> wanted) {
    for (std::size_t k = 0; k < names.size(); ++k)
        for (const std::string_view w : wanted)
            if (upper(names[k].text) == w) return static_cast<int>(k);
    return -1;
}

char separator_of(std::string_view line) {
    if (holds_outside_quotes(line, '\t')) return '\t';
    if (holds_outside_quotes(line, ',')) return ',';
    return ' ';
}

// A row of names: two fields or more, none holding a digit, and some a letter.
bool names_row(const std::vector<Field>& fields) {
    if (fields.size() < 2) return false;
    bool letter = false;
    for (const Field& f : fields) {
        if (has_digit(f.text)) return false;
        letter = letter || std::any_of(f.text.begin(), f.text.end(), is_letter);
    }
    return letter;
}

// A field that is a label, passed over before the entry and between numbers: no digit in it, a
// letter first, or a quoted text that is no number.
bool label_field(const Field& f) {
    double v = 0;
    if (!has_digit(f.text)) return true;
    if (read_whole_number(f.text, v)) return false;
    return is_letter(f.text.front()) || f.quoted;
}

// The entry of a row from field `i` on ("3", "+3", "3-5", "3 - 5", "3- 5", "3.5" a range); `i`
// then stands after it. False when the fields hold no entry.
bool read_entry(const std::vector<Field>& fields, std::size_t& i, int& first, int& last) {
    std::string entry = fields[i].text;
    if (entry.size() > 1 && entry.front() == '+') entry.erase(0, 1);
    ++i;
    if (all_digits(entry) && i + 1 < fields.size() && fields[i].text == "-" && all_digits(fields[i + 1].text)) {
        entry += "-" + fields[i + 1].text;
        i += 2;
    } else if (entry.size() > 1 && entry.back() == '-' && all_digits(entry.substr(0, entry.size() - 1)) &&
               i < fields.size() && all_digits(fields[i].text)) {
        entry += fields[i++].text;
    }
    if (parse_entry_field(entry, true, first, last)) return true;
    // A whole number in exponent form, as numpy writes every number ("3.000e+00").
    double v = 0;
    if (entry.find_first_of("eE") == std::string::npos || !read_whole_number(entry, v) || v < 1 ||
        v > 1e9 || v != static_cast<double>(static_cast<int>(v)))
        return false;
    first = last = static_cast<int>(v);
    return true;
}

// The fields of a row under a row of names: the entry, the value, then the fields after the
// entry in their order. Empty when the row has not the fields of the names.
std::vector<Field> named_fields(std::string_view text, const FieldNames& names, ValueRow& row) {
    std::vector<Field> all = split_fields(text, names.separator);
    const auto at = [](int k) { return static_cast<std::size_t>(k); };
    // Empty fields that ended a row are gone (lines_by_fields): a row that still reaches past its
    // entry, value and status has them back. A comment has none.
    const bool comment = trim(text).starts_with(';') && (names.flag != 0 || trim(all.front().text) != ";");
    if (!comment && all.size() < names.count &&
        all.size() > at(std::max({names.entry, names.value, names.status})))
        all.resize(names.count);
    if (all.size() != names.count || at(names.entry) >= all.size() ||
        (names.value >= 0 && at(names.value) >= all.size()))
        return {};
    std::vector<Field> fields{all[at(names.entry)], names.value >= 0 ? all[at(names.value)] : Field{}};
    for (std::size_t k = at(names.entry) + 1; k < all.size(); ++k)
        if (k != at(names.value) && static_cast<int>(k) != names.status) fields.push_back(all[k]);
    double status = 0;
    row.without_measure = names.status >= 0 && read_whole_number(all[at(names.status)].text, status) && status < -1.0;
    row.flagged = names.flag >= 0 && trim(all[at(names.flag)].text) == ";";
    if (names.label >= 0) row.label = std::string(trim_right(all[at(names.label)].text));
    for (std::size_t k = 0; k < fields.size(); ++k) fields[k].group = k, fields[k].comma_after = false;
    return fields;
}

// Whether a field and the digits after its comma are the number of a decimal comma: digits
// (after a sign) and digits, within one group of the line.
bool comma_pair(const std::vector<Field>& fields, std::size_t i) {
    if (!fields[i].comma_after || i + 1 >= fields.size() || fields[i + 1].group != fields[i].group ||
        !all_digits(fields[i + 1].text))
        return false;
    std::string_view t = fields[i].text;
    if (!t.empty() && (t.front() == '-' || t.front() == '+')) t.remove_prefix(1);
    return all_digits(t);
}

// Whether the first field of a row with one field more than its names is a row number, as R's
// write.table puts one before the named fields: quoted ("1") or the first row's 1, with the
// entry and the value where the names put them after it. A line made by hand with a label after
// its entry and value ("3 1.5 Ann" under "entry measure") keeps its fields.
bool row_number_first(const std::vector<Field>& row, const FieldNames& names) {
    const auto at = [](int k) { return static_cast<std::size_t>(k + 1); };
    double v = 0;
    return (row.front().quoted || row.front().text == "1") && all_digits(row[at(names.entry)].text) &&
           (names.value < 0 || at(names.value) >= row.size() || read_whole_number(row[at(names.value)].text, v));
}

}  // namespace

ValueRow read_value_row(std::string_view line, const FieldNames& names, std::size_t wanted) {
    ValueRow row;
    std::vector<Field> fields;
    if (names.found && names.program) fields = named_fields(line, names, row);
    const std::string text(line.substr(0, line.find(';')));
    if (fields.empty() && trim(text).empty()) return row;
    if (fields.empty() && names.found) fields = named_fields(text, names, row);
    const bool mapped = !fields.empty();
    if (!mapped) fields = hand_fields(text);
    std::size_t i = 0;
    while (!mapped && i < fields.size() && label_field(fields[i])) ++i;
    if (i >= fields.size()) return row;
    const std::size_t entry_at = i;
    if (!read_entry(fields, i, row.first, row.last)) {
        double v = 0;
        const std::string& e = fields[entry_at].text;
        // A negative or decimal number first is no entry, as an empty field or a label.
        if (!has_digit(e) || read_whole_number(e, v) || (mapped && label_field(fields[entry_at]))) return row;
        row.kind = ValueRow::Kind::Named;
        row.bad = e;
        return row;
    }
    row.kind = ValueRow::Kind::Entry;
    for (; i < fields.size() && row.numbers.size() < wanted; ++i) {
        const Field& f = fields[i];
        if (mapped && i == 1) {
            // The named value field: emptied or stars, the entry has no value here.
            const std::string_view t = trim(f.text);
            if (t.find_first_not_of('*') == std::string_view::npos) break;
        } else if (f.text == "-") {
            continue;
        } else if (label_field(f)) {
            // A text with a digit where the value stands ("4 I04", a label column taken as the
            // value) is no number: named, never read as its digits nor passed over in silence.
            if (row.numbers.empty() && !f.quoted && has_digit(f.text)) {
                row.kind = ValueRow::Kind::Named;
                row.bad = f.text;
                return row;
            }
            continue;
        }
        if (comma_pair(fields, i)) {
            // "3 1,5": a line of an entry and one value; where the comma may as well separate
            // two fields ("3,1,5", "3 1,5 2"), the line is named.
            const bool alone = f.group == fields.back().group && i + 2 == fields.size() &&
                               row.numbers.size() + 1 == wanted && (i == 0 || fields[i - 1].group != f.group);
            double v = 0;
            if (alone && read_whole_number(f.text + "." + fields[i + 1].text, v)) {
                row.numbers.push_back(v);
                row.decimal_comma = true;
                ++i;
                continue;
            }
            row.kind = ValueRow::Kind::Named;
            row.comma_unclear = true;
            row.bad = f.text + "," + fields[i + 1].text;
            return row;
        }
        double v = 0;
        if (!read_whole_number(f.text, v)) {
            row.kind = ValueRow::Kind::Named;
            row.bad = f.text;
            return row;
        }
        row.numbers.push_back(v);
    }
    row.value_missing = row.numbers.size() < wanted;
    return row;
}

bool read_whole_number(std::string_view text, double& value) {
    value = 0;
    const std::string t(trim(text));
    std::size_t i = 0;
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
    errno = 0;
    value = std::strtod(t.c_str(), nullptr);
    return errno != ERANGE || value == 0.0;
}

FieldLines lines_by_fields(const std::vector<std::string>& raw) {
    FieldLines out;
    const bool semicolons = semicolon_separated(raw);
    for (const std::string& r : raw) {
        std::string_view line = r;
        if (line.starts_with(msg::kUtf8Mark)) line.remove_prefix(std::string_view(msg::kUtf8Mark).size());
        out.holds_semicolon = out.holds_semicolon || line.find(';') != std::string_view::npos;
        if (semicolons && !line.starts_with(';') && holds_outside_quotes(line, ';'))
            out.lines.push_back(plain_fields(line, ';', '\t', out.decimal_commas));
        else if (holds_outside_quotes(line, '\t'))
            out.lines.push_back(plain_fields(line, '\t', '\t', out.decimal_commas));
        else if (holds_outside_quotes(line, ','))
            out.lines.push_back(std::string(trim_right(line.substr(0, line.find_last_not_of(", \t") + 1))));
        else
            out.lines.emplace_back(line);
    }
    return out;
}

FieldNames field_names(const std::vector<std::string>& lines, const std::vector<bool>& heading,
                       std::string_view value_name) {
    FieldNames names;
    for (std::size_t k = 0; k < lines.size(); ++k) {
        std::string text = lines[k];
        const char sep = separator_of(text);
        const bool program = heading[k] && sep != ' ';
        if (!program) {
            if (heading[k]) continue;
            text = text.substr(0, text.find(';'));
            if (trim(text).empty()) continue;
        }
        const std::vector<Field> fields = split_fields(text, sep);
        if (!program && !names_row(fields)) return names;  // a value line comes first
        if (program && field_named(fields, {"ENTRY"}) < 0) continue;
        names.found = true;
        names.heading_line = k;
        names.separator = sep;
        names.count = fields.size();
        const std::size_t skip = fields.front().text.empty() || fields.front().text == ";" ? 1 : 0;
        names.row_number = fields.front().text.empty();
        names.entry = field_named(fields, {"ENTRY", "ITEM", "PERSON"});
        if (names.entry < 0) names.entry = static_cast<int>(skip);
        if (!value_name.empty()) names.value = field_named(fields, {value_name});
        names.value_named = names.value >= 0;
        names.status = field_named(fields, {"STATUS"});
        names.label = field_named(fields, {"NAME"});
        names.flag = field_named(fields, {";"});
        names.program = names.flag >= 0 || program;
        // A value the program's column line does not name is none there: the field after the
        // entry is another of its numbers.
        if (names.value < 0 && (!names.program || value_name.empty())) names.value = names.entry + 1;
        const auto at = [&](std::string_view name) { return field_named(fields, {name}); };
        names.standard = names.entry == 1 && at("MEASURE") == 2 && names.status == 3 && at("IN.MSQ") == 7 &&
                         at("OUT.MSQ") == 9 && at("WEIGHT") == 13 &&
                         names.label + 1 == static_cast<int>(fields.size());
        // An unnamed first field over one more field in the rows: a row number.
        for (std::size_t j = k + 1; j < lines.size() && !names.row_number; ++j) {
            const std::vector<Field> row = split_fields(lines[j], sep);
            if (trim(lines[j]).empty()) continue;
            if (row.size() == fields.size() + 1 && row_number_first(row, names)) {
                names.row_number = true;
                names.count = row.size();
                for (int* f : {&names.entry, &names.value, &names.status, &names.label, &names.flag})
                    if (*f >= 0) ++*f;
            }
            break;
        }
        return names;
    }
    return names;
}

}  // namespace korvelan
