// The fields of one line of an anchor, weight, step anchor or pivot file, or of a measure file
// read back, and what a field holds: a number as tools write it, an entry or a range of entries,
// or a label.
#pragma once

#include <cstddef>
#include <string>
#include <string_view>
#include <vector>

namespace korvelan {

// A field of a line: its text without the quotes around it, and whether it was quoted.
struct Field {
    std::string text;
    bool quoted = false;
    std::size_t group = 0;     // the blank-separated group the field stands in
    bool comma_after = false;  // a comma follows it within its group
    bool tight = false;        // ... with the next field's first character right after the comma
};

// The fields of a line split at `sep` outside double quotes (a doubled quote inside stands for
// one). With `sep` a blank, blanks and tabs separate and empty fields that were not quoted go.
std::vector<Field> split_fields(std::string_view line, char sep);
// The fields of a line as every edit file is read: blanks and tabs separate groups, commas the
// fields of a group; double quotes hold a text together and go.
std::vector<Field> blank_and_comma_fields(std::string_view line);
bool holds_outside_quotes(std::string_view line, char wanted);
// What separates the fields of a line: a tab or a comma outside quotes, else blanks.
char separator_of(std::string_view line);

// The fields of a line under a row of names written by hand or by a tool: separated by tabs, by
// commas where commas separate, else by blanks; a number written with a decimal comma between
// blanks or in quotes ("3 1,5", 3,"1,5") then written with a point (`decimal_commas` set); no
// empty fields at the end.
std::vector<Field> row_fields(std::string_view line, bool& decimal_commas);

// Whether field i and the digits right after its comma may be one number written with a decimal
// comma: digits (after a sign) and digits, within one group.
bool comma_pair(const std::vector<Field>& fields, std::size_t i);
// ... and the pair stands alone between blanks in a line of several groups ("3 1,5").
bool pair_alone(const std::vector<Field>& fields, std::size_t i);
// A number written with a decimal comma ("-0,25", ",5", "1,5e-3"): the same text with a point.
bool decimal_comma_number(std::string_view text, std::string& with_point);

bool is_letter(char c);
bool all_digits(std::string_view text);

// A number as a tool writes it: sign, digits, point, exponent ("5e-04", "+.5", "1E-1").
bool read_whole_number(std::string_view text, double& value);
// An entry or a range of entries as a tool or a hand writes it: "3", "+3", "3-5", a whole number
// with decimals or an exponent ("4.00", "4.", "3.000e+00"); with `dot_range` also "3.5", the
// range 3 to 5 of a line made by hand. False, with first and last 0, when it is none.
bool read_entry_text(std::string_view text, bool dot_range, int& first, int& last);
// A label that carries its entry's number: letters, then digits ("I3", "P05", "Item12").
bool numbered_label(std::string_view text, int& entry);
// A field that is a label where a number may stand: no digit in it, a letter first, or a quoted
// text that is no number.
bool label_field(const Field& f);
// A field that is empty, stars (a number that did not fit) or a word for a missing value (NA,
// NaN, NULL, "-"): no value.
bool no_value_field(std::string_view text);

}  // namespace korvelan
