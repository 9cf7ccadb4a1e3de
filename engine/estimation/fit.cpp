// The fit statistics: the residual work file, the centre of the measures, the person pass and
// the results of the items, categories and summary that follow from its sums.
#include "engine/estimation/fit.h"

#include <cstdio>

#include <algorithm>
#include <cerrno>
#include <cmath>
#include <string>

#include "engine/estimation/aside_measures.h"
#include "engine/estimation/category_model.h"
#include "engine/estimation/estimation_common.h"
#include "engine/estimation/fit_formulas.h"
#include "engine/estimation/fit_persons.h"
#include "engine/estimation/person_data.h"
#include "engine/run/file_units.h"
#include "engine/run/message_texts.h"
#include "engine/run/messages.h"
#include "engine/run/report_line.h"

namespace korvelan {

namespace {

// Unit of the standardized residual work file ZUU.
constexpr int kResidualUnit = 21;

}  // namespace

bool shows_as_zero(double value, int decimals) {
    // The text rounds half away from zero: away from half a unit of the last decimal the answer
    // is plain, and only next to it are the texts made.
    const double a = std::fabs(value);
    if (decimals >= 0 && decimals <= 9 && std::isfinite(a)) {
        const double half = 0.5 * std::pow(10.0, -decimals);
        if (a < half * (1.0 - 1e-9)) return true;
        if (a > half * (1.0 + 1e-9)) return false;
    }
    auto text = [&](double v) {
        std::string t = fmt_f(v, 8, decimals);
        const std::size_t point = t.find('.');
        if (point != std::string::npos && point > 0 && t[point - 1] == ' ') t[point - 1] = '0';
        return t;
    };
    return text(std::fabs(value)) == text(0.0);
}

namespace {

bool inestimable(int s) { return s == status::kInestimableHigh || s == status::kInestimableLow; }

// The responses of one entry without a measure: whether any lies in its scale, and the count
// and raw score of those given to measured entries of the other side.
struct OutsideSums {
    double count = 0.0, raw = 0.0;
    bool answered = false, in_scale = false;

    void add(int value, bool scale, bool counted, double weight) {
        answered = true;
        in_scale = in_scale || scale;
        if (counted) count += weight, raw += weight * value;
    }
    bool outside() const { return answered && !in_scale; }
};

// "3 RESPONSES", "1 ITEM": a count and its word.
std::string counted(long long n, const char* word) {
    return std::to_string(n) + " " + word + (n == 1 ? "" : msg::kNearestPluralEnding);
}

// What the measures read of the scored responses beyond the calibration's counts, in one sweep.
// An inestimable entry whose responses all fall in categories the scale left out: a top (or
// bottom) category nobody else uses, answered throughout by one item, leaves the scale with the
// entry that made it extreme. Its responses are real, so its count and raw score are those of
// its responses to the measured entries of the other side (an item's weighted by the persons',
// a person's by the items'), each at its scored value, and the report says why the entry has no
// measure. And the responses a measure counts at the nearest category their scale keeps
// (answer_reach): the line that says how many, of how many persons and items.
void count_entries_outside_their_scale(Run& run, EstimationObserver& observer) {
    AnalysisArrays& a = run.arrays;
    const bool ends = scale_ends_left_out(a);
    bool any = ends;
    // The items whose responses every person's walk visits: those without a measure, and
    // (when a scale left out an end) those of weight 0.
    std::vector<std::int32_t> special;
    for (int i = 1; i <= a.items; ++i)
        if (inestimable(a.item_status[i]) || (ends && !(item_weight(a, i) > 0.0f)))
            special.push_back(i);
    any = any || !special.empty();
    for (int p = 1; p <= a.persons; ++p) any = any || inestimable(base_status(a.person_status[p]));
    if (!any) return;
    std::vector<OutsideSums> items(static_cast<std::size_t>(a.items) + 1),
        persons(static_cast<std::size_t>(a.persons) + 1);
    std::vector<char> near_item(static_cast<std::size_t>(a.items) + 1, 0);
    std::vector<std::int32_t> all(static_cast<std::size_t>(a.items));
    for (int i = 1; i <= a.items; ++i) all[static_cast<std::size_t>(i - 1)] = i;
    long long near_responses = 0, near_persons = 0;
    PersonData data(run);
    for (int p = 1; p <= a.persons; ++p) {
        const int ps = base_status(a.person_status[p]);
        const bool person_out = inestimable(ps);
        if (ps < status::kExtremeMinimum && !person_out) continue;
        const std::uint8_t* x = data.scores(p);
        const double wp = person_weight(a, p);
        const bool reaches = ends && person_reaches_nearest(ps, static_cast<float>(wp));
        bool person_near = false;
        for (const std::int32_t i : person_out || reaches ? all : special) {
            const int is = a.item_status[i], v = x[i - 1], g = a.item_group[i];
            const bool item_out = inestimable(is) && ps >= status::kExtremeMinimum;
            const bool person_check = person_out && is >= status::kExtremeMinimum;
            // The response as the categories the scale keeps read it, and as the person's
            // measure and the item's read it.
            const int kept = recoded_category(a, g, v);
            if (v == 255 || (kept >= 0 && !item_out && !person_check)) continue;
            const float wi = item_weight(a, i);
            const bool in_person = recoded_category(a, g, v, answer_reach(reaches, wi)) >= 0;
            const bool in_item = recoded_category(a, g, v, answer_reach(false, wi)) >= 0;
            // Counted, with a weight, by the person's measure or by the item's.
            const bool by_person = reaches && wi > 0.0f && is > 0 && ps >= status::kExtremeMinimum;
            const bool by_item =
                !(wi > 0.0f) && wp > 0.0 && ps > 0 && is >= status::kExtremeMinimum;
            if (kept < 0 && ((by_person && in_person) || (by_item && in_item))) {
                ++near_responses;
                person_near |= by_person && in_person;
                if (by_item && in_item) near_item[static_cast<std::size_t>(i)] = 1;
            }
            if (item_out)
                items[i].add(v, in_item, ps > 0, wp);
            else if (person_check)
                persons[p].add(v, in_person, is > 0, wi);
        }
        near_persons += person_near;
    }
    for (int i = 1; i <= a.items; ++i) {
        if (!items[i].outside()) continue;
        a.item_count[i] = static_cast<float>(items[i].count);
        a.item_raw_score[i] = static_cast<float>(items[i].raw);
        show_message_line(run, msg::kItemOutsideScale + std::to_string(i) + msg::kItemOutsideScaleReason);
    }
    for (int p = 1; p <= a.persons; ++p) {
        if (!persons[p].outside()) continue;
        data.record(p)[record_field::kCount] = static_cast<float>(persons[p].count);
        data.record(p)[record_field::kRawScore] = static_cast<float>(persons[p].raw);
        show_message_line(run, msg::kPersonOutsideScale + std::to_string(p) + msg::kPersonOutsideScaleReason);
    }
    if (near_responses == 0) return;
    const long long near_items = std::count(near_item.begin(), near_item.end(), 1);
    std::string line = " " + counted(near_responses, msg::kNearestResponseWord) + msg::kNearestOf;
    if (near_persons > 0) line += counted(near_persons, msg::kNearestPersonWord);
    if (near_persons > 0 && near_items > 0) line += msg::kNearestAnd;
    if (near_items > 0) line += counted(near_items, msg::kNearestItemWord);
    observer.nearest_kept_responses(line + msg::kNearestReason);
}

}  // namespace

void compute_fit_statistics(Run& run, const EstimationSettings& settings,
                            EstimationObserver& observer) {
    AnalysisArrays& a = run.arrays;
    EstimationResults& est = a.estimation;
    prepare_estimation_arrays(a);
    const int np = a.persons, ni = a.items;

    show_message_line(run, msg::kCalculatingFit);
    est.item_residual_correlations_computed = est.person_residual_correlations_computed = false;
    est.person_displacement_shown_as_zero = est.item_displacement_shown_as_zero = false;
    est.person_largest_displacement = est.item_largest_displacement = 0.0f;

    // Residual records: one per person, NI 16-bit values at record position (n - 1) x 2 NI.
    int residual_fd = -1;
    const std::string zuu = work_file_path(run, "ZUU");
    if (settings.prcomp != 'N' && settings.residual_file) {
        if (open_unit(run, kResidualUnit, zuu, OpenMode::Write) != 0)
            stop_with_file_error(run, std::string(msg::kResidualFileFailure) + "-1", zuu, 'O');
        residual_fd = fileno(run.units.open[kResidualUnit].file);
    }

    // Mean person and item measures, and each group's expected score between them.
    double bw = 0.0, bs = 0.0, dw = 0.0, ds = 0.0;
    for (int p = 1; p <= np; ++p)
        if (base_status(a.person_status[p]) > 0 && person_weight(a, p) > 0.0f)
            bs += static_cast<double>(a.person_measure[p]) * person_weight(a, p), bw += person_weight(a, p);
    for (int i = 1; i <= ni; ++i)
        if (a.item_status[i] > 0 && item_weight(a, i) > 0.0f)
            ds += static_cast<double>(a.item_measure[i]) * item_weight(a, i), dw += item_weight(a, i);
    const float centre_difference = static_cast<float>(bs / std::max(bw, 1.0) - ds / std::max(dw, 1.0));
    std::vector<float> group_expected(static_cast<std::size_t>(a.groups) + 1, 0.0f);
    std::vector<float> scratch(static_cast<std::size_t>(a.top_value) + 2);
    for (int g = 1; g <= a.groups; ++g) {
        const CategoryModel cm = group_model_view(a, g);
        group_expected[g] = compute_category_probabilities(cm, centre_difference, scratch.data());
        // A chain's residuals are of its own scoring (a passed step of the failure chain counts
        // 1): its expected score is the centre of the same scoring.
        if (uses_step_chain(cm)) group_expected[g] = chain_expected_score(cm, scratch.data());
    }

    for (int i = 1; i <= ni; ++i)
        if (a.item_status[i] > -4) a.item_count[i] = 0.0f;

    FitSums sums;
    std::int32_t failed_record = 0;
    int failed_errno = 0;
    {
        FitPersonPass pass(run, settings, residual_fd, group_expected);
        failed_record = pass.run(observer, sums, failed_errno);
    }
    // The write's own error names the cause (a full disk most often), and the file its path.
    int status = failed_record != 0 ? status_from_errno(failed_errno == 0 ? EIO : failed_errno) : 0;
    if (residual_fd >= 0) {
        const int closed = close_unit(run, kResidualUnit);
        if (closed != 0 && failed_record == 0) {
            failed_record = np;
            status = closed;
        }
    }
    if (failed_record != 0) {
        run.rs.io_status = status;
        stop_with_file_error(run, std::string(msg::kResidualFileFailure) + std::to_string(failed_record),
                             msg::kResidualFileName, 'W', zuu);
    }
    finish_fit_statistics(run, settings, sums, observer);
    count_entries_outside_their_scale(run, observer);
}

}  // namespace korvelan
