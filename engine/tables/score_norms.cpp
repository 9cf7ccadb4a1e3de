/*
 * Writes the table of sample norms and frequencies for each score of the complete test, from the
 * measures and errors found for the score grid. score_frequencies and score_norm_rows supply each
 * score's counts, norms and percentiles, and each row is laid out in a 75-column field between
 * bars. When no frequencies come back, the table stops after its title and false is returned.
 */
#include <algorithm>
#include <cmath>
#include <optional>
#include <string>

#include "engine/estimation/estimation_common.h"
#include "engine/estimation/score_frequencies.h"
#include "engine/report/table_heading.h"
#include "engine/run/message_texts.h"
#include "engine/run/messages.h"
#include "engine/run/report_line.h"
#include "engine/tables/score_table_parts.h"

namespace korvelan {

namespace {

const std::string kBar(1, box::kVertical);

// A rule over a 24-column part for score, measure and error and a 50-column part for the norm and
// frequency columns.
void write_rule(Run& run, char left, char join, char right) {
    std::string text = " ";
    text += left;
    text += std::string(24, box::kHorizontal) + join + std::string(50, box::kHorizontal) + right;
    write_report_text(run, text);
}

void write_norms_heading(Run& run) {
    write_report_text(run, " " + kBar + " SCORE   MEASURE    S.E." + kBar +
                               "NORMED S.E.  FREQUENCY %   CUM.FREQ. %  PERCENTILE" + kBar);
}

}  // namespace

// s must hold a measure and error for each score 0 to r.range; the norm rows are read at the same
// index.
bool write_score_norms(ReportContext& ctx, const ScoreRange& r, ScoreMeasures s) {
    Run& run = ctx.run;
    const AnalysisArrays& a = run.arrays;
    const std::string table = std::string(trim(int_to_text_left(run.rep.request.table)));
    run.host->write_text_window_line(msg::kCalculatingFrequencies + table);
    write_table_heading(run, 1);
    run.rep.line.clear();
    run.rep.line.put(2, "TABLE OF SAMPLE NORMS (500/100) AND FREQUENCIES CORRESPONDING TO COMPLETE TEST");
    write_report_line(run);

    // Measures that do not rise with the score are a fault of the search: the Table ends
    // here, and a report that lacks the rest of it is named as not written in full.
    const auto frequencies = score_frequencies(a, s.measure, run.cv.uscale);
    if (!frequencies) {
        show_message_line(run, msg::kSortSequenceError);
        // The output failure is noted only while the report is still open.
        if (!run.rs.report_closed)
            note_output_file_failure(run, std::string(msg::kScoreTableOutOfOrderInReport) +
                                              std::string(trim(run.rs.report_file)));
        return false;
    }
    const std::vector<ScoreNormRow> rows = score_norm_rows(a, s.measure, s.error, *frequencies);
    write_rule(run, box::kDownRight, box::kDownHorizontal, box::kDownLeft);
    write_norms_heading(run);
    write_rule(run, box::kVerticalRight, box::kCross, box::kVerticalLeft);
    const int d = decimals_of_format(run.cv.user_decimals_format);
    for (int k = 0; k <= r.range; ++k) {
        const std::size_t at = static_cast<std::size_t>(k);
        const ScoreNormRow& n = rows[at];
        // Columns 1 to 24 match the rule's left part, the bar sits at 25, and 26 to 75 match its
        // 50-column right part; put writes from a 1-based column.
        std::string field(75, ' ');
        auto put = [&](int column, const std::string& text) {
            field.replace(static_cast<std::size_t>(column - 1), text.size(), text);
        };
        put(1, fmt_i(k + r.base, 6));
        put(8, fmt_f(s.measure[at], 8, d));
        // E after the measure marks the two extreme scores.
        if (k == 0 || k == r.range) put(16, "E");
        put(18, fmt_f(s.error[at], 7, d));
        put(25, kBar);
        // The norm and its error are shown only for rows marked normed; otherwise those columns
        // stay blank.
        if (n.normed) {
            put(27, fmt_i(n.norm, 4));
            put(32, fmt_i(n.norm_error, 4));
        }
        put(38, fmt_i(n.count, 6));
        put(45, fmt_f(n.percent, 5, 1));
        // The percentile goes at 70; the order of the puts does not matter, since no two fields
        // overlap.
        put(70, fmt_i(n.percentile, 3));
        put(52, fmt_i(n.cumulative, 6));
        put(59, fmt_f(n.cumulative_percent, 5, 1));
        break_page_if_needed(run, run.rep.page_line_counter + 3);
        // A counter below 3 marks a new page, where the heading is repeated between separator
        // rules.
        if (run.rep.page_line_counter < 3) {
            write_rule(run, box::kVerticalRight, box::kCross, box::kVerticalLeft);
            write_norms_heading(run);
            write_rule(run, box::kVerticalRight, box::kCross, box::kVerticalLeft);
        }
        write_report_text(run, " " + kBar + field + kBar);
    }
    write_rule(run, box::kUpRight, box::kUpHorizontal, box::kUpLeft);
    return true;
}

}  // namespace korvelan
