// The lines of an anchor, weight, step anchor or pivot file, and of a measure file compared with
// another, read as their lines are written. The floor is the edit files' rule: double quotes and
// commas stand for blanks, the first number is the entry and the next the value, and a line
// without an entry first (a title, a heading, a comment) sets nothing. Over that floor the file
// is taken by its fields as the tool that wrote it laid them out, where its lines show it: a
// spreadsheet pads every row with empty fields to the widest one, saves with ';' between fields
// and decimal commas in some locales, and R and pandas put a row number or the entry first under
// a row of names.
#pragma once

#include <cstddef>
#include <string>
#include <string_view>
#include <vector>

namespace korvelan {

// A file's lines with their fields made plain: the mark before the first line gone, a Ctrl-Z
// ending the file, no-break spaces read as blanks, the empty fields and separators that end a
// separated line gone, and the lines of a file whose fields are separated by ';' joined by tabs
// (a row of names among them too, where its first field is empty); in a file separated by ';'
// or by tabs, a number written with a decimal comma is written with a point.
struct FieldLines {
    std::vector<std::string> lines;
    bool decimal_commas = false;  // some number was written with a decimal comma
    bool holds_semicolon = false;  // some line holds a ';' (a comment or a separator)
};
FieldLines lines_by_fields(const std::vector<std::string>& raw);
// Cuts a line at a Ctrl-Z, the end-of-file mark of old editors: true when it held one.
bool cut_at_end_mark(std::string& line);

// What a reader takes from a value line, and so the names a heading may give its fields.
enum class ValueKind {
    Measure,      // an anchor: entry and MEASURE
    Weight,       // entry and WEIGHT
    Pivot,        // entry and the number after it
    Step,         // one group: category and value
    ItemStep,     // several groups: item, category and value
    InfitMnsq,    // the comparison of measure files: entry and IN.MSQ
    OutfitMnsq,   // ... entry and OUT.MSQ
};

// Which fields of a value line are the entry and the numbers the reader wants, as a row of names
// says: the program's column line (ENTRY, MEASURE, STATUS, WEIGHT) or a heading written by hand
// or by a tool ("","entry","measure"). A heading chooses fields only where it names the entry
// (or leaves the first field unnamed for it) and each number wanted, a different field each, and
// every line under it holds them; any other row of words is a title, read as nothing.
struct FieldNames {
    bool found = false;
    std::size_t heading_line = 0;
    char separator = ' ';       // the program's column line: ',' or '\t'
    bool row_number = false;    // an unnamed first field: a row number
    // Fields (0-based) of a line under the names, the row number included; -1 where the row
    // names none. In the program's column line a value it does not name is none.
    int entry = -1, status = -1;
    std::vector<int> numbers;   // the numbers wanted after the entry, in order
    bool value_named = false;   // the row names the value wanted (not the one field left)
    int label = -1, flag = -1;  // the NAME field and the ";" field that marks an entry not measured
    std::size_t count = 0;      // fields of a record under the program's column line
    bool program = false;       // the column line of a measure file
    bool standard = false;      // ... with every field a reader takes where the writer puts it
    // Every line whose fields commas separate has as many: a comma between two whole numbers
    // there separates fields, never marks decimals.
    bool comma_fields_alike = true;
    // A row of names that leaves in doubt which fields are the entry and the value, where the
    // lines show a row number or a word names the value elsewhere than the line rule reads it:
    // nothing is set from the file.
    bool doubt = false;
    std::string entry_name, value_name;  // as the row of names writes them ("" : unnamed)
};
FieldNames field_names(const std::vector<std::string>& lines, const std::vector<bool>& heading,
                       ValueKind kind);
// Whether a row of names written by hand or by a tool reads the lines otherwise than the line
// rule: a row number first, or the entry or a value elsewhere than first and after it.
bool read_otherwise(const FieldNames& names);

// One value line read: nothing (a blank line, a comment, a title, a line without an entry); an
// entry and the numbers after it; or a line named because it cannot be read for sure (`bad`
// tells which field, `doubt` why).
struct ValueRow {
    enum class Kind { Nothing, Entry, Named } kind = Kind::Nothing;
    enum class Doubt { NoNumber, Comma, LabelOrEntry, NoSuchLabel, LabelTwice } doubt = Doubt::NoNumber;
    int first = 0, last = 0;
    std::vector<double> numbers;  // after the entry, as far as they are numbers
    bool value_missing = false;   // fewer numbers after the entry than wanted
    bool decimal_comma = false;   // "3 1,5": read as 1.5
    bool without_measure = false; // a STATUS field below -1: the entry has no measure
    bool flagged = false;         // a ";" in the named flag field: the entry is not measured
    std::string label;            // the named NAME field
    // A label standing for the entry ("Q14 -0.75"): the entry is the one so labelled, never the
    // one its digits make; `first` holds those digits until the reader settles it (entry_labels.h).
    std::string entry_label;
    std::string bad;              // the field that cannot be read
};
// Reads a line of fields made plain (lines_by_fields), after the ";" that starts a comment; a
// record under the program's column line is read whole, its ";" flag field being no comment.
// `wanted` is the count of numbers after the entry the reader takes. Under a row of names
// (`names.found`) the fields it names are read, and a named number field that is empty, stars or
// a word gives none, never the next field's. Otherwise the line is read by the edit files' rule:
// words before the entry are a label; a label that carries a number ("I3 1.5") stands for the
// entry so labelled (entry_label), unless a number that can be the entry follows it; a decimal
// comma is read only where the comma cannot separate two fields.
ValueRow read_value_row(std::string_view line, const FieldNames& names, std::size_t wanted);

// A file of value lines as every reader takes it: its lines made plain, the measure-file
// headings among them (known by their shape) and the row of names.
struct ValueFile {
    FieldLines plain;
    std::vector<bool> heading;
    FieldNames names;
    FieldNames unnamed;  // for the lines above the row of names, or every line without one
    // A heading line, or the row of names: no value line.
    bool skipped(std::size_t k) const { return heading[k] || (names.found && k == names.heading_line); }
    const FieldNames& names_of(std::size_t k) const {
        return names.found && k > names.heading_line ? names : unnamed;
    }
};
ValueFile value_file(const std::vector<std::string>& raw, ValueKind kind);

}  // namespace korvelan
