/*
 * Checks and completes a run's control variables once the control file is read.
 * check_and_derive_settings first checks the CFILE= and CLFILE= files, then normalises flags and
 * defaults through normalise_control_settings and derives modes from them, and only then checks
 * CODES=, the entry ranges, the record length and FORMAT=, since several checks read values set by
 * the earlier steps. Problems stop the run through fatal_message or stop_run_as_failed, or are
 * only shown as message lines. The two reduce functions turn a keyword's per-item string of XWIDE
 * columns into one character per item.
 */
#include "engine/run/control_checks.h"

#include <algorithm>
#include <cstdint>

#include "engine/run/code_characters.h"
#include "engine/run/file_units.h"
#include "engine/run/message_texts.h"
#include "engine/run/messages.h"

namespace korvelan {

namespace {

constexpr int kMaxCodesLength = 1000;
constexpr int kMaxEntries = 32000;       // ITEM1=, NAME1=, NI= and the record length
constexpr int kMaxLabelLength = 300;
constexpr int kMaxDefaultNameLength = 30;
constexpr int kMaxLineWidth = 500;
constexpr int kMinPageLength = 20;
// Level 1 lies outside all parentheses and the format's own outer pair is level 2, so at most 15
// pairs may nest.
constexpr int kMaxParenthesisLevel = 16;
// A repeat or width in FORMAT= beyond this serves no record; it is held here, not overflowed.
constexpr double kFormatNumberCap = 1e9;

std::string num(std::int64_t n) { return std::string(trim(int_to_text_left(n))); }

// Every other character, blank included, counts as no.
bool is_yes(char c) { return c == 'Y' || c == 'y' || c == '1'; }

void set_text(std::string& field, std::string_view value, int width) {
    field = pad_bytes(value, static_cast<std::size_t>(width));
}

// CFILE= and CLFILE= must name a readable file.
void check_label_file(Run& run, const std::string& field, const char* menu_label, const char* problem) {
    std::string name(trim(field));
    if (name.empty()) return;
    // A name holding the work-file tail gets no edit-menu entry.
    if (name.find(msg::kWorkFileTail) == std::string::npos && run.host)
        run.host->add_edit_menu_entry(menu_label, name);
    // The file is read through once, so that a line it cannot give (no line end, NUL bytes, a
    // read error) stops the run here, as any other file's would, not lose labels later.
    if (open_unit(run, unit::kOutput, name, OpenMode::Read) == 0) {
        std::string line;
        int read = 0;
        // Reading goes on while read_unit_line returns 0 and stops at the first other value.
        while ((read = read_unit_line(run, unit::kOutput, line)) == 0) {
        }
        close_unit(run, unit::kOutput);
        // A negative result ends the check with no message; a positive one is stored in io_status
        // and reported below, as a failed open is.
        if (read < 0) return;
        run.rs.io_status = read;
    }
    // io_status is put back after the message so that fail_on_file_error receives the status of
    // the failed open or read.
    std::int32_t status = run.rs.io_status;
    show_message_line(run, problem + name);
    run.rs.io_status = status;
    fail_on_file_error(run, name, 'I');
}

void check_codes(Run& run) {
    ControlVariables& cv = run.cv;
    // The recorded length is checked here; it is replaced further down by the trimmed length of
    // the stored codes.
    if (cv.codes_length > kMaxCodesLength)
        fatal_message(run, msg::kCodesLongerPrefix + num(cv.codes_length) + msg::kCodesLongerThanMaximum +
                               num(kMaxCodesLength));
    // A code is a character: one of several bytes is stored as one byte (shown as itself).
    for (std::string* codes : {&cv.codes, &cv.new_scores}) {
        // Storing a character of several bytes as one byte shortens the string, so it is padded
        // back to its former width with blanks.
        const std::size_t width = codes->size();
        store_run_codes(run, *codes, codes == &cv.codes ? "CODES=" : "NEWSCR=");
        codes->resize(width, ' ');
    }
    const int length = static_cast<int>(trim_right(cv.codes).size());
    cv.codes_length = length;
    const int x = cv.xwide;
    const std::string shown = shown_codes(cv.code_characters, trim_right(cv.codes));
    // Example: CODES=0123 (length 4) with XWIDE=2 and CATEGS= unset gives 2 categories; a CATEGS=
    // of 3 disagrees and stops the run.
    if (cv.categs == 0) {
        cv.categs = length / x;
    } else if (cv.categs != length / x) {
        fatal_message(run, msg::kCodesQuoted + shown + msg::kCodesHasLengthOf + num(length) +
                               msg::kCodesDisagreeCategs + num(cv.categs) + msg::kAndXwide + num(x));
    }
    // Integer division hides a ragged length: CODES=ABC with XWIDE=2 gives 1 category, and 1*2 is
    // not 3, so the run stops.
    if (static_cast<std::int64_t>(cv.categs) * x != length)
        fatal_message(run, msg::kCodesQuoted + shown + msg::kCodesHasLengthOf + " " + num(length) +
                               msg::kCodesDisagreeXwide + num(x));
    // A single category is accepted only when the missing value is not 255.
    if (cv.categs < 1 || (cv.categs == 1 && cv.missing == 255))
        fatal_message(run, msg::kCodesTooShort + shown + msg::kCodesTooShortXwide + num(x) +
                               msg::kCodesTooShortMissing + num(cv.missing));
    // With rescoring on, NEWSCR= columns past the length of the codes are blanked.
    if (cv.rescore_mode > 0)
        std::fill(cv.new_scores.begin() + std::min<std::size_t>(cv.new_scores.size(), length),
                  cv.new_scores.end(), ' ');
    // Multi-column codes are left-adjusted in place; a code given twice is reported.
    for (int i = 0; i < cv.categs; ++i) {
        // Each code is left-justified before it is compared with the earlier, already justified
        // codes, so with XWIDE=2 " A" and "A " count as one code; a duplicate is only warned
        // about.
        std::string code = cv.codes.substr(static_cast<std::size_t>(i) * x, x);
        if (x > 1) {
            left_justify_in_place(code);
            cv.codes.replace(static_cast<std::size_t>(i) * x, x, code);
        }
        for (int j = 0; j < i; ++j)
            if (cv.codes.compare(static_cast<std::size_t>(j) * x, x, code) == 0)
                show_message_line(run, msg::kCodeWarning + shown_codes(cv.code_characters, code) +
                                           msg::kCodeSpecifiedTwice);
    }
}

// The range is inclusive: 1 through 32000.
void check_entry_range(Run& run, std::int32_t value, const char* problem) {
    if (value < 1 || value > kMaxEntries)
        fatal_message(run, problem + num(value) + msg::kMustBeBetween + num(kMaxEntries));
}

void check_record_length(Run& run) {
    const ControlVariables& cv = run.cv;
    // Computed in float, so a large NI times XWIDE cannot overflow int; ITEM1=1, NI=10000, XWIDE=4
    // ends at 40000 and stops the run, and NAME1 can set the end on its own.
    float end = std::max(static_cast<float>(cv.item1 - 1) +
                             static_cast<float>(cv.xwide) * static_cast<float>(cv.ni),
                         static_cast<float>(cv.name1));
    if (end > static_cast<float>(kMaxEntries))
        fatal_message(run, std::string(msg::kRecordOverflow) + msg::kMaximumRecordLength + num(kMaxEntries) +
                               msg::kCommaItem1 + num(cv.item1) + msg::kCommaNi + num(cv.ni) +
                               msg::kCommaXwide + num(cv.xwide) + msg::kEndsAt + num(nint(end)));
}

void check_format(Run& run) {
    ControlVariables& cv = run.cv;
    // A blank FORMAT= means no format and is not checked.
    if (trim(cv.format).empty()) return;
    const int length = static_cast<int>(trim_right(cv.format).size());
    // Only the trimmed part is uppercased, so lowercase 'a' fields count as A fields below.
    uppercase_string(cv.format, length);
    std::string reason = check_format_text(trim_right(cv.format), cv.xwide, cv.format_field_count);
    if (reason.empty()) return;
    show_message_line(run, msg::kFormatProblem + reason);
    fatal_message(run, msg::kFormatEcho + std::string(trim_right(cv.format)));
}

}  // namespace

void normalise_yes_no_flag(char& flag) { flag = is_yes(flag) ? 'Y' : 'N'; }

void normalise_flag_string(std::string& text, int n) {
    for (int i = 0; i < n && i < static_cast<int>(text.size()); ++i) text[i] = is_yes(text[i]) ? '1' : '0';
}

// Returns an empty string when the format is usable, otherwise the reason; field_count is set only
// once the parentheses balance. Only digits, blanks, parentheses and A are read, and any other
// character just drops the pending number.
std::string check_format_text(std::string_view format, int xwide, int& field_count) {
    if (format.empty() || format.front() != '(') return msg::kFormatMustBegin;
    if (format.back() != ')') return msg::kFormatMustEnd;
    double sum[kMaxParenthesisLevel + 2] = {};
    double repeat[kMaxParenthesisLevel + 2] = {};
    int level = 1;
    double number = 0.0;
    for (char c : format) {
        if (c == ' ') continue;
        if (c >= '0' && c <= '9') {
            // Each number is held at 1e9, so the products of repeats stay finite.
            number = std::min(number * 10.0 + (c - '0'), kFormatNumberCap);
            continue;
        }
        if (c == '(') {
            if (++level > kMaxParenthesisLevel) return std::string(msg::kFormatTooMany) + "\"(\"";
            sum[level] = 0.0;
            // A group's repeat is the number just before its '(', or 1.
            repeat[level] = std::max(number, 1.0);
        } else if (c == 'A') {
            // A number before A repeats it, while a width after A is dropped by the next
            // character: "(2(3A1),A2)" gives 3 in the inner group, times 2 is 6, plus 1 for the
            // bare A, so 7 fields.
            sum[level] += std::max(number, 1.0);
        } else if (c == ')') {
            if (--level < 1) return std::string(msg::kFormatTooMany) + "\")\"";
            sum[level] += sum[level + 1] * repeat[level + 1];
        }
        number = 0.0;
    }
    if (level > 1) return std::string(msg::kFormatNotEnough) + "\")\"";
    // A sum at or past the int maximum is stored as that maximum.
    field_count = sum[1] >= 2147483647.0 ? 2147483647 : nint(sum[1]);
    if (sum[1] < 1.0) return msg::kFormatNoAFields;
    // For example, 7 fields with XWIDE=5000 need 35000 columns, more than 32000.
    if (static_cast<double>(xwide) * sum[1] > kMaxEntries) return msg::kFormatTooManyAFields;
    return {};
}

void normalise_control_settings(Run& run) {
    ControlVariables& cv = run.cv;
    // Zero, negative or over-500 widths all become 500; a page length of 0 or less becomes 0, and
    // 1 to 19 become 20.
    if (cv.line_width <= 0 || cv.line_width > kMaxLineWidth) cv.line_width = kMaxLineWidth;
    if (cv.page_length <= 0) cv.page_length = 0;
    else if (cv.page_length < kMinPageLength) cv.page_length = kMinPageLength;
    if (cv.xwide < 1) cv.xwide = 1;
    if (trim(cv.title).empty()) set_text(cv.title, run.rs.control_file, width::kTitle);

    for (char* f : {&cv.item_anchor_question, &cv.box_to_ascii, &cv.batch_flag, &cv.ch_flag,
                    &cv.heading_option, &cv.makekey})
        normalise_yes_no_flag(*f);
    run.rs.batch = cv.batch_flag == 'Y';
    if (cv.csv == 't') cv.csv = 'T';
    // CSV= keeps ',' and 'T' ('t' was raised just above); any other value becomes Y or N.
    if (cv.csv != ',' && cv.csv != 'T') normalise_yes_no_flag(cv.csv);
    if (cv.delimiter >= 'a' && cv.delimiter <= 'z') cv.delimiter = static_cast<char>(cv.delimiter - 32);
    normalise_yes_no_flag(cv.item_deletion_question);
    // '2' is taken as L as well.
    if (cv.loc_flag == 'L' || cv.loc_flag == 'l' || cv.loc_flag == '2') {
        cv.loc_flag = 'L';
        cv.standardized_fit_label = " LOG";
    } else {
        normalise_yes_no_flag(cv.loc_flag);
        cv.standardized_fit_label = cv.loc_flag == 'Y' ? "ZEMP" : "ZSTD";
    }
    for (char* f : {&cv.mn_flag, &cv.pai_flag, &cv.person_anchor_question, &cv.person_deletion_question,
                    &cv.pt_flag, &cv.step_anchor_question, &cv.step_deletion_question, &cv.stb_flag,
                    &cv.stk_flag, &cv.stept_flag, &cv.tar_flag, &cv.anchor_user_units, &cv.umean_on_items,
                    &cv.no_flag, &cv.groups_in_data, &cv.hlines, &cv.item_numbering, &cv.models_in_data,
                    &cv.to_flag, &cv.ou_flag, &cv.rea_flag, &cv.rescore_in_data, &cv.dist_flag})
        normalise_yes_no_flag(*f);
    if (cv.osort >= 'a' && cv.osort <= 'z') cv.osort = static_cast<char>(cv.osort - 32);
    // Blank is an accepted OSORT value; an unknown one is shown and blanked, and the run goes on.
    if (std::string_view("SVUCAMD ").find(cv.osort) == std::string_view::npos) {
        show_message_line(run, std::string(msg::kUnknownOsort) + "\"" + cv.osort + "\"");
        cv.osort = ' ';
    }
    cv.curves.resize(width::kCurves, ' ');
    normalise_flag_string(cv.curves, width::kCurves);
    if (cv.curves == "000") cv.curves = "100";
    // Blank selections default to "*".
    if (trim(cv.iselect).empty()) set_text(cv.iselect, "*", width::kSelection);
    if (trim(cv.pselect).empty()) set_text(cv.pselect, "*", width::kSelection);
    if (trim(cv.item_word).empty()) set_text(cv.item_word, "ITEM", width::kWord);
    if (trim(cv.person_word).empty()) set_text(cv.person_word, "PERSON", width::kWord);
    // 13 characters, however many bytes each takes.
    cv.item_plural = pad_characters(plural_word(cv.item_word, run.rs.code_page), width::kPlural);
    cv.person_plural =
        pad_characters(plural_word(cv.person_word, run.rs.code_page), width::kPlural);
}

void check_and_derive_settings(Run& run) {
    ControlVariables& cv = run.cv;
    check_label_file(run, cv.cfile, msg::kMenuEditCfile, msg::kProblemWithCfile);
    check_label_file(run, cv.clfile, msg::kMenuEditClfile, msg::kProblemWithClfile);
    // Normalising must come first: the derivations below compare flags with 'Y' or 'N' only.
    normalise_control_settings(run);
    if (cv.cut_low != 0.0f || cv.cut_high != 0.0f || cv.pai_flag == 'Y') cv.pt_flag = 'N';
    if (!trim(cv.table_selection).empty()) normalise_flag_string(cv.table_selection, width::kTableSelection);
    if (cv.rescore_in_data != 'N') cv.rescore_mode = 1;
    // A rescore_mode of -1 is settled here: 0 when NEWSCR= is blank, 2 otherwise.
    if (cv.rescore_mode == -1) cv.rescore_mode = trim(cv.new_scores).empty() ? 0 : 2;
    if (cv.groups_in_data != 'N') cv.groups_mode = 1;
    if (cv.models_in_data != 'N') cv.models_mode = 1;
    cv.key_count = std::max(cv.key_count, cv.keys_in_data);
    // check_codes, called below, reads the missing value, so it is brought into 0..255 (else 255)
    // first.
    if (cv.missing > 255 || cv.missing < 0) cv.missing = 255;
    if (cv.missing != 255 && cv.missing != 0 && run.host)
        run.host->write_text_window_line(msg::kUnusualMissing + num(cv.missing));
    check_codes(run);
    if (cv.anchor_scale == 0.0f) cv.anchor_scale = 1.0f;
    if (cv.uscale == 0.0f) cv.uscale = 1.0f;
    if (cv.anchor_scale != 1.0f) cv.anchor_user_units = 'N';
    cv.user_decimals = std::clamp(cv.user_decimals, 0, 4);
    cv.user_decimals_format = "(F8." + num(cv.user_decimals) + ")";
    // A file without any instruction (empty, or not a control file) says so, not what is missing.
    if (cv.item1 < 1 && !run.rs.control_file_instructions)
        fatal_message(run, msg::kNoControlInstructions + run.rs.control_file);
    check_entry_range(run, cv.item1, msg::kProblemWithItem1);
    check_entry_range(run, cv.name1, msg::kProblemWithName1);
    check_entry_range(run, cv.ni, msg::kProblemWithNi);
    if (cv.prcomp >= 'a' && cv.prcomp <= 'z') cv.prcomp = static_cast<char>(cv.prcomp - 32);
    cv.itlen = cv.itlen <= 0 ? kMaxLabelLength : std::min(cv.itlen, kMaxLabelLength);
    // With NAME1=1, ITEM1=12 and a blank delimiter the default is 11; a name after the items or
    // delimited data gets 30.
    if (cv.namlen <= 0)
        cv.namlen = (cv.name1 < cv.item1 && cv.delimiter == ' ') ? std::min(cv.item1 - cv.name1, kMaxDefaultNameLength)
                                                                  : kMaxDefaultNameLength;
    else
        cv.namlen = std::min(cv.namlen, kMaxLabelLength);
    // Run after the range checks, so the fields it combines are each within 1..32000.
    check_record_length(run);
    check_format(run);
}

char reduce_item_field_to_one_character(Run& run, std::string_view field, std::string_view name,
                                        int item, bool groups_note) {
    // The first non-blank character is kept, blank when all are blank; a second non-blank one
    // shows the field and stops the run as failed.
    char result = ' ';
    for (char c : field) {
        if (c == ' ') continue;
        if (result == ' ') {
            result = c;
            continue;
        }
        show_message_line(run, msg::kXwideField + fmt_i(run.cv.xwide, 3) + msg::kMoreThanOneNonBlank +
                                   msg::kInQuoted + std::string(name) + msg::kAtItem + num(item) +
                                   msg::kWithValue + std::string(field));
        show_message_line(run, msg::kValidItemForms);
        if (groups_note) show_message_line(run, msg::kGroupsNote);
        stop_run_as_failed(run);
    }
    return result;
}

void reduce_item_string_to_one_character(Run& run, std::string& text, std::string_view keyword) {
    const std::size_t ni = static_cast<std::size_t>(std::max(0, run.cv.ni));
    const std::size_t x = static_cast<std::size_t>(std::max(1, run.cv.xwide));
    if (x == 1) return;
    text.resize(ni * x, ' ');
    // The keyword up to '=', at most 6 characters, names the field in messages.
    const std::string name(keyword.substr(0, std::min<std::size_t>(6, keyword.find('='))));
    const bool groups = keyword == "GROUPS=";
    // The form is judged from the first item's columns alone. Writing text[i] in place leaves
    // unread fields intact, since the next field starts at (i+1)*XWIDE, past i.
    if (text.substr(0, x).find(' ') != std::string::npos) {
        // One code in each item's XWIDE columns.
        for (std::size_t i = 0; i < ni; ++i)
            text[i] = reduce_item_field_to_one_character(run, std::string_view(text).substr(i * x, x), name,
                                                         static_cast<int>(i + 1), groups);
    } else {
        // One character per item: the columns after the NI-th must be blank.
        std::size_t p = trim_right(text).size();
        // Example: NI=3 with the string "ABCDE" leaves 2 characters too many and stops the run.
        if (p > ni) {
            show_message_line(run, " " + std::string(keyword) + msg::kOneCharacterPerItemTooLong +
                                       num(static_cast<std::int64_t>(p - ni)) + msg::kCharactersTooLong);
            show_message_line(run, msg::kValidItemForms);
            stop_run_as_failed(run);
        }
    }
    // Either form ends as exactly NI characters.
    text.resize(ni);
}

}  // namespace korvelan
