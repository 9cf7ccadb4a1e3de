/*
 * Runs one PROX person pass in a single pool run: column tasks walk all persons for a block of
 * items or a set of groups, while chunk tasks walk each person's items, settle the person's status
 * and write a new measure and work record. The column walks read copies of the measures and
 * statuses taken at the start, so they see the iteration's starting values while the person chunks
 * overwrite a.person_measure and a.person_status. After the pool the column results are stored
 * into the shared sums in column order, the aside items are summed, and the chunk results are
 * merged. When an iteration has no weights, one group of the rating-scale formulas and no
 * point-biserial, a plain path reads responses through 256-entry tables and counts in integers.
 */
#include "engine/estimation/prox_persons.h"

#include <algorithm>
#include <cmath>

#include "engine/estimation/aside_measures.h"
#include "engine/estimation/fit_formulas.h"
#include "engine/estimation/weighted_sums.h"

namespace korvelan {

namespace {

// Item blocks of at least this many items, and at most this many blocks or sets of groups.
constexpr int kItemsPerBlock = 8;
// Example: 50 items give 50 / 8 = 6 blocks; 300 items give 37, clamped to 16.
constexpr int kMostColumnTasks = 16;
// A group of at most this many steps has a walk for each category sum.
constexpr int kMostSplitTop = 4;

}  // namespace

// The person vectors hold persons + 1 entries so that they index from 1 like the arrays. top_code_
// and bottom_code_ swap when settings.uscale is not positive. The pool gets the configured threads
// only when the persons are split into more than one chunk.
ProxPersonPass::ProxPersonPass(Run& run, const EstimationSettings& settings, ProxSums& sums)
    : run_(run),
      a_(run.arrays),
      z_(sums),
      data_(run),
      x_(settings.extreme_score_adjustment),
      top_code_(settings.uscale <= 0.0f ? -1 : 0),
      bottom_code_(settings.uscale <= 0.0f ? 0 : -1),
      plan_(plan_person_chunks(a_.persons, 1)),
      column_sums_(1, 1),
      results_(plan_.chunks),
      measure_(static_cast<std::size_t>(a_.persons) + 1),
      anchored_estimate_(static_cast<std::size_t>(a_.persons) + 1),
      status_(static_cast<std::size_t>(a_.persons) + 1),
      pool_(plan_.chunks > 1 ? settings.threads : 1) {
    plan_columns();
}

// Item blocks for the item sums; the groups spread over as many sets, each walked by one task,
// for the category sums.
void ProxPersonPass::plan_columns() {
    const int ni = a_.items;
    // Each task's local sums sit in their own block of column_sums_, so the blocks and sets can
    // run in parallel without sharing a sum.
    const int blocks = std::clamp(ni / kItemsPerBlock, 1, kMostColumnTasks);
    const int sets = std::clamp(a_.groups, 1, kMostColumnTasks);
    columns_.assign(static_cast<std::size_t>(sets + blocks), ColumnTask{});
    for (int k = 0; k < sets; ++k) columns_[static_cast<std::size_t>(k)].sums = ColumnSums::kCategories;
    for (int i = ni; i >= 1; --i) {
        // Group 1 goes to set 0. With 20 groups and 16 sets, groups 1 and 17 share set 0, so each
        // group's items are all in one set.
        const int set = (a_.item_group[i] - 1 + sets) % sets;
        columns_[static_cast<std::size_t>(set)].items.push_back(i);
        // Items are spread over the blocks in proportion to their number. With 50 items and 6
        // blocks, item 1 goes to block 0 and item 50 to 49 * 6 / 50 = 5. The product is formed in
        // long long so that it cannot overflow int.
        const int block = static_cast<int>(static_cast<long long>(i - 1) * blocks / ni);
        columns_[static_cast<std::size_t>(sets + block)].items.push_back(i);
    }
    // One group with a short scale and no weights: a walk for each category sum, so that no
    // walk takes much longer than the others.
    const int top = a_.groups == 1 ? a_.group_top_category[1] : 0;
    // This applies only with one group, so there is one set, and columns_.front() holds every
    // item.
    if (top >= 1 && top <= kMostSplitTop && a_.person_weights.empty() && a_.item_weights.empty()) {
        split_categories_ = top + 1;
        const ColumnTask all = columns_.front();
        columns_.erase(columns_.begin());
        // Each insert goes at the front, so the walks come out in the order (0, kCategories), (0,
        // kCategorySquares), (1, kCategories), ... before the item blocks. Example: top 2 gives 6
        // category walks.
        for (int k = top; k >= 0; --k)
            for (ColumnSums sums : {ColumnSums::kCategorySquares, ColumnSums::kCategories}) {
                ColumnTask walk = all;
                walk.sums = sums, walk.category = k;
                columns_.insert(columns_.begin(), walk);
            }
    }
    // Each block must hold either 3 sums per slot, indexed by absolute slot, or the item sums
    // followed by a count for each category value up to top_value.
    std::size_t most = 3 * (static_cast<std::size_t>(a_.slots) + 1);
    for (const ColumnTask& t : columns_)
        most = std::max(most, t.items.size() * kItemSums + static_cast<std::size_t>(a_.top_value) + 2);
    column_sums_ = ChunkBlocks<double>(static_cast<int>(columns_.size()), most);
}

ProxPersonResult ProxPersonPass::run(const ProxIteration& it, EstimationObserver& observer) {
    AnalysisArrays& a = a_;
    const int np = a.persons;
    for (int p = 1; p <= np; ++p) {
        // These copies are what the column walks read. The person chunks of the same pool run
        // rewrite a.person_measure and a.person_status, so reading the arrays directly would
        // depend on the order of the tasks.
        measure_[static_cast<std::size_t>(p)] = a.person_measure[p];
        status_[static_cast<std::size_t>(p)] = static_cast<std::int8_t>(base_status(a.person_status[p]));
    }
    plan_plain(it);
    ends_left_out_ = scale_ends_left_out(a);
    if (ends_left_out_) prepare_aside_measures(a);
    const int columns = static_cast<int>(columns_.size());
    auto task = [&](int k) {
        // Task indices below columns are column walks; the rest are person chunks, numbered from
        // 0.
        if (k >= columns) return persons(k - columns, it);
        const ColumnTask& column = columns_[static_cast<std::size_t>(k)];
        double* local = column_sums_[k];
        if (column.sums != ColumnSums::kItems) return category_sums(column, local);
        if (!plain_) return item_sums(column, local, it);
        // Only the first iteration reads through the nearest kept category, and only when the
        // scale leaves out categories at an end.
        if (it.first_iteration && ends_left_out_) plain_item_sums<true>(column, local, it);
        else plain_item_sums<false>(column, local, it);
    };
    const int tasks = columns + plan_.chunks;
    // The progress report stops short of the end here, because the aside item sums still follow
    // the pool run; the final report is made after them.
    auto progress = [&](int done) {
        if (done < tasks) observer.progress(static_cast<int>(static_cast<long long>(np) * done / tasks), np);
    };
    pool_.run(tasks, task, progress);
    // The results are stored one column at a time after every task has finished, so each run
    // stores them in the same order whatever the threads did.
    for (int k = 0; k < columns; ++k) {
        const ColumnTask& column = columns_[static_cast<std::size_t>(k)];
        if (column.sums == ColumnSums::kItems) store_item_sums(column, column_sums_[k], it);
        else store_category_sums(column, column_sums_[k]);
    }
    // A split iteration: the category counts of the item walks, whole numbers in any order.
    if (split_top_ > 0) {
        // Each item walk counted its categories in the slots that follow its item sums. Adding
        // those counts over the walks gives each category's count for the one group.
        const int first = a.group_first_slot[1];
        for (int c = 0; c <= split_top_; ++c) z_.slot_count[first + c] = 0.0;
        for (int k = 0; k < columns; ++k) {
            const ColumnTask& column = columns_[static_cast<std::size_t>(k)];
            if (column.sums != ColumnSums::kItems) continue;
            const double* counted = column_sums_[k] + column.items.size() * kItemSums;
            for (int c = 0; c <= split_top_; ++c) z_.slot_count[first + c] += counted[c];
        }
    }
    // This runs after the pool and reads the same start-of-iteration copies of the measures and
    // statuses.
    aside_item_sums(it);
    observer.progress(np, np);

    // Chunks in order; the anchored persons' differences in person order.
    ProxPersonResult result;
    bool anchored = false;
    // The largest change keeps its sign. Among equal sizes, the earliest chunk's change is kept.
    for (const ChunkResult& r : results_) {
        if (std::fabs(r.largest_change) > std::fabs(result.largest_change))
            result.largest_change = r.largest_change;
        result.changed |= r.changed;
        anchored |= r.anchored;
    }
    // Non-anchored persons hold NaN here, so only anchored estimates add to the shift. The shift
    // compares each estimate with the measure at the start of the iteration, and the sum is taken
    // in person order whatever the chunking.
    for (int p = 1; p <= np && anchored; ++p) {
        const float estimate = anchored_estimate_[static_cast<std::size_t>(p)];
        if (std::isnan(estimate)) continue;
        result.anchor_shift += (static_cast<double>(estimate) - measure_[static_cast<std::size_t>(p)]) *
                               person_weight(a, p);
        result.anchor_weight += person_weight(a, p);
    }
    return result;
}

void ProxPersonPass::store_category_sums(const ColumnTask& task, const double* local) {
    const AnalysisArrays& a = a_;
    if (split_top_ > 0) {
        if (task.category > split_top_) return;
        const int slot = a.group_first_slot[1] + task.category;
        if (task.sums == ColumnSums::kCategorySquares) z_.slot_squares[slot] = local[0];
        else z_.slot_sum[slot] = local[0];
        return;
    }
    // Only the one full walk of a set made these sums. It writes only the slots of the groups of
    // its own items, so sets never overwrite each other's slots. A group with several items is
    // written again with the same values.
    if (task.sums != ColumnSums::kCategories || task.category > 0) return;
    for (std::int32_t i : task.items) {
        const int g = a.item_group[i];
        const int first = a.group_first_slot[g], n = group_slot_count(a, g);
        for (int slot = first; slot < first + n; ++slot) {
            z_.slot_count[slot] = local[3 * slot];
            z_.slot_sum[slot] = local[3 * slot + 1];
            z_.slot_squares[slot] = local[3 * slot + 2];
        }
    }
}

void ProxPersonPass::plan_plain(const ProxIteration& it) {
    const AnalysisArrays& a = a_;
    // Items of status below -1 do not decide the group. Every other item must share one group, and
    // at least one such item must exist.
    plain_ = !it.point_biserial && a.person_weights.empty() && a.item_weights.empty();
    int group = 0;
    for (int i = 1; i <= a.items && plain_; ++i) {
        if (a.item_status[i] < -1) continue;
        plain_ = group == 0 || a.item_group[i] == group;
        group = a.item_group[i];
    }
    plain_ = plain_ && group > 0 && !uses_step_chain(group_model_view(a, group));
    split_top_ = 0;
    if (!plain_) return;
    plain_top_ = a.group_top_category[group];
    // An iteration is split only when the pass planned split walks and the group's current top
    // category is below their number. A top that dropped below the planned one leaves the higher
    // walks writing 0 and storing nothing.
    if (plain_top_ >= 1 && plain_top_ < split_categories_) split_top_ = plain_top_;
    // Both tables are indexed by the raw response byte. Every negative code collapses to -1, so r
    // < 0 is the only test the plain walks need.
    for (int v = 0; v < 256; ++v) {
        plain_recoded_[static_cast<std::size_t>(v)] = static_cast<std::int16_t>(
            std::max(-1, recoded_category(a, group, static_cast<std::uint8_t>(v))));
        plain_nearest_[static_cast<std::size_t>(v)] = static_cast<std::int16_t>(std::max(
            -1,
            recoded_category(a, group, static_cast<std::uint8_t>(v), CategoryReach::kNearestKept)));
    }
}

bool ProxPersonPass::person_sums(int p, int s, const ProxIteration& it, CategoryReach reach,
                                 PersonSums& ps) const {
    if (!plain_) return general_person_sums(p, s, it, reach, ps);
    return reach == CategoryReach::kNearestKept ? plain_person_sums<true>(p, s, it, ps)
                                                : plain_person_sums<false>(p, s, it, ps);
}

// A person's own sums over the items, in descending item order. The reading is the person's:
// an item of weight 0 adds nothing to his sums.
bool ProxPersonPass::general_person_sums(int p, int s, const ProxIteration& it, CategoryReach reach,
                                         PersonSums& ps) const {
    const AnalysisArrays& a = a_;
    const ProxSums& z = z_;
    const std::uint8_t* scores = data_.scores(p);
    const float wp = person_weight(a, p);
    bool reached = false;
    // An item that the status rule does not count adds nothing. A counted response read below 0
    // only marks the person incomplete.
    for (int i = a.items; i >= 1; --i) {
        const int t = a.item_status[i];
        if (!prox_counts(t, s)) continue;
        const int g = a.item_group[i];
        int r = recoded_category(a, g, scores[i - 1]);
        // The nearest reading is tried only for responses the kept reading drops. reached reports
        // whether any of them found a category.
        if (r < 0 && reach == CategoryReach::kNearestKept) {
            r = recoded_category(a, g, scores[i - 1], reach);
            reached |= r >= 0;
        }
        if (r < 0) {
            ps.complete = false;
            continue;
        }
        const float wi = item_weight(a, i);
        const int top = a.group_top_category[g];
        // The shown counts include counted items of any status. The estimation sums below take
        // only items with status above 0.
        if (it.first_iteration) ps.shown_count += wi, ps.shown_score += static_cast<double>(r) * wi;
        const double d = a.item_measure[i];
        if (t > 0) {
            ps.sum += d * wi, ps.squares += d * d * wi;
            ps.score += static_cast<double>(r) * wi, ps.n += wi, ps.maximum += static_cast<double>(top) * wi;
        }
        if (!it.first_phase && t > 0) {
            const ModelScore ms = model_score(group_model_view(a, g), r);
            ps.est_score += ms.score * wi, ps.est_maximum += ms.maximum * wi;
        }
        if (it.point_biserial) {
            if (!it.closing) {
                ps.pb_count += wi, ps.pb_score += r * wi;
            } else {
                // At closing each response is paired with the item's mean score without this
                // person. Example: item count 10 and score 15, with r = 2 and wp = 1, give (15 -
                // 2) / 9. wp < ic keeps that divisor positive.
                const double ic = z.pb_item_count[i];
                if (wi > 0.0f && wp < ic)
                    ps.pb_pairs.add(r, (z.pb_item_score[i] - r * wp) / (ic - wp), wi);
            }
        }
    }
    return reached;
}

// The same for a plain iteration: every weight 1 (each product with a weight is the value
// itself), one group of the rating-scale formulas, no point-biserial. The counts and scores are
// sums of whole numbers, exact in any order: they are counted in integers.
template <bool kNearest>
bool ProxPersonPass::plain_person_sums(int p, int s, const ProxIteration& it,
                                       PersonSums& ps) const {
    const AnalysisArrays& a = a_;
    const std::uint8_t* scores = data_.scores(p);
    const std::int8_t* status = a.item_status.data();
    const float* measure = a.item_measure.data();
    const std::int16_t* recoded = kNearest ? plain_nearest_.data() : plain_recoded_.data();
    double sum = 0.0, squares = 0.0;
    std::int64_t n = 0, score = 0, shown = 0, shown_score = 0;
    // complete starts from the caller's value, which persons() sets from it.mark_allowed.
    bool complete = ps.complete, reached = false;
    for (int i = a.items; i >= 1; --i) {
        const int t = status[i];
        if (!prox_counts(t, s)) continue;
        const int r = recoded[scores[i - 1]];
        if (r < 0) {
            complete = false;
            continue;
        }
        // This is reached only for responses read at 0 or above, so it is true when the nearest
        // kept category recovered a response that the kept table drops.
        if constexpr (kNearest) reached |= plain_recoded_[scores[i - 1]] < 0;
        ++shown, shown_score += r;
        if (t > 0) {
            const double d = measure[i];
            sum += d, squares += d * d;
            ++n, score += r;
        }
    }
    // Unlike the general walk, which adds to ps, these sums replace its fields.
    ps.complete = complete;
    ps.sum = sum, ps.squares = squares;
    ps.n = static_cast<double>(n), ps.score = static_cast<double>(score);
    ps.maximum = static_cast<double>(n) * plain_top_;
    if (it.first_iteration) ps.shown_count = static_cast<double>(shown), ps.shown_score = static_cast<double>(shown_score);
    // Under the rating-scale formulas the score for estimation is the score itself.
    if (!it.first_phase) ps.est_score = ps.score, ps.est_maximum = ps.maximum;
    return reached;
}

ProxPersonPass::PersonOutcome ProxPersonPass::settle_person(int s, const PersonSums& ps,
                                                            const ProxIteration& it) const {
    PersonOutcome o;
    // Under an unchanged status, an iteration that closes with no estimation maximum leaves the
    // person inestimable.
    int st = status_by_score(s, ps.n > 0.0, ps.score, ps.maximum, top_code_, bottom_code_);
    if (st == s && it.closing && ps.est_maximum == 0.0) st = inestimable(st);
    o.status = st;
    // The score for estimation is kept off the extremes once it is formed (the work record
    // holds it that way for UCON).
    o.est_score = ps.est_score;
    // Example: with x_ = 0.3 and estimation maximum 10, a score of 10 becomes 9.7 and a score of 0
    // becomes 0.3.
    if (!it.first_phase && ps.est_maximum > 0.0)
        o.est_score = std::clamp(o.est_score, static_cast<double>(x_), ps.est_maximum - x_);
    // Statuses below -1 and persons with no counted measured item keep their measure.
    if (st >= -1 && ps.n > 0.0) {
        o.estimated = true;
        o.estimate = normal_approximation(ps.sum, ps.squares, ps.n, ps.score, ps.maximum);
    }
    return o;
}

void ProxPersonPass::measure_aside(int p, int s, const PersonSums& ps, const ProxIteration& it) {
    AsideMeasures& m = a_.estimation.aside;
    const auto n = static_cast<std::size_t>(p);
    const PersonOutcome o = settle_person(s, ps, it);
    m.person_status[n] = static_cast<std::int8_t>(o.status);
    // Statuses of 2 and above keep the measure they had.
    if (o.estimated && o.status < 2) m.person_measure[n] = o.estimate;
    m.person_score[n] = static_cast<float>(o.est_score);
    m.person_maximum[n] = static_cast<float>(ps.est_maximum);
    if (it.point_biserial && it.closing) ps.pb_pairs.correlation(m.person_point_biserial[n]);
    // For a followed person, the first iteration's shown counts come from the nearest reading;
    // persons() skips its kept-reading counts for such persons.
    if (it.first_iteration) {
        a_.person_shown_count[p] = static_cast<float>(ps.shown_count);
        a_.person_shown_score[p] = static_cast<float>(ps.shown_score);
    }
}

// A chunk of persons: each person's own sums, classification by score, new measure and work
// record.
void ProxPersonPass::persons(int c, const ProxIteration& it) {
    AnalysisArrays& a = a_;
    ProxSums& z = z_;
    const int np = a.persons;
    ChunkResult& result = results_[static_cast<std::size_t>(c)];
    result = ChunkResult{};
    for (int p = plan_.first(c), last = plan_.last(c, np); p <= last; ++p) {
        // The entry is reset to NaN so that only persons found anchored in this iteration add to
        // the anchor shift.
        anchored_estimate_[static_cast<std::size_t>(p)] = std::nanf("");
        std::int8_t& status = a.person_status[p];
        // This takes off the completeness mark that the previous iteration added at the end of
        // this loop.
        if (status > 8) status = static_cast<std::int8_t>(status - status::kProxCompleteMark);
        const int s = status;
        float* record = data_.record(p);
        const float b = a.person_measure[p];
        // A person whose responses may be read at a category the scale left out at an end is
        // read both ways: the kept categories' reading steers the iterations, the nearest kept
        // one measures him aside (aside_measures.h). Until such a response turns up the two
        // readings are one.
        PersonSums ps;
        ps.complete = it.mark_allowed;
        bool read = false;
        const bool followed = aside_person(a, p);
        // A person already followed is always read the nearest way, under the aside status; others
        // only while a scale end is left out and person_reaches_nearest holds.
        if (followed || (ends_left_out_ && person_reaches_nearest(s, person_weight(a, p)))) {
            const int own =
                followed ? a.estimation.aside.person_status[static_cast<std::size_t>(p)] : s;
            if (own > -2) {
                PersonSums nearest;
                nearest.complete = it.mark_allowed;
                // When no response needed the nearest category, the two readings gave the same
                // sums, so the nearest sums serve as the kept ones without a second walk.
                if (person_sums(p, own, it, CategoryReach::kNearestKept, nearest) || followed) {
                    if (!followed) follow_person(a.estimation.aside, p, s, b, record);
                    measure_aside(p, own, nearest, it);
                } else {
                    ps = nearest, read = true;
                }
            }
        }
        // A person below -2 is not estimated: the record is zeroed and the status keeps no mark.
        if (s <= -2) {
            std::fill(record, record + kPersonRecordFields, 0.0f);
            continue;
        }
        if (!read) person_sums(p, s, it, CategoryReach::kKeptOnly, ps);
        const double n = ps.n, score = ps.score, maximum = ps.maximum, est_maximum = ps.est_maximum;
        const bool complete = ps.complete;
        // aside_person is asked again here, so a person followed just above also keeps the shown
        // counts of the nearest reading.
        if (it.first_iteration && !aside_person(a, p)) {
            a.person_shown_count[p] = static_cast<float>(ps.shown_count);
            a.person_shown_score[p] = static_cast<float>(ps.shown_score);
        }
        if (it.point_biserial && !it.closing) {
            z.pb_person_count[p] = ps.pb_count;
            z.pb_person_score[p] = ps.pb_score;
        }
        if (it.point_biserial && it.closing) ps.pb_pairs.correlation(z.pb_person[p]);

        const PersonOutcome o = settle_person(s, ps, it);
        const int st = o.status;
        if (st != s) result.changed = true;
        status = static_cast<std::int8_t>(st);
        if (o.estimated) {
            const float estimate = o.estimate;
            // Only persons of status 1 decide the largest change; a person of status 0 or -1 still
            // gets the new measure.
            if (st < 2) {
                const float change = estimate - b;
                if (st == 1 && std::fabs(change) > std::fabs(result.largest_change))
                    result.largest_change = change;
                a.person_measure[p] = estimate;
            } else {
                // An anchored person's measure stays; the estimate goes only into the anchor shift
                // that run() forms.
                anchored_estimate_[static_cast<std::size_t>(p)] = estimate;
                result.anchored = true;
            }
        }
        // The mark lets the next iteration know this person's reading was complete; it is taken
        // off again at the start of that iteration.
        if (complete) status = static_cast<std::int8_t>(status + status::kProxCompleteMark);
        // The record fields in order: count, score, maximum, estimation maximum, clamped
        // estimation score, point-biserial (0 when not computed), and a zero.
        const float values[kPersonRecordFields] = {static_cast<float>(n),
                                                   static_cast<float>(score),
                                                   static_cast<float>(maximum),
                                                   static_cast<float>(est_maximum),
                                                   static_cast<float>(o.est_score),
                                                   it.point_biserial ? z.pb_person[p] : 0.0f,
                                                   0.0f};
        std::copy(values, values + kPersonRecordFields, record);
    }
}

}  // namespace korvelan
