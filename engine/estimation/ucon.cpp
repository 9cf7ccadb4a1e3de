/*
 * Runs the UCON phase. In each iteration a UconPersonPass moves every person and sums expected
 * scores per item and per category slot, and each item then moves by a damped secant step from
 * those sums. When the origin is free, persons or items are recentred, the step calibration is
 * updated, and one UconRow is reported. The next probe distance is the largest logit change of the
 * current iteration. set_bias_factors runs first and, in anchored runs, rescales the starting
 * measures; after the loop the proximity marks are removed from person statuses and the aside
 * measures are settled.
 */
#include "engine/estimation/ucon.h"

#include <algorithm>
#include <cmath>
#include <vector>

#include "engine/estimation/aside_measures.h"
#include "engine/estimation/category_model.h"
#include "engine/estimation/estimation_common.h"
#include "engine/estimation/ucon_persons.h"

namespace korvelan {

namespace {

constexpr double kEps = kSmallestPositiveValue;
constexpr float kDamping = kUconDamping;

// Keeps the signed change of largest magnitude; because the test is >=, an equal magnitude
// replaces the earlier one, so the later call wins.
void compete_change(float change, float& largest) {
    if (std::fabs(change) >= std::fabs(largest)) largest = change;
}

// The damped secant step of an item of status t from its expected scores at its measure (e) and
// one probe distance higher (e2) towards its score for estimation, and what is left of it.
struct ItemMove {
    float step = 0.0f;
    double residual = 0.0;
};
// The secant runs on floored log-odds of expected score against maximum: a1 at the measure, a2 one
// probe higher, a3 at the goal. The step is the damped share of the probe that would carry a1 to
// a3; if a1 and a2 coincide it falls back to the score difference e - goal. Example: a1 = 0, a2 =
// -1, a3 = -0.5, probe 2 gives (-0.5)(0.7)(2)/(-1) = 0.7 before bound_step.
ItemMove item_move(int t, double score, double maximum, double e, double e2, float probe, float x,
                   bool target, double h0) {
    // Status 0 takes the lowest target; every other status gets the ordinary one.
    const int extreme = t == -1 ? 1 : t == 0 ? -1 : 0;  // status -1: at its highest score
    const double goal = ucon_score_target(score, maximum, x, target, h0, extreme);
    const double a1 = floored_log_odds(e, maximum), a2 = floored_log_odds(e2, maximum);
    const double a3 = floored_log_odds(goal, maximum);
    const float step = std::fabs(a1 - a2) < kEps
                           ? static_cast<float>(e - goal)
                           : static_cast<float>((a3 - a1) * kDamping * probe / (a2 - a1));
    return ItemMove{bound_step(step), goal - e};
}

// The items of weight 0 measured aside from the calibration take their own steps.
void move_aside_items(AnalysisArrays& a, const std::vector<AsideItemExpected>& items, float probe,
                      float x, bool target, double h0) {
    AsideMeasures& m = a.estimation.aside;
    for (const AsideItemExpected& z : items) {
        const auto i = static_cast<std::size_t>(z.item);
        // Under information weighting the aside item's score and maximum come from this pass's
        // sums, as for calibrated items.
        if (target) {
            m.item_attainable[i] = static_cast<float>(z.maximum);
            m.item_score[i] = static_cast<float>(z.score);
        }
        const int t = m.item_status[i];
        // Items with status magnitude 2 or more keep their measures.
        if (std::abs(t) >= 2) continue;
        const ItemMove move = item_move(t, m.item_score[i], m.item_attainable[i], z.expected,
                                        z.probe, probe, x, target, h0);
        // Not centred here; shift_aside_items later applies the item mean.
        m.item_measure[i] += move.step;
    }
}

}  // namespace

// Both factors stay 1 unless stbias or paired is 'Y'. Paired sets both to 0.5; otherwise each is
// (N-1)m/((N-1)m+1), where N is the active count and m is the rounded mean top category of items
// with status above 0, at least 1. Example: 11 active persons with m = 2 give 20/21 ≈ 0.952. The
// starting measures, aside ones included, are divided by the factors only when some person or item
// has status 2 or more.
void set_bias_factors(AnalysisArrays& a, const EstimationSettings& settings) {
    EstimationResults& est = a.estimation;
    est.person_bias_factor = est.item_bias_factor = 1.0f;
    if (settings.stbias != 'Y' && settings.paired != 'Y') return;
    if (settings.paired == 'Y') {
        est.person_bias_factor = est.item_bias_factor = 0.5f;
    } else {
        double tops = 0.0;
        int active_items = 0;
        for (int i = 1; i <= a.items; ++i)
            if (a.item_status[i] > 0) tops += a.group_top_category[a.item_group[i]], ++active_items;
        const int mbar = std::max(active_items > 0 ? nint(tops / active_items) : 1, 1);
        const double persons = a.estimation.active_persons, items = a.estimation.active_items;
        if (persons > 1) est.person_bias_factor = static_cast<float>(((persons - 1) * mbar) / ((persons - 1) * mbar + 1));
        if (items > 1) est.item_bias_factor = static_cast<float>(((items - 1) * mbar) / ((items - 1) * mbar + 1));
    }
    bool anchors = false;
    for (int p = 1; p <= a.persons && !anchors; ++p) anchors = base_status(a.person_status[p]) >= 2;
    for (int i = 1; i <= a.items && !anchors; ++i) anchors = a.item_status[i] >= 2;
    if (!anchors) return;
    for (int p = 1; p <= a.persons; ++p) a.person_measure[p] /= est.person_bias_factor;
    for (int i = 1; i <= a.items; ++i)
        if (a.item_status[i] > -3) a.item_measure[i] /= est.item_bias_factor;
    divide_aside_measures(a, est.person_bias_factor, est.item_bias_factor);
}

PhaseOutcome run_ucon_iterations(Run& run, const EstimationSettings& settings,
                                 EstimationObserver& observer) {
    AnalysisArrays& a = run.arrays;
    EstimationResults& est = a.estimation;
    const int np = a.persons, ni = a.items;
    const bool target = settings.target == 'Y';
    const float x = settings.extreme_score_adjustment;
    const double h0 = static_cast<double>(x) * 0.25;

    // Must come before the first pass, because with anchors it rescales the measures that pass
    // starts from.
    set_bias_factors(a, settings);
    est.iteration_counter = 0;
    // The first probe is 2 logits; later ones follow the largest logit change.
    est.probe_distance = 2.0f;
    std::vector<float> previous_step(a.step_calibration);

    if (settings.ucon_limit >= 0) observer.phase_started(EstimationPhase::Ucon);

    bool anchors = false;
    for (int p = 1; p <= np && !anchors; ++p) anchors = base_status(a.person_status[p]) >= 2;
    for (int i = 1; i <= ni && !anchors; ++i) anchors = a.item_status[i] >= 2;
    // With anchors present and anchor_units not 'N', the anchors fix the origin and neither side
    // is centred.
    const bool free_origin = settings.anchor_units == 'N' || !anchors;
    const bool centre_persons = settings.origin_on_items == 'N' && free_origin;
    const bool centre_items = settings.origin_on_items == 'Y' && free_origin;

    // Everything the iterations use is allocated here, once.
    UconPersonPass persons(run, settings, centre_persons);
    UconPersonSums sums;
    std::vector<float> previous_person(static_cast<std::size_t>(np) + 1),
        previous_item(static_cast<std::size_t>(ni) + 1);

    PhaseOutcome outcome;
    for (;;) {
        // A negative ucon_limit runs no iteration, announces no phase start and returns outcome as
        // constructed.
        if (settings.ucon_limit < 0) break;
        const int iteration = ++est.iteration_counter;
        observer.iteration_starting(EstimationPhase::Ucon);
        LeastConverged least;
        const float probe = est.probe_distance;
        // The person pass records each measure before its move in previous_person. Its item sums
        // were taken at the measures the iteration began with, so items move from the same
        // starting point as persons.
        persons.run(probe, previous_person, observer, sums);
        least.person_residual = sums.person_residual, least.person = sums.person;
        const double centre_sum = sums.centre_sum, centre_weight = sums.centre_weight;
        const std::vector<double>&item_expected = sums.item_expected, &item_probe = sums.item_probe;
        const std::vector<double>&item_score = sums.item_score, &item_maximum = sums.item_maximum;

        // Persons: centring and the largest change (ties go to the later visit, walking down).
        const float person_mean = centre_weight != 0.0 ? static_cast<float>(centre_sum / centre_weight) : 0.0f;
        for (int n = np; n >= 1; --n) {
            if (std::abs(base_status(a.person_status[n])) >= 2) continue;
            a.person_measure[n] -= person_mean;
            compete_change(a.person_measure[n] - previous_person[n], least.logit_change);
        }
        shift_aside_persons(a, person_mean);

        // Items.
        double item_sum = 0.0, item_weight_sum = 0.0;
        // Walking down with a strict > keeps, among equal item residuals, the highest item number.
        for (int i = ni; i >= 1; --i) {
            const int t = a.item_status[i];
            if (target) {
                a.item_max_attainable_score[i] = static_cast<float>(item_maximum[i]);
                a.item_estimation_score[i] = static_cast<float>(item_score[i]);
            }
            if (std::abs(t) >= 2) continue;
            const ItemMove move =
                item_move(t, a.item_estimation_score[i], a.item_max_attainable_score[i],
                          item_expected[i], item_probe[i], probe, x, target, h0);
            previous_item[i] = a.item_measure[i];
            const double residual = move.residual;
            if (std::fabs(residual) > std::fabs(least.item_residual)) least.item_residual = residual, least.item = i;
            a.item_measure[i] += move.step;
            // Only status-1 items feed the weighted item mean, but every item with status
            // magnitude below 2 is shifted by it.
            if (t == 1 && centre_items) {
                item_sum += static_cast<double>(a.item_measure[i]) * item_weight(a, i);
                item_weight_sum += item_weight(a, i);
            }
        }
        // Aside items move after the calibrated ones but before the item mean is applied.
        move_aside_items(a, sums.aside_items, probe, x, target, h0);
        const float item_mean = item_weight_sum != 0.0 ? static_cast<float>(item_sum / item_weight_sum) : 0.0f;
        for (int i = ni; i >= 1; --i) {
            if (std::abs(a.item_status[i]) >= 2) continue;
            a.item_measure[i] -= item_mean;
            compete_change(a.item_measure[i] - previous_item[i], least.logit_change);
        }
        shift_aside_items(a, item_mean);

        // Also fills the step and category fields of least.
        update_ucon_steps(a, sums.slot_expected, sums.slot_observed, previous_step, least);
        for (int k = 1; k <= a.slots; ++k) {
            a.step_weighted_difference_sum[k] = static_cast<float>(sums.slot_expected[k]);
            a.step_weighted_difference_square_sum[k] = previous_step[k];
        }

        UconRow row;
        row.iteration = iteration;
        // The person is marked when the item residual is no larger, so ties go to the person.
        row.person_marked = std::fabs(least.item_residual) <= std::fabs(least.person_residual);
        const double residual = row.person_marked ? least.person_residual : least.item_residual;
        row.residual = static_cast<float>(residual);
        row.logit_change = least.logit_change;
        row.person = least.person, row.item = least.item;
        // With no step change the category residual is reported and tested as 0.
        if (least.step_change == 0.0f) least.category_residual = 0.0;
        row.category = least.category;
        row.category_residual = static_cast<float>(least.category_residual);
        row.step_change = least.step_change;
        // Example: a largest change of 0.003 gives a next probe of 0.01; -0.4 gives 0.4.
        est.probe_distance = std::max(std::fabs(least.logit_change), 0.01f);
        observer.ucon_row(row);

        const bool finish = observer.finish_iterating_requested();
        const double lc = settings.logit_change_limit, rc = settings.score_residual_limit;
        // Each side is done when either its change or its residual is under its limit; both sides
        // must be done.
        const bool steps_done = std::fabs(least.step_change) < lc || std::fabs(least.category_residual) < rc;
        const bool measures_done = std::fabs(least.logit_change) < lc || std::fabs(residual) < rc;
        outcome.iterations = iteration;
        // Convergence is checked before a stop request, and that before the limit. A ucon_limit of
        // 0 never equals an iteration number, so then only kIterationLimit bounds the loop.
        if (steps_done && measures_done) outcome.end = PhaseEnd::Converged;
        else if (finish) outcome.end = PhaseEnd::Stopped;
        else if (iteration == settings.ucon_limit || iteration > kIterationLimit)
            outcome.end = PhaseEnd::LimitReached;
        if (outcome.end != PhaseEnd::NotRun) break;
    }
    // Statuses above 8 carry kProxCompleteMark, which is removed once the phase ends.
    for (int n = 1; n <= np; ++n)
        if (a.person_status[n] > 8)
            a.person_status[n] = static_cast<std::int8_t>(a.person_status[n] - status::kProxCompleteMark);
    settle_aside_measures(run);
    observer.ucon_finished(outcome);
    return outcome;
}

}  // namespace korvelan
