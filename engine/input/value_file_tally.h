// What the readers of anchor, weight, step anchor and pivot files say about a file: the lines
// they name, the decimal commas they read, and the line that ends the reading (" 4 ITEMS
// ANCHORED FROM: a.txt").
#pragma once

#include <cstddef>
#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

#include "engine/input/value_fields.h"
#include "engine/run/run.h"

namespace korvelan {

// What a file set: the entries given a value, whether any line held an entry and a value, and
// the entries whose measure-file record says they have no measure.
struct FileTally {
    std::int64_t set = 0;
    bool value_lines = false;
    std::int64_t left_out = 0;
    bool holds_semicolon = false;
    bool decimal_commas = false;
    std::int64_t passed_over = 0;  // lines holding numbers but no entry where the entries stand
    std::string shown;  // the file's name in messages
};

// The file as the run's messages name it: as the user named it, or, for a scratch copy of an
// in-line list or a file built from label columns, by the keyword that asked for it ("IWEIGHT="),
// the scratch name being no name the user knows.
std::string shown_file_name(std::string_view name, std::string ControlVariables::*keyword_field);

// A tally begun for a file: its name in messages, and what its lines showed of ';' and commas.
FileTally file_tally(const ValueFile& file, std::string_view shown);

// The lines of an edit file, whole, read once.
std::vector<std::string> read_edit_file_lines(Run& run, std::string_view name);

// A line on the screen and in the report.
void show_and_report(Run& run, const std::string& text);

// A line that cannot be read for sure: a field is no number, a comma may separate fields as well
// as mark decimals, or a label that carries a number may be the entry as well:
// " LINE 3 OF a.txt: '3–5 1.5': '3–5' IS NO NUMBER: NOTHING SET".
void name_value_line(Run& run, const FileTally& tally, std::size_t line_number, std::string_view raw,
                     const ValueRow& row);

// Says once how a file is read where its row of names reads it otherwise than the line rule
// (" a.csv READ BY ITS ROW OF NAMES: ENTRY "id", VALUE "measure", THE FIRST FIELD A ROW NUMBER");
// false, the file named, where the row of names leaves it in doubt: nothing is then set from it.
bool say_file_reading(Run& run, const ValueFile& file, const FileTally& tally);
// ... that line ("" : none to say).
std::string file_reading_line(const ValueFile& file, std::string_view shown);

// Counts a line passed over that holds numbers but no entry where the entries stand.
void count_passed_over(FileTally& tally, const ValueRow& row, std::string_view text);

// The lines that end the reading of a file: the decimal commas read, how many entries had no
// measure, and what it set (" 4 ITEMS ANCHORED FROM: a.txt"; " NO ITEM ANCHORED FROM: b.txt"
// with the likely cause when no line held an entry and a value).
void show_file_tally(Run& run, const FileTally& tally, std::string_view word, std::string_view plural,
                     std::string_view what);

}  // namespace korvelan
