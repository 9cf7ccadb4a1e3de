/*
 * Finds the measure at which a target raw score is the expected score over the other side's active
 * entries: for a person against the items, or for one item against the persons. score_item_list or
 * score_person_list first gathers those entries into kinds, merging entries whose logit, weight
 * and group number are bit-identical and multiplying the weight by their number, so one list
 * serves every score of a table. Each search runs bracket_search, which asks side_expectation for
 * the expected score and variance at each trial measure. side_expectation sums fixed blocks of
 * kinds, on the worker pool or on the calling thread as pace_blocks chooses, and always adds the
 * block sums in block order. score_grid_measures sets the order of a table's searches, each row
 * starting from its neighbour's result.
 */
#include "engine/estimation/score_search.h"

#include <algorithm>
#include <array>
#include <bit>
#include <chrono>
#include <map>
#include <tuple>
#include <cmath>

#include "engine/estimation/estimation_common.h"

namespace korvelan {

namespace {

// Floor for both the gap and the ratio in log_odds, so a score of 0 or of the maximum still gives
// a finite log-odds.
constexpr double kEps = 9.35762297e-14;  // exp(-30)
// Smallest information used for the standard error: with own_factor 1 and uscale 1 the S.E. is
// never above 1 / sqrt(0.001), about 31.6.
constexpr double kInformationFloor = 0.001;
// Highest category expect() handles; a larger top is cut to it so the probabilities fit its fixed
// array of 255.
constexpr int kLargestTop = 254;

// The expected score and its variance at one measure difference.
struct Expectation {
    double score = 0.0, variance = 0.0;
};

// Under every model the expected score is the mean of the category probabilities and the
// variance their spread about it: the chains too are scored by the categories they reach, so
// the expected score rises with the measure and every score has one measure.
Expectation expect(const CategoryModel& g, float difference) {
    std::array<float, kLargestTop + 1> p;
    // A copy of the group with its top clamped to kLargestTop, so the probabilities never run past
    // p.
    const CategoryModel group{std::min(g.top, kLargestTop), g.model, g.steps, g.status};
    Expectation e;
    // A negative top has no categories: score and variance both stay 0.
    if (group.top < 0) return e;
    std::fill_n(p.begin(), group.top + 1, 0.0f);
    e.score = compute_category_probabilities(group, difference, p.data());
    // Sum of k² p_k, where k = 0 adds nothing; the squared mean is then taken off, e.g. p = (0.25,
    // 0.5, 0.25): score 1, sum 1.5, variance 1.5 - 1 = 0.5.
    for (int k = 1; k <= group.top; ++k) e.variance += static_cast<double>(k) * k * p[k];
    e.variance -= e.score * e.score;
    return e;
}

template <typename T>
T array_value_span(std::span<const T> v, int n) {
    // A negative or out-of-range index gives T{} (0 for numbers) instead of reading outside the
    // span.
    return n >= 0 && static_cast<std::size_t>(n) < v.size() ? v[static_cast<std::size_t>(n)] : T{};
}

double log_odds(double s, double maximum) {
    // log(s / (maximum - s)) with the gap and the ratio floored at kEps; e.g. s = 15 of maximum 20
    // gives log 3, about 1.10.
    return std::log(std::max(s / std::max(maximum - s, kEps), kEps));
}

float side_weight(const ScoreSearchSide& side, int n) {
    // With no weights every entry counts 1; with weights, an index beyond them gives 0, which
    // makes the entry inactive.
    return side.weights.empty() ? 1.0f : array_value_span(side.weights, n);
}

bool active(const ScoreSearchSide& side, int n) {
    return n < static_cast<int>(side.status.size()) && base_status(side.status[n]) > 0 &&
           side_weight(side, n) > 0.0f;
}

float to_logit(float value, const ScoreSearchScale& s, float factor) {
    // A zero uscale, or a zero product with the factor, counts as 1 so the division is always
    // defined; e.g. umean 50, uscale 10, factor 1: 60 becomes 1 logit.
    const float scale = (s.uscale == 0.0f ? 1.0f : s.uscale) * factor;
    return (value - s.umean) / (scale == 0.0f ? 1.0f : scale);
}

struct BracketPoint {
    double score = -1.0;  // -1: not set
    float measure = 0.0f;
};

// The bracketing search shared by both sides. `rising` tells whether the expected score rises
// with the searched measure (persons) or falls (items); `interpolate` chooses log-odds
// interpolation inside the bracket (items) over halving it (persons).
template <typename ExpectedAt>
ScoreMeasure bracket_search(float start, double score, double maximum, const ScoreSearchScale& s,
                            bool rising, double tolerance_factor, ExpectedAt expected_at) {
    // Scores 0 and maximum are reached only at infinite measures, so the target is kept
    // extreme_fraction inside both ends: with maximum 20 and fraction 0.3, 0 is searched at 0.3
    // and 20 at 19.7.
    const double t = std::min(std::max(score, static_cast<double>(s.extreme_fraction)),
                              maximum - s.extreme_fraction);
    // Used only by the log-odds interpolation of item searches.
    const double lt = log_odds(t, maximum);
    const float up = rising ? 1.0f : -1.0f;  // the measure change that raises the score
    // The walk runs in logits of this side; b returns to user units after the loop.
    float b = to_logit(start, s, s.own_factor);
    BracketPoint lo, hi;  // lower and higher expected score
    ScoreMeasure r;
    double information = 0.0;
    for (;;) {
        const Expectation e = expected_at(b);
        // A non-finite expectation ends the search with converged still false.
        if (!std::isfinite(e.score) || !std::isfinite(e.variance)) break;
        const double es = std::min(e.score, maximum);
        // The variance of the latest point evaluated; after the loop it gives the information and
        // the S.E.
        information = e.variance;
        ++r.iterations;
        const BracketPoint current{es, b};
        float next = b;
        // The first point seeds lo, and the walk steps one logit toward the target, e.g. +1 in a
        // person search whose score is below it.
        if (lo.score < 0.0) {
            lo = current;
            next = b + (es < t ? up : -up);
        } else {
            // A point whose score ties with a bracket point on the same side of the target
            // lies further along the walk (the score has saturated there): it takes that
            // point's place, so that the walk goes on instead of stepping back.
            if (hi.score < 0.0) {
                hi = current;
                // Orders the first two points by score; on a tie at or above the target the newer
                // point becomes lo, so the next step goes on past it.
                if (hi.score < lo.score || (hi.score == lo.score && es >= t)) std::swap(lo, hi);
            } else if (es < t) {
                // Below the target: a point at or above hi's score (hi then also below it) moves
                // the pair up, old hi becoming lo; the next branch mirrors this above the target.
                if (es >= hi.score) lo = hi, hi = current;
                else if (es > lo.score || t < lo.score) lo = current;
            } else {
                if (es <= lo.score) hi = lo, lo = current;
                else if (es < hi.score || t > hi.score) hi = current;
            }
            // Both points above the target: step one logit beyond lo the way that lowers the
            // score; both below: one logit beyond hi. Only a real bracket is narrowed.
            if (lo.score > t) next = lo.measure - up;
            else if (hi.score < t) next = hi.measure + up;
            else if (!rising && hi.score > lo.score)
                next = static_cast<float>(lo.measure + (lt - log_odds(lo.score, maximum)) *
                                                           (hi.measure - lo.measure) /
                                                           (log_odds(hi.score, maximum) -
                                                            log_odds(lo.score, maximum)));
            else
                next = (lo.measure + hi.measure) / 2.0f;  // also when the bracket scores are equal
        }
        // A non-finite step ends the search unconverged, b keeping the last point evaluated.
        if (!std::isfinite(next)) break;
        const float change = next - b;
        b = next;
        // Converged on a zero step, or when step and residual are both within their limits times
        // the side's factor: with the defaults, persons (0.01) need 0.00005 logits and 0.001 score
        // points, items (0.1) 0.0005 and 0.01.
        if (change == 0.0f ||
            (std::fabs(change) <= s.logit_change_limit * tolerance_factor &&
             std::fabs(es - t) <= s.residual_limit * tolerance_factor)) {
            r.converged = true;
            break;
        }
        // The cap counts evaluations: kScoreSearchIterationCap, 100, unless the scale sets
        // another.
        if (r.iterations >= s.iteration_cap) break;
    }
    const float scale = s.uscale == 0.0f ? 1.0f : s.uscale;
    // S.E. = |own_factor × uscale| / sqrt(information): information 4, own_factor 1, uscale 10
    // give 5.
    r.standard_error = static_cast<float>(std::fabs(s.own_factor * scale) /
                                          std::sqrt(std::max(std::fabs(information), kInformationFloor)));
    r.information = static_cast<float>(information);
    if (s.paired) r.standard_error *= 1.4142f, r.information *= 0.5f;
    // Back to user units: own_factor 1, uscale 10, umean 50 turn a logit of 1 into 60.
    r.measure = b * s.own_factor * scale + s.umean;
    return r;
}

}  // namespace

ScoreSearchScale score_search_scale(const Run& run, bool persons) {
    const ControlVariables& cv = run.cv;
    const EstimationResults& est = run.arrays.estimation;
    ScoreSearchScale s;
    s.umean = cv.umean;
    s.uscale = cv.uscale;
    // The own and other factors swap between the person search (persons = true) and the item
    // search.
    s.own_factor = persons ? est.person_bias_factor : est.item_bias_factor;
    s.other_factor = persons ? est.item_bias_factor : est.person_bias_factor;
    // Only 'Y' pairs; any other flag leaves S.E. and information as found.
    s.paired = cv.pai_flag == 'Y';
    s.extreme_fraction = cv.extreme_correction;
    s.logit_change_limit = cv.logit_change_limit;
    s.residual_limit = cv.residual_limit;
    return s;
}

namespace {

// Gathers the entries into kinds (see ScoreEntryList): add() one entry after another, then
// finish().
struct KindGathering {
    using Key = std::tuple<std::uint32_t, std::uint64_t, std::int32_t>;
    ScoreEntryList list;
    // Number of entries of each kind, applied to its weight in finish().
    std::vector<double> counts;
    // Key to the kind's index in list.kinds.
    std::map<Key, std::size_t> kinds;

    void add(float logit, double weight, std::int32_t group_number, const CategoryModel& group) {
        // The key holds the exact bits of logit and weight, so only identical values merge: 0.0f
        // and -0.0f stay separate kinds.
        const Key key{std::bit_cast<std::uint32_t>(logit), std::bit_cast<std::uint64_t>(weight),
                      group_number};
        // A repeated key keeps its first index; a new key takes the next index, so kinds stay in
        // order of first entry.
        const auto [at, added] = kinds.try_emplace(key, list.kinds.size());
        if (added) {
            list.kinds.push_back({logit, weight, group});
            counts.push_back(0.0);
        }
        counts[at->second] += 1.0;
    }
    ScoreEntryList finish(int threads) {
        // Three entries of weight 0.5 become one kind of weight 1.5.
        for (std::size_t j = 0; j < list.kinds.size(); ++j) list.kinds[j].weight *= counts[j];
        const std::size_t n = list.kinds.size();
        // ceil(n / 2048) blocks, at least 1 even with no kinds: 5000 kinds give 3 blocks.
        list.blocks = std::max(static_cast<int>((n + kScoreEntryBlock - 1) / kScoreEntryBlock), 1);
        list.block_sums.assign(static_cast<std::size_t>(list.blocks) * 2, 0.0);
        if (list.blocks > 1) list.pool = std::make_unique<WorkerPool>(threads, list.blocks);
        // The gathering is spent: the list moves out of it.
        return std::move(list);
    }
};

}  // namespace

ScoreEntryList score_item_list(const ScoreSearchItems& items, const ScoreSearchScale& scale,
                               int threads) {
    const ScoreSearchSide& side = items.side;
    KindGathering gather;
    for (int i = 1; i <= side.count; ++i) {
        if (!active(side, i)) continue;
        const int g = array_value_span(items.item_group, i);
        // Groups outside 1..groups.count are skipped; group g sits at index g - 1, and its number
        // enters the key so items of distinct groups never merge.
        if (g < 1 || g > items.groups.count) continue;
        gather.add(to_logit(array_value_span(side.measures, i), scale, scale.other_factor),
                   side_weight(side, i), g,
                   group_view(items.groups, g - 1, items.steps, items.category_status));
    }
    return gather.finish(threads);
}

ScoreEntryList score_person_list(const ScoreSearchSide& persons, const CategoryModel& group,
                                 const ScoreSearchScale& scale, int threads) {
    KindGathering gather;
    // Tells block_expectation to take each person's logit less the searched item measure.
    gather.list.persons = true;
    for (int n = 1; n <= persons.count; ++n) {
        if (!active(persons, n)) continue;
        // Every person takes group number 0 and the one given group.
        gather.add(to_logit(array_value_span(persons.measures, n), scale, scale.other_factor),
                   side_weight(persons, n), 0, group);
    }
    return gather.finish(threads);
}

namespace {

// The expected score and variance of block k of the kinds at the searched measure m (logits).
Expectation block_expectation(const ScoreEntryList& list, int k, float m) {
    // Block k covers kinds k × 2048 up to the next multiple or the end; the last block may be
    // short.
    const std::size_t first = static_cast<std::size_t>(k) * kScoreEntryBlock;
    const std::size_t last = std::min(first + kScoreEntryBlock, list.kinds.size());
    double score = 0.0, variance = 0.0;
    for (std::size_t j = first; j < last; ++j) {
        const ScoreEntry& kind = list.kinds[j];
        // x is always the person's measure less the item's, whichever side is searched.
        const float x = list.persons ? kind.logit - m : m - kind.logit;
        if (kind.group.top == 1) {
            // A dichotomous item: what expect() gives, without its general category loop.
            const double p = static_cast<float>(dichotomous_success_probability(kind.group.steps[1], x));
            score += kind.weight * p, variance += kind.weight * (p - p * p);
            continue;
        }
        const Expectation e = expect(kind.group, x);
        score += kind.weight * e.score, variance += kind.weight * e.variance;
    }
    return {score, variance};
}

// A trial every kPaceWindow sums: its first kPaceTrial sums on the workers, the next kPaceTrial
// on the calling thread alone.
constexpr int kPaceWindow = 256;
constexpr int kPaceTrial = 2;

// Runs the sums of the blocks on the workers or on the calling thread, as the pace says, and
// times them during a trial.
template <class Task>
void pace_blocks(ScoreEntryList& list, Task& task) {
    ScoreSumPace& pace = list.pace;
    // step cycles 0..255; steps 0 and 1 run on the workers and 2 and 3 on this thread, as the
    // trial.
    const int step = pace.count++ % kPaceWindow;
    const bool trial = step < 2 * kPaceTrial;
    const bool on_workers = trial ? step < kPaceTrial : pace.on_workers;
    const auto begin = std::chrono::steady_clock::now();
    if (on_workers) {
        list.pool->run(list.blocks, task);
    } else {
        for (int k = 0; k < list.blocks; ++k) task(k);
    }
    if (!trial) return;
    const double seconds = std::chrono::duration<double>(std::chrono::steady_clock::now() - begin).count();
    // The first trial sum resets both clocks.
    if (step == 0) pace.worker_seconds = pace.own_seconds = 0.0;
    (on_workers ? pace.worker_seconds : pace.own_seconds) += seconds;
    // After the fourth trial sum the workers are kept when no slower; ties go to them.
    if (step == 2 * kPaceTrial - 1) pace.on_workers = pace.worker_seconds <= pace.own_seconds;
}

Expectation side_expectation(ScoreEntryList& list, float m) {
    // A single block, or no pool, is summed directly on this thread.
    if (list.blocks <= 1 || !list.pool) return block_expectation(list, 0, m);
    // Each block writes only its own two slots, so tasks never share a slot.
    auto task = [&](int k) {
        const Expectation e = block_expectation(list, k, m);
        list.block_sums[static_cast<std::size_t>(k) * 2] = e.score;
        list.block_sums[static_cast<std::size_t>(k) * 2 + 1] = e.variance;
    };
    pace_blocks(list, task);
    Expectation sum;
    // Adding in block order gives the same sum on the workers or here, for any thread count.
    for (int k = 0; k < list.blocks; ++k) {
        sum.score += list.block_sums[static_cast<std::size_t>(k) * 2];
        sum.variance += list.block_sums[static_cast<std::size_t>(k) * 2 + 1];
    }
    return sum;
}

}  // namespace

ScoreMeasure find_person_measure_for_score(float start, float score, float maximum,
                                           ScoreEntryList& items, const ScoreSearchScale& scale) {
    // Persons: the score rises with the measure, the bracket is halved, tolerance factor 0.01.
    return bracket_search(start, score, maximum, scale, true, 0.01,
                          [&](float b) { return side_expectation(items, b); });
}

ScoreMeasure find_person_measure_for_score(float start, float score, float maximum,
                                           const ScoreSearchItems& items,
                                           const ScoreSearchScale& scale) {
    // Gathered with one thread for this score alone; the list and any pool go with the return.
    ScoreEntryList list = score_item_list(items, scale, 1);
    return find_person_measure_for_score(start, score, maximum, list, scale);
}

ScoreMeasure find_item_measure_for_score(float start, float score, float maximum,
                                         ScoreEntryList& persons, const ScoreSearchScale& scale) {
    // Items: the score falls as the item measure rises, with log-odds interpolation and tolerance
    // factor 0.1.
    return bracket_search(start, score, maximum, scale, false, 0.1,
                          [&](float d) { return side_expectation(persons, d); });
}

ScoreMeasure find_item_measure_for_score(float start, float score, float maximum,
                                         const ScoreSearchSide& persons, const CategoryModel& group,
                                         const ScoreSearchScale& scale) {
    ScoreEntryList list = score_person_list(persons, group, scale, 1);
    return find_item_measure_for_score(start, score, maximum, list, scale);
}

ScoreSearchItems score_search_items(const Run& run) {
    const AnalysisArrays& a = run.arrays;
    ScoreSearchItems s;
    s.side = {a.item_status, a.item_measure, a.item_weights, a.items};
    s.item_group = a.item_group;
    // The groups, steps and category status point into the run's arrays, so the run must outlive
    // the result.
    s.groups = rating_scale_groups(a);
    s.steps = a.step_calibration.data();
    s.category_status = a.category_status.data();
    return s;
}

ScoreSearchSide score_search_persons(const Run& run) {
    const AnalysisArrays& a = run.arrays;
    return {a.person_status, a.person_measure, a.person_weights, a.persons};
}

std::vector<ScoreMeasure> score_grid_measures(int range, const ScoreMeasure& lowest,
                                              const ScoreMeasure& highest, float start,
                                              const std::function<ScoreMeasure(int k, float start)>& search) {
    // range + 1 rows; a negative range leaves one default row.
    std::vector<ScoreMeasure> rows(static_cast<std::size_t>(std::max(range, 0)) + 1);
    // range 10 gives 4 per column: rows 0-3, 4-7 and 8-10, each column begun from start.
    const int per_column = range / 3 + 1;
    for (int c = 0; c < 3; ++c) {
        float from = start;
        for (int row = 0; row < per_column; ++row) {
            const int k = row + c * per_column;
            if (k > range) break;
            ScoreMeasure& m = rows[static_cast<std::size_t>(k)];
            // Rows 0 and range take the given results; row 5, say, searches from row 4's measure,
            // row 4 from start.
            m = k == 0 ? lowest : k == range ? highest : search(k, from);
            from = m.measure;
        }
    }
    return rows;
}

}  // namespace korvelan
