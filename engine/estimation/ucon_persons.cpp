/*
 * Moves every person by a damped secant step in parallel chunks and, from the same readings, sums
 * per item the expected scores at the measure and one probe distance lower, and per slot the
 * expected category counts. When all swept items share one small rating scale without weights or
 * information weighting, run picks the templated plain_chunk; otherwise it uses general_chunk.
 * Each chunk writes only its own block of partial_ and its own Totals, and combine adds them in
 * chunk order. Persons who may read a category left out at a scale end go through reaching_person,
 * which also moves their aside measure. aside_item_sums then sums the weight-0 aside items at the
 * measures persons held before the pass.
 */
#include "engine/estimation/ucon_persons.h"

#include <algorithm>
#include <cmath>

#include "engine/estimation/aside_measures.h"

namespace korvelan {

namespace {
constexpr double kEps = kSmallestPositiveValue;
}  // namespace

// Layout sizes are items + 1 and slots + 1 because items and slots are numbered from 1.
// chain_probabilities_ gives each chunk two halves of top_value + 2 floats, one for the measure
// and one for the probe. The pool uses the thread setting only when the plan has more than one
// chunk, and rows_ holds one PersonRows per pool thread.
UconPersonPass::UconPersonPass(Run& run, const EstimationSettings& settings, bool centre_persons)
    : run_(run),
      a_(run.arrays),
      data_(run),
      target_(settings.target == 'Y'),
      centre_persons_(centre_persons),
      x_(settings.extreme_score_adjustment),
      h0_(static_cast<double>(settings.extreme_score_adjustment) * 0.25),
      layout_{static_cast<std::size_t>(a_.items) + 1, static_cast<std::size_t>(a_.slots) + 1},
      plan_(plan_person_chunks(a_.persons, layout_.stride())),
      partial_(plan_.chunks, layout_.stride()),
      totals_(plan_.chunks),
      chain_probabilities_(plan_.chunks, 2 * (static_cast<std::size_t>(a_.top_value) + 2)),
      pool_(plan_.chunks > 1 ? settings.threads : 1, plan_.chunks),
      rows_(pool_.size()),
      chain_values_(plan_.chunks, static_cast<std::size_t>(a_.top_value) + 2) {}

void UconPersonPass::run(float probe, std::vector<float>& previous, EstimationObserver& observer,
                         UconPersonSums& sums) {
    probe_ = probe;
    // Redetected on every pass from the current statuses and weights.
    plain_group_ = plain_group();
    plain_top_ = plain_group_ > 0 ? a_.group_top_category[plain_group_] : 0;
    // Maps every response byte to its recoded category, with any negative result stored as -1, so
    // plain_chunk rejects unusable responses with one lookup.
    for (int v = 0; v < 256 && plain_group_ > 0; ++v)
        plain_recoded_[static_cast<std::size_t>(v)] = static_cast<std::int16_t>(
            std::max(-1, recoded_category(a_, plain_group_, static_cast<std::uint8_t>(v))));
    ends_left_out_ = scale_ends_left_out(a_);
    if (ends_left_out_) prepare_aside_measures(a_);
    // True when ends are left out or some person is already measured aside.
    any_aside_ = ends_left_out_ || !a_.estimation.aside.person.empty();
    const int np = a_.persons;
    const RowItems items(a_, probe);
    auto task = [&](int c) { chunk(c, items, previous); };
    auto progress = [&](int done) {
        // Progress counts whole chunks done, capped at np; the final count is sent after the pool
        // returns.
        if (done < plan_.chunks) observer.progress(std::min(np, done * plan_.size), np);
    };
    pool_.run(plan_.chunks, task, progress);
    observer.progress(np, np);
    // Both calls must wait for every chunk. aside_item_sums reads previous, which only the chunks
    // fill.
    combine(sums);
    aside_item_sums(previous, sums);
}

// The group of every item a sweep visits when the sweep is plain (no weights, no information
// weighting) and those items all belong to one rating-scale group with 1 to kMostPlainTop steps;
// 0 otherwise.
int UconPersonPass::plain_group() const {
    const AnalysisArrays& a = a_;
    // The plain path adds terms unweighted, so any weights or information weighting rule it out.
    if (target_ || !a.person_weights.empty() || !a.item_weights.empty()) return 0;
    int group = 0;
    for (int i = 1; i <= a.items; ++i) {
        // Items of status -2 or lower are skipped, as every sweep skips them.
        if (a.item_status[i] <= -2) continue;
        const int g = a.item_group[i];
        if (group != 0 && g != group) return 0;
        group = g;
    }
    if (group == 0) return 0;
    const CategoryModel cm = group_model_view(a, group);
    // Tops of 1 to 4 match the plain_chunk instances in chunk; chain models need general_chunk.
    return cm.top >= 1 && cm.top <= kMostPlainTop && !uses_step_chain(cm) ? group : 0;
}

void UconPersonPass::chunk(int c, const RowItems& items, std::vector<float>& previous) {
    // plain_top_ is 0 when there is no plain group, which selects general_chunk.
    switch (plain_top_) {
        case 1: return plain_chunk<1>(c, items, previous);
        case 2: return plain_chunk<2>(c, items, previous);
        case 3: return plain_chunk<3>(c, items, previous);
        case 4: return plain_chunk<4>(c, items, previous);
        default: return general_chunk(c, items, previous);
    }
}

// The rows of the thread that runs chunk c, and the chunk's totals cleared.
PersonRows& UconPersonPass::start_chunk(int c, const RowItems& items) {
    totals_[c] = Totals{};
    // Rows belong to the thread, not the chunk, so a thread reuses one set across all its chunks;
    // start resets it for these items.
    PersonRows& rows = rows_[static_cast<std::size_t>(WorkerPool::thread_index())];
    rows.start(items);
    return rows;
}

// Person n as a chunk starts on it; false for a person the pass leaves out.
bool UconPersonPass::begin_person(int n, Person& person) const {
    person.s = base_status(a_.person_status[n]);
    if (person.s <= -2) return false;
    person.n = n;
    person.b = a_.person_measure[n];
    const float* record = data_.record(n);
    // Under information weighting score and maximum start at 0 and are built up from the
    // observations.
    person.maximum = target_ ? 0.0 : record[record_field::kModelMaximum];
    person.score = target_ ? 0.0 : record[record_field::kModelScore];
    person.wp = person_weight(a_, n);
    person.expected = person.probe = 0.0;
    return true;
}

// The person's damped secant step from its expected scores.
UconPersonPass::Move UconPersonPass::person_move(const Person& person) const {
    // Persons map status 0 to the highest target and -1 to the lowest, the reverse of items.
    const int s = person.s;
    const double goal = ucon_score_target(person.score, person.maximum, x_, target_, h0_,
                                          s == 0 ? 1 : s == -1 ? -1 : 0);
    const double maximum = person.maximum, e_sum = person.expected, e2_sum = person.probe;
    float step;
    // big_a - big_b equals maximum·(e_sum - e2_sum), so the secant needs the expected score and
    // its log-odds to fall over the probe, and big_b > 0; otherwise the step is the raw
    // difference. Example: a1 0.5, a2 -0.5, a3 1, probe 1 gives 0.7·1·0.5/1 = 0.35.
    const double big_a = (maximum - e2_sum) * e_sum, big_b = (maximum - e_sum) * e2_sum;
    const double a1 = floored_log_odds(e_sum, maximum), a2 = floored_log_odds(e2_sum, maximum);
    if (big_b > 0.0 && big_a - big_b > kEps && a1 - a2 > kEps) {
        const double a3 = floored_log_odds(goal, maximum);
        step = static_cast<float>(kUconDamping * probe_ * (a3 - a1) / (a1 - a2));
    } else {
        step = static_cast<float>(goal - e_sum);
    }
    return Move{bound_step(step), goal - e_sum};
}

// The person's move, and the chunk's totals.
void UconPersonPass::move_person(const Person& person, Totals& tot, std::vector<float>& previous) {
    const int s = person.s, n = person.n;
    const float b = person.b;
    const Move move = person_move(person);
    const float step = move.step;
    // Recorded for every person handed in, anchored ones included.
    previous[static_cast<std::size_t>(n)] = b;
    if (std::abs(s) < 2) {
        const double residual = move.residual;
        // Strict >: among equal residuals the first person in the chunk, in ascending order, is
        // kept.
        if (std::fabs(residual) > std::fabs(tot.residual)) tot.residual = residual, tot.person = n;
        const float moved = b + step;
        a_.person_measure[n] = moved;
        // Only status-1 persons enter the weighted centring sums.
        if (s == 1 && centre_persons_)
            tot.centre_sum += static_cast<double>(moved) * person.wp, tot.centre_weight += person.wp;
    }
}

UconPersonPass::Terms UconPersonPass::observation(int c, const CategoryModel& cm, int xr,
                                                  const double* row, std::int32_t at, float d) {
    Terms o;
    const bool chain = uses_step_chain(cm);
    // A row place gives the terms directly. Otherwise they are computed into chunk c's scratch,
    // with p in the first half and the probe's p2 in the second.
    if (at >= 0) {
        o.e = static_cast<float>(row[at + row_field::kExpected]);
        o.e2 = static_cast<float>(row[at + row_field::kShifted]);
        o.p = row + at + row_field::kProbabilities;
    } else {
        float* p = chain_probabilities_[c];
        float* p2 = p + static_cast<std::size_t>(a_.top_value) + 2;
        if (chain) {
            o.e = compute_success_failure_step_probabilities(cm, d, xr, p);
            o.e2 = compute_success_failure_step_probabilities(cm, d - probe_, xr, p2);
        } else {
            o.e2 = compute_category_probabilities(cm, d - probe_, p2);
            o.e = compute_category_probabilities(cm, d, p);
        }
        // Copied to doubles so that o.p has the same type as row values; only categories 0 to top
        // are copied.
        double* values = chain_values_[c];  // p as the row values are held
        std::copy(p, p + cm.top + 1, values);
        o.p = values;
    }
    // Without information weighting, v stays 1 and score and maximum stay 0.
    if (!target_) return o;
    const double* p = o.p;
    const int m = cm.top;
    // v is the variance of the category. Example: top 2 with p (0.25, 0.5, 0.25) gives e 1, s2 1.5
    // and v 0.5, so xr 2 has score 1 and maximum 1.
    if (!chain) {
        double s2 = 0.0;
        for (int k = 1; k <= m; ++k) s2 += static_cast<double>(k) * k * p[k];
        o.v = s2 - static_cast<double>(o.e) * o.e;
        o.score = xr * o.v, o.maximum = m * o.v;
    } else {
        o.v = 0.0;
        for (int k = 1; k <= m; ++k) o.v += (1.0 - p[k]) * static_cast<double>(p[k]);
        if (xr == 0) o.score = 0.0, o.maximum = (cm.model == 'S' ? 1 : m) * o.v;
        else if (cm.model == 'S') o.score = xr * o.v, o.maximum = std::min(xr + 1, m) * o.v;
        else o.score = o.v, o.maximum = (m - xr + 1) * o.v;
    }
    return o;
}

// Any sweep: weights, information weighting, several groups and the chain models.
void UconPersonPass::general_chunk(int c, const RowItems& items, std::vector<float>& previous) {
    AnalysisArrays& a = a_;
    const int ni = a.items;
    const bool target = target_;
    double* sums = partial_[c];
    // The block is cleared on every pass because the chunk only adds into it.
    std::fill(sums, sums + layout_.stride(), 0.0);
    double* e_item = sums + layout_.expected();
    double* e2_item = sums + layout_.probe();
    double* r_item = sums + layout_.score();
    double* m_item = sums + layout_.maximum();
    double* x_slot = sums + layout_.slot_expected();
    double* o_slot = sums + layout_.slot_observed();
    PersonRows& rows = start_chunk(c, items);
    Totals& tot = totals_[c];
    Person ps;
    for (int n = plan_.first(c), last = plan_.last(c, a.persons); n <= last; ++n) {
        // Persons routed here add nothing to the item or slot sums.
        if (any_aside_ &&
            (aside_person(a, n) ||
             (ends_left_out_ &&
              person_reaches_nearest(base_status(a.person_status[n]), person_weight(a, n))))) {
            reaching_person(c, n, items, rows, tot, previous);
            continue;
        }
        if (!begin_person(n, ps)) continue;
        const int s = ps.s;
        const float b = ps.b, wp = ps.wp;
        const std::uint8_t* scores = data_.scores(n);
        const double* row = rows.row(b, s, scores);
        for (int i = ni; i >= 1; --i) {
            const int t = a.item_status[i];
            // Items of status 0 or -1 are read only by persons of status above 0. A person's own
            // sums use only items of status above 0, and item sums come only from persons of
            // status above 0.
            if (!(t > 0 || (t > -2 && s > 0))) continue;
            const int g = a.item_group[i];
            const int xr = recoded_category(a, g, scores[i - 1]);
            if (xr < 0) continue;
            const float wi = item_weight(a, i);
            // Item sums are weighted by the person weight, the person's own sums by the item
            // weight, and slot counts by the combined weight.
            const float wc = combined_weight(a, i, wp, wi);
            const CategoryModel cm = group_model_view(a, g);
            const Terms o = observation(c, cm, xr, row, items.offset(i), b - a.item_measure[i]);
            if (target) {
                if (s > 0) {
                    r_item[i] += o.score * wp, m_item[i] += o.maximum * wp;
                    // Under information weighting the observed count of the response's slot adds
                    // v·wc.
                    if (t > 0) o_slot[a.group_first_slot[g] + xr] += o.v * wc;
                }
                if (t > 0) ps.score += o.score * wi, ps.maximum += o.maximum * wi;
            }
            if (s > 0) {
                e_item[i] += o.e * o.v * wp;
                e2_item[i] += o.e2 * o.v * wp;
                if (t > 0) {
                    double* xs = x_slot + a.group_first_slot[g];
                    for (int k = 0; k <= cm.top; ++k)
                        if (o.p[k] > 0.0) xs[k] += o.p[k] * wc;
                }
            }
            if (t > 0) ps.expected += o.e * o.v * wi, ps.probe += o.e2 * o.v * wi;
        }
        move_person(ps, tot, previous);
    }
}

bool UconPersonPass::own_sums(int c, Person& person, CategoryReach reach, const RowItems& items,
                              PersonRows& rows) {
    const AnalysisArrays& a = a_;
    const std::uint8_t* scores = data_.scores(person.n);
    const double* row = rows.row(person.b, person.s, scores);
    person.expected = person.probe = 0.0;
    if (target_) person.score = person.maximum = 0.0;
    bool reached = false;
    for (int i = a.items; i >= 1; --i) {
        // Uses the same items as the person's own sums in general_chunk.
        if (a.item_status[i] <= 0) continue;
        const int g = a.item_group[i];
        int xr = recoded_category(a, g, scores[i - 1]);
        // Under kNearestKept, a response the kept categories cannot read is read at the nearest
        // kept one, and that sets the result.
        if (xr < 0 && reach == CategoryReach::kNearestKept) {
            xr = recoded_category(a, g, scores[i - 1], reach);
            reached |= xr >= 0;
        }
        if (xr < 0) continue;
        const float wi = item_weight(a, i);
        const Terms o = observation(c, group_model_view(a, g), xr, row, items.offset(i),
                                    person.b - a.item_measure[i]);
        if (target_) person.score += o.score * wi, person.maximum += o.maximum * wi;
        person.expected += o.e * o.v * wi, person.probe += o.e2 * o.v * wi;
    }
    return reached;
}

void UconPersonPass::reaching_person(int c, int n, const RowItems& items, PersonRows& rows,
                                     Totals& tot, std::vector<float>& previous) {
    AsideMeasures& m = a_.estimation.aside;
    const auto k = static_cast<std::size_t>(n);
    // A person already aside moves from his aside status, measure, score and maximum; otherwise he
    // starts as his calibrated self.
    const bool followed = aside_person(a_, n);
    Person kept, own;
    const bool measured = begin_person(n, kept);
    if (followed) {
        own.n = n, own.s = m.person_status[k], own.b = m.person_measure[k];
        own.wp = person_weight(a_, n);
        own.score = target_ ? 0.0 : m.person_score[k];
        own.maximum = target_ ? 0.0 : m.person_maximum[k];
    } else if (measured) {
        own = kept;
    } else {
        return;
    }
    // One reading serves both until a response reaches a category only the nearest kept one
    // reads.
    const bool reached = own.s > -2 && own_sums(c, own, CategoryReach::kNearestKept, items, rows);
    // Nothing was reached, so own equals kept and has the kept reading; a single move serves both.
    if (!followed && !reached) return move_person(own, tot, previous);
    if (measured) {
        // The calibrated person is read again without nearest categories before his calibration
        // move.
        own_sums(c, kept, CategoryReach::kKeptOnly, items, rows);
        move_person(kept, tot, previous);
    }
    // A newly aside person is registered with the status and measure he had before this pass moved
    // him.
    if (!followed) follow_person(m, n, own.s, own.b, data_.record(n));
    // The aside measure moves only for a status magnitude below 2.
    if (std::abs(own.s) < 2) m.person_measure[k] = own.b + person_move(own).step;
}

// A plain sweep of one group with kTop steps: every weight is 1, so each observation adds its
// expected scores and probabilities as they are (the products with the weights of 1 are
// exact), and the group's expected category counts stay in registers for the whole chunk.
template <int kTop>
void UconPersonPass::plain_chunk(int c, const RowItems& items, std::vector<float>& previous) {
    const AnalysisArrays& a = a_;
    const int ni = a.items;
    double* sums = partial_[c];
    std::fill(sums, sums + layout_.stride(), 0.0);
    double* e_item = sums + layout_.expected();
    double* e2_item = sums + layout_.probe();
    const std::int8_t* status = a.item_status.data();
    const std::int16_t* recoded = plain_recoded_.data();
    // The group's expected category counts, written to the block once at the end of the chunk.
    double counts[kTop + 1] = {};
    PersonRows& rows = start_chunk(c, items);
    Totals& tot = totals_[c];
    Person ps;
    for (int n = plan_.first(c), last = plan_.last(c, a.persons); n <= last; ++n) {
        // Without weights only an extreme person reads the nearest kept category.
        if (any_aside_ &&
            (aside_person(a, n) ||
             (ends_left_out_ && person_reaches_nearest(base_status(a.person_status[n]), 1.0f)))) {
            reaching_person(c, n, items, rows, tot, previous);
            continue;
        }
        if (!begin_person(n, ps)) continue;
        const int s = ps.s;
        const std::uint8_t* scores = data_.scores(n);
        const double* row = rows.row(ps.b, s, scores);
        double e_sum = 0.0, e2_sum = 0.0;
        for (int i = ni; i >= 1; --i) {
            const int t = status[i];
            if (!(t > 0 || (t > -2 && s > 0))) continue;
            // One table lookup replaces recoded_category; -1 marks an unusable response.
            if (recoded[scores[i - 1]] < 0) continue;
            const double* r = row + items.offset(i);
            const double e = r[row_field::kExpected], e2 = r[row_field::kShifted];
            if (s > 0) {
                // With v and every weight equal to 1, the row's e and e2 are added exactly as
                // read.
                e_item[i] += e;
                e2_item[i] += e2;
                if (t > 0)
#pragma GCC unroll 8
                    for (int k = 0; k <= kTop; ++k) {
                        const double pk = r[row_field::kProbabilities + k];
                        if (pk > 0.0) counts[k] += pk;
                    }
            }
            if (t > 0) e_sum += e, e2_sum += e2;
        }
        ps.expected = e_sum, ps.probe = e2_sum;
        move_person(ps, tot, previous);
    }
    // Assigned rather than added: only this group's slots receive counts. Every other field,
    // slot_observed included, stays 0 from the fill.
    double* x_slot = sums + layout_.slot_expected() + a.group_first_slot[plain_group_];
    for (int k = 0; k <= kTop; ++k) x_slot[k] = counts[k];
}

void UconPersonPass::aside_item_sums(const std::vector<float>& previous, UconPersonSums& sums) {
    AnalysisArrays& a = a_;
    sums.aside_items.clear();
    // An item can only have weight 0 when item weights exist; otherwise there is nothing to sum.
    if (a.item_weights.empty() || (!ends_left_out_ && a.estimation.aside.item.empty())) return;
    const AsideMeasures& m = a.estimation.aside;
    std::vector<std::int32_t> items;
    for (int i = a.items; i >= 1; --i) {
        // Candidates have weight 0 or below and either ends left out or an aside measure; a NaN
        // weight fails the <= test and is skipped.
        if (!(item_weight(a, i) <= 0.0f) || !(ends_left_out_ || aside_item(a, i))) continue;
        const int t =
            aside_item(a, i) ? m.item_status[static_cast<std::size_t>(i)] : a.item_status[i];
        // Status comes from the aside record for an aside item, otherwise from the calibration.
        if (t > -2) items.push_back(i);
    }
    if (items.empty()) return;
    prepare_aside_measures(a);
    std::vector<AsideItemExpected> out(items.size());
    std::vector<char> reached(items.size(), 0);
    // Only persons of status above 0 count, at the measures they held before this pass.
    for (int p = 1; p <= a.persons; ++p) {
        if (base_status(a.person_status[p]) <= 0) continue;
        const std::uint8_t* scores = data_.scores(p);
        const float wp = person_weight(a, p), b = previous[static_cast<std::size_t>(p)];
        for (std::size_t k = 0; k < items.size(); ++k) {
            const int i = items[k], g = a.item_group[i];
            const int xr = recoded_category(a, g, scores[i - 1], CategoryReach::kNearestKept);
            if (xr < 0) continue;
            // Marks a response that only the nearest kept category reads.
            reached[k] |= recoded_category(a, g, scores[i - 1]) < 0;
            const float d = b - (aside_item(a, i) ? m.item_measure[static_cast<std::size_t>(i)]
                                                  : a.item_measure[i]);
            // Chunk 0's scratch is free here because the pool has finished.
            const Terms o = observation(0, group_model_view(a, g), xr, nullptr, -1, d);
            AsideItemExpected& z = out[k];
            z.expected += o.e * o.v * wp, z.probe += o.e2 * o.v * wp;
            z.score += o.score * wp, z.maximum += o.maximum * wp;
        }
    }
    for (std::size_t k = 0; k < items.size(); ++k) {
        // A calibrated item that no response pushed to a nearest kept category is dropped; one
        // that was pushed is registered aside through follow_item.
        if (!reached[k] && !aside_item(a, items[k])) continue;
        if (!aside_item(a, items[k])) follow_item(a, items[k]);
        out[k].item = items[k];
        sums.aside_items.push_back(out[k]);
    }
}

// Chunk sums in chunk order: the same totals whatever the number of threads.
void UconPersonPass::combine(UconPersonSums& sums) const {
    const Layout& l = layout_;
    for (auto* v : {&sums.item_expected, &sums.item_probe, &sums.item_score, &sums.item_maximum})
        v->assign(l.items1, 0.0);
    sums.slot_expected.assign(l.slots1, 0.0);
    sums.slot_observed.resize(l.slots1);
    // Observed slot counts start from category_observed_count, except under information weighting,
    // where they come only from the chunk sums.
    for (std::size_t k = 0; k < l.slots1; ++k)
        sums.slot_observed[k] = target_ ? 0.0 : a_.category_observed_count[k];
    sums.person_residual = 0.0;
    sums.person = 0;
    sums.centre_sum = sums.centre_weight = 0.0;
    for (int c = 0; c < plan_.chunks; ++c) {
        const double* part = partial_[c];
        for (std::size_t i = 0; i < l.items1; ++i) {
            sums.item_expected[i] += part[l.expected() + i];
            sums.item_probe[i] += part[l.probe() + i];
            sums.item_score[i] += part[l.score() + i];
            sums.item_maximum[i] += part[l.maximum() + i];
        }
        for (std::size_t k = 0; k < l.slots1; ++k) {
            sums.slot_expected[k] += part[l.slot_expected() + k];
            sums.slot_observed[k] += part[l.slot_observed() + k];
        }
        const Totals& t = totals_[c];
        // A strict > over chunks in order keeps the earliest chunk's person, so the result follows
        // person order.
        if (std::fabs(t.residual) > std::fabs(sums.person_residual))
            sums.person_residual = t.residual, sums.person = t.person;
        sums.centre_sum += t.centre_sum, sums.centre_weight += t.centre_weight;
    }
}

}  // namespace korvelan
