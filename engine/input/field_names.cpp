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

// Words written without case, '_', '.', '-' or blanks. The entry's words, in the order they
// decide: a file that names an ENTRY and an ITEM column has its entries in ENTRY.
const Names kEntryNames = {"ENTRY", "ITEM",  "PERSON", "ID",     "NR",       "NO",
                           "NUMBER", "CODE", "AUFGABE", "NUMMER", "NUMERO", "INDEXNR"};
// Words for a value of any kind: a field so named is a value, never the entry.
const Names kValueNames = {"MEASURE", "DIFFICULTY", "ABILITY", "THETA", "LOGIT",  "B",       "BETA",
                           "ESTIMATE", "WEIGHT",    "VALUE",   "ANCHOR", "WERT",  "SCHWIERIGKEIT",
                           "GEWICHT", "MESURE",     "POIDS",   "MEDIDA", "PESO",  "PIVOT"};
const Names kMeasureNames = {"MEASURE", "DIFFICULTY", "ABILITY", "THETA", "LOGIT", "B", "BETA", "ESTIMATE",
                             "VALUE", "ANCHOR", "WERT", "SCHWIERIGKEIT", "MESURE", "MEDIDA"};
const Names kWeightNames = {"WEIGHT", "GEWICHT", "POIDS", "PESO"};
const Names kCategoryNames = {"CATEGORY", "CAT"};
const Names kStepNames = {"MEASURE", "DIFFICULTY", "THETA", "LOGIT", "B", "BETA", "ESTIMATE", "VALUE",
                          "ANCHOR", "WERT", "SCHWIERIGKEIT", "MESURE", "MEDIDA", "STEP"};
// A standard error, a count, a fit statistic, a status or a label: never the value.
const Names kOtherNames = {"SE",    "ERROR", "STDERR", "STANDARDERROR", "SEM",   "COUNT", "N",
                           "FREQ",  "SCORE", "INFIT",  "OUTFIT",        "MNSQ",  "ZSTD",  "FIT",
                           "STATUS", "NAME", "LABEL",  "INMSQ",         "OUTMSQ"};
// Names of a row number: the index a tool writes first.
const Names kRowNumberNames = {"INDEX", "IDX", "ROW"};

Roles roles_of(ValueKind kind) {
    switch (kind) {
    case ValueKind::Measure: return {kEntryNames, {kMeasureNames}, "MEASURE"};
    case ValueKind::Weight: return {kEntryNames, {kWeightNames}, "WEIGHT"};
    case ValueKind::Pivot: return {kEntryNames, {{"PIVOT", "VALUE"}}};
    // In a step file "step" names the value as often as the category: only CATEGORY names this.
    case ValueKind::Step: return {{"CATEGORY", "CAT", "ENTRY"}, {kStepNames}};
    case ValueKind::ItemStep: return {kEntryNames, {kCategoryNames, kStepNames}};
    case ValueKind::InfitMnsq: return {kEntryNames, {{"INMSQ", "INFIT"}}, "IN.MSQ"};
    case ValueKind::OutfitMnsq: return {kEntryNames, {{"OUTMSQ", "OUTFIT"}}, "OUT.MSQ"};
    }
    return {};
}

std::string upper(std::string_view text) {
    std::string u(trim(text));
    uppercase_whole_string(u);
    return u;
}

// A name without case and without the marks that join its words ("Item_ID", "Nr.", "item id").
std::string plain_name(std::string_view name) {
    std::string u;
    for (const char c : upper(name))
        if (c != '_' && c != '.' && c != '-' && c != ' ' && c != '\t') u += c;
    return u;
}

bool word_is(std::string_view u, std::string_view word) {
    const std::string w = plain_name(word);
    return u == w || (u.size() == w.size() + 1 && u.back() == 'S' && u.starts_with(w));
}

// A name of two entry words ("Item ID", "item_no", "PersonNr").
bool entry_compound(std::string_view u) {
    for (const std::string_view w : kEntryNames)
        if (u.starts_with(w) && u.size() > w.size())
            for (const std::string_view second : kEntryNames)
                if (word_is(u.substr(w.size()), second)) return true;
    return false;
}

// Whether a name is one of `wanted`, or its plural.
bool name_is(std::string_view name, const Names& wanted) {
    const std::string u = plain_name(name);
    return std::any_of(wanted.begin(), wanted.end(), [&](std::string_view w) { return word_is(u, w); });
}

// The field a word of `wanted` names, the words tried in their order (then, for the entry, a name
// of two entry words); -1 when none.
int field_named(const std::vector<Field>& names, const Names& wanted, const std::vector<int>& taken = {}) {
    const auto free = [&](std::size_t k) {
        return std::find(taken.begin(), taken.end(), static_cast<int>(k)) == taken.end();
    };
    for (const std::string_view w : wanted)
        for (std::size_t k = 0; k < names.size(); ++k)
            if (free(k) && word_is(plain_name(names[k].text), w)) return static_cast<int>(k);
    if (wanted == kEntryNames)
        for (std::size_t k = 0; k < names.size(); ++k)
            if (free(k) && entry_compound(plain_name(names[k].text))) return static_cast<int>(k);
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

// The value lines under row k: their fields, each line that holds a digit.
using Rows = std::vector<std::vector<Field>>;
Rows rows_under(const std::vector<std::string>& lines, const std::vector<bool>& heading, std::size_t k) {
    Rows rows;
    for (std::size_t r = k + 1; r < lines.size(); ++r) {
        const std::string text = value_text(lines[r]);
        if (heading[r] || !has_digit(text)) continue;
        bool decimal_commas = false;
        rows.push_back(row_fields(text, decimal_commas));
    }
    return rows;
}

// An entry in field i: a category of a step file from 0, any other entry from 1.
bool entry_at(const std::vector<Field>& f, int i, int lowest) {
    int first = 0, last = 0;
    return i >= 0 && static_cast<std::size_t>(i) < f.size() &&
           read_entry_text(trim(f[static_cast<std::size_t>(i)].text), false, first, last) && first >= lowest;
}

// Whether the lines that hold an entry where the names put it hold a number (or nothing) in each
// number field; a line without an entry there (NA, an empty field, "mean", a note) is passed
// over, under names split at blanks only where it is `width` fields wide. Some line must hold an
// entry, and some line reach the last field named.
bool rows_hold(const Rows& rows, const FieldNames& m, std::size_t width, int lowest, bool& none_fit) {
    bool any = false, reach = false;
    int last_named = m.entry;
    for (const int n : m.numbers) last_named = std::max(last_named, n);
    for (const std::vector<Field>& f : rows) {
        reach = reach || f.size() > static_cast<std::size_t>(last_named);
        if (!entry_at(f, m.entry, lowest)) {
            // A number that is no entry (-0.25, 1.5) where the entry stands: the names do not fit.
            double v = 0;
            const auto at = static_cast<std::size_t>(m.entry);
            if (at < f.size() && read_whole_number(f[at].text, v)) return false;
            // Under names split at blanks a line of other width has its fields moved ("Pear tree").
            if (width > 0 && f.size() != width) return false;
            continue;
        }
        for (const int n : m.numbers) {
            double v = 0;
            const auto at = static_cast<std::size_t>(n);
            if (at < f.size() && !no_value_field(f[at].text) && !read_whole_number(f[at].text, v)) return false;
        }
        any = true;
        none_fit = false;
    }
    return any && reach;
}

// The first field a row number as R and pandas write it: its values rise line by line (gaps
// left by a filter allowed) and every line holds more numbers than the reading needs.
bool rising_row_numbers(const Rows& rows, std::size_t needed) {
    int before = -1;
    bool any = false;
    for (const std::vector<Field>& f : rows) {
        int first = 0, last = 0;
        if (!read_entry_text(trim(f.front().text), false, first, last) || first != last || first <= before) return false;
        before = first;
        // A line with a missing value (NA) still holds the fields.
        if (f.size() <= needed) return false;
        std::size_t numbers = 0;
        for (const Field& x : f) {
            double v = 0;
            numbers += read_whole_number(x.text, v) ? 1 : 0;
        }
        any = any || numbers > needed;
    }
    return any;
}

// The first field of the names from `from` on, not taken, that no word names as a standard
// error, a count or a label (nor, for the entry, as a value): -1 when none.
int next_free(const std::vector<Field>& n, std::size_t from, const std::vector<int>& taken, bool entry) {
    for (std::size_t j = from; j < n.size(); ++j)
        if (std::find(taken.begin(), taken.end(), static_cast<int>(j)) == taken.end() &&
            !name_is(n[j].text, kOtherNames) && !(entry && name_is(n[j].text, kValueNames)))
            return static_cast<int>(j);
    return -1;
}

// Whether field i of the lines holds entries: no line holds another number there.
bool entries_in(const Rows& rows, int i, int lowest) {
    return std::none_of(rows.begin(), rows.end(), [&](const std::vector<Field>& f) {
        double v = 0;
        const auto at = static_cast<std::size_t>(i);
        return at < f.size() && read_whole_number(f[at].text, v) && !entry_at(f, i, lowest);
    });
}

int only_value_field(const std::vector<Field>& n, const std::vector<int>& taken) {
    int found = -1, count = 0;
    for (std::size_t j = 0; j < n.size(); ++j)
        if (std::find(taken.begin(), taken.end(), static_cast<int>(j)) == taken.end() && name_is(n[j].text, kValueNames))
            found = static_cast<int>(j), ++count;
    return count == 1 ? found : -1;
}

// The fields of the names that the words of the roles name, the row number's and the entry's
// first: `entry` -1 where no word names it.
struct Named {
    int entry = -1;
    std::vector<int> numbers;
    std::vector<int> taken;
};
Named named_roles(const std::vector<Field>& n, const Roles& roles, bool first_taken) {
    Named r;
    if (first_taken) r.taken.push_back(0);
    r.entry = field_named(n, roles.entry, r.taken);
    if (r.entry >= 0) r.taken.push_back(r.entry);
    for (const Names& words : roles.numbers) {
        int f = field_named(n, words, r.taken);
        // The value: else the one field a word for any value names ("measure" in a weight file).
        if (f < 0 && &words == &roles.numbers.back()) f = only_value_field(n, r.taken);
        r.numbers.push_back(f);
        if (f >= 0) r.taken.push_back(f);
    }
    return r;
}

// Whether each name of a row split at blanks, unless quoted, is a word the readers know: any
// other word ("Pilot", "for") makes the row a title.
bool all_known(const std::vector<Field>& n) {
    return std::all_of(n.begin(), n.end(), [](const Field& f) {
        if (f.quoted) return true;
        const std::string u = plain_name(f.text);
        for (const Names* words : {&kEntryNames, &kValueNames, &kStepNames, &kCategoryNames, &kOtherNames, &kRowNumberNames})
            if (name_is(f.text, *words)) return true;
        return entry_compound(u);
    });
}

bool entry_beside(const std::vector<Field>& n, int entry) {
    const auto names_entry = [&](int j) {
        return j >= 0 && static_cast<std::size_t>(j) < n.size() &&
               (name_is(n[static_cast<std::size_t>(j)].text, kEntryNames) || entry_compound(plain_name(n[static_cast<std::size_t>(j)].text)));
    };
    return names_entry(entry - 1) || names_entry(entry + 1);
}

// After the row number the line rule reads on: the entry is the field named so where its lines
// hold entries, else the first field no word names otherwise; the value the field named so, else
// the next one that is no standard error, count or label.
void read_on_after_row_number(const Rows& rows, const std::vector<Field>& n, int shift, int lowest, bool value_named,
                              Named& r) {
    if (r.entry >= 0 && !entries_in(rows, r.entry + shift, lowest)) {
        r.taken.erase(std::find(r.taken.begin(), r.taken.end(), r.entry));
        r.entry = -1;
    }
    if (r.entry < 0) r.entry = next_free(n, shift == 0 ? 1 : 0, r.taken, true);
    if (r.entry >= 0 && std::find(r.taken.begin(), r.taken.end(), r.entry) == r.taken.end()) r.taken.push_back(r.entry);
    if (r.entry >= 0 && !value_named) r.numbers.back() = next_free(n, static_cast<std::size_t>(r.entry) + 1, r.taken, false);
}

// Names that do not decide, as wide as the lines: a word puts the value elsewhere than the line
// rule reads it, or names the field the line rule would read as a standard error or a count.
bool value_elsewhere(const Rows& rows, const std::vector<Field>& n, const Roles& roles, int shift) {
    const std::size_t width = n.size() + static_cast<std::size_t>(shift);
    if (!std::all_of(rows.begin(), rows.end(), [&](const auto& f) { return f.size() == width; })) return false;
    const int value = field_named(n, roles.numbers.back(), {0});
    const int rule_value = static_cast<int>(roles.numbers.size()) - shift;
    const bool rule_other = rule_value >= 0 && static_cast<std::size_t>(rule_value) < n.size() &&
                            name_is(n[static_cast<std::size_t>(rule_value)].text, kOtherNames);
    return (value >= 0 && value != rule_value) || rule_other;
}

// A heading written by hand or by a tool, with the rows `shift` fields longer than the names
// (R's write.table and pandas' to_string put the row names or index first without a name). It
// decides the fields only where its words name the entry and each number wanted; a first field
// that the names leave unnamed is a row number where the lines show one (then the entry, or the
// one number left unnamed, is the one field no word names), else the entry (a pandas Series,
// R row names that hold the entries). `doubt` is set where the lines show a row number or a
// word names the value elsewhere than the line rule reads it, and the names do not decide.
bool hand_names(const std::vector<std::string>& lines, const std::vector<bool>& heading, std::size_t k,
                const Roles& roles, int shift, FieldNames& out, bool& doubt) {
    const std::string text = value_text(lines[k]);
    const std::vector<Field> n = split_fields(text, separator_of(text));
    const Rows rows = rows_under(lines, heading, k);
    const bool blanks = separator_of(text) == ' ';
    if (rows.empty() || (blanks && shift == 0 && !all_known(n))) return false;
    if (shift == 1 && std::any_of(rows.begin(), rows.end(), [&](const auto& f) { return f.size() != n.size() + 1; }))
        return false;
    const bool unnamed_first = shift == 1 || trim(n.front().text).empty();
    const bool index_named = shift == 0 && name_is(n.front().text, kRowNumberNames);
    const bool row_number = index_named || (unnamed_first && rising_row_numbers(rows, 1 + roles.numbers.size()));
    Named r = named_roles(n, roles, shift == 0 && (unnamed_first || index_named));
    // Two names of the entry side by side in a row split at blanks may be one name ("Item ID").
    const std::size_t width = n.size() + static_cast<std::size_t>(shift);
    if (blanks && r.entry >= 0 && entry_beside(n, r.entry) &&
        std::any_of(rows.begin(), rows.end(), [&](const auto& f) { return f.size() == width; })) {
        doubt = true;
        return false;
    }
    bool value_named = r.numbers.back() >= 0;
    const int lowest = roles.numbers.size() == 1 && roles.entry.front() == std::string_view("CATEGORY") ? 0 : 1;
    if (row_number) read_on_after_row_number(rows, n, shift, lowest, value_named, r);
    const bool complete = r.entry >= 0 && std::none_of(r.numbers.begin(), r.numbers.end(), [](int f) { return f < 0; });
    FieldNames m;
    m.found = true;
    m.heading_line = k;
    m.value_named = value_named;
    if (complete) {
        m.row_number = row_number || unnamed_first;
        m.entry = r.entry + shift;
        for (const int f : r.numbers) m.numbers.push_back(f + shift);
    } else if (unnamed_first && r.entry < 0 && std::none_of(r.numbers.begin(), r.numbers.end(), [](int f) { return f < 0; })) {
        // No row number, or none with an entry beside it: the unnamed first field is the entry.
        m.entry = 0;
        for (const int f : r.numbers) m.numbers.push_back(f + shift);
    } else {
        doubt = doubt || row_number || value_elsewhere(rows, n, roles, shift);
        return false;
    }
    const int label = field_named(n, {"NAME", "LABEL"});
    m.label = label >= 0 ? label + shift : -1;
    const int status = field_named(n, {"STATUS"});
    m.status = status >= 0 ? status + shift : -1;
    bool none_fit = true;
    if (!rows_hold(rows, m, blanks ? width : 0, lowest, none_fit)) {
        // Row numbers beside names whose entry field holds no entry on any line.
        doubt = doubt || (row_number && none_fit);
        return false;
    }
    const auto name_of = [&](int f) { return f - shift >= 0 ? std::string(trim(n[static_cast<std::size_t>(f - shift)].text)) : std::string(); };
    m.entry_name = name_of(m.entry);
    m.value_name = name_of(m.numbers.back());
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
    bool doubt = false;
    // The row nearest the value lines first; rows longer than the names by one first.
    for (auto k = candidates.rbegin(); k != candidates.rend(); ++k) {
        if (hand_names(lines, heading, *k, roles, 1, names, doubt) || hand_names(lines, heading, *k, roles, 0, names, doubt)) {
            doubt = false;
            break;
        }
        if (doubt) {
            names.doubt = true;
            names.heading_line = *k;
            break;
        }
    }
    names.comma_fields_alike = alike;
    return names;
}

bool read_otherwise(const FieldNames& names) {
    if (names.row_number || names.entry != 0) return true;
    for (std::size_t s = 0; s < names.numbers.size(); ++s)
        if (names.numbers[s] != static_cast<int>(s) + 1) return true;
    return false;
}

}  // namespace korvelan
