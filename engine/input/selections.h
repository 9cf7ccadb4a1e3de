// The two small languages that pick out persons, items and parts of their labels:
// - selection patterns (PSELECT=, ISELECT=): "*" accepts the rest of the label, "?" any one
//   column, "{...}" a set of characters and ranges; other characters must match exactly;
//   a pattern is a prefix of the labels it accepts;
// - column selections ("$S<start>W<width>", "$S<start>E<end>", quoted literals, "+" joins) that
//   build a short text out of columns of a label or a data record, or fields of a delimited record.
// A column of a label or a record is one of the unit of the file it was read from (UnitColumns).
#pragma once

#include <array>
#include <cstdint>
#include <span>
#include <string>
#include <string_view>

#include "engine/input/delimited_records.h"
#include "engine/run/run.h"
#include "engine/run/unit_columns.h"

namespace korvelan {

// Results of match_selection_pattern; 0 or more means selected.
namespace pattern_match {
inline constexpr int kPatternUsedUp = 2;
inline constexpr int kStoppedAtStar = 1;
inline constexpr int kCharacterDiffered = -1;
inline constexpr int kLabelEnded = -2;
inline constexpr int kNotInSet = -4;
}  // namespace pattern_match

// Matches a pattern (UTF-8) against a label whose columns are of the unit, case-sensitive:
// "?" passes one column, any other character of the pattern must stand at the column where a
// character of the label starts and be the character the user sees there (a byte of its own of
// 0x80 and above is the page's letter). A "{" set without its "}" matches nothing.
int match_selection_pattern(std::string_view pattern, std::string_view label,
                            ColumnUnit unit = ColumnUnit::Characters,
                            CodePage page = CodePage::Windows1252);
// The label as every reader of its columns sees it: its first label_length columns as they
// stand, trailing blanks trimmed (leading blanks are columns).
std::string_view label_as_seen(std::string_view label, int label_length, ColumnUnit unit);
// A PSELECT= or ISELECT= value as it is matched: trimmed, in UTF-8 (text of the run's code page
// read in it), whether typed in the control file, on the command line or at run time.
std::string selection_pattern_text(const Run& run, std::string_view typed);
// Matches the label as seen (label_as_seen) against the trimmed pattern from its first column.
// A pattern that begins with a character the label must hold (not "?", "{" or "*") also
// matches past the label's leading blanks, as "F*" selects " F..." too.
int match_label_selection(std::string_view pattern, std::string_view label, int label_length,
                          ColumnUnit unit = ColumnUnit::Characters,
                          CodePage page = CodePage::Windows1252);
// The line that says a selection (name PSELECT or ISELECT) matched none of the labels it was
// tried on.
std::string selection_left_no_one(std::string_view name, std::string_view pattern,
                                  std::int64_t labels);
inline bool is_selected(int match_result) {
    return match_result >= 0;
}

// Longest selection text read, and longest text a selection delivers.
inline constexpr int kFieldSelectionWidth = 256;
inline constexpr int kSelectedTextWidth = 256;

// The text a column selection delivers: count characters (blank-padded after them), and the
// start column of its first column element (0 when it has none).
struct SelectedText {
    std::array<char, kSelectedTextWidth> c;
    int count = 0;
    int first_column = 0;
    SelectedText() { c.fill(' '); }
    std::string_view text() const { return {c.data(), static_cast<std::size_t>(count)}; }
};

// A column selection parsed once, applied to many labels or records without parsing again.
// Holds the whole selection (up to 256 characters of text), never a cut copy of it.
struct FieldSelection {
    // A column element (columns or field numbers first..last), or, with first 0, one literal
    // character.
    struct Element {
        std::int64_t first = 0;
        std::int64_t last = 0;
        char literal = ' ';
    };
    std::array<Element, kFieldSelectionWidth + 1> elements;
    int element_count = 0;
    int first_column = 0;
    bool has_column_element() const { return first_column > 0; }
};

enum class SelectionUse {
    Label,   // a selection without any column element is an error
    Record,  // literals alone are accepted
};

// Parses a selection; variable_name (without "=") is used only in messages. On an error the
// message line tells what is wrong, the selection is left empty and the result is false.
bool parse_field_selection(Run& run, std::string_view selection, std::string_view variable_name,
                           SelectionUse use, FieldSelection& out);
// Columns of the source text, a label or a record read by the unit (columns beyond it read as
// blanks), cut at 256 bytes. Each character is taken whole, by the column it starts in.
void apply_field_selection(const FieldSelection& selection, std::string_view source,
                           SelectedText& out, ColumnUnit unit = ColumnUnit::Characters);
// Columns given as their UTF-8 bytes, one cell each (first byte lowest; a cell of 0 is a column
// that holds nothing, the second column of a wide character read by screen columns).
void apply_cell_selection(const FieldSelection& selection, std::span<const std::uint32_t> cells,
                           SelectedText& out);
// One field of the delimited record per number of a column element, each without its trailing
// blanks (an empty field adds nothing), cut at 256 characters.
void apply_delimited_selection(const FieldSelection& selection, const DelimitedFields& fields,
                               SelectedText& out);

// Parse and apply in one call. After an error: false, count 0 and a blank text.
bool select_label_fields(Run& run, std::string_view selection, std::string_view variable_name,
                         std::string_view source, SelectedText& out);
bool select_record_fields(Run& run, std::string_view selection, std::string_view variable_name,
                          std::string_view record, SelectedText& out);
bool select_delimited_fields(Run& run, std::string_view selection, std::string_view variable_name,
                             const DelimitedFields& fields, SelectedText& out);

}  // namespace korvelan
