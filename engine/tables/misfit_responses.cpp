/*
 * Lists the persons or items whose infit or outfit reaches a limit, each followed by its responses
 * to every entry of the other side in entry order: a row of response cells over a row of
 * standardized-residual cells. write_misfitting_responses_table walks the side's entry order and
 * builds one Listing that every helper shares; it carries the work files, the row layout, the read
 * buffers and the pending cells. For each entry that passes, list_entry writes the entry line,
 * list_responses feeds each response through response_of and add_response, and print_row_pair
 * writes a full or final row pair. Headings are written before the first listed entry and again on
 * each new page.
 */
#include "engine/tables/misfit_responses.h"

#include <algorithm>
#include <cmath>
#include <cstdint>
#include <string>
#include <vector>

#include "engine/estimation/estimation_common.h"
#include "engine/input/data_input.h"
#include "engine/input/work_files.h"
#include "engine/report/response_residual.h"
#include "engine/report/table_heading.h"
#include "engine/run/message_texts.h"
#include "engine/run/report_line.h"
#include "engine/tables/response_cells.h"

namespace korvelan {

namespace {

const std::string kRule(1, box::kHorizontal);

struct Listing {
    Listing(ReportContext& c, bool listing_items)
        : ctx(c),
          run(c.run),
          files(run_work_files(c.run)),
          items(listing_items),
          layout(response_row_layout(c.run.cv.line_width, c.run.arrays.top_value)) {}
    ReportContext& ctx;
    Run& run;
    WorkFiles files;
    bool items;  // Table 11: the items are listed, the persons are the other side
    ResponseRowLayout layout;
    float limit = 1.2f;
    bool mean_squares = true;
    std::string label_word;  // "MNSQ" or the standardized-fit label
    // scores holds one value per item for the person record read last; codes holds that person's
    // response codes, read only when a response needs them.
    std::vector<std::uint8_t> scores, codes;
    bool codes_read = false;  // codes holds the listed person's (Table 7) or person o's (Table 11)
    std::string label;
    // The pending cells of the row pair being built; add_response always pushes to both, so they
    // stay the same length.
    std::vector<std::string> responses, residuals;
    // Entry number of the first response in the pending row, shown after RESPONSE:.
    int row_number = 0;
    // Stays true until the first entry is listed, so the first listing always writes headings, and
    // the closing NO POORLY FITTING line appears only when nothing reached the limit.
    bool none_listed = true;
};

// Writes the title, the column heading and a blank; the other side is named in the title because
// the response rows run over that side's entries.
void write_list_headings(Listing& l) {
    Run& run = l.run;
    const ReportSide other = l.items ? ReportSide::Persons : ReportSide::Items;
    run.rep.line.clear();
    run.rep.line.put(1, " TABLE OF POORLY FITTING " + side_plural(run, l.ctx.side) + "   (" +
                            side_plural(run, other) + " IN ENTRY ORDER)");
    write_report_line(run);
    run.rep.line.clear();
    run.rep.line.put(1, " NUMBER " + kRule + " NAME " + kRule + kRule + " POSITION " +
                            std::string(6, box::kHorizontal) + " MEASURE " + kRule + " INFIT (" +
                            pad_right(l.label_word, 4) + ") OUTFIT");
    write_report_line(run);
    write_blank_report_line(run);
}

// The cells of a row in groups of five: each group after one blank, and one blank more after
// each pair of groups (before the next pair in the residual line, which starts one blank
// earlier for it).
std::string grouped_cells(const std::vector<std::string>& cells, bool residual_line) {
    std::string text;
    for (std::size_t k = 0; k < cells.size(); ++k) {
        // For 12 cells the response line puts 1, 1 and 2 blanks before the groups starting at
        // cells 0, 5 and 10, and the residual line puts 2, 1 and 2; the residual prefix is 19
        // characters against the response prefix's 20, so the cells of both lines fall in the same
        // columns.
        if (k % 5 == 0) {
            const std::size_t group = k / 5;
            if (group % 2 == 0 && (residual_line || group > 0)) text += ' ';
            text += ' ';
        }
        text += cells[k];
    }
    return text;
}

// Writes the pending response and residual lines and a blank, then empties both; nothing is
// written while no cells are pending.
void print_row_pair(Listing& l) {
    Run& run = l.run;
    if (l.responses.empty()) return;
    // Seven lines are asked for, the pair and its blank; a counter of 2 after the call is taken as
    // the top of a new page, where the list headings are repeated.
    break_page_if_needed(run, run.rep.page_line_counter + 7);
    if (run.rep.page_line_counter == 2) write_list_headings(l);
    run.rep.line.clear();
    // The row number is the entry number of the row's first response, right-aligned in 7 columns.
    run.rep.line.put(1, "   RESPONSE:" + fmt_i(l.row_number, 7) + ":" +
                            grouped_cells(l.responses, false));
    write_report_line(run);
    run.rep.line.clear();
    run.rep.line.put(1, " Z-RESIDUAL:" + std::string(7, ' ') + grouped_cells(l.residuals, true));
    write_report_line(run);
    write_blank_report_line(run);
    l.responses.clear();
    l.residuals.clear();
}

// The residual cell of response x of the person to the item: blank, the not-usable mark, or the
// residual when its shown value passes 1 in magnitude.
std::string residual_cell(const Listing& l, int person, int item, int x) {
    const AnalysisArrays& a = l.run.arrays;
    const int w = l.layout.cell_width;
    const std::string not_usable = pad_left("X", static_cast<std::size_t>(w));
    // The other side's entry is the person when items are listed and the item when persons are;
    // below measured status its responses get the X mark.
    const int other_status = l.items ? person_status_of(a, person) : item_status_of(a, item);
    if (other_status < status::kMeasured) return not_usable;
    const int c = answer_category(a, person, item, x);
    if (c < 0) return not_usable;
    const int t = shown_residual(response_standardized_residual(l.run, person, item, c));
    // A residual of magnitude 1 or less, as shown_residual gives it, is left as a blank cell of
    // width w, so only the larger ones show.
    return std::abs(t) <= 1 ? std::string(static_cast<std::size_t>(w), ' ') : fmt_i(t, w);
}

// Appends one response and its residual cell, first writing the pending pair when it already holds
// per_row cells; o, the other side's entry number, becomes the row number when the row is empty.
void add_response(Listing& l, int o, int x, int person, int item) {
    const int w = l.layout.cell_width;
    if (static_cast<int>(l.responses.size()) >= l.layout.per_row) print_row_pair(l);
    if (l.responses.empty()) l.row_number = o;
    // A missing response shows M with a blank residual and never reaches residual_cell.
    if (x == kMissingScore) {
        l.responses.push_back(pad_left("M", static_cast<std::size_t>(w)));
        l.residuals.push_back(std::string(static_cast<std::size_t>(w), ' '));
        return;
    }
    l.responses.push_back(fmt_i(x, w));
    l.residuals.push_back(residual_cell(l, person, item, x));
}

// Response x of the person to the item, or the response as read where either was deleted.
int response_of(Listing& l, int person, int item, int x) {
    // Only a missing score on a response that was never scored is looked up again; any other score
    // is returned unchanged.
    if (x != kMissingScore || !response_never_scored(l.run, person, item)) return x;
    // The codes record is read at most once per person: list_responses clears the flag for each
    // new person.
    if (!l.codes_read) read_person_codes_record(l.run, l.files, person, l.codes);
    l.codes_read = true;
    return shown_response(l.run, person, item, x, l.codes.data());
}

// Pairs entry e with every entry 1 to m of the other side. When items are listed, each person's
// scores record is read in turn and the codes flag reset; when persons are listed, the scores that
// list_entry read for e are used, so list_entry must read them first.
void list_responses(Listing& l, int e) {
    Run& run = l.run;
    const int m = l.items ? run.arrays.persons : run.arrays.items;
    l.responses.clear();
    l.residuals.clear();
    if (!l.items) l.codes_read = false;
    for (int o = 1; o <= m; ++o) {
        if (l.items) {
            read_person_scores_record(run, l.files, o, l.scores);
            l.codes_read = false;
            add_response(l, o, response_of(l, o, e, l.scores[static_cast<std::size_t>(e - 1)]), o, e);
        } else {
            add_response(l, o, response_of(l, e, o, l.scores[static_cast<std::size_t>(o - 1)]), e, o);
        }
    }
    // Writes the last, possibly short, row pair.
    print_row_pair(l);
}

struct FitValues {
    float infit = 0.0f, outfit = 0.0f;
};

// With mean squares off, the standardized fits come from the arrays for either side; with them on,
// item mean squares come from the arrays but person mean squares are read from the person work
// record.
FitValues fit_values(Listing& l, int e) {
    const AnalysisArrays& a = l.run.arrays;
    if (!l.mean_squares) {
        if (l.items) return {array_value(a.item_infit_zstd, e), array_value(a.item_outfit_zstd, e)};
        return {array_value(a.person_infit_zstd, e), array_value(a.person_outfit_zstd, e)};
    }
    if (l.items) return {array_value(a.item_infit_mnsq, e), array_value(a.item_outfit_mnsq, e)};
    PersonWorkFields record;
    read_person_work_record(l.run, l.files, e, record);
    return {record.infit_mnsq, record.outfit_mnsq};
}

// Writes the entry line, then its responses; i and n, the entry's place in the order and the
// order's length, feed only the letter column.
void list_entry(Listing& l, int i, int n, int e, int entry_status, const FitValues& fit) {
    Run& run = l.run;
    // Every entry after the first asks for 8 free lines before the page breaks.
    if (!l.none_listed) break_page_if_needed(run, run.rep.page_line_counter + 8);
    if (l.none_listed || run.rep.page_line_counter == 2) write_list_headings(l);
    l.none_listed = false;
    const AnalysisArrays& a = run.arrays;
    const float measure = array_value(l.items ? a.item_measure : a.person_measure, e);
    if (l.items) {
        read_item_label_record(run, l.files, e, l.label);
    } else {
        read_person_name_record(run, l.files, e, l.label);
        // The person's scores are read here for list_responses, which uses them without reading
        // again.
        read_person_scores_record(run, l.files, e, l.scores);
    }
    ReportLineBuffer& line = run.rep.line;
    line.clear();
    // Columns: entry number at 2, the anchored mark at 8, the label padded to 25 at 10, the
    // measure at 34, infit at 45, the letter at 53, outfit at 56.
    line.put(2, fmt_i(e, 6));
    if (entry_status == status::kAnchored) line.put(8, "*");
    line.put(10, pad_right(l.label, 25));
    line.put(34, fmt_f(measure, 8, decimals_of_format(run.cv.user_decimals_format)));
    line.put(45, fmt_f(fit.infit, 5, 1));
    line.put(53, std::string(1, misfitting_response_letter(i, n)));
    line.put(56, fmt_f(fit.outfit, 5, 1));
    write_report_line(run);
    list_responses(l, e);
}

}  // namespace

// Splits the width past the 22-column row prefix into spans of ten cells and their blanks: 23
// columns for 2-wide cells when top_value is below 10, else 33 for 3-wide cells. A leftover wider
// than 10 or 15 columns takes five more cells, and at least five are kept. For width 80 and top 5,
// 58 / 23 is 2 remainder 12, giving 25 cells; for 132 and 20, 110 / 33 is 3 remainder 11, giving
// 30.
ResponseRowLayout response_row_layout(int line_width, int top_value) {
    const bool narrow = top_value < 10;
    const int span = narrow ? 23 : 33;
    const int q = (line_width - 22) / span, r = (line_width - 22) % span;
    int per_row = 10 * q + (r > (narrow ? 10 : 15) ? 5 : 0);
    return {narrow ? 2 : 3, std::max(per_row, 5)};
}

// Capitals A to Z mark the first 26 places of the order and a to z the last 26 counted back from
// the end, the last place being a; other places get a blank. With n = 100, i = 3 gives C, i = 100
// gives a and i = 75 gives z. The capital test goes first, so an order of 26 or fewer uses only
// capitals.
char misfitting_response_letter(int i, int n) {
    if (i >= 1 && i <= 26) return static_cast<char>('A' + i - 1);
    if (n - i >= 0 && n - i < 26) return static_cast<char>('a' + n - i);
    return ' ';
}

void write_misfitting_responses_table(ReportContext& ctx) {
    Run& run = ctx.run;
    const bool items = ctx.side == ReportSide::Items;
    write_table_heading(run, 1);
    run.host->write_text_window_line(msg::kProcessingMisfitting + side_plural(run, ctx.side) +
                                     msg::kForTable + table_number_text(run));
    Listing l(ctx, items);
    // Y picks mean squares; any other flag value picks standardized fits.
    l.mean_squares = run.cv.mn_flag == 'Y';
    const float f = items ? run.cv.fiti : run.cv.fitp;
    // A mean-square limit is 1 plus a tenth of the control value, so 2 gives 1.2; a standardized
    // limit is the value itself.
    l.limit = l.mean_squares ? 1.0f + f * 0.1f : f;
    l.label_word = l.mean_squares ? "MNSQ" : run.cv.standardized_fit_label;
    // One slot per item, at least one; scores start as missing and codes as zeros.
    l.scores.assign(static_cast<std::size_t>(std::max(run.arrays.items, 1)), kMissingScore);
    l.codes.assign(l.scores.size(), 0);

    const EntryOrder& order = ctx.order(ctx.side);
    // The count is clamped to the entries actually held, so the loop never reads past the vector's
    // end.
    const int n = std::clamp(order.count, 0, static_cast<std::int32_t>(order.entries.size()));
    for (int i = 1; i <= n; ++i) {
        // The entry's sign is dropped; entries numbered 0 or with status 0 or below are skipped
        // but still advance the progress bar.
        const int e = std::abs(order.entries[static_cast<std::size_t>(i - 1)]);
        const int s = items ? item_status_of(run.arrays, e) : person_status_of(run.arrays, e);
        if (e > 0 && s > 0) {
            const FitValues fit = fit_values(l, e);
            // An entry is listed when either fit reaches the limit; equality counts.
            if (fit.outfit >= l.limit || fit.infit >= l.limit) list_entry(l, i, n, e, s, fit);
        }
        show_progress_bar(run, i, n);
    }
    if (l.none_listed) {
        run.rep.line.clear();
        run.rep.line.put(1, " NO POORLY FITTING " + side_plural(run, ctx.side));
        write_report_line(run);
    }
}

}  // namespace korvelan
