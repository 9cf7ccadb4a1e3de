// PROX: each iteration makes one pass over the persons with the measures of the previous
// iteration (persons, then items, then steps), so the order of the passes does not matter.
#include "engine/estimation/prox.h"

#include <algorithm>
#include <cmath>
#include <new>
#include <optional>
#include <string>
#include <vector>

#include "engine/estimation/aside_measures.h"
#include "engine/estimation/category_use.h"
#include "engine/estimation/estimation_common.h"
#include "engine/estimation/fit_formulas.h"
#include "engine/estimation/person_data.h"
#include "engine/estimation/prox_persons.h"
#include "engine/estimation/weighted_sums.h"
#include "engine/run/message_texts.h"
#include "engine/run/messages.h"
#include "engine/run/worker_pool.h"

namespace korvelan {

// Writes value into the spare slot list[count], then swaps it toward the front while its neighbour
// is out of order (smaller for descending, larger for ascending), so the list stays sorted. The
// count then grows by one but never past (items + 1) / 2 or 5, so once the list is full a new
// value pushes the worst kept value into the spare slot, where the next call overwrites it.
// Example: items = 3 caps the list at 2; inserting 1, 4, 2 descending keeps {4, 2}. The list needs
// room for cap + 1 values.
void insert_extreme_value(int& count, float value, float* list, bool descending, int items) {
    int at = count;
    list[at] = value;
    while (at > 0 && (descending ? list[at - 1] < value : list[at - 1] > value)) {
        list[at] = list[at - 1];
        list[at - 1] = value;
        --at;
    }
    count = std::min({count + 1, (items + 1) / 2, 5});
}

// Mean of highest[j] - lowest[j] over the first k pairs. Example: highest {3, 2}, lowest {-1, -2},
// k = 2, active = 10 gives ((3 + 1) + (2 + 2)) / 2 = 4. It returns 0 when the lists are empty or
// when k reaches the number of active entries.
float extreme_range(const float* highest, const float* lowest, int k, int active) {
    if (k <= 0 || k >= active) return 0.0f;
    double sum = 0.0;
    for (int j = 0; j < k; ++j) sum += static_cast<double>(highest[j]) - lowest[j];
    return static_cast<float>(sum / k);
}

namespace {

// Both lists get every value, so high_count and low_count always grow alike and range() can use
// high_count for both. Six slots are the cap of 5 plus the spare slot that insert_extreme_value
// writes into.
struct ExtremeLists {
    float highest[6] = {}, lowest[6] = {};
    int high_count = 0, low_count = 0, active = 0;
    void add(float v, int items) {
        insert_extreme_value(high_count, v, highest, true, items);
        insert_extreme_value(low_count, v, lowest, false, items);
        ++active;
    }
    float range() const { return extreme_range(highest, lowest, high_count, active); }
};

// Every array is sized n + 1 for 1-based indices. On std::bad_alloc it shows the memory message
// and returns false, and the caller then runs without point biserials.
bool allocate_point_biserial(Run& run, ProxSums& z, int ni, int np) {
    try {
        for (auto* v : {&z.pb_item_count, &z.pb_item_score, &z.pb_item_next_count,
                        &z.pb_item_next_score})
            v->assign(static_cast<std::size_t>(ni) + 1, 0.0);
        z.pb_person_count.assign(static_cast<std::size_t>(np) + 1, 0.0);
        z.pb_person_score.assign(static_cast<std::size_t>(np) + 1, 0.0);
        z.pb_item_pairs.assign(static_cast<std::size_t>(ni) + 1, WeightedPairSums{});
        z.pb_person.assign(static_cast<std::size_t>(np) + 1, 0.0f);
        return true;
    } catch (const std::bad_alloc&) {
        // The figure in the message is 8 bytes for each item and each person.
        const long long bytes = 8LL * (static_cast<long long>(ni) + np);
        show_message_line(run, std::string(trim(int_to_text_left(bytes))) + msg::kPointBiserialMemory);
        return false;
    }
}

// An item's sums of one iteration as its classification and estimate read them.
struct ItemReading {
    // The caller passes counts that are only reset in the first phase, so these stay the first
    // phase's totals in later phases.
    double count = 0.0, raw = 0.0, maximum = 0.0;  // of the first phase
    double model_score = 0.0, model_maximum = 0.0;
    double sum = 0.0, squares = 0.0;  // measures of its respondents
};

// What an item's classification and normal approximation make of its reading.
struct ItemOutcome {
    int status = 0;
    // When the status did not change here, later phases also check the attainable maximum, and the
    // closing pass reads the point biserial.
    bool scored_alike = false;  // the classification by score left the status as it was
    // True only when the status is -1 or higher and the count is positive.
    bool estimated = false;
    float estimate = 0.0f;
};

// Classification by score (from the second phase on also by the maximum for estimation, whose
// score is kept off the extremes) and the estimate from the respondents' measures.
ItemOutcome settle_item(int t, ItemReading& r, bool first_phase, float x, int top_code,
                        int bottom_code) {
    ItemOutcome o;
    // The second argument tells whether the item has any possible score at all.
    int st = status_by_score(t, r.maximum > 0.0, r.raw, r.maximum, bottom_code, top_code);
    o.scored_alike = st == t;
    // In later phases, an item with no attainable model score becomes inestimable. Otherwise its
    // score is clamped to [x, maximum - x]. Example: x = 0.3, model_maximum = 5 and model_score =
    // 5 gives 4.7.
    if (o.scored_alike && !first_phase) {
        if (r.model_maximum == 0.0)
            st = inestimable(st);
        else
            r.model_score = std::clamp(r.model_score, static_cast<double>(x), r.model_maximum - x);
    }
    o.status = st;
    // A status below -1, or a count that is not positive (NaN included), leaves the item without
    // an estimate.
    if (st < -1 || !(r.count > 0.0)) return o;
    o.estimated = true;
    // The estimate uses the respondents' measure sum and squares, the count, and the failures
    // (maximum - raw) out of maximum.
    o.estimate = normal_approximation(r.sum, r.squares, r.count, r.maximum - r.raw, r.maximum);
    return o;
}

// The items of weight 0 measured aside from the calibration, from the sums of the person pass.
void measure_aside_items(AnalysisArrays& a, const std::vector<AsideItemSums>& items,
                         bool first_phase, float x, int top_code, int bottom_code) {
    AsideMeasures& m = a.estimation.aside;
    for (const AsideItemSums& z : items) {
        const auto i = static_cast<std::size_t>(z.item);
        // Items with a status below -1 are passed over, as in the main item loop.
        if (m.item_status[i] < -1) continue;
        // The raw totals are stored only in the first phase; later phases read them back,
        // mirroring z.count, z.raw and z.maximum.
        if (first_phase) {
            m.item_count[i] = static_cast<float>(z.count);
            m.item_raw[i] = static_cast<float>(z.raw);
            m.item_possible[i] = static_cast<float>(z.maximum);
        }
        ItemReading r{m.item_count[i], m.item_raw[i], m.item_possible[i], z.model_score,
                      z.model_maximum, z.sum, z.squares};
        const ItemOutcome o =
            settle_item(m.item_status[i], r, first_phase, x, top_code, bottom_code);
        m.item_status[i] = static_cast<std::int8_t>(o.status);
        // The stored score is the one settle_item may have clamped.
        m.item_score[i] = static_cast<float>(r.model_score);
        m.item_attainable[i] = static_cast<float>(r.model_maximum);
        // Anchored items (status 2 or more) keep their measure.
        if (o.estimated && o.status < 2) m.item_measure[i] = o.estimate;
    }
}

}  // namespace

CategoryUse category_values_in_use(Run& run) {
    AnalysisArrays& a = run.arrays;
    // Entry 0 is unused; groups run from 1. The max guards a negative group count.
    CategoryUse use(static_cast<std::size_t>(std::max(a.groups, 0)) + 1);
    for (int g = 1; g <= a.groups; ++g) {
        const auto slots = static_cast<std::size_t>(group_slot_count(a, g));
        use[static_cast<std::size_t>(g)].assign(slots, 0);
    }
    const CountedEntries counted = entries_the_estimation_counts(run);
    for (int g = 1; g <= a.groups; ++g) {
        std::vector<char>& used = use[static_cast<std::size_t>(g)];
        for (std::size_t k = 0; k < used.size(); ++k) {
            const auto s = static_cast<std::size_t>(a.group_first_slot[g]) + k;
            // Each slot is marked kCountedUse when the estimation counts responses in it,
            // kResponseUse when responses exist but none count, and 0 otherwise.
            used[k] = counted.counted_in_slot[s] > 0     ? kCountedUse
                      : counted.responded_in_slot[s] != 0 ? kResponseUse
                                                          : 0;
        }
    }
    return use;
}

std::vector<int> lowest_values_in_use(const AnalysisArrays& a, const CategoryUse& use) {
    // A group with no used slot, and entry 0, get a.slots + 1. Otherwise the value is the position
    // of the first used slot within the group. Example: {0, 0, 1, …} gives 2.
    std::vector<int> lowest(use.size(), a.slots + 1);
    for (std::size_t g = 1; g < use.size(); ++g) {
        const auto first =
            std::find_if(use[g].begin(), use[g].end(), [](char u) { return u != 0; });
        if (first != use[g].end()) lowest[g] = static_cast<int>(first - use[g].begin());
    }
    return lowest;
}

PhaseOutcome estimate_prox(Run& run, const EstimationSettings& settings,
                           EstimationObserver& observer) {
    AnalysisArrays& a = run.arrays;
    EstimationResults& est = a.estimation;
    prepare_estimation_arrays(a);
    const int np = a.persons, ni = a.items, ng = a.groups;
    const float x = settings.extreme_score_adjustment;
    const bool flipped = settings.uscale <= 0.0f;  // extreme codes swap with a reversed scale
    const int top_code = flipped ? -1 : 0, bottom_code = flipped ? 0 : -1;

    est.iteration_counter = 0;
    // The numbering knows which categories the responses use: anchors on the others are left
    // out (the report names them before the PROX box), then the first numbering starts each
    // group at the lowest value in use. A later run (after trimming) asks again: a category
    // whose counted responses were all dropped is one no response uses, and its anchor goes too.
    std::vector<int> lowest;
    // Only the first numbering clears the unused step anchors and computes the lowest values.
    // Later runs hand an empty list to renumber_categories_at_start.
    const bool first_numbering = !est.categories_recounted;
    if (first_numbering) est.unused_step_anchors.clear();
    const CategoryUse use = category_values_in_use(run);
    note_answered_values(a, use);
    release_unused_step_anchors(a, use, settings.keep_unobserved_steps == 'Y');
    if (first_numbering) lowest = lowest_values_in_use(a, use);
    observer.phase_started(EstimationPhase::Prox);
    renumber_categories_at_start(a, lowest);
    std::fill(a.person_shown_score.begin(), a.person_shown_score.end(), 0.0f);
    std::fill(a.person_shown_count.begin(), a.person_shown_count.end(), 0.0f);

    ProxSums z;
    // The +1 makes room for 1-based item and slot indices.
    const std::size_t items1 = static_cast<std::size_t>(ni) + 1;
    const std::size_t slots1 = static_cast<std::size_t>(a.slots) + 1;
    for (auto* v : {&z.respondent_sum, &z.respondent_squares, &z.count, &z.raw, &z.maximum,
                    &z.model_score, &z.model_maximum, &z.shown_score, &z.shown_count})
        v->assign(items1, 0.0);
    for (auto* v : {&z.slot_count, &z.slot_sum, &z.slot_squares}) v->assign(slots1, 0.0);
    // Allocation is attempted only when point biserials are requested, and a failed allocation
    // turns them off for the whole phase.
    bool point_biserial = settings.point_biserial == 'Y' && allocate_point_biserial(run, z, ni, np);
    std::vector<int> active_items_in_group(static_cast<std::size_t>(ng) + 1, 0);
    ProxPersonPass persons_pass(run, settings, z);

    // closing is true for exactly one iteration: the first one after a first-phase iteration with
    // no change.
    bool first_phase = true, closing = false;
    float previous_person_range = 0.0f, previous_item_range = 0.0f;
    PhaseOutcome outcome;
    ProxRow row;
    // The first row counts the categories numbered at the start, not the slots the coding laid out.
    row.persons = np, row.items = ni, row.categories = 0;
    // Each group adds its top category + 1.
    for (int g = 1; g <= ng; ++g) row.categories += a.group_top_category[g] + 1;

    for (;;) {
        const int iteration = ++est.iteration_counter;
        const bool first_iteration = iteration == 1;
        bool changed = false;
        float largest_change = 0.0f, step_change = 0.0f;

        // The completeness mark needs rating-scale items only and ordinary estimation.
        bool mark_allowed = settings.target != 'Y';
        // The mark is dropped if any item of status -1 or higher belongs to a group whose model is
        // not 'R'.
        for (int i = 1; i <= ni && mark_allowed; ++i)
            if (a.item_status[i] >= -1 && a.group_model[a.item_group[i]] != 'R') mark_allowed = false;

        // Count, raw and maximum are refilled only in the first phase, so later phases classify by
        // those totals.
        if (first_phase)
            for (auto* v : {&z.count, &z.raw, &z.maximum}) std::fill(v->begin(), v->end(), 0.0);
        for (auto* v : {&z.respondent_sum, &z.respondent_squares, &z.model_score, &z.model_maximum})
            std::fill(v->begin(), v->end(), 0.0);
        for (auto* v : {&z.slot_count, &z.slot_sum, &z.slot_squares})
            std::fill(v->begin(), v->end(), 0.0);
        if (point_biserial && !closing) {
            std::fill(z.pb_item_next_count.begin(), z.pb_item_next_count.end(), 0.0);
            std::fill(z.pb_item_next_score.begin(), z.pb_item_next_score.end(), 0.0);
        }
        if (point_biserial && closing)
            std::fill(z.pb_item_pairs.begin(), z.pb_item_pairs.end(), WeightedPairSums{});
        set_group_weights(a);
        observer.iteration_starting(EstimationPhase::Prox);

        // Persons.
        ProxIteration it;
        it.first_iteration = first_iteration, it.first_phase = first_phase, it.closing = closing;
        it.point_biserial = point_biserial, it.mark_allowed = mark_allowed;
        const ProxPersonResult persons_result = persons_pass.run(it, observer);
        changed |= persons_result.changed;
        largest_change = persons_result.largest_change;
        const double anchor_shift = persons_result.anchor_shift, anchor_weight = persons_result.anchor_weight;
        // Anchored persons pull the free persons by the weighted mean shift the pass reports.
        // Example: shift 1.5 over weight 3 subtracts 0.5 from every person with |base status|
        // below 2, and from the aside persons.
        if (anchor_weight > 0.0) {
            const float shift = static_cast<float>(anchor_shift / anchor_weight);
            for (int p = 1; p <= np; ++p)
                if (std::abs(base_status(a.person_status[p])) < 2) a.person_measure[p] -= shift;
            shift_aside_persons(a, shift);
        }
        if (point_biserial && !closing) {
            z.pb_item_count.swap(z.pb_item_next_count);
            z.pb_item_score.swap(z.pb_item_next_score);
        }

        // Items.
        double item_shift = 0.0, item_shift_weight = 0.0;
        for (int i = ni; i >= 1; --i) {
            const int t = a.item_status[i];
            if (t < -1) continue;
            ItemReading reading{z.count[i], z.raw[i], z.maximum[i], z.model_score[i],
                                z.model_maximum[i], z.respondent_sum[i], z.respondent_squares[i]};
            const ItemOutcome o = settle_item(t, reading, first_phase, x, top_code, bottom_code);
            const int st = o.status;
            z.model_score[i] = reading.model_score;
            // Also counts as a change the later-phase case of an item with no attainable maximum,
            // which settle_item made inestimable.
            if (st != t || (o.scored_alike && !first_phase && z.model_maximum[i] == 0.0))
                changed = true;
            // Only in the closing pass, and only for items the score classification left as they
            // were. When correlation() fails, the previous value stays.
            if (o.scored_alike && closing && point_biserial) {
                float r;
                if (z.pb_item_pairs[i].correlation(r)) a.item_point_biserial[i] = r;
            }
            a.item_status[i] = static_cast<std::int8_t>(st);
            a.item_estimation_score[i] = static_cast<float>(z.model_score[i]);
            a.item_max_attainable_score[i] = static_cast<float>(z.model_maximum[i]);
            if (!o.estimated) continue;
            const float estimate = o.estimate;
            const float old = a.item_measure[i];
            // Items below status 2 take the estimate, and only status 1 items compete for the
            // largest change, by absolute size but keeping the sign. Anchored items keep their
            // measure; instead, their weighted difference (estimate - old) builds a shift for the
            // others. Example: an anchored item with estimate 1.2, old 1.0 and weight 1 alone
            // gives a shift of 0.2.
            if (st < 2) {
                const float change = old - estimate;
                if (st == 1 && std::fabs(change) > std::fabs(largest_change)) largest_change = change;
                a.item_measure[i] = estimate;
            } else {
                item_shift += (static_cast<double>(estimate) - old) * item_weight(a, i);
                item_shift_weight += item_weight(a, i);
            }
        }
        // Aside items are settled after the calibrated items, from the sums the same person pass
        // gathered.
        measure_aside_items(a, persons_pass.aside_items(), first_phase, x, top_code, bottom_code);
        for (int i = 1; i <= ni; ++i) {
            a.item_raw_score[i] = static_cast<float>(z.raw[i]);
            a.item_count[i] = static_cast<float>(z.count[i]);
            a.item_max_possible_score[i] = static_cast<float>(z.maximum[i]);
            // The shown scores and counts come from the first iteration only.
            if (first_iteration) {
                a.item_shown_score[i] = static_cast<float>(z.shown_score[i]);
                a.item_shown_count[i] = static_cast<float>(z.shown_count[i]);
            }
        }

        // Origin: the measured items (or persons) are centred unless anchors fix the frame.
        bool anchors = false;
        // Any anchored person (base status 2 or more) or anchored item fixes the frame.
        for (int p = 1; p <= np && !anchors; ++p) anchors = base_status(a.person_status[p]) >= 2;
        for (int i = 1; i <= ni && !anchors; ++i) anchors = a.item_status[i] >= 2;
        const bool free_origin = settings.anchor_units == 'N' || !anchors;
        // With a free origin on items, the anchor-derived shift is discarded and replaced by the
        // weighted mean of the status 1 item measures.
        if (settings.origin_on_items == 'Y' && free_origin) {
            item_shift = item_shift_weight = 0.0;
            for (int i = 1; i <= ni; ++i)
                if (a.item_status[i] == 1) {
                    item_shift += static_cast<double>(a.item_measure[i]) * item_weight(a, i);
                    item_shift_weight += item_weight(a, i);
                }
        }
        // The shift moves every item with |status| below 2, and the aside items.
        if (item_shift_weight != 0.0) {
            const float shift = static_cast<float>(item_shift / item_shift_weight);
            for (int i = 1; i <= ni; ++i)
                if (std::abs(a.item_status[i]) < 2) a.item_measure[i] -= shift;
            shift_aside_items(a, shift);
        }
        // With a free origin on persons, the weighted mean of the status 1 persons is subtracted
        // from every person with |base status| below 2.
        if (settings.origin_on_items == 'N' && free_origin) {
            double sum = 0.0, weight = 0.0;
            for (int p = 1; p <= np; ++p)
                if (base_status(a.person_status[p]) == 1) {
                    sum += static_cast<double>(a.person_measure[p]) * person_weight(a, p);
                    weight += person_weight(a, p);
                }
            if (weight != 0.0) {
                const float mean = static_cast<float>(sum / weight);
                for (int p = 1; p <= np; ++p)
                    if (std::abs(base_status(a.person_status[p])) < 2) a.person_measure[p] -= mean;
                shift_aside_persons(a, mean);
            }
        }

        // Both lists take their cap from the item count ni.
        ExtremeLists persons, items;
        for (int p = 1; p <= np; ++p)
            if (base_status(a.person_status[p]) > 0) persons.add(a.person_measure[p], ni);
        std::fill(active_items_in_group.begin(), active_items_in_group.end(), 0);
        for (int i = 1; i <= ni; ++i)
            if (a.item_status[i] > 0) {
                items.add(a.item_measure[i], ni);
                ++active_items_in_group[a.item_group[i]];
            }

        // Steps, from the observed counts and differences of this pass.
        for (int c = 1; c <= a.slots; ++c) {
            a.category_observed_count[c] = static_cast<float>(z.slot_count[c]);
            a.step_weighted_difference_sum[c] = static_cast<float>(z.slot_sum[c]);
            a.step_weighted_difference_square_sum[c] = static_cast<float>(z.slot_squares[c]);
        }
        // Returns the number of active categories. It may set changed and fills step_change.
        const int categories =
            estimate_prox_steps(a, settings, active_items_in_group, changed, step_change);
        // The flag is only ever set here, never cleared.
        if (changed) est.reestimate_flag = 1;

        const float person_range = persons.range(), item_range = items.range();
        row.iteration = iteration;
        row.person_range = person_range, row.item_range = item_range;
        row.measure_change = largest_change, row.step_change = step_change;
        observer.prox_row(row);
        // These are set after the row is shown, so each row reports the counts of the iteration
        // before it. The first row shows the counts set before the loop.
        row.persons = persons.active, row.items = items.active, row.categories = categories;
        est.active_persons = persons.active, est.active_items = items.active;
        est.active_categories = categories;
        // No person or no item left with a positive status is fatal.
        if (persons.active == 0 || items.active == 0) fatal_message(run, msg::kNoNonExtremeEntries);

        // Stop rule: never in the first phase; then on request, at the iteration limit, or when
        // neither extreme range grew by more than half a logit. Without a limit a batch run
        // stops when the ranges settle; otherwise it waits for "Finish iterating".
        const bool finish = observer.finish_iterating_requested();
        std::optional<PhaseEnd> end;
        if (!first_phase) {
            // The negated comparisons make a NaN range count as settled. Example: a person range
            // going from 2.9 to 3.2 grew by 0.3, so it counts as settled.
            const bool settled = !(person_range - previous_person_range > 0.5f) &&
                                 !(item_range - previous_item_range > 0.5f);
            const bool limited = settings.prox_limit != 0;
            if (finish) end = PhaseEnd::Stopped;
            else if (settled && (limited || run.rs.batch)) end = PhaseEnd::Converged;
            else if (limited && iteration >= settings.prox_limit) end = PhaseEnd::LimitReached;
            // kIterationLimit ends the phase even without a PROX limit or a batch run.
            if (!end && iteration >= kIterationLimit) end = PhaseEnd::LimitReached;
        }
        previous_person_range = person_range;
        previous_item_range = item_range;
        // A first phase that changed nothing hands over to the closing pass; since end is never
        // set in the first phase, the closing pass always runs.
        closing = first_phase && !changed;
        if (closing) first_phase = false;
        if (end) {
            outcome.end = *end;
            outcome.iterations = iteration;
            break;
        }
    }
    // The counts reported are those of the last iteration.
    observer.prox_finished({est.active_persons, est.active_items, est.active_categories});
    return outcome;
}

}  // namespace korvelan
