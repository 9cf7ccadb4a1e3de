// The row of names above the value lines of a file: the program's column line, or a heading
// written by hand or by a tool, and which fields it says are the entry and the numbers wanted.
#include <algorithm>
#include <string_view>
#include <vector>

#include "engine/input/edit_files.h"
#include "engine/input/value_fields.h"
#include "engine/input/value_tokens.h"
#include "engine/run/numtext.h"

namespace korvelan {

namespace {

using Names = std::vector<std::string_view>;

// The names a heading may give the entry and each number a reader wants; the name of the value
// in the program's column line (none: the field after the entry).
struct Roles {
    Names entry;
    std::vector<Names> numbers;
    const char* program_value = nullptr;
};

const Names kEntryNames = {"ENTRY", "ITEM", "PERSON"};
const Names kMeasureNames = {"MEASURE", "ANCHOR", "VALUE", "DIFFICULTY"};
const Names kStepNames = {"MEASURE", "ANCHOR", "VALUE", "DIFFICULTY", "STEP"};
// Names of a row number: the index a tool writes first.
const Names kRowNumberNames = {"INDEX", "IDX", "ROW"};

Roles roles_of(ValueKind kind) {
    switch (kind) {
    case ValueKind::Measure: return {kEntryNames, {kMeasureNames}, "MEASURE"};
    case ValueKind::Weight: return {kEntryNames, {{"WEIGHT"}}, "WEIGHT"};
    case ValueKind::Pivot: return {kEntryNames, {{"PIVOT", "VALUE"}}};
    // In a step file "step" names the value as often as the category: only CATEGORY names this.
    case ValueKind::Step: return {{"CATEGORY", "CAT", "ENTRY"}, {kStepNames}};
    case ValueKind::ItemStep: return {{"ITEM", "ENTRY"}, {{"CATEGORY", "CAT"}, kStepNames}};
    case ValueKind::InfitMnsq: return {kEntryNames, {{"IN.MSQ", "INFIT"}}, "IN.MSQ"};
    case ValueKind::OutfitMnsq: return {kEntryNames, {{"OUT.MSQ", "OUTFIT"}}, "OUT.MSQ"};
    }
    return {};
}

std::string upper(std::string_view text) {
    std::string u(trim(text));
    uppercase_whole_string(u);
    return u;
}

// Whether a name is one of `wanted`, or its plural.
bool name_is(std::string_view name, const Names& wanted) {
    const std::string u = upper(name);
    for (const std::string_view w : wanted)
        if (u == w || (u.size() == w.size() + 1 && u.back() == 'S' && std::string_view(u).starts_with(w)))
            return true;
    return false;
}

int field_named(const std::vector<Field>& names, const Names& wanted, const std::vector<int>& taken = {}) {
    for (std::size_t k = 0; k < names.size(); ++k)
        if (name_is(names[k].text, wanted) && std::find(taken.begin(), taken.end(), static_cast<int>(k)) == taken.end())
            return static_cast<int>(k);
    return -1;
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

std::string value_text(const std::string& line) { return line.substr(0, line.find(';')); }

// Every line whose first field commas separate from the next is an entry has as many fields.
bool comma_fields_alike(const std::vector<std::string>& lines, const std::vector<bool>& heading) {
    std::size_t count = 0;
    for (std::size_t k = 0; k < lines.size(); ++k) {
        const std::string text = value_text(lines[k]);
        if (heading[k] || !holds_outside_quotes(text, ',')) continue;
        const std::vector<Field> fields = split_fields(text, ',');
        int first = 0, last = 0;
        if (!read_entry_text(trim(fields.front().text), false, first, last)) continue;
        if (count != 0 && count != fields.size()) return false;
        count = fields.size();
    }
    return true;
}

// The program's column line: each field a reader takes where the line names it.
FieldNames program_names(const std::vector<Field>& fields, std::size_t k, char sep, const Roles& roles,
                         std::size_t wanted) {
    FieldNames names;
    names.found = names.program = true;
    names.heading_line = k;
    names.separator = sep;
    names.count = fields.size();
    names.entry = field_named(fields, kEntryNames);
    if (names.entry < 0) names.entry = fields.front().text.empty() || fields.front().text == ";" ? 1 : 0;
    // A value the column line does not name is none there: the field after the entry is another
    // of its numbers.
    const int value = roles.program_value ? field_named(fields, {roles.program_value}) : -1;
    names.value_named = value >= 0;
    for (std::size_t s = 0; s < wanted; ++s)
        names.numbers.push_back(roles.program_value ? value : names.entry + 1 + static_cast<int>(s));
    names.status = field_named(fields, {"STATUS"});
    names.label = field_named(fields, {"NAME"});
    names.flag = field_named(fields, {";"});
    const auto at = [&](std::string_view name) { return field_named(fields, {name}); };
    names.standard = names.entry == 1 && at("MEASURE") == 2 && names.status == 3 && at("IN.MSQ") == 7 &&
                     at("OUT.MSQ") == 9 && at("WEIGHT") == 13 &&
                     names.label + 1 == static_cast<int>(fields.size());
    return names;
}

// Whether every value line under row k holds what the names say there: an entry in the entry
// field, a number (or nothing) in each number field, and with `shift`, one field more than the
// names, first.
bool rows_hold(const std::vector<std::string>& lines, const std::vector<bool>& heading, std::size_t k,
               const FieldNames& m, std::size_t name_count, int shift) {
    bool any = false;
    for (std::size_t r = k + 1; r < lines.size(); ++r) {
        const std::string text = value_text(lines[r]);
        if (heading[r] || !has_digit(text)) continue;
        bool decimal_commas = false;
        const std::vector<Field> f = row_fields(text, decimal_commas);
        if (shift == 1 && f.size() != name_count + 1) return false;
        const auto at = [&](int i) { return static_cast<std::size_t>(i); };
        int first = 0, last = 0;
        if (at(m.entry) >= f.size() || !read_entry_text(trim(f[at(m.entry)].text), false, first, last)) return false;
        for (const int n : m.numbers) {
            double v = 0;
            if (at(n) < f.size() && !no_value_field(f[at(n)].text) && !read_whole_number(f[at(n)].text, v)) return false;
        }
        any = true;
    }
    return any;
}

// A heading written by hand or by a tool, with the rows `shift` fields longer than the names
// (R's write.table and pandas' to_string put the row names or index first without a name):
// where it names the entry and each number wanted and the rows hold them, the fields it names.
bool hand_names(const std::vector<std::string>& lines, const std::vector<bool>& heading, std::size_t k,
                const Roles& roles, int shift, FieldNames& out) {
    const std::string text = value_text(lines[k]);
    const std::vector<Field> n = split_fields(text, separator_of(text));
    // A first field named as an index is a row number beside a named entry, as an unnamed one.
    const bool unnamed_first = trim(n.front().text).empty() || name_is(n.front().text, kRowNumberNames);
    if (shift == 1 && unnamed_first) return false;
    FieldNames m;
    m.found = true;
    m.heading_line = k;
    std::vector<int> taken;
    const int entry = field_named(n, roles.entry);
    if (entry >= 0) {
        // An unnamed first field beside a named entry is a row number.
        m.entry = entry + shift;
        m.row_number = shift == 1 || unnamed_first;
    } else if (shift == 1 || unnamed_first) {
        m.entry = 0;  // no field named the entry: the unnamed first field is it (row names, an index)
    } else {
        return false;
    }
    if (entry >= 0) taken.push_back(entry);
    if (unnamed_first) taken.push_back(0);
    const int label = field_named(n, {"NAME", "LABEL"});
    if (label >= 0) taken.push_back(label);
    for (std::size_t s = 0; s < roles.numbers.size(); ++s) {
        int f = field_named(n, roles.numbers[s], taken);
        const bool last = s + 1 == roles.numbers.size();
        if (last) m.value_named = f >= 0;
        if (f < 0 && last) {
            // The one field the row names besides the entry, the row number and the label.
            int left = 0;
            for (int j = 0; j < static_cast<int>(n.size()); ++j)
                if (std::find(taken.begin(), taken.end(), j) == taken.end()) f = j, ++left;
            if (left != 1) f = -1;
        }
        if (f < 0) return false;
        taken.push_back(f);
        m.numbers.push_back(f + shift);
    }
    m.label = label >= 0 ? label + shift : -1;
    const int status = field_named(n, {"STATUS"});
    m.status = status >= 0 ? status + shift : -1;
    if (!rows_hold(lines, heading, k, m, n.size(), shift)) return false;
    out = m;
    return true;
}

}  // namespace

FieldNames field_names(const std::vector<std::string>& lines, const std::vector<bool>& heading, ValueKind kind) {
    const Roles roles = roles_of(kind);
    const std::size_t wanted = roles.numbers.size();
    const bool alike = comma_fields_alike(lines, heading);
    std::vector<std::size_t> candidates;
    for (std::size_t k = 0; k < lines.size(); ++k) {
        const char sep = separator_of(lines[k]);
        if (heading[k]) {
            if (sep == ' ') continue;
            const std::vector<Field> fields = split_fields(lines[k], sep);
            if (field_named(fields, {"ENTRY"}) < 0) continue;
            FieldNames names = program_names(fields, k, sep, roles, wanted);
            names.comma_fields_alike = alike;
            return names;
        }
        const std::string text = value_text(lines[k]);
        if (has_digit(text)) break;  // the value lines begin
        const std::vector<Field> fields = split_fields(text, separator_of(text));
        if (names_row(fields)) candidates.push_back(k);
    }
    FieldNames names;
    // The row nearest the value lines first; rows longer than the names by one first.
    for (auto k = candidates.rbegin(); k != candidates.rend(); ++k)
        if (hand_names(lines, heading, *k, roles, 1, names) || hand_names(lines, heading, *k, roles, 0, names)) break;
    names.comma_fields_alike = alike;
    return names;
}

}  // namespace korvelan
