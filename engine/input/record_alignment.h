// What a column of a data file is, decided once a file from the file itself. A file whose lines
// that are not ASCII are mostly not valid UTF-8 is in a one-byte code page and read a byte a
// column, but for its UTF-8 records where their readings tell they are read by characters (each
// read a character a column on its own, the first said once). In a UTF-8 file a record that is
// not UTF-8 (typed in a one-byte code page) is read a byte a column on its own, said once; one
// that is UTF-8 but for stray bytes is read as UTF-8, a stray byte one column; the other records
// share the columns of their responses. Read with the wrong unit, a record whose name holds
// characters of several bytes shows its responses one or more columns off. Each record is read by
// characters, by bytes and by screen columns, and is evidence against a unit only where that
// reading shows something no right reading shows: an item column holding a character that is no
// code (a letter or digit, or a character not ASCII; blanks and marks such as "." are what missing
// responses look like), or a piece of a character the reading splits. Where the item columns read
// alike under every unit that is left, the end of the line tells: read in the right unit a record
// ends where the other records end (the ASCII ones end alike in every unit), never past it, and
// short of it only where its last responses are missing. A record that cannot tell never votes; the
// file is read by the unit every vote allows (characters when they all can be, or when no record
// tells); two records that each rule out the other's unit stop the run, naming both. Padded by
// bytes before responses that are code letters of several bytes (printf), a record is read by
// bytes with a letter a response. A record that every reading rules out, whose readings score
// apart, is read in the unit the others tell where its line end allows it, else named and the
// run stopped.
#pragma once

#include <array>
#include <cstdint>
#include <functional>
#include <string>
#include <vector>

#include "engine/input/data_records.h"
#include "engine/input/response_scoring.h"
#include "engine/run/run.h"

namespace korvelan {

// One record of a file read by one column unit.
struct RecordFit {
    std::int32_t evidence = 0;  // item columns that rule the unit out
    std::int32_t splits = 0;    // of them, those that hold a piece of a character
    std::int32_t blanks = 0;    // blank responses
    std::int32_t end = 0;       // columns of the line in the unit
    std::uint32_t field = 0;    // digest of the responses as read
    std::uint32_t scored = 0;   // digest of them as scored (a column that holds no code blank)
    bool lead_blank = false;    // the first response is blank
    bool own_unit = true;       // read in the unit asked (a line not valid UTF-8 is read by bytes)
    std::int64_t line = 0;      // the line of the file the record ends on
};

// Judges the NI responses that stand one after another from `responses` (XWIDE bytes each, one
// byte a column) of a record read in unit `read_in` when `asked` was asked; end is the line's
// columns in that unit.
RecordFit judge_record(const ResponseCoder& coder, const ControlVariables& cv,
                       const char* responses, ColumnUnit asked, ColumnUnit read_in, std::size_t end,
                       std::int64_t line);

// Reads every record of the file on the unit whose records start after line first_line, by
// characters, by bytes, by screen columns and by bytes with a character a response (fits[k] for
// ColumnUnit k), appending each record's fit. A reader that leaves the last unit out leaves
// fits[3] empty.
struct RecordFits : std::array<std::vector<RecordFit>, 4> {
    // The column where the responses end in a line read in the right unit, where the layout
    // fixes it (fixed columns); -1 else.
    std::int32_t field_end = -1;
    bool mixed_read = true;  // fits[3] read, not taken from fits[1]
};
using RecordFitReader =
    std::function<void(Run& run, int unit, std::int64_t first_line, RecordFits& fits)>;
// Such a reader made of one that reads the records by one unit (from where the unit stands),
// the file read once for each unit (ColumnUnit::Mixed too when `mixed`).
RecordFitReader fits_by_each_unit(
    std::function<void(Run& run, int unit, ColumnUnit columns, std::vector<RecordFit>& fits)> read,
    bool mixed = false);

// The units a record is read in, in the order of RecordFits.
inline constexpr std::array<ColumnUnit, 4> kUnits = {ColumnUnit::Characters, ColumnUnit::Bytes,
                                                     ColumnUnit::ScreenColumns, ColumnUnit::Mixed};

// What the lines from the one after first_line up to the end (or a line that ends the data)
// are: all ASCII, UTF-8, or in a one-byte code page (most lines that are not ASCII are not
// UTF-8). Of a UTF-8 file, the first record that is not UTF-8 and its line (of a record of
// several lines, MFORMS= L=, the record and its first line).
struct FileSurvey {
    enum class Code { Ascii, Utf8, OneByte } code = Code::Ascii;
    std::int64_t odd_record = 0;
    std::int64_t odd_line = 0;
    // The lines not ASCII that are UTF-8 (stray bytes and all) and that are not, and the first
    // record of each; of the UTF-8 ones, those with stray bytes and the first of them.
    std::int64_t valid = 0, invalid = 0, stray = 0;
    std::int64_t utf8_record = 0, utf8_line = 0, other_record = 0, other_line = 0;
    std::int64_t stray_record = 0, stray_line = 0;
};
FileSurvey survey_file(Run& run, int unit, std::int64_t first_line, std::int32_t lines_per_record);

// Says once, on the screen and in the report, which code page the run reads its text that is
// not UTF-8 in, naming the files that hold such text; nothing when there is none.
void say_code_page(Run& run);

// The decision for the file on the unit whose records start after line first_line; name names
// it in messages. A unit other than characters, and a record read in a unit of its own, are said
// on the screen and in the report; records that contradict each other stop the run. Leaves the
// unit anywhere. field_end, when the reader leaves it unknown, is where the layout ends the
// responses in a line. A record of MFORMS= data is lines_per_record lines, blank or not (0: a
// record is a line that is not blank); messages name it and its first line.
ColumnUnit decide_column_unit(Run& run, int unit, std::int64_t first_line, const std::string& name,
                              const RecordFitReader& read_fits, std::int32_t field_end = -1,
                              std::int32_t lines_per_record = 0);

// The decision for data records (fixed columns, FORMAT=, delimited), as DataLineSource asks it.
ColumnUnit decide_data_record_columns(Run& run, int unit, std::int64_t first_line,
                                      const std::string& name);

}  // namespace korvelan
