/*
 * Turns the lines of a data source into records whose columns the rest of the input code can
 * index. DataLineSource reads a unit line by line and cuts each line at kRecordWidth bytes without
 * splitting a character. When a line first needs decoding, it judges the whole file's column unit,
 * rereading the file to get back to that line. Lines read by characters are decoded into one byte
 * per column plus packed UTF-8 cells. RecordLine holds one record, read plainly or through
 * FORMAT=, and hands out the label, selected columns, delimited fields and the responses moved to
 * column 1. Helpers give the response span, rulers and echo lines.
 */
#include "engine/input/data_records.h"

#include <algorithm>
#include <cerrno>
#include <cstdlib>
#include <cstring>

#include "engine/run/file_units.h"
#include "engine/run/message_texts.h"
#include "engine/run/messages.h"
#include "engine/run/text_columns.h"

namespace korvelan {

namespace {

// Room after the record line, so that a field read at its end never needs a bounds test.
constexpr std::size_t kRecordGuard = 8;

}  // namespace

// Bytes 0 to 31 become blanks; bytes from 127 up, parts of UTF-8 characters among them, are left
// alone.
void blank_control_characters(char* text, std::size_t length) {
    for (std::size_t k = 0; k < length; ++k)
        if (static_cast<unsigned char>(text[k]) < ' ') text[k] = ' ';
}

namespace {

// A line of the longest record whose every column tells its place, for reading where FORMAT=
// takes the responses from.
class ColumnPlaces : public RecordLineSource {
  public:
    // A cell above kPlaced is a line column: kPlaced plus its 1-based number.
    static constexpr std::uint32_t kPlaced = 0x100;  // above any byte a blank column stands as
    // The line is all 'x', so no column of it is blank.
    ColumnPlaces() : line_(static_cast<std::size_t>(kRecordWidth), 'x'), places_(line_.size()) {
        for (std::size_t k = 0; k < places_.size(); ++k)
            places_[k] = kPlaced + static_cast<std::uint32_t>(k) + 1;
    }
    int next_line(std::string_view& line) override {
        line = line_;
        return 0;
    }
    const std::uint32_t* cells() const override { return places_.data(); }

  private:
    std::string line_;
    std::vector<std::uint32_t> places_;
};

// FORMAT= is run over ColumnPlaces, and the cells of the response fields then tell which record
// columns feed them. The span runs from the lowest to the highest such column, with a 0-based
// start: responses drawn from columns 11 to 30 give {10, 20}. A format error, or no response field
// taken from the line, gives an empty span.
ResponseSpan formatted_response_span(const ControlVariables& cv) {
    RecordFormat format;
    if (compile_record_format(trim(cv.format), format) != 0) return {};
    const auto x = static_cast<std::int64_t>(std::max(cv.xwide, 1));
    // No more fields are read than fit kRecordWidth at XWIDE bytes each.
    const std::int64_t count = std::min<std::int64_t>(cv.format_field_count, kRecordWidth / x);
    std::vector<char> out(static_cast<std::size_t>(count * x));
    std::vector<std::uint32_t> cells(out.size());
    ColumnPlaces places;
    bool several = false;
    if (read_formatted_record(format, places, static_cast<std::int32_t>(x),
                              static_cast<std::int32_t>(count), out.data(), cells.data(),
                              &several) != 0)
        return {};
    const std::int64_t from = static_cast<std::int64_t>(std::max(cv.item1, 1) - 1) * x;
    const std::int64_t to =
        std::min<std::int64_t>(from + std::int64_t{std::max(cv.ni, 0)} * x, count * x);
    std::uint32_t first = ~0u, last = 0;
    for (std::int64_t k = from; k < to; ++k) {
        const std::uint32_t c = cells[static_cast<std::size_t>(k)];
        // Cells not above kPlaced come from the format, not from the line.
        if (c <= ColumnPlaces::kPlaced) continue;
        first = std::min(first, c - ColumnPlaces::kPlaced);
        last = std::max(last, c - ColumnPlaces::kPlaced);
    }
    if (last == 0) return {};
    return {first - 1, last - first + 1};
}

}  // namespace

// Without FORMAT= the responses are NI*XWIDE bytes from ITEM1=: ITEM1=5, NI=10 and XWIDE=2 give
// {4, 20}.
ResponseSpan response_span(const ControlVariables& cv) {
    if (!trim(cv.format).empty()) return formatted_response_span(cv);
    const auto from = static_cast<std::size_t>(std::max(cv.item1, 1) - 1);
    const std::size_t width = static_cast<std::size_t>(std::max(cv.ni, 0)) *
                              static_cast<std::size_t>(std::max(cv.xwide, 1));
    return {from, std::min<std::size_t>(width, kRecordWidth)};
}

// Appends the character of n bytes at `at` of a UTF-8 text: its cell (its bytes, the first
// lowest) to cells, and to bytes the code byte it stands for, else its first byte.
static void push_character(std::string_view text, std::size_t at, std::size_t n,
                           const CodeCharacters& codes, std::string& bytes,
                           std::vector<std::uint32_t>& cells) {
    std::uint32_t cell = 0;
    // The cell packs the character's bytes with the first byte lowest: bytes C3 A9 give 0xA9C3. A
    // single byte is stored as it is, and a multibyte character that CodeCharacters maps to a code
    // byte is stored as that byte.
    for (std::size_t k = n; k-- > 0;) cell = (cell << 8) | static_cast<unsigned char>(text[at + k]);
    const unsigned char code = n > 1 ? codes.byte_of(cell) : 0;
    bytes += code != 0 ? static_cast<char>(code) : text[at];
    cells.push_back(cell);
}

// Returns true when the line's own bytes are its columns (all ASCII, or a file read by bytes),
// leaving cells empty. Otherwise bytes gets one byte per column and cells the character behind
// each column. In ScreenColumns, a character two screen columns wide takes a second, filler column
// whose cell is 0. A line without any multibyte character ends with no cells.
bool LineColumns::decode(std::string_view text, ColumnUnit read_in, const CodeCharacters& codes,
                         LineCoding coding) {
    cells.clear();
    unit = line_unit(read_in, coding);
    if (coding == LineCoding::Ascii || unit == ColumnUnit::Bytes) return true;
    if (unit == ColumnUnit::Mixed) return decode_mixed(text, codes);
    const char filler = static_cast<char>(codes.filler_byte());
    bytes.clear();
    bool several = false;
    for (std::size_t at = 0; at < text.size();) {
        const std::size_t n = utf8_character_size(text, at);
        several = several || n > 1;
        push_character(text, at, n, codes, bytes, cells);
        if (n > 1 && unit == ColumnUnit::ScreenColumns && display_width_at(text, at) == 2) {
            bytes += filler;
            cells.push_back(0);
        }
        at += n;
    }
    if (!several) cells.clear();
    return false;
}

// Columns inside the response span take one character each. Elsewhere a character takes as many
// columns as it has bytes: the first holds its cell and the rest are fillers with cell 0. Example:
// a three-byte character in the label takes three columns, but in the response span only one.
bool LineColumns::decode_mixed(std::string_view text, const CodeCharacters& codes) {
    const char filler = static_cast<char>(codes.filler_byte());
    bytes.clear();
    bool several = false;
    const std::size_t field_end = span.from + span.width;
    std::size_t col = 0;
    for (std::size_t at = 0; at < text.size();) {
        const std::size_t n = utf8_character_size(text, at);
        several = several || n > 1;
        push_character(text, at, n, codes, bytes, cells);
        // A response is one character; any other character takes a column a byte, the first
        // holding it.
        const std::size_t taken = col >= span.from && col < field_end ? 1 : n;
        for (std::size_t k = 1; k < taken; ++k) {
            bytes += filler;
            cells.push_back(0);
        }
        col += taken;
        at += n;
    }
    if (!several) cells.clear();
    return false;
}

void cut_at_character_boundary(std::string& line, std::size_t limit) {
    line.resize(length_without_cut_character(line, limit));
}

// Filler cells of 0 add nothing, so the text loses the columns that decoding added.
void append_cell_text(const std::uint32_t* cells, std::size_t n, std::string& out) {
    for (std::size_t k = 0; k < n; ++k)
        for (std::uint32_t v = cells[k]; v != 0; v >>= 8) out += static_cast<char>(v & 0xFF);
}

// Puts one UTF-8 character per column from col (1-based), stopping at kEchoWidth; a col below 1
// puts nothing.
void EchoLine::put(std::int64_t col, std::string_view text) {
    if (col < 1) return;
    for (std::size_t at = 0; at < text.size() && col <= kEchoWidth; ++col) {
        const std::size_t n = utf8_character_size(text, at);
        c[static_cast<std::size_t>(col - 1)].assign(text.substr(at, n));
        at += n;
    }
}

// Trailing columns that hold a single blank are dropped.
std::string EchoLine::text() const {
    std::size_t n = c.size();
    while (n > 0 && c[n - 1] == " ") --n;
    std::string out;
    for (std::size_t k = 0; k < n; ++k) out += c[k];
    return out;
}

// Gives one line per decimal place of width, highest first, then a line of dashes. A mark goes at
// every multiple of the line's step, counting 1 to 9 and then 0. Example: width 25 gives a line
// with 1 at column 10 and 2 at column 20, then 1234567890123456789012345, then 25 dashes.
std::vector<std::string> ruler_lines(std::int32_t width) {
    std::vector<std::string> lines;
    width = std::clamp(width, 0, kEchoWidth);
    if (width == 0) return lines;
    int places = 0;
    for (std::int32_t w = width; w > 0; w /= 10) ++places;
    for (int k = places; k >= 1; --k) {
        std::int32_t step = 1;
        for (int j = 1; j < k; ++j) step *= 10;
        std::string line(static_cast<std::size_t>(width), ' ');
        int digit = 0;
        for (std::int32_t col = step; col <= width; col += step) {
            digit = digit % 10 + 1;
            line[static_cast<std::size_t>(col - 1)] = static_cast<char>('0' + digit % 10);
        }
        lines.emplace_back(trim_right(line));
    }
    lines.emplace_back(static_cast<std::size_t>(width), '-');
    return lines;
}

// ---- lines of a data source
// ----------------------------------------------------------------------

// The record with its response columns blank, when they stand in fixed columns: the code page
// is told by the words of the labels, and responses are code letters in no order of a language.
// A record that is not UTF-8 counts a byte a column.
std::string without_responses(const ControlVariables& cv, std::string line) {
    // The blanked span is cut at the line's end, so the length never changes: ITEM1=3 and NI=10 on
    // a 6-byte line blank bytes 3 to 6.
    if (cv.delimiter != ' ' || !trim(cv.format).empty() || !trim(cv.mforms).empty()) return line;
    const auto from = static_cast<std::size_t>(std::max(cv.item1, 1) - 1);
    const std::size_t width = static_cast<std::size_t>(std::max(cv.ni, 0)) *
                              static_cast<std::size_t>(std::max(cv.xwide, 1));
    if (from < line.size())
        line.replace(from, std::min(width, line.size() - from), std::min(width, line.size() - from),
                     ' ');
    return line;
}

// The lines the unit has delivered so far are kept as first_line_ for the decider; the decision
// itself waits until next_line needs it.
void DataLineSource::decide_columns_with(ColumnDecider decide, std::string name) {
    decide_ = decide;
    name_ = std::move(name);
    first_line_ = unit_lines_read(run_, unit_);
    decided_ = false;
}

void DataLineSource::decide_columns() {
    // The decision reads the whole file; the line in hand is then read again. A data file that
    // is a pipe is read from its copy on disk (open_data_unit); a unit that cannot be read
    // again keeps to characters.
    decided_ = true;
    if (!unit_can_rewind(run_, unit_)) return;
    const std::int64_t line = unit_lines_read(run_, unit_);
    columns_unit_ = decide_(run_, unit_, first_line_, name_);
    if (columns_unit_ == ColumnUnit::Mixed) columns_.span = response_span(run_.cv);
    rewind_unit(run_, unit_);
    // Reading back the same number of lines leaves buffer_ holding the line that triggered the
    // decision.
    for (std::int64_t k = 0; k < line; ++k) read_unit_line(run_, unit_, buffer_, kRecordWidth);
    cut_at_character_boundary(buffer_, kRecordWidth);
}

int DataLineSource::next_line(std::string_view& line) {
    // A line is read up to kRecordWidth bytes; its columns are the file's column unit.
    const int status = read_unit_line(run_, unit_, buffer_, kRecordWidth);
    if (status != 0) return status;
    cut_at_character_boundary(buffer_, kRecordWidth);
    const LineCoding coding = line_coding(buffer_);
    // When the unit was Mixed from the start, the span is worked out the first time it is needed.
    if (columns_unit_ == ColumnUnit::Mixed && columns_.span.width == 0)
        columns_.span = response_span(run_.cv);
    bool own = columns_.decode(buffer_, columns_unit_, run_.cv.code_characters, coding);
    // Only a line that needs decoding triggers the decision, and at most once per source.
    if (!own && !decided_ && decide_) {
        decide_columns();  // reads the file up to this line again into buffer_
        own = columns_.decode(buffer_, columns_unit_, run_.cv.code_characters);
    }
    // The view points into buffer_ or columns_.bytes and holds only until the next call.
    line = own ? std::string_view(buffer_) : std::string_view(columns_.bytes);
    line_columns_ = line.size();
    return status;
}

int DataLineSource::rewind() {
    return rewind_unit(run_, unit_);
}

// ---- the record line
// -----------------------------------------------------------------------------

RecordLine::RecordLine(const ControlVariables& cv)
    : cv_(cv),
      xwide_(std::max(cv.xwide, 1)),
      response_width_(static_cast<std::size_t>(std::max(cv.ni, 0)) *
                      static_cast<std::size_t>(std::max(cv.xwide, 1))),
      line_(std::max<std::size_t>(kRecordWidth, response_width_) + kRecordGuard, ' ') {
    formatted_ = !trim(cv.format).empty();
    if (formatted_) format_status_ = compile_record_format(trim(cv.format), format_);
}

// A FORMAT= that failed to compile makes every read return its status. The tail of the previous
// record beyond this one's length is blanked, so line_ never keeps bytes of an earlier, longer
// record; length_ then drops trailing blanks.
int RecordLine::read(DataLineSource& source) {
    if (format_status_ != 0) return format_status_;
    std::int32_t written = 0;
    multibyte_ = false;
    if (formatted_) {
        const std::int64_t width = static_cast<std::int64_t>(cv_.format_field_count) * xwide_;
        // Fields lying past kRecordWidth bytes are not read.
        written = static_cast<std::int32_t>(std::min<std::int64_t>(width, kRecordWidth));
        cells_.resize(static_cast<std::size_t>(written));
        int status = read_formatted_record(format_, source, xwide_, written / xwide_, line_.data(),
                                           cells_.data(), &multibyte_);
        if (status != 0) return status;
    } else {
        std::string_view text;
        int status = source.next_line(text);
        if (status != 0) return status;
        written = static_cast<std::int32_t>(text.size());
        std::memcpy(line_.data(), text.data(), text.size());
        if (const std::uint32_t* cells = source.cells()) {
            cells_.assign(cells, cells + text.size());
            multibyte_ = true;
        }
    }
    // The unit the source read the record by: the file's (decided, at the latest, by its first
    // record that is not all ASCII) as the line's coding gives it (line_unit).
    unit_ = source.line_unit();
    if (used_ > written) std::fill(line_.begin() + written, line_.begin() + used_, ' ');
    used_ = written;
    length_ = written;
    while (length_ > 0 && line_[static_cast<std::size_t>(length_ - 1)] == ' ') --length_;
    return 0;
}

// With cells, the text is rebuilt into text_, so the view holds only until the next call.
std::string_view RecordLine::columns() const {
    if (!multibyte_) return {line_.data(), static_cast<std::size_t>(length_)};
    text_.clear();
    append_cell_text(cells_.data(), static_cast<std::size_t>(length_), text_);
    return text_;
}

// The label is filled with blanks and grown to NAMLEN= bytes, or to 4*NAMLEN= for multibyte
// records. The return is the number of its bytes that hold the label. With FORMAT=, the label's
// j-th character comes from column (j-1)*XWIDE+NAME1, one per field.
std::size_t RecordLine::take_label(std::string& label) const {
    const std::int64_t namlen = std::max(cv_.namlen, 0);
    // Up to four bytes a character.
    const auto room = static_cast<std::size_t>(multibyte_ ? 4 * namlen : namlen);
    if (label.size() < room) label.resize(room);
    std::fill(label.begin(), label.end(), ' ');
    // FORMAT= fields are XWIDE wide, and the label is one character of each.
    const std::int64_t step = formatted_ ? xwide_ : 1;
    // On a byte-read line whose label window holds non-ASCII text, whole characters starting in
    // the window are copied. Columns past the line's end still count as blank bytes in the return.
    if (unit_ == ColumnUnit::Bytes && !multibyte_ && step == 1 && cv_.name1 >= 1 &&
        !label_window_ascii()) {
        // Read by bytes: the characters that start in the label's columns, each whole.
        const UnitColumns line(std::string_view(line_.data(), static_cast<std::size_t>(used_)),
                               unit_);
        const auto first = static_cast<std::size_t>(cv_.name1 - 1);
        const std::size_t from = line.offset(first);
        const std::size_t to = line.offset(first + static_cast<std::size_t>(namlen));
        const std::size_t end = first + static_cast<std::size_t>(namlen);
        const std::size_t present = std::max(first, line.columns());
        const std::size_t bytes = to - from + (end > present ? end - present : 0);
        if (label.size() < bytes) label.resize(bytes, ' ');
        std::copy(line_.begin() + static_cast<std::ptrdiff_t>(from),
                  line_.begin() + static_cast<std::ptrdiff_t>(to), label.begin());
        return bytes;
    }
    // One byte per column; columns off the line stay blank.
    if (!multibyte_) {
        for (std::int64_t j = 1; j <= namlen; ++j) {
            const std::int64_t col = (j - 1) * step + cv_.name1;
            if (col >= 1 && col <= used_)
                label[static_cast<std::size_t>(j - 1)] = line_[static_cast<std::size_t>(col - 1)];
        }
        return static_cast<std::size_t>(namlen);
    }
    // Each column adds its cell's bytes: a column off the line adds one blank, and a filler cell
    // adds none.
    std::size_t at = 0;
    for (std::int64_t j = 1; j <= namlen; ++j) {
        const std::int64_t col = (j - 1) * step + cv_.name1;
        if (col < 1 || col > used_) {
            ++at;
            continue;
        }
        for (std::uint32_t v = cells_[static_cast<std::size_t>(col - 1)]; v != 0; v >>= 8)
            label[at++] = static_cast<char>(v & 0xFF);
    }
    return at;
}

// Three bytes past the window are checked too, the most that a four-byte character starting in its
// last column can reach.
bool RecordLine::label_window_ascii() const {
    // A character of several bytes that ends inside the window starts inside it.
    const std::int64_t from = std::clamp<std::int64_t>(cv_.name1 - 1, 0, used_);
    const std::int64_t to =
        std::clamp<std::int64_t>(from + std::max(cv_.namlen, 0) + 3, from, used_);
    return all_ascii(std::string_view(line_.data() + from, static_cast<std::size_t>(to - from)));
}

// The responses start at ITEM1= (the ITEM1= field with FORMAT=, at XWIDE bytes a field) and are
// moved, overlap allowed, to column 1. Response columns lying beyond the record are blanked, and
// used_ grows to the response width. Example: ITEM1=11, NI=5 and XWIDE=1 on a 13-byte record move
// columns 11 to 13 to 1 to 3 and blank columns 4 and 5.
void RecordLine::move_responses_to_column_1() {
    const std::int64_t from =
        formatted_ ? static_cast<std::int64_t>(cv_.item1 - 1) * xwide_ : cv_.item1 - 1;
    if (from <= 0) return;
    const auto width = static_cast<std::int64_t>(response_width_);
    const std::int64_t present = std::clamp<std::int64_t>(used_ - from, 0, width);
    if (present > 0)
        std::memmove(line_.data(), line_.data() + from, static_cast<std::size_t>(present));
    std::fill(line_.begin() + present, line_.begin() + width, ' ');
    if (multibyte_) {
        // The characters of the columns move with them.
        const auto cell = [this](std::int64_t col) {
            return cells_.begin() + static_cast<std::ptrdiff_t>(col);
        };
        std::move(cell(from), cell(from + present), cell(0));
        if (static_cast<std::int64_t>(cells_.size()) < width)
            cells_.resize(static_cast<std::size_t>(width));
        std::fill(cell(present), cell(width), static_cast<std::uint32_t>(' '));
    }
    used_ = static_cast<std::int32_t>(std::max<std::int64_t>(used_, width));
}

// Delimited responses come from the split fields, multibyte ones from their cells, and the rest
// straight from line_.
std::string RecordLine::shown_responses() const {
    if (delimited()) return shown_delimited_responses(fields_, delimited_layout_);
    if (!multibyte_) return std::string(responses());
    std::string shown;
    append_cell_text(cells_.data(), std::min(cells_.size(), response_width_), shown);
    return shown;
}

// Multibyte records are selected by cells, so the selection counts characters; other records are
// selected on the columns text in the record's unit.
void RecordLine::select_columns(const FieldSelection& selection, SelectedText& out) const {
    if (multibyte_)
        apply_cell_selection(selection, {cells_.data(), static_cast<std::size_t>(used_)}, out);
    else
        apply_field_selection(selection, columns(), out, unit_);
}

// Splits the record's text, with the layout taken from the control variables, into the label and
// fields. It then copies response_width_ bytes of the split text to the start of line_ and widens
// used_ to cover them.
void RecordLine::split_delimited(std::string& label) {
    delimited_text_.assign(columns());
    DelimitedLayout& layout = delimited_layout_;
    layout.delimiter = cv_.delimiter;
    layout.name1 = cv_.name1;
    layout.namlen = std::max(cv_.namlen, 0);
    layout.item1 = cv_.item1;
    layout.ni = std::max(cv_.ni, 0);
    layout.xwide = xwide_;
    // A file read a byte a column gives its responses by bytes.
    layout.codes = unit_ == ColumnUnit::Bytes ? nullptr : &cv_.code_characters;
    if (static_cast<std::int64_t>(label.size()) < layout.namlen)
        label.resize(static_cast<std::size_t>(layout.namlen));
    split_delimited_record(delimited_text_, layout, label, fields_);
    std::memcpy(line_.data(), delimited_text_.data(), response_width_);
    used_ = std::max(used_, static_cast<std::int32_t>(response_width_));
}

// ---- per-item strings in data layout ---------------------------------------------------------

void read_data_format_record(Run& run, std::string_view instruction, std::string& text) {
    // Reads one record from the control file under the same layout rules as the data, FORMAT= and
    // delimiters included, and gives its responses from column 1 as text. A failed read stops the
    // run with messages naming the instruction.
    RecordLine record(run.cv);
    DataLineSource source(run, unit::kControl);
    int status = record.read(source);
    if (status != 0) {
        show_message_line(run, std::string(msg::kFailureToReadRecord) + "\"" +
                                   std::string(trim(instruction)) + "\"" + msg::kRecordEnd);
        show_message_line(run, msg::kCheckControlSequence);
        show_message_line(run, msg::kSeeAppendix2);
        run.rs.io_status = status;
        fail_on_file_error(run, run.rs.control_file, 'R');
    }
    std::string label;
    if (record.delimited())
        record.split_delimited(label);
    else
        record.move_responses_to_column_1();
    text.assign(record.responses());
}

}  // namespace korvelan
