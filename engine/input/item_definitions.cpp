/*
 * Fills the per-item definition strings in run.arrays.strings (answer keys, groups, models, item
 * references, rescoring) and sets the matching mode fields in run.cv. read_keyed_control_lists
 * first marks every key score -1. It then rereads the control file on a second pass, takes GROUPS,
 * MODELS, RESCOR and KEYn records from the data layout, and finally settles the key scores. The
 * four list-file readers share read_list_file, which a ListFileKind of member pointers drives.
 * Each item owns a slot of xwide characters in a string of ni*xwide, and its code goes in the
 * slot's first character.
 */
#include "engine/input/item_definitions.h"

#include <algorithm>

#include "engine/input/data_records.h"
#include "engine/run/control_reader.h"
#include "engine/run/file_units.h"
#include "engine/run/message_texts.h"
#include "engine/run/messages.h"

namespace korvelan {

namespace {

// List lines are cut to 80 characters before the ';' comment is removed.
constexpr std::size_t kListLineWidth = 80;
constexpr std::size_t kEntryNumberWidth = 10;
constexpr std::size_t kKeyScoreWidth = 9;
// A key score that is unreadable or negative becomes 255, and larger scores are capped at 255.
constexpr std::int32_t kUnusableKeyScore = 255;

// Record names are built from this text, so key 3 is read from the record "KEY3".
std::string number(std::int64_t n) {
    return std::string(trim(int_to_text_left(n)));
}

// Without a host, window lines are not shown anywhere.
void show_window_line(Run& run, std::string_view text) {
    if (run.host) run.host->write_text_window_line(text);
}

// A string given in one data-layout record: blank, exactly the single value, or per item.
std::int32_t mode_of_record(std::string_view text, std::string_view single_value) {
    // A blank record gives 0, the single value gives 2, and anything else gives 1. For example,
    // GROUPS "0" gives 2 and "0112" gives 1.
    std::string_view t = trim(text);
    if (t.empty()) return 0;
    return t == single_value ? 2 : 1;
}

void read_strings_in_data_layout(Run& run) {
    ControlVariables& cv = run.cv;
    ItemDefinitionStrings& s = run.arrays.strings;
    if (cv.groups_in_data == 'Y') {
        read_data_format_record(run, "GROUPS", s.groups);
        cv.groups_mode = mode_of_record(s.groups, "0");
    }
    if (cv.models_in_data == 'Y') {
        read_data_format_record(run, "MODELS", s.models);
        cv.model_letter = s.models.empty() ? ' ' : s.models[0];
        std::string_view t = trim_right(s.models);
        // Mode 2 needs exactly one non-blank character after trimming on the right, so "R" gives
        // 2. "RRS", " R" and an empty record all give 1.
        cv.models_mode = (t.size() == 1 && t[0] != ' ') ? 2 : 1;
    }
    if (cv.rescore_in_data == 'Y') {
        read_data_format_record(run, "RESCOR", s.rescore);
        cv.rescore_mode = mode_of_record(s.rescore, "2");
    }
    // The loop never goes past answer_keys, whatever keys_in_data says.
    for (std::int32_t n = 1;
         n <= cv.keys_in_data && static_cast<std::size_t>(n) <= s.answer_keys.size(); ++n) {
        read_data_format_record(run, "KEY" + number(n),
                                s.answer_keys[static_cast<std::size_t>(n - 1)]);
        // Setting the score to n marks key n as read, so settle_key_scores will process it.
        s.key_scores[static_cast<std::size_t>(n - 1)] = n;
        show_window_line(run, msg::kKeyPrefix + number(n) + msg::kKeyProcessedInDataFormat);
    }
}

// ---- list files ---------------------------------------------------------------------------------

struct ListFileKind {
    // Holds the file name, which is trimmed before opening.
    std::string ControlVariables::*file;
    // Receives 0, 1 or 2 once the file has been read, and 0 when reading fails.
    std::int32_t ControlVariables::*mode;
    // The string whose item slots receive the codes.
    std::string ItemDefinitionStrings::*text;
    const char* processing;
    const char* value_problem;
    bool groups;  // GROUPS=: its own value problem, and mode 2 for "0" codes
    bool fatal;   // an unreadable file ends the run
};

// First entry number of a token (at most 10 characters); false when it is not a number.
bool read_entry_number(std::string_view token, std::int64_t& value) {
    // Only the first 10 characters are read, so "12345678901" reads as 1234567890.
    token = token.substr(0, std::min(token.size(), kEntryNumberWidth));
    return !token.empty() && parse_integer_from_text(token, value) == 0;
}

// One cleaned, left-justified line: the range and its code. False for a value problem.
bool parse_list_line(std::string_view line, bool groups, std::int64_t& first, std::int64_t& last,
                     char& code) {
    // The caller passes only non-blank, left-justified lines, so line[0] exists. A leading '-' is
    // a value problem.
    if (line[0] == '-') return false;
    const std::size_t blank = std::min(line.find(' '), line.size());
    const std::size_t dash = line.find('-');
    // The first number ends at the first blank or the first dash, whichever comes sooner.
    const std::size_t token_end = std::min(blank, dash);
    // For GROUPS, text between the number and a later dash is rejected, as in "3 0-5". "3 - 5 X"
    // still reads as items 3 to 5 with code X.
    if (groups && dash != std::string_view::npos && dash > blank &&
        !trim(line.substr(blank, dash - blank)).empty())
        return false;
    if (!read_entry_number(line.substr(0, token_end), first)) return false;
    std::string_view rest = line.substr(token_end);
    last = first;
    if (dash != std::string_view::npos) {
        std::string_view after = trim_left(line.substr(dash + 1));
        const std::size_t end = std::min(after.find(' '), after.size());
        // A dash with nothing readable after it fails, as in "3-".
        if (end == 0 || !read_entry_number(after.substr(0, end), last)) return false;
        rest = after.substr(end);
    }
    rest = trim_left(rest);
    // The code is the first non-blank character after the range, so "7 1" gives item 7 code '1'.
    // No character gives a blank code.
    code = rest.empty() ? ' ' : rest[0];
    return true;
}

void read_list_file(Run& run, const ListFileKind& kind) {
    ControlVariables& cv = run.cv;
    std::string& text = run.arrays.strings.*kind.text;
    const std::string name(trim(cv.*kind.file));
    show_window_line(run, kind.processing + name);
    // A negative ni gives an empty string, and xwide is at least 1.
    const std::int64_t ni = std::max(cv.ni, 0);
    const std::int64_t x = std::max(cv.xwide, 1);
    // Items that no line names keep a blank code.
    text.assign(static_cast<std::size_t>(ni * x), ' ');
    int status = open_unit(run, unit::kEdit, name, OpenMode::Read);
    std::string line;
    // Each line's status decides the loop. A failed open skips reading, and only a positive status
    // counts as a file error below.
    while (status == 0 && (status = read_unit_line(run, unit::kEdit, line)) == 0) {
        line.resize(character_offset(line, kListLineWidth));
        std::size_t semi = line.find(';');
        if (semi != std::string::npos) line.resize(semi);
        // Quotes, commas and pluses count as blanks, so "1-10,A" reads as "1-10 A".
        for (char& c : line)
            if (c == '"' || c == ',' || c == '+') c = ' ';
        if (trim(line).empty()) continue;
        left_justify_in_place(line);
        std::int64_t first = 0, last = 0;
        char code = ' ';
        if (!parse_list_line(line, kind.groups, first, last, code)) {
            show_message_line(run, kind.value_problem + std::string(trim(line)));
            continue;
        }
        // A reversed range such as "10-5" covers items 5 to 10.
        if (last < first) std::swap(first, last);
        // The range is clipped to 1..ni. A later line overwrites codes that an earlier line gave.
        for (std::int64_t i = std::max<std::int64_t>(first, 1); i <= std::min(last, ni); ++i)
            text[static_cast<std::size_t>((i - 1) * x)] = code;
    }
    // On an error the mode becomes 0. Only the kinds marked fatal stop the run, and io_status is
    // cleared after the report.
    if (status > 0) {
        report_file_error(run, name, 'I');
        cv.*kind.mode = 0;
        close_unit(run, unit::kEdit);
        if (kind.fatal) stop_run_as_failed(run);
        run.rs.io_status = 0;
        return;
    }
    close_unit(run, unit::kEdit);
    bool coded = false, zero = false;
    for (std::int64_t i = 0; i < ni; ++i) {
        const char c = text[static_cast<std::size_t>(i * x)];
        if (kind.groups ? (c != ' ' && c != '0') : c != ' ') coded = true;
        if (c == '0') zero = true;
    }
    // Codes other than blank (and, for groups, other than '0') give mode 1. A groups file whose
    // codes are all '0' gives mode 2, like GROUPS=0. Anything else gives 0.
    cv.*kind.mode = coded ? 1 : (kind.groups && zero ? 2 : 0);
    run.rs.io_status = 0;
}

}  // namespace

void read_keyed_control_lists(Run& run) {
    ItemDefinitionStrings& s = run.arrays.strings;
    show_window_line(run, msg::kReadingKeys);
    // A -1 score marks a key that has not been read.
    std::fill(s.key_scores.begin(), s.key_scores.end(), -1);
    s.ivalue_rows.clear();
    if (rewind_unit(run, unit::kControl) != 0) {
        // The status is kept across show_message_line, so fail_on_file_error reports the failed
        // rewind.
        const std::int32_t status = run.rs.io_status;
        show_message_line(run, msg::kRewindFailure + std::string(trim(run.rs.control_file)));
        run.rs.io_status = status;
        fail_on_file_error(run, run.rs.control_file, 'R');
    }
    read_control_file(run, ReadPass::Second, &s);
    read_strings_in_data_layout(run);
    settle_key_scores(run);
}

void settle_key_scores(Run& run) {
    ControlVariables& cv = run.cv;
    ItemDefinitionStrings& s = run.arrays.strings;
    const std::size_t x = static_cast<std::size_t>(std::max(cv.xwide, 1));
    const std::size_t keys = s.key_scores.size();
    // With no scores given, this builds a default text that puts key n's digits in slot n, cut to
    // xwide characters. For example, xwide 1 stores only the "1" of key 10. The stored key scores
    // are left unchanged.
    if (trim(cv.key_scores).empty()) {
        std::string scores(static_cast<std::size_t>(width::kKeyScores), ' ');
        for (std::size_t n = 1; n <= keys; ++n) {
            const std::string digits = number(static_cast<std::int64_t>(n));
            for (std::size_t k = 0; k < x && k < digits.size(); ++k)
                if ((n - 1) * x + k < scores.size()) scores[(n - 1) * x + k] = digits[k];
        }
        cv.key_scores = scores;
        return;
    }
    for (std::size_t n = 1; n <= keys; ++n) {
        std::int32_t& score = s.key_scores[n - 1];
        // Keys that were never read keep -1.
        if (score < 0) continue;
        const std::size_t at = (n - 1) * x;
        // A slot beyond the given text reads as blanks and so scores 255.
        std::string field = at < cv.key_scores.size() ? cv.key_scores.substr(at, x) : std::string();
        // At most 9 characters of a slot are read, and blanks inside it are dropped. With xwide 3,
        // " 1 2" reads as 12.
        field.resize(std::min(x, kKeyScoreWidth), ' ');
        std::string packed;
        for (char c : field)
            if (c != ' ') packed.push_back(c);
        std::int64_t value = 0;
        const bool digits = packed.find_first_of("0123456789") != std::string::npos;
        if (!digits || parse_integer_from_text(packed, value) != 0 || value < 0)
            score = kUnusableKeyScore;
        else
            score = static_cast<std::int32_t>(std::min<std::int64_t>(value, kUnusableKeyScore));
    }
}

void read_groups_file(Run& run) {
    read_list_file(run, {&ControlVariables::groups_list, &ControlVariables::groups_mode,
                         &ItemDefinitionStrings::groups, msg::kProcessingGroups,
                         msg::kValueProblemGroups, true, true});
}

void read_models_file(Run& run) {
    read_list_file(run, {&ControlVariables::models_list, &ControlVariables::models_mode,
                         &ItemDefinitionStrings::models, msg::kProcessingModels,
                         msg::kValueProblemModels, false, true});
}

void read_irefer_file(Run& run) {
    read_list_file(run, {&ControlVariables::irefer_list, &ControlVariables::irefer_mode,
                         &ItemDefinitionStrings::irefer, msg::kProcessingIrefer,
                         msg::kValueProblemIrefer, false, true});
}

// RESCORE is the only kind that is not fatal: an unreadable file leaves mode 0 and the run goes
// on.
void read_rescore_file(Run& run) {
    read_list_file(run, {&ControlVariables::rescore_list, &ControlVariables::rescore_mode,
                         &ItemDefinitionStrings::rescore, msg::kProcessingRescore,
                         msg::kValueProblemRescore, false, false});
}

}  // namespace korvelan
