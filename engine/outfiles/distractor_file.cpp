/*
 * Builds the option-frequency file. For every item it writes one row per response code, giving the
 * count, percentages, mean measure, standard error of that mean and outfit. A row follows for each
 * code that has missing responses. write_distractor_file allocates the frequency tables and maps
 * codes to score slots. It then tallies every person's codes through the record reader, writes an
 * optional heading and writes the rows item by item. Rows use fixed columns, or quoted separated
 * fields when is_csv holds. The item and row loops stop once the file is no longer ok.
 */
#include <algorithm>
#include <limits>
#include <span>
#include <string>

#include "engine/estimation/option_tally.h"
#include "engine/input/response_scoring.h"
#include "engine/outfiles/output_frame.h"
#include "engine/outfiles/score_file.h"
#include "engine/run/message_texts.h"
#include "engine/run/messages.h"
#include "engine/run/numtext.h"

namespace korvelan {

namespace {

// Width that the code is padded to after the item number in a fixed row.
constexpr std::size_t kCodeColumns = 9;

// Gives a heading's starting column, counted from 1, in the fixed layout, and its text in each
// layout; only the outfit heading differs between the two.
struct Heading {
    std::size_t column;
    const char* fixed;
    const char* csv;
};
constexpr Heading kHeadings[] = {
    {7, "ITEM", "ITEM"},           {12, "CODE", "CODE"},           {26, "SCORE", "SCORE"},
    {38, "ALL", "ALL"},            {46, "ALL %", "ALL %"},         {57, "USED", "USED"},
    {65, "USED %", "USED %"},      {72, "AVGE MEAS", "AVGE MEAS"}, {82, "S.E. MEAS", "S.E. MEAS"},
    {92, "OUTF MNSQ", "OUTFIT MNSQ"}, {102, "LABEL", "LABEL"},
};

// CSV='T' selects tabs; any other CSV setting separates fields by commas.
char separator(const OutputSettings& s) { return s.csv == 'T' ? '\t' : ','; }

void write_heading(OutputFile& file, const OutputSettings& s) {
    std::string line;
    for (const Heading& h : kHeadings) {
        if (is_csv(s)) {
            if (!line.empty()) line += separator(s);
            append_quoted(line, h.csv);
        } else {
            // Pads with blanks up to the heading's column: CODE at column 12 gets 11 characters
            // before it. A heading whose column is already passed is appended with no gap.
            if (line.size() < h.column - 1) line.resize(h.column - 1, ' ');
            line += h.fixed;
        }
    }
    file.write(line);
}

// The values of one row; a missing row shows fixed texts for its percentages and outfit.
struct OptionRow {
    std::int32_t item = 0;
    std::string code;
    // The percentages are whole numbers of the item's count total and weight total.
    std::int32_t score = 0, count = 0, all_percent = 0, used_percent = 0;
    double used = 0.0, mean = 0.0, error = 0.0, outfit = 0.0;
    bool missing_row = false;
};

constexpr int kFieldWidth = 10;

// The fixed record: the item number and the code, then every number right-justified in 10
// columns, each apart from the field before it, then the label.
std::string fixed_row(const OptionRow& r, std::string_view label) {
    std::string line;
    append_entry_number(line, r.item, kFieldWidth);
    line += " " + pad_right(r.code, kCodeColumns);
    for (std::int32_t n : {r.score, r.count, r.all_percent}) append_integer_field(line, n, kFieldWidth, false);
    append_number_field(line, r.used, kFieldWidth, 2, false);
    // In a missing row, USED % is printed as 0.00 with decimals rather than as the integer 0.
    if (r.missing_row) append_number_field(line, 0.0, kFieldWidth, 2, false);
    else append_integer_field(line, r.used_percent, kFieldWidth, false);
    for (double x : {r.mean, r.error, r.outfit}) append_number_field(line, x, kFieldWidth, 2, false);
    return line + " " + std::string(label);
}

// The CSV record: the same numbers in full; a missing row shows fixed texts for its score,
// percentages and outfit.
std::string csv_row(const OptionRow& r, std::string_view label, char sep) {
    std::string line;
    auto integer = [&](std::int32_t n, const char* missing_text) {
        // A non-null missing text replaces the value in a missing row, so such a row shows score
        // -1 and outfit 0.0 whatever it holds.
        if (r.missing_row && missing_text) line += missing_text;
        else append_integer_field(line, n, 0, true);
        line += sep;
    };
    auto number = [&](double x, const char* missing_text) {
        if (r.missing_row && missing_text) line += missing_text;
        else append_number_field(line, x, 0, 2, true);
        line += sep;
    };
    integer(r.item, nullptr);
    append_quoted(line, trim(r.code));
    line += sep;
    integer(r.score, "-1");
    integer(r.count, nullptr);
    integer(r.all_percent, "0");
    number(r.used, nullptr);
    integer(r.used_percent, "0.00");
    number(r.mean, nullptr);
    number(r.error, nullptr);
    number(r.outfit, "0.0");
    append_quoted(line, label);
    return line;
}

std::string code_of(const Run& run, std::int32_t c) {
    // Code 0 holds responses that matched no code and is shown with the missing-code label.
    return c == 0 ? std::string(msg::kMissingCodeLabel) : shown_code(run.cv, c);
}

void write_item_rows(OutputFile& file, const Run& run, const OutputSettings& s, const OptionFrequencies& f,
                     std::int32_t i, std::string_view label) {
    std::int32_t total = 0;
    double used_total = 0.0;
    // Only codes 1..codes enter the totals; code 0's counts are left out.
    for (std::int32_t c = 1; c <= f.codes; ++c) total += f.at(i, c).count, used_total += f.at(i, c).weight;
    // A zero total becomes 1, so the percentages come out 0 instead of dividing by zero.
    if (total == 0) total = 1;
    if (used_total == 0.0) used_total = 1.0;
    auto emit = [&](const OptionRow& r) {
        file.write(is_csv(s) ? csv_row(r, label, separator(s)) : fixed_row(r, label));
    };
    constexpr float kUncapped = std::numeric_limits<float>::infinity();
    for (std::int32_t c = 1; c <= f.codes && file.ok(); ++c) {
        const CodeFigures& o = f.at(i, c);
        // A score value of 255 marks a code without a score and shows as -1. The percentages are
        // rounded by nint: 3 of 8 responses gives 100 * 3 / 8 = 37.5 before rounding.
        OptionRow r{i, code_of(run, c), o.score_value == 255 ? -1 : o.score_value, o.count,
                    nint(100.0 * o.count / total), nint(100.0 * o.weight / used_total),
                    o.weight, o.mean, standard_error_of_mean(o.weight, o.mean, o.mean_square),
                    code_outfit(f, i, c, kUncapped), false};
        emit(r);
    }
    // This second pass starts at code 0 and writes only codes with missing responses, after all
    // the scored rows of the item.
    for (std::int32_t c = 0; c <= f.codes && file.ok(); ++c) {
        const CodeFigures& o = f.at(i, c);
        if (o.missing_count <= 0) continue;
        emit(OptionRow{i, code_of(run, c), -1, o.missing_count, 0, 0, o.missing_weight, o.missing_mean,
                       standard_error_of_mean(o.missing_weight, o.missing_mean, o.missing_mean_square), 0.0,
                       true});
    }
}

}  // namespace

void write_distractor_file(Run& run, const OutputSettings& s, const AnalysisArrays& a, EntryRecords& records) {
    if (run.host) run.host->write_text_window_line(msg::kBuildingDisfile);
    OptionFrequencies f;
    // When allocation fails, the message gives the bytes the tables need, computed from the code
    // count, top value and item count, with negatives taken as 0.
    if (!allocate_option_frequencies(run, f)) {
        const std::int64_t bytes = option_frequency_bytes(std::max(run.cv.categs, 0),
                                                          std::max(a.top_value, 0), std::max(a.items, 0));
        show_message_line(run, std::string(trim(int_to_text_left(bytes))) + msg::kNoMemoryForFile);
        return;
    }
    // Score slots must be filled before the tally, which reads each person's codes through
    // records.
    score_code_slots(run, f);
    tally_option_frequencies(run, f, [&](int p, std::span<std::uint8_t> codes) { records.person_codes(p, codes); });
    OutputFile file(run, s.disfile);
    if (!file.open(msg::kMenuEditDisfile)) return;
    if (heading_lines(s)) write_heading(file, s);
    for (std::int32_t i = 1; i <= a.items && file.ok(); ++i)
        write_item_rows(file, run, s, f, i, trim(records.label_of(Entity::Item, i)));
    file.close();
}

}  // namespace korvelan
