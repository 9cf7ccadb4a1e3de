// The reading loop of the control instructions: the control file, nested SPFILE= files and
// the extra instructions, with continuation lines and the ZIN copy of every line read.
#include "engine/run/control_reader.h"

#include <filesystem>

#include "engine/run/control_reading.h"
#include "engine/run/file_units.h"
#include "engine/run/message_texts.h"
#include "engine/run/messages.h"
#include "engine/run/user_text.h"

namespace korvelan {

namespace {

// The typed line of extra instructions is read only up to this many characters before it is split
// into words.
constexpr std::size_t kTypedLineWidth = 80;

// Only the first reading writes the ZIN copy, so later readings add no lines to it; the I/O status
// is saved and put back so the write cannot change the status the reading loop goes on to test.
void copy_to_zin(Run& run, const ControlReading& rd, std::string_view line) {
    if (rd.pass != ReadPass::First || !unit_is_open(run, unit::kControlCopy)) return;
    std::int32_t status = run.rs.io_status;
    write_unit_line(run, unit::kControlCopy, trim_right(line));
    run.rs.io_status = status;
}

// Whether anything but blanks and control characters stands before the comment.
bool holds_text(std::string_view line) {
    // The line is looked at up to its first ";", or whole when it has none, since substr with npos
    // takes the rest.
    for (char c : line.substr(0, line.find(';')))
        if (static_cast<unsigned char>(c) > ' ') return true;
    return false;
}

void cut_to_line_width(std::string& line) {
    if (line.size() > kInstructionLineWidth) line.resize(kInstructionLineWidth);
}

// The extra instructions: the words of the typed line when one was typed, else the
// instruction arguments of the command line.
void collect_extra_instructions(const Run& run, ControlReading& rd) {
    // A non-blank typed line wins over the command line, and each blank-separated word of it
    // becomes one instruction: "TITLE=A NI=5" gives the two entries "TITLE=A" and "NI=5".
    std::string_view typed = run.rs.extra_specifications;
    typed = character_prefix(typed, kTypedLineWidth);
    if (!trim(typed).empty()) {
        rd.extra_typed = true;
        std::size_t i = 0;
        while (i < typed.size()) {
            std::size_t b = typed.find_first_not_of(' ', i);
            if (b == std::string_view::npos) break;
            std::size_t e = typed.find(' ', b);
            if (e == std::string_view::npos) e = typed.size();
            rd.extra.emplace_back(typed.substr(b, e - b));
            i = e;
        }
    } else {
        // With nothing typed, the command-line arguments are used; read_control_file later passes
        // over those without "=" or ";".
        rd.extra = run.rs.command_instructions;
    }
}

// A read failure other than the end of the file loses instructions: the run stops.
[[noreturn]] void stop_on_read_failure(Run& run, int unit_number) {
    // The path is taken and the read status saved first, because showing the message may change
    // io_status and the file error must report the status of the failed read.
    std::string name = unit_path(run, unit_number);
    std::int32_t status = run.rs.io_status;
    show_message_line(run, msg::kControlReadFailed + name);
    run.rs.io_status = status;
    fail_on_file_error(run, name, 'R');
}

// Joins the lines that follow a line ending in "+": each must begin with "+" after blanks (or
// with ";" when the joined text already holds a comment).
void join_continuation_lines(Run& run, ControlReading& rd, int unit_number, std::string& line) {
    // Loops so that a joined line which itself ends in "+" takes the next line too: "A=1 +" then "
    // +2" gives "A=1 2".
    for (;;) {
        std::size_t length = trim_right(line).size();
        if (length == 0 || line[length - 1] != '+') return;
        std::string next;
        int status = read_unit_line(run, unit_number, next);
        if (status > 0) stop_on_read_failure(run, unit_number);
        // The end of the file after a "+" is reported, and the line is left with its "+" and
        // parsed as it stands.
        if (status != 0) {
            instruction_problem(run, rd, msg::kContinuationProblem + std::string(trim_right(line)));
            return;
        }
        copy_to_zin(run, rd, next);
        std::string head = line.substr(0, length - 1);
        // The part is cut so that head and part together hold at most kInstructionLineWidth
        // characters, because the head keeps length - 1 of them.
        std::string part = next.substr(0, std::min(next.size(), kInstructionLineWidth + 1 - length));
        std::size_t marker = part.find('+');
        // When the head already holds a comment, whichever of "+" and ";" comes first in the next
        // line is the marker.
        if (head.find(';') != std::string::npos) marker = std::min(marker, part.find(';'));
        bool leading_blanks_only = marker != std::string::npos;
        for (std::size_t i = 0; leading_blanks_only && i < marker; ++i)
            if (static_cast<unsigned char>(part[i]) > ' ') leading_blanks_only = false;
        if (!leading_blanks_only) {
            instruction_problem(run, rd,
                                msg::kContinuationProblem + std::string(trim_right(head + part)));
            return;
        }
        // Only the text after the marker is kept, so the "+" or ";" and the blanks before it are
        // dropped.
        line = head + part.substr(marker + 1);
    }
}

// After "&END" or the end of a file: back to the file that named this one, or on from the
// control file to the extra instructions. Only running out ends the extra instructions.
void end_of_source(Run& run, ControlReading& rd) {
    // An SPFILE= level is closed first, innermost first. With none open, the control file gives
    // way to the extra instructions, starting from their first word. In the extra instructions
    // nothing changes, so an "&END" there is passed over.
    if (!rd.spfiles.empty()) {
        close_unit(run, rd.spfiles.back().unit);
        rd.spfiles.pop_back();
    } else if (rd.base == ControlReading::Base::ControlFile) {
        rd.base = ControlReading::Base::Extra;
        rd.word_counter = 0;
    }
}

// Any filesystem error, such as a file that does not exist, counts as not the same, so a name that
// cannot be opened is caught by open_unit later.
bool same_file(const std::string& a, const std::string& b) {
    std::error_code ec;
    return std::filesystem::equivalent(a, b, ec) && !ec;
}

}  // namespace

// The extra instructions set line_number to 0, so their messages carry no place.
std::string instruction_place(const Run& run, const ControlReading& rd) {
    if (rd.line_number < 1 || current_unit(rd) <= 0) return {};
    if (rd.spfiles.empty()) return line_place("", run.rs.control_file, rd.line_number);
    return line_place(msg::kSpfileWord, rd.spfiles.back().path, rd.line_number);
}

// The innermost open SPFILE= wins; 0 means the extra instructions and -1 means the reading is
// over, which stops the loop in read_control_file.
int current_unit(const ControlReading& rd) {
    if (!rd.spfiles.empty()) return rd.spfiles.back().unit;
    switch (rd.base) {
        case ControlReading::Base::ControlFile: return unit::kControl;
        case ControlReading::Base::Extra: return 0;
        default: return -1;
    }
}

namespace {
// The lines of the control file and of its SPFILE= files are evidence of the code page of its
// text, once: in the first reading.
void note_control_line_evidence(Run& run, const ControlReading& rd, int u, std::string_view line) {
    if (rd.pass == ReadPass::First)
        note_code_page_evidence(run, line, u == unit::kControl ? run.rs.control_file : unit_path(run, u));
}
}  // namespace

// Returns 0 for a line, 1 at the end of a file and 2 when the extra instructions have run out or
// the reading is over. List lines are neither copied to ZIN nor joined with continuation lines.
int read_list_line(Run& run, ControlReading& rd, std::string& list_line) {
    int u = current_unit(rd);
    if (u > 0) {
        int status = read_unit_line(run, u, list_line);
        if (status > 0) stop_on_read_failure(run, u);
        if (status != 0) return 1;
        note_control_line_evidence(run, rd, u, list_line);
        cut_to_line_width(list_line);
        return 0;
    }
    // The extra instructions (or nothing at run time): running out closes the list.
    if (u < 0 || rd.word_counter >= rd.extra.size()) return 2;
    list_line = rd.extra[rd.word_counter++];
    return 0;
}

bool begin_supplementary_file(Run& run, ControlReading& rd, const KeywordRule& rule,
                              std::string_view value, const std::string& line) {
    // At run time an SPFILE= instruction is accepted but nothing is opened or stored.
    if (rd.pass == ReadPass::Runtime) return true;
    std::string_view v = value;
    if (v == "*") v = "";
    else if (!v.empty() && v[0] == '*') v = trim_left(v.substr(1));
    store_text(run.cv, rule.field, v);
    // The name is read back from the stored field, so it is the stored text, trimmed; "*" alone
    // leaves it empty and nothing is opened.
    std::string name(trim(run.cv.*rule.field.text));
    if (name.empty()) return true;
    if (name.find(msg::kWorkFileTail) == std::string::npos && run.host)
        run.host->add_edit_menu_entry(msg::kMenuEditSpfile, name);
    if (rd.spfiles.size() >= kMaxSupplementaryDepth) {
        show_message_line(run, msg::kSpfileFailed + line);
        return instruction_problem(run, rd, msg::kSpfileTooDeep);
    }
    // A file that is the control file or any SPFILE= still open would be read again inside itself,
    // so it is refused.
    bool itself = same_file(name, run.rs.control_file);
    for (const SupplementaryFile& f : rd.spfiles) itself = itself || same_file(name, f.path);
    if (itself) {
        show_message_line(run, msg::kSpfileFailed + line);
        return instruction_problem(run, rd, msg::kSpfileIncludesItself + name);
    }
    // Each level of nesting has its own unit: with two files open the next one takes
    // kFirstSupplementaryUnit + 2.
    int u = kFirstSupplementaryUnit + static_cast<int>(rd.spfiles.size());
    if (open_unit(run, u, name, OpenMode::Read) != 0) {
        // The open status is saved around the message so the file problem reports it.
        std::int32_t status = run.rs.io_status;
        show_message_line(run, msg::kSpfileFailed + line + instruction_place(run, rd));
        run.rs.io_status = status;
        return instruction_file_problem(run, rd, name, 'I');
    }
    rd.spfiles.push_back({u, name});
    return true;
}

// The unit is closed and opened again by name only to test that it can be opened. It is left
// closed either way and returns the failing io_status or 0.
int check_input_file_last_line(Run& run, int unit_number, const std::string& name) {
    close_unit(run, unit_number);
    if (open_unit(run, unit_number, name, OpenMode::Read) != 0) {
        report_file_error(run, name, 'I');
        return run.rs.io_status;
    }
    close_unit(run, unit_number);
    return 0;
}

void read_control_file(Run& run, ReadPass pass, ItemDefinitionStrings* strings) {
    ControlReading rd;
    rd.pass = pass;
    rd.strings = strings;
    collect_extra_instructions(run, rd);
    // The ZIN copy is opened only when it is not already open.
    if (pass == ReadPass::First && !unit_is_open(run, unit::kControlCopy))
        open_unit(run, unit::kControlCopy, work_file_path(run, "ZIN"), OpenMode::Write);
    std::string line;
    for (;;) {
        int u = current_unit(rd);
        if (u < 0) break;
        bool source_ended = false;
        if (u > 0) {
            int status = read_unit_line(run, u, line);
            if (status > 0) stop_on_read_failure(run, u);
            if (status != 0) {
                source_ended = true;
            } else {
                // The number is taken before continuation lines are joined, so messages name the
                // first line of a continued instruction.
                rd.line_number = unit_lines_read(run, u);
                note_control_line_evidence(run, rd, u, line);
                cut_to_line_width(line);
                copy_to_zin(run, rd, line);
                // This counts only control-file lines with text before any comment, never lines
                // from SPFILE= files or extra instructions.
                if (u == unit::kControl && holds_text(line)) run.rs.control_file_instructions = true;
                join_continuation_lines(run, rd, u, line);
            }
        } else {
            if (rd.word_counter >= rd.extra.size()) {
                rd.base = ControlReading::Base::Finished;
                continue;
            }
            line = rd.extra[rd.word_counter++];
            rd.line_number = 0;
            // File-name arguments hold neither "=" nor ";".
            if (!rd.extra_typed && line.find_first_of("=;") == std::string::npos) continue;
            copy_to_zin(run, rd, line);
        }
        if (!source_ended) {
            // end_flag is cleared before each parse because only an "&END" line sets it. Both
            // "&END" and the end of a source lead to end_of_source.
            rd.end_flag = false;
            parse_control_instruction(run, rd, line);
            if (!rd.end_flag) continue;
        }
        end_of_source(run, rd);
    }
    if (pass == ReadPass::First) close_unit(run, unit::kControlCopy);
    // The status is cleared so that the end-of-file statuses met while reading do not reach the
    // code that follows.
    run.rs.io_status = 0;
}

void set_control_defaults(Run& run) {
    if (run.host) run.host->write_text_window_line(msg::kReadingControlVariables);
    // Control variables and the marks of typed code strings are reset before the first reading, so
    // each run starts from the defaults plus its own instructions.
    run.cv = ControlVariables{};
    run.rs.typed_codes = {};
    run.cv.batch_flag = run.rs.batch ? 'Y' : 'N';
    // The title defaults to the control file name, padded to the title width, until a TITLE=
    // instruction replaces it.
    run.cv.title = pad_bytes(run.rs.control_file, width::kTitle);
    run.rep.persons_input = 0;
    run.rep.request.table = 0;
    read_control_file(run, ReadPass::First);
}

RuntimeInstructionResult parse_runtime_instruction(Run& run, std::string_view text) {
    ControlReading rd;
    rd.pass = ReadPass::Runtime;
    // With base Finished and no SPFILE= open, current_unit is -1, so problems are only shown, not
    // fatal, and messages carry no place.
    rd.base = ControlReading::Base::Finished;
    RuntimeInstructionResult result;
    result.ok = parse_control_instruction(run, rd, std::string(text));
    // The name is returned even when the parse fails; it is empty when the text held no "=".
    result.name = rd.name;
    return result;
}

}  // namespace korvelan
