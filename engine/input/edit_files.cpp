/*
 * Serves the readers of the small edit files. A file is opened with open_edit_file, and
 * read_edit_file_line is then called until it returns false, which also closes the edit unit; open
 * and read failures go to fail_on_file_error. clean_value_line strips a leading quoted label,
 * comments, quotes and commas from a line before its numbers are read. The console questions all
 * go through ask_console_line, and ask_typed_number builds on ask_list_line.
 */
#include "engine/input/edit_files.h"

#include <algorithm>
#include <cmath>

#include "engine/run/file_units.h"
#include "engine/run/message_texts.h"
#include "engine/run/messages.h"
#include "engine/run/run_start.h"

namespace korvelan {

namespace {
// A scale of 0 means 1, as the control reader stores it.
float scale_or_one(float s) {
    // A zero scale never divides: the value passes unscaled.
    return s == 0.0f ? 1.0f : s;
}

std::string one_line(std::string_view lead, std::string_view prompt) {
    return std::string(lead) + std::string(trim(prompt));
}
}  // namespace

float entry_anchor_to_logits(const AnchorUnits& units, float v) {
    // Example: UMEAN=50, USCALE=10, v=65 gives (65-50)/10 = 1.5; without user units, v=3 with
    // UAS=2 gives 1.5.
    if (units.user_units == 'Y') return (v - units.umean) / scale_or_one(units.uscale);
    return v / scale_or_one(units.anchor_scale);
}

float step_anchor_to_logits(const AnchorUnits& units, float v) {
    // The absolute value keeps a step's sign when USCALE is negative: USCALE=-2, v=3 gives 1.5.
    if (units.user_units == 'Y') return v / std::fabs(scale_or_one(units.uscale));
    return v / std::fabs(scale_or_one(units.anchor_scale));
}

bool is_run_work_file(std::string_view name) {
    return name.find(msg::kWorkFileTail) != std::string_view::npos;
}

void offer_in_edit_menu(Run& run, std::string_view label, std::string_view name) {
    // Without a host no menu entry is added.
    if (!run.host || is_run_work_file(name)) return;
    run.host->add_edit_menu_entry(label, trim(name));
}

void show_window_line(Run& run, std::string_view text) {
    if (run.host) run.host->write_text_window_line(trim_right(text));
}

void open_edit_file(Run& run, std::string_view name) {
    const std::string path(trim(name));
    if (open_unit(run, unit::kEdit, path, OpenMode::Read) != 0) fail_on_file_error(run, path, 'I');
}

bool read_edit_file_line(Run& run, std::string_view name, std::string& line, std::size_t width) {
    const int status = read_unit_line(run, unit::kEdit, line);
    if (status == 0) {
        line.resize(character_offset(line, width));
        return true;
    }
    close_unit(run, unit::kEdit);
    // Status -1 is the end of the file: io_status is reset so the end is not reported as an error.
    if (status == -1) {
        run.rs.io_status = 0;
        return false;
    }
    // Any other status stays in io_status for the error report.
    run.rs.io_status = status;
    fail_on_file_error(run, trim(name), 'I');
}

void cut_at_comment(std::string& line) {
    const std::size_t p = line.find(';');
    // The comment is blanked rather than erased, so the line keeps its length.
    if (p != std::string::npos)
        std::fill(line.begin() + static_cast<std::ptrdiff_t>(p), line.end(), ' ');
}

void blank_characters(std::string& line, std::string_view chars) {
    for (char& c : line)
        if (chars.find(c) != std::string_view::npos) c = ' ';
}

namespace {
// The length of the line's first field when it is a quoted text holding more than blanks and
// number characters (digits, signs, points), closing quote included; 0 when it is not.
std::size_t quoted_text_length(std::string_view line) {
    // Example: `  "Item 3" 0.5` has open=2 and close=9 and gives 10; `"1.5"` gives 0. An unclosed
    // quote counts to the end of the line.
    const std::size_t open = line.find_first_not_of(' ');
    if (open == std::string_view::npos || line[open] != '"') return 0;
    const std::size_t close = line.find('"', open + 1);
    const std::string_view field = line.substr(
        open + 1, close == std::string_view::npos ? std::string_view::npos : close - open - 1);
    if (field.find_first_not_of(" 0123456789.-+") == std::string_view::npos) return 0;
    return close == std::string_view::npos ? line.size() : close + 1;
}
}  // namespace

bool clean_value_line(std::string& line, std::string_view also) {
    // A quoted text alone is a heading; before other fields it is a label, and not read.
    const std::size_t label = quoted_text_length(line);
    // A quoted text with nothing after it is a heading line.
    if (label > 0 && is_blank(std::string_view(line).substr(label))) return false;
    // When label is 0 this fills nothing.
    std::fill(line.begin(), line.begin() + static_cast<std::ptrdiff_t>(label), ' ');
    cut_at_comment(line);
    // Commas then separate fields as blanks do, and a quoted number reads as the bare number.
    blank_characters(line, "\",");
    if (!also.empty()) blank_characters(line, also);
    return !is_blank(line);
}

bool is_blank(std::string_view text) {
    return trim(text).empty();
}

bool has_digit(std::string_view text) {
    return std::any_of(text.begin(), text.end(), [](char c) { return c >= '0' && c <= '9'; });
}

std::optional<bool> ask_yes(Run& run, std::string_view prompt) {
    const auto typed = ask_console_line(run, prompt);
    if (!typed) {
        show_message_line(run, one_line(msg::kNoAnswerTakenAsNo, prompt));
        return std::nullopt;
    }
    // An empty typed line is taken as no.
    return !typed->empty() && (typed->front() == 'Y' || typed->front() == 'y');
}

std::optional<std::string> ask_list_line(Run& run, std::string_view prompt) {
    auto typed = ask_console_line(run, prompt);
    if (!typed) show_message_line(run, one_line(msg::kNoAnswerEndsList, prompt));
    return typed;
}

TypedNumber ask_typed_number(Run& run, std::string_view prompt) {
    TypedNumber result;
    std::optional<std::string> typed = ask_list_line(run, prompt);
    // A list-directed read goes on to the next line while it has found no item.
    while (typed && is_blank(*typed)) {
        // Further lines are read without the prompt, and each end of input is reported.
        typed = run.host ? run.host->console_read_line() : std::nullopt;
        if (!typed) show_message_line(run, one_line(msg::kNoAnswerEndsList, prompt));
    }
    if (!typed) return result;
    result.answered = true;
    std::string_view t = trim(*typed);
    // The first item ends at a blank or a comma: "2.5, 3" reads 2.5. A result of 0 from
    // parse_real_from_text means the text was a number.
    const std::size_t end = t.find_first_of(" ,");
    result.readable = parse_real_from_text(t.substr(0, end), result.value) == 0;
    return result;
}

}  // namespace korvelan
