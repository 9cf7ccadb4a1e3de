#include "engine/input/value_fields.h"

#include <algorithm>

#include "engine/input/edit_files.h"
#include "engine/input/measure_lines.h"
#include "engine/input/value_tokens.h"
#include "engine/run/message_texts.h"
#include "engine/run/numtext.h"
#include "engine/run/text_columns.h"

namespace korvelan {

namespace {

// ---- the lines made plain ----------------------------------------------------------------------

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

// In a file separated by ';', a line that begins with ';' is a comment, unless it is a row of
// names whose first field is empty, as pandas writes its index's place (";item;measure").
bool names_after_semicolon(std::string_view line) {
    const std::vector<Field> fields = split_fields(line, ';');
    if (fields.size() < 2 || !fields.front().text.empty() || has_digit(line)) return false;
    return std::any_of(line.begin(), line.end(), is_letter);
}

// The fields of a separated line made plain: decimal commas written with a point (in a file that
// separates its fields by ';' or tabs), the empty fields that end the line gone, joined by `join`.
std::string joined_fields(std::string_view line, char sep, char join, bool& decimal_commas) {
    std::vector<Field> fields = split_fields(line, sep);
    std::string with_point;
    for (Field& f : fields) {
        // A tab around a field of a ';' file ("3;1.50<tab>") is a blank, no field of its own.
        if (!f.quoted && sep != '\t') {
            const std::size_t from = f.text.find_first_not_of(" \t");
            f.text = from == std::string::npos ? std::string() : f.text.substr(from, f.text.find_last_not_of(" \t") - from + 1);
        }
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

// No-break spaces (U+00A0 and the narrow U+202F in UTF-8, or the byte 0xA0 of a one-byte code
// page outside any UTF-8 character) are blanks.
std::string breaking_spaces(std::string_view line) {
    std::string out;
    out.reserve(line.size());
    for (std::size_t i = 0; i < line.size();) {
        const std::size_t n = utf8_character_size(line, i);
        const std::string_view c = line.substr(i, n);
        out += c == "\xC2\xA0" || c == "\xE2\x80\xAF" || c == "\xA0" ? std::string_view(" ") : c;
        i += n;
    }
    return out;
}

// ---- a line read under a row of names ------------------------------------------------------------

// The fields of a line under a row of names: the entry, then the numbers wanted. Empty when the
// line has not the fields of the names.
std::vector<Field> named_fields(std::string_view text, const FieldNames& names, ValueRow& row) {
    std::vector<Field> all = names.program ? split_fields(text, names.separator) : row_fields(text, row.decimal_comma);
    const auto at = [](int k) { return static_cast<std::size_t>(k); };
    int last_needed = std::max(names.entry, names.status);
    for (const int f : names.numbers) last_needed = std::max(last_needed, f);
    if (names.program) {
        // Empty fields that ended a record are gone (lines_by_fields): a record that still reaches
        // past its entry, numbers and status has them back. A comment has none.
        const bool comment = trim(text).starts_with(';') && (names.flag != 0 || trim(all.front().text) != ";");
        if (!comment && all.size() < names.count && all.size() > at(last_needed)) all.resize(names.count);
        if (all.size() != names.count) return {};
    } else {
        // A line cut short of a named number has it empty.
        if (all.size() > at(names.entry)) all.resize(std::max(all.size(), at(last_needed) + 1));
    }
    if (at(names.entry) >= all.size()) return {};
    std::vector<Field> fields{all[at(names.entry)]};
    for (const int f : names.numbers) fields.push_back(f >= 0 ? all[at(f)] : Field{});
    double status = 0;
    row.without_measure = names.status >= 0 && read_whole_number(all[at(names.status)].text, status) && status < -1.0;
    row.flagged = names.flag >= 0 && trim(all[at(names.flag)].text) == ";";
    if (names.label >= 0 && at(names.label) < all.size()) row.label = std::string(trim_right(all[at(names.label)].text));
    return fields;
}

ValueRow named(ValueRow row, std::string bad, ValueRow::Doubt doubt = ValueRow::Doubt::NoNumber) {
    row.kind = ValueRow::Kind::Named;
    row.doubt = doubt;
    row.bad = std::move(bad);
    return row;
}

// A field where the entry stands that holds none: a negative or decimal number, an empty field or
// a label reads as no entry; any other text with a digit ("3–5") names the line.
ValueRow not_an_entry(const Field& f, ValueRow row) {
    double v = 0;
    if (!has_digit(f.text) || read_whole_number(f.text, v) || label_field(f)) return row;
    return named(row, f.text);
}

// The entry and the numbers of the fields a row of names chose.
ValueRow mapped_row(const std::vector<Field>& fields, std::size_t wanted, ValueRow row) {
    if (!read_entry_text(trim(fields[0].text), true, row.first, row.last)) return not_an_entry(fields[0], row);
    row.kind = ValueRow::Kind::Entry;
    for (std::size_t k = 1; k < fields.size() && row.numbers.size() < wanted; ++k) {
        // An emptied field, stars or NA: the entry has no value here.
        if (no_value_field(fields[k].text)) break;
        double v = 0;
        if (!read_whole_number(fields[k].text, v)) return named(row, fields[k].text);
        row.numbers.push_back(v);
    }
    row.value_missing = row.numbers.size() < wanted;
    return row;
}

// ---- a line read by the edit files' rule ---------------------------------------------------------

// Whether a field from `from` on holds a number (a field that is no label).
bool number_follows(const std::vector<Field>& fields, std::size_t from) {
    for (std::size_t k = from; k < fields.size(); ++k)
        if (fields[k].text != "-" && !label_field(fields[k])) return true;
    return false;
}

// The numbers after the entry, from field i on, up to a label after them. A pair "1,5" standing
// alone between blanks as the last number is one number with a decimal comma where that
// completes the line, two fields where they do; a pair among fields that commas separate is two
// fields where every comma line has as many fields. Else the line is named.
ValueRow numbers_from(const std::vector<Field>& fields, std::size_t i, std::size_t wanted, bool comma_fields_alike,
                      ValueRow row) {
    row.kind = ValueRow::Kind::Entry;
    for (; i < fields.size() && row.numbers.size() < wanted; ++i) {
        const Field& f = fields[i];
        if (f.text == "-") continue;
        std::string with_point;
        double v = 0;
        if (f.quoted && decimal_comma_number(f.text, with_point) && read_whole_number(with_point, v)) {
            // A decimal comma in quotes cannot separate two fields: 3,"1,5".
            row.numbers.push_back(v);
            row.decimal_comma = true;
            continue;
        }
        if (label_field(f)) {
            // A label ends the numbers; one before the first number is passed over ("3 Ann 1.5").
            if (!row.numbers.empty()) break;
            // A text with a digit where the value stands ("4 I04", a label column taken as the
            // value) is no number: named, never read as its digits nor passed over in silence.
            if (!f.quoted && has_digit(f.text)) return named(row, f.text);
            continue;
        }
        if (comma_pair(fields, i)) {
            const std::string pair = f.text + "," + fields[i + 1].text;
            const bool alone = pair_alone(fields, i);
            const bool last = !number_follows(fields, i + 2);
            if (alone && last && row.numbers.size() + 1 == wanted && read_whole_number(f.text + "." + fields[i + 1].text, v)) {
                row.numbers.push_back(v);
                row.decimal_comma = true;
                ++i;
                continue;
            }
            const bool fields_meant = alone ? last && row.numbers.size() + 2 == wanted : comma_fields_alike;
            if (!fields_meant) return named(row, pair, ValueRow::Doubt::Comma);
        }
        if (!read_whole_number(f.text, v)) return named(row, f.text);
        row.numbers.push_back(v);
    }
    row.value_missing = row.numbers.size() < wanted;
    return row;
}

// The entry of a line from field i on ("3", "+3", "3-5", "3 - 5", "3- 5", "4.00", and with
// `dot_range` "3.5" a range); `i` then stands after it. False when the fields hold no entry.
bool read_entry(const std::vector<Field>& fields, std::size_t& i, bool dot_range, int& first, int& last) {
    std::string entry = fields[i].text;
    ++i;
    if (all_digits(entry) && i + 1 < fields.size() && fields[i].text == "-" && all_digits(fields[i + 1].text)) {
        entry += "-" + fields[i + 1].text;
        i += 2;
    } else if (entry.size() > 1 && entry.back() == '-' && all_digits(entry.substr(0, entry.size() - 1)) &&
               i < fields.size() && all_digits(fields[i].text)) {
        entry += fields[i++].text;
    }
    return read_entry_text(entry, dot_range, first, last);
}

// The line read from field i on with the entry first.
ValueRow entry_first(const std::vector<Field>& fields, std::size_t i, std::size_t wanted, bool comma_fields_alike,
                     bool dot_range) {
    ValueRow row;
    const std::size_t entry_at = i;
    if (!read_entry(fields, i, dot_range, row.first, row.last)) return not_an_entry(fields[entry_at], row);
    return numbers_from(fields, i, wanted, comma_fields_alike, row);
}

bool complete(const ValueRow& row) { return row.kind == ValueRow::Kind::Entry && !row.value_missing; }

// A label that carries a number ("I3 1.5"): the entry so labelled, with the numbers after it;
// where the numbers after it read as an entry and its values as well ("A1 3 1.5"), the label
// is a label when its number is that entry ("I3 3 1.5"), and the line is named when it is not.
ValueRow numbered_label_first(const std::vector<Field>& fields, std::size_t i, int label_entry, std::size_t wanted,
                              bool comma_fields_alike) {
    ValueRow as_entry;
    as_entry.first = as_entry.last = label_entry;
    as_entry = numbers_from(fields, i + 1, wanted, comma_fields_alike, as_entry);
    std::size_t next = i + 1;
    while (next < fields.size() && label_field(fields[next])) ++next;
    const ValueRow as_label =
        next < fields.size() ? entry_first(fields, next, wanted, comma_fields_alike, false) : ValueRow{};
    if (as_entry.kind == ValueRow::Kind::Entry) as_entry.entry_label = fields[i].text;
    // Numbers after the label that read as values with a decimal comma are its values.
    if (as_entry.decimal_comma || !complete(as_label)) return as_entry;
    if (complete(as_entry) && (as_label.first != label_entry || as_label.last != label_entry))
        return named(ValueRow{}, fields[i].text, ValueRow::Doubt::LabelOrEntry);
    return as_label;
}

// A line whose label field, split off by the file's separator, holds blanks ("3,Reading 2,1.5"):
// that field quoted, so that it stays one field.
std::string labels_kept_whole(std::string_view text) {
    const char sep = separator_of(text);
    if (sep == ' ') return std::string(text);
    std::vector<Field> fields = split_fields(text, sep);
    std::vector<bool> label(fields.size(), false);
    // The entry alone in the first field ("3,Reading 2,1.5").
    const bool entry_alone = fields.size() >= 3 && split_fields(fields[0].text, ' ').size() == 1;
    for (std::size_t k = 1; entry_alone && k < fields.size(); ++k) {
        const std::string& t = fields[k].text;
        // A label of words and at most one number ("Reading 2"), not the rest of a record.
        const std::vector<Field> words = split_fields(t, ' ');
        const auto numbers = std::count_if(words.begin(), words.end(), [](const Field& w) { return has_digit(w.text); });
        label[k] = !fields[k].quoted && !t.empty() && is_letter(t.front()) && words.size() > 1 && numbers <= 1;
    }
    if (std::find(label.begin(), label.end(), true) == label.end()) return std::string(text);
    std::string out;
    for (std::size_t k = 0; k < fields.size(); ++k) {
        if (k > 0) out += sep == '\t' ? std::string("\t") : std::string(", ");
        out += label[k] || fields[k].quoted ? '"' + fields[k].text + '"' : fields[k].text;
    }
    return out;
}

// Words both before the entry and between it and its value: a title ("Items 4 and 7 anchored").
bool title_words(const std::vector<Field>& fields, std::size_t entry_at) {
    if (entry_at == 0) return false;
    std::size_t j = entry_at + 1;
    bool word = false;
    while (j < fields.size() && label_field(fields[j]) && fields[j].text != "-") word = true, ++j;
    return word && j < fields.size();
}

ValueRow plain_row(std::string_view line, std::size_t wanted, bool comma_fields_alike) {
    const std::vector<Field> fields = blank_and_comma_fields(labels_kept_whole(line));
    std::size_t i = 0;
    int label_entry = 0;
    // Words before the entry are a label; one holding a digit names a line it leaves unread.
    std::string digit_label;
    while (i < fields.size() && label_field(fields[i]) && !numbered_label(fields[i].text, label_entry)) {
        if (digit_label.empty() && has_digit(fields[i].text) && !fields[i].quoted) digit_label = fields[i].text;
        ++i;
    }
    if (i >= fields.size()) return {};
    if (label_field(fields[i])) return numbered_label_first(fields, i, label_entry, wanted, comma_fields_alike);
    if (title_words(fields, i)) return {};
    // "3.5", the range 3 to 5 of a line made by hand, only first or in a line split at blanks:
    // after a word in a separated line ("mean,1.75,0.29") it is no entry.
    const ValueRow row = entry_first(fields, i, wanted, comma_fields_alike, i == 0 || separator_of(line) == ' ');
    if (!digit_label.empty() && !complete(row) && row.kind != ValueRow::Kind::Named)
        return named(ValueRow{}, digit_label, ValueRow::Doubt::LabelOrEntry);
    return row;
}

}  // namespace

bool cut_at_end_mark(std::string& line) {
    const std::size_t mark = line.find('\x1A');
    if (mark == std::string::npos) return false;
    line.resize(mark);
    return true;
}

ValueRow read_value_row(std::string_view line, const FieldNames& names, std::size_t wanted) {
    ValueRow row;
    std::vector<Field> fields;
    if (names.found && names.program) fields = named_fields(line, names, row);
    const std::string text(line.substr(0, line.find(';')));
    if (fields.empty() && trim(text).empty()) return row;
    if (fields.empty() && names.found) fields = named_fields(text, names, row);
    if (!fields.empty()) return mapped_row(fields, wanted, row);
    return plain_row(text, wanted, names.comma_fields_alike);
}

FieldLines lines_by_fields(const std::vector<std::string>& raw) {
    FieldLines out;
    const bool semicolons = semicolon_separated(raw);
    for (const std::string& r : raw) {
        std::string whole = breaking_spaces(r);
        const bool end = cut_at_end_mark(whole);
        std::string_view line = whole;
        if (line.starts_with(msg::kUtf8Mark)) line.remove_prefix(std::string_view(msg::kUtf8Mark).size());
        out.holds_semicolon = out.holds_semicolon || line.find(';') != std::string_view::npos;
        const bool comment = line.starts_with(';') && !names_after_semicolon(line);
        if (semicolons && !comment && holds_outside_quotes(line, ';'))
            out.lines.push_back(joined_fields(line, ';', '\t', out.decimal_commas));
        else if (holds_outside_quotes(line, '\t'))
            out.lines.push_back(joined_fields(line, '\t', '\t', out.decimal_commas));
        else if (holds_outside_quotes(line, ','))
            out.lines.push_back(std::string(trim_right(line.substr(0, line.find_last_not_of(", \t") + 1))));
        else
            out.lines.emplace_back(line);
        if (end) break;
    }
    return out;
}

ValueFile value_file(const std::vector<std::string>& raw, ValueKind kind) {
    ValueFile f;
    f.plain = lines_by_fields(raw);
    f.heading = measure_heading_flags(f.plain.lines);
    f.names = field_names(f.plain.lines, f.heading, kind);
    f.unnamed.comma_fields_alike = f.names.comma_fields_alike;
    return f;
}

}  // namespace korvelan
