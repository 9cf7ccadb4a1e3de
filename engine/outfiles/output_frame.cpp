/*
 * Builds and writes the lines of output files. The free functions assemble record fields: quoted
 * text, entry numbers, fixed or comma-separated numbers, and the compression of a comma-separated
 * line. OutputFile carries one file through open, write or write_lines, and close. open decides
 * where lines go and records that in own_unit_. Every write checks opened_, closed_ and failed_,
 * so nothing more is written after the first failure or after close.
 */
#include "engine/outfiles/output_frame.h"

#include <cerrno>
#include <charconv>
#include <cstdio>
#include <exception>

#include "engine/run/file_units.h"
#include "engine/run/message_texts.h"
#include "engine/run/messages.h"
#include "engine/run/numtext.h"
#include "engine/run/text_columns.h"
#include "engine/run/user_text.h"

namespace korvelan {

// With groups_mode 1 the string holds one character per item, item i at index i-1; an item number
// outside 1..size gives a blank.
char item_groups_character(const OutputSettings& s, const AnalysisArrays& a, std::int32_t i) {
    if (s.groups_mode == 1) {
        const std::string& g = a.strings.groups;
        return i >= 1 && static_cast<std::size_t>(i) <= g.size() ? g[static_cast<std::size_t>(i) - 1] : ' ';
    }
    return s.groups.empty() ? ' ' : s.groups[0];
}

void compress_csv_line(std::string& line, char csv) {
    // out never passes i, so each character is read before the in-place rewrite can overwrite it.
    // Example: `"a b", 3  ` becomes `"a b",3`, and with csv 'T' it becomes `"a b"` and 3 joined by
    // a tab.
    const std::size_t n = trim_right(line).size();
    std::size_t out = 0;
    bool inside = false;
    for (std::size_t i = 0; i < n; ++i) {
        char c = line[i];
        if (inside) {
            if (c == '"') inside = false;
        } else if (c == '"') {
            inside = true;
        } else if (c == ' ') {
            continue;
        } else if (c == ',' && csv == 'T') {
            c = '\t';
        }
        line[out++] = c;
    }
    line.resize(out);
}

// Example: say "hi" becomes "say ""hi""".
void append_quoted(std::string& line, std::string_view text) {
    line += '"';
    for (char c : text) {
        if (c == '"') line += '"';
        line += c;
    }
    line += '"';
}

namespace {
// Decimal digits of n, with "-" for a negative number.
std::string_view integer_text(std::int64_t n, char (&buf)[24]) {
    // 24 bytes hold the 20 characters of the longest int64 with its sign, so to_chars always has
    // room here.
    auto r = std::to_chars(buf, buf + sizeof buf, n);
    return std::string_view(buf, static_cast<std::size_t>(r.ptr - buf));
}
}  // namespace

void append_entry_number(std::string& line, std::int64_t n, int w) {
    char buf[24];
    std::string_view digits = integer_text(n, buf);
    // Example with w 3: 7 after "x" gives "x  7", while 12345 after "9" gives "9 12345", the blank
    // keeping the two numbers apart. After a non-digit no blank is added.
    const bool after_digit = !line.empty() && line.back() >= '0' && line.back() <= '9';
    if (static_cast<int>(digits.size()) < w) line.append(static_cast<std::size_t>(w) - digits.size(), ' ');
    else if (after_digit) line += ' ';
    line += digits;
}

void append_number_field(std::string& line, double x, int w, int d, bool csv) {
    if (csv) append_full_number(line, x, d);
    else append_fixed_field_apart(line, x, w, d);
}

void append_integer_field(std::string& line, std::int64_t n, int w, bool csv) {
    char buf[24];
    if (csv) line += integer_text(n, buf);
    else append_table_integer(line, n, w);
}

OutputFile::OutputFile(Run& run, std::string_view file_name)
    : run_(run), name_(trim(file_name)), reported_(name_) {}

OutputFile::OutputFile(Run& run, std::string_view file_name, std::string_view reported_name)
    : run_(run), name_(trim(file_name)), reported_(reported_name) {}

OutputFile::~OutputFile() {
    // Left by an exception, the file is not whole.
    if (std::uncaught_exceptions() > 0) failed_ = true;
    close();
}

bool OutputFile::open(std::string_view menu_label) {
    // Writing over an input or report file is refused before anything is opened.
    if (names_input_or_report_file(run_, name_)) {
        note_output_file_failure(run_, std::string(msg::kOutputOverInput) + name_);
        return false;
    }
    // Once the report is closed, nothing is opened here and own_unit_ stays false, which sends
    // later writes and the close to the host's line file.
    if (!run_.rs.report_closed) {
        if (open_unit(run_, unit::kOutput, name_, OpenMode::Replace) != 0) {
            report_output_file_error(run_, reported_, 'O');
            return false;
        }
        own_unit_ = true;
    }
    opened_ = true;
    if (run_.host && !menu_label.empty()) run_.host->add_edit_menu_entry(menu_label, name_);
    return true;
}

bool OutputFile::write(std::string_view line) {
    if (!opened_ || closed_ || failed_) return false;
    line = trim_right(line);
    // Text of a one-byte code page leaves in UTF-8.
    std::string converted;
    // converted keeps the converted text alive while line views it.
    if (!valid_utf8(line)) line = converted = user_text(run_, line);
    int status;
    if (own_unit_) {
        status = write_unit_line(run_, unit::kOutput, line);
    } else {
        // Without a host the status is 10001, a nonzero value that fails the write. On this path
        // the status is also kept in run_.rs.io_status.
        status = run_.host ? run_.host->write_file_line(line) : 10001;
        run_.rs.io_status = status;
    }
    if (status != 0) {
        report_output_file_error(run_, reported_, 'W');
        failed_ = true;
    }
    return !failed_;
}

bool OutputFile::write_lines(std::string_view text) {
    if (!opened_ || closed_ || failed_) return false;
    // Each byte of a one-byte code page is a character of its own, whatever line it is in: the
    // block converts as its lines would one by one.
    std::string converted;
    if (!valid_utf8(text)) text = converted = user_text(run_, text);
    if (!own_unit_) {
        // Each CR LF ends a line. write trims that line and gives it its own ending again, so the
        // result matches line-by-line writing.
        for (std::size_t at = 0; at < text.size() && !failed_;) {
            const std::size_t end = text.find("\r\n", at);
            write(text.substr(at, end - at));
            at = end + 2;
        }
        return !failed_;
    }
    errno = 0;
    std::FILE* f = run_.units.open[unit::kOutput].file;
    // On unit 8 the whole block goes out in one fwrite. A short count is a failure, with EIO used
    // when errno was left 0.
    if (std::fwrite(text.data(), 1, text.size(), f) != text.size()) {
        run_.rs.io_status = status_from_errno(errno == 0 ? EIO : errno);
        report_output_file_error(run_, reported_, 'W');
        failed_ = true;
    }
    return !failed_;
}

void OutputFile::close() {
    // closed_ is set first, so writes after close are refused on either path. The host's file is
    // left open for its owner.
    closed_ = true;
    if (!own_unit_) return;
    own_unit_ = false;
    // A file not written in full is dropped: the earlier file of its name stays as it was.
    if (failed_) {
        drop_unit(run_, unit::kOutput);
        return;
    }
    // close_unit can still fail while flushing buffered lines; that is reported and marked like a
    // failed write.
    int status = close_unit(run_, unit::kOutput);
    if (status != 0 && !failed_) {
        run_.rs.io_status = status;
        report_output_file_error(run_, reported_, 'W');
        failed_ = true;
    }
}

}  // namespace korvelan
