// The lines of an anchor, weight, step anchor or pivot file, and of a measure file compared with
// another, taken by their fields as the tool that wrote them laid them out: a spreadsheet pads
// every row with empty fields to the widest one, saves with ';' between fields and decimal
// commas in some locales, and R and pandas put a row number first under a row of names.
#pragma once

#include <cstddef>
#include <string>
#include <string_view>
#include <vector>

namespace korvelan {

// A file's lines with their fields made plain: the mark before the first line gone, the empty
// fields and separators that end a separated line gone, and the lines of a file whose fields are
// separated by ';' joined by tabs; in a file separated by ';' or by tabs, a number written with a
// decimal comma is written with a point.
struct FieldLines {
    std::vector<std::string> lines;
    bool decimal_commas = false;  // some number was written with a decimal comma
    bool holds_semicolon = false;  // some line holds a ';' (a comment or a separator)
};
FieldLines lines_by_fields(const std::vector<std::string>& raw);

// Which field of a value line is the entry and which the value, as a row of names says: the
// program's column line (ENTRY, MEASURE, STATUS, WEIGHT) or a heading written by hand or by a
// tool ("","entry","measure"). `value_name` is the name of the value the reader wants (MEASURE,
// WEIGHT); without it, the field after the entry.
struct FieldNames {
    bool found = false;
    std::size_t heading_line = 0;
    char separator = ' ';       // ',' or '\t'; ' ' for fields between blanks
    bool row_number = false;    // an unnamed first field: a row number
    // Fields (0-based, the row number included); -1 where the row names none. In the program's
    // column line a value it does not name is none, never the field after the entry.
    int entry = -1, value = -1, status = -1;
    bool value_named = false;   // the row names the value wanted (not the field after the entry)
    int label = -1, flag = -1;  // the NAME field and the ";" field that marks an entry not measured
    std::size_t count = 0;      // fields of a row under the names
    bool program = false;       // the column line of a measure file
    bool standard = false;      // ... with every field a reader takes where the writer puts it
};
FieldNames field_names(const std::vector<std::string>& lines, const std::vector<bool>& heading,
                       std::string_view value_name);

// One value line read: nothing (a blank line, a comment, a heading, a line without an entry);
// an entry and the numbers after it; or a line named because a field that should be a number is
// none (`bad` tells which), or a comma in it may be a decimal comma as well as a separator.
struct ValueRow {
    enum class Kind { Nothing, Entry, Named } kind = Kind::Nothing;
    int first = 0, last = 0;
    std::vector<double> numbers;  // after the entry, as far as they are numbers
    bool value_missing = false;   // the field after the entry is missing or no number
    bool decimal_comma = false;   // "3 1,5": read as 1.5
    bool comma_unclear = false;   // "3,1,5" or "3 1,5 2": named
    bool without_measure = false; // a STATUS field below -1: the entry has no measure
    bool flagged = false;         // a ";" in the named flag field: the entry is not measured
    std::string label;            // the named NAME field
    std::string bad;              // the field that is no number
};
// Reads a line of fields made plain (lines_by_fields), after the ";" that starts a comment; a
// record under the program's column line is read whole, its ";" flag field being no comment.
// `wanted` is the count of numbers after the entry the reader takes; a named value field that is
// empty or stars gives none, never the next field's.
ValueRow read_value_row(std::string_view line, const FieldNames& names, std::size_t wanted);

// A whole number as a tool writes it: sign, digits, point, exponent ("5e-04", "+.5", "1E-1").
bool read_whole_number(std::string_view text, double& value);

}  // namespace korvelan
