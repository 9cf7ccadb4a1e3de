/*
 * Turns what a value-file reader learns about a file into lines on the screen and in the report.
 * file_tally starts a FileTally with the name messages use and the ';' and decimal-comma marks of
 * the plain lines. say_file_reading tells how a row of names reads the file, and returns false
 * where it leaves the entry or value in doubt. name_value_line names each line that cannot be read
 * for sure, and count_passed_over counts lines that held numbers but no entry. show_file_tally
 * writes the closing lines from whatever counts the tally holds when it runs, and every message
 * goes through show_and_report.
 */
#include "engine/input/value_file_tally.h"

#include "engine/input/edit_files.h"
#include "engine/run/keyword_table.h"
#include "engine/run/message_texts.h"
#include "engine/run/numtext.h"
#include "engine/run/report_line.h"

namespace korvelan {

// Only a run work file is renamed, by the keyword of the rule whose text field is the given
// member; with no such rule, or a rule without a keyword, the trimmed name is kept.
std::string shown_file_name(std::string_view name, std::string ControlVariables::*keyword_field) {
    if (!is_run_work_file(name)) return std::string(trim(name));
    for (const KeywordRule& rule : keyword_table())
        if (rule.field.text == keyword_field && rule.keyword != nullptr) return rule.keyword;
    return std::string(trim(name));
}

FileTally file_tally(const ValueFile& file, std::string_view shown) {
    FileTally tally;
    tally.shown = std::string(shown);
    tally.holds_semicolon = file.plain.holds_semicolon;
    tally.decimal_commas = file.plain.decimal_commas;
    return tally;
}

std::vector<std::string> read_edit_file_lines(Run& run, std::string_view name) {
    open_edit_file(run, name);
    std::vector<std::string> lines;
    std::string line;
    while (read_edit_file_line(run, name, line, std::string::npos)) lines.push_back(line);
    return lines;
}

void show_and_report(Run& run, const std::string& text) {
    // Without a host there is no text window, and the line goes to the report alone.
    if (run.host) run.host->write_text_window_line(text);
    // A report line begins with its page-control column.
    write_wide_report_line(run, " " + text);
}

void name_value_line(Run& run, const FileTally& tally, std::size_t line_number, std::string_view raw,
                     const ValueRow& row) {
    std::string text = msg::kLineNumber +
                       std::string(trim(int_to_text_left(static_cast<std::int64_t>(line_number)))) +
                       msg::kLineOf + tally.shown + msg::kLineQuoted + std::string(trim(raw));
    // Every doubt appends the field in row.bad and its own ending; a Doubt value with no case here
    // would end the line at the quoted text.
    switch (row.doubt) {
    case ValueRow::Doubt::Comma: text += msg::kCommaUnclear + row.bad + msg::kNothingSet; break;
    case ValueRow::Doubt::LabelOrEntry: text += msg::kFieldNoNumber + row.bad + msg::kLabelOrEntry; break;
    case ValueRow::Doubt::NoNumber: text += msg::kFieldNoNumber + row.bad + msg::kNoNumberNothingSet; break;
    case ValueRow::Doubt::NoSuchLabel: text += msg::kFieldNoNumber + row.bad + msg::kLabelsNoEntry; break;
    case ValueRow::Doubt::LabelTwice: text += msg::kFieldNoNumber + row.bad + msg::kLabelsSeveralEntries; break;
    }
    show_and_report(run, text);
}

std::string file_reading_line(const ValueFile& file, std::string_view shown) {
    const FieldNames& names = file.names;
    const std::string name = " " + std::string(shown);
    // A doubtful row of names is named, with its heading quoted, even under the program's column
    // line; only then does say_file_reading return false.
    if (names.doubt)
        return name + msg::kLineQuoted + std::string(trim(file.plain.lines[names.heading_line])) + msg::kNamesInDoubt;
    // Otherwise only a row of names written by hand or a tool that reads the lines otherwise than
    // the line rule earns a line; the program's column line and files read by the line rule say
    // nothing.
    if (!names.found || names.program || !read_otherwise(names)) return {};
    // An empty name is a field the row leaves unnamed, such as the entry under a heading whose
    // first field is empty.
    const auto quoted = [](const std::string& text, const char* unnamed) {
        return text.empty() ? std::string(unnamed) : "\"" + text + "\"";
    };
    return name + msg::kReadByNames + quoted(names.entry_name, msg::kUnnamedEntry) + msg::kReadValue +
           quoted(names.value_name, msg::kUnnamedValue) + (names.row_number ? msg::kFirstFieldRowNumber : "");
}

bool say_file_reading(Run& run, const ValueFile& file, const FileTally& tally) {
    const std::string line = file_reading_line(file, tally.shown);
    if (!line.empty()) show_and_report(run, line);
    return !file.names.doubt;
}

void count_passed_over(FileTally& tally, const ValueRow& row, std::string_view text) {
    // Only digits before the first ';' count, so a comment line like '; 12 items' passes nothing
    // over; with no ';', find gives npos and the whole text is searched.
    if (row.kind == ValueRow::Kind::Nothing && has_digit(text.substr(0, text.find(';')))) ++tally.passed_over;
}

void show_file_tally(Run& run, const FileTally& tally, std::string_view word, std::string_view plural,
                     std::string_view what) {
    const std::string& file = tally.shown;
    if (tally.passed_over > 0)
        show_and_report(run, " " + std::string(trim(int_to_text_left(tally.passed_over))) +
                                 (tally.passed_over == 1 ? msg::kLinePassedOver : msg::kLinesPassedOver) + file);
    // The closing lines keep a fixed order: lines passed over, decimal commas, entries left out,
    // then either the count set or the none-set line.
    if (tally.decimal_commas) show_and_report(run, msg::kDecimalCommasRead + file);
    if (tally.left_out > 0)
        show_and_report(run, " " + std::string(trim(int_to_text_left(tally.left_out))) + " " +
                                 std::string(trim(plural)) + msg::kWithoutMeasureLeftOut + file);
    // With set 4, word ITEM and plural ITEMS this writes ' 4 ITEMS' then what and the file; a set
    // of 1 takes the singular.
    if (tally.set > 0) {
        show_and_report(run, " " + std::string(trim(int_to_text_left(tally.set))) + " " +
                                 std::string(trim(tally.set == 1 ? word : plural)) +
                                 std::string(what) + file);
        return;
    }
    std::string cause;
    // The likely cause is added only when no line held an entry and a value, with the ';' hint
    // when some line held one; lines that held values yet set nothing get no cause.
    if (!tally.value_lines)
        cause = std::string(msg::kNoEntryAndValueLine) + (tally.holds_semicolon ? msg::kSemicolonComment : "");
    show_and_report(run, msg::kNoneSet + std::string(trim(word)) + std::string(what) + file + cause);
}

}  // namespace korvelan
