/*
 * Keeps a second copy of status, measure and sums for the persons and items being followed, and
 * moves that copy into the analysis arrays when the iterations end. prepare_aside_measures sizes
 * the per-entry arrays, and follow_person and follow_item mark an entry and copy its current
 * values aside. The shift and divide functions apply the iterations' adjustments to those copies,
 * and settle_aside_measures writes them back. The answered notes per slot are filled separately
 * and survive the settle.
 */
#include "engine/estimation/aside_measures.h"

#include <cstdlib>

#include "engine/estimation/estimation_common.h"
#include "engine/estimation/person_data.h"

namespace korvelan {

void note_answered_values(AnalysisArrays& a, const std::vector<std::vector<char>>& use) {
    std::vector<char>& answered = a.estimation.aside.answered;
    // The notes are indexed by slot: value x of group g lands at group_first_slot[g] + x, and
    // groups with no entry in use stay unanswered.
    answered.assign(static_cast<std::size_t>(a.slots) + 1, 0);
    for (int g = 1; g <= a.groups && static_cast<std::size_t>(g) < use.size(); ++g)
        for (std::size_t x = 0; x < use[static_cast<std::size_t>(g)].size(); ++x)
            answered[static_cast<std::size_t>(a.group_first_slot[g]) + x] =
                use[static_cast<std::size_t>(g)][x] != 0;
}

bool scale_ends_left_out(const AnalysisArrays& a) {
    const std::vector<char>& answered = a.estimation.aside.answered;
    for (int g = 1; g <= a.groups; ++g) {
        const int first = a.group_first_slot[g], top = a.group_top_category[g];
        if (top < 1) continue;
        const int low = a.category_value[static_cast<std::size_t>(first)];
        const int high = a.category_value[static_cast<std::size_t>(first + top)];
        for (int x = 0; x < group_slot_count(a, g); ++x) {
            const auto slot = static_cast<std::size_t>(first + x);
            // A value below the bottom category's value or above the top one's, which the recoding
            // left out, counts only if some response uses it; with no notes taken, every such
            // value counts. Groups whose top category is below 1 are skipped.
            if ((x < low || x > high) && a.category_recoded[slot] == kCategoryLeftOut &&
                (answered.empty() || answered[slot]))
                return true;
        }
    }
    return false;
}

void prepare_aside_measures(AnalysisArrays& a) {
    AsideMeasures& m = a.estimation.aside;
    const std::size_t np = static_cast<std::size_t>(a.persons) + 1,
                      ni = static_cast<std::size_t>(a.items) + 1;
    // When the arrays are already sized, returning keeps the entries that earlier passes followed.
    if (m.person.size() == np && m.item.size() == ni) return;
    m.person.assign(np, 0);
    m.person_status.assign(np, 0);
    for (auto* v :
         {&m.person_measure, &m.person_score, &m.person_maximum, &m.person_point_biserial})
        v->assign(np, 0.0f);
    m.item.assign(ni, 0);
    m.item_status.assign(ni, 0);
    for (auto* v : {&m.item_measure, &m.item_count, &m.item_raw, &m.item_possible, &m.item_score,
                    &m.item_attainable})
        v->assign(ni, 0.0f);
}

namespace {

// The values an entry keeps aside beside those of the analysis arrays, in pairs (aside, own):
// f(aside value, the array's value) for each.
template <typename Status, typename Measure, typename Record, typename F>
void person_fields(AsideMeasures& m, std::size_t n, Status& status, Measure& measure,
                   Record* record, F f) {
    f(m.person_status[n], status);
    f(m.person_measure[n], measure);
    f(m.person_score[n], record[record_field::kModelScore]);
    f(m.person_maximum[n], record[record_field::kModelMaximum]);
    f(m.person_point_biserial[n], record[record_field::kPointBiserial]);
}

template <typename F>
void item_fields(AnalysisArrays& a, int i, F f) {
    AsideMeasures& m = a.estimation.aside;
    const auto n = static_cast<std::size_t>(i);
    f(m.item_status[n], a.item_status[i]);
    f(m.item_measure[n], a.item_measure[i]);
    f(m.item_count[n], a.item_count[i]);
    f(m.item_raw[n], a.item_raw_score[i]);
    f(m.item_possible[n], a.item_max_possible_score[i]);
    f(m.item_score[n], a.item_estimation_score[i]);
    f(m.item_attainable[n], a.item_max_attainable_score[i]);
}

// These are the two operations that person_fields and item_fields apply: kTakeOwn copies each
// array value aside, and kGiveAside writes each aside value back.
const auto kTakeOwn = [](auto& aside, const auto& own) { aside = own; };
const auto kGiveAside = [](const auto& aside, auto& own) { own = aside; };

}  // namespace

void follow_person(AsideMeasures& m, int p, int status, float measure, const float* record) {
    const auto n = static_cast<std::size_t>(p);
    m.person[n] = 1;
    const auto s = static_cast<std::int8_t>(status);
    person_fields(m, n, s, measure, record, kTakeOwn);
}

void follow_item(AnalysisArrays& a, int i) {
    a.estimation.aside.item[static_cast<std::size_t>(i)] = 1;
    item_fields(a, i, kTakeOwn);
}

void shift_aside_persons(AnalysisArrays& a, float shift) {
    // Only followed entries whose status is -1, 0 or 1 shift; for example, a measure of 1.5 with a
    // shift of 0.5 becomes 1.0.
    AsideMeasures& m = a.estimation.aside;
    for (std::size_t p = 1; p < m.person.size(); ++p)
        if (m.person[p] && std::abs(m.person_status[p]) < 2) m.person_measure[p] -= shift;
}

void shift_aside_items(AnalysisArrays& a, float shift) {
    AsideMeasures& m = a.estimation.aside;
    for (std::size_t i = 1; i < m.item.size(); ++i)
        if (m.item[i] && std::abs(m.item_status[i]) < 2) m.item_measure[i] -= shift;
}

void divide_aside_measures(AnalysisArrays& a, float person_factor, float item_factor) {
    AsideMeasures& m = a.estimation.aside;
    for (std::size_t p = 1; p < m.person.size(); ++p)
        if (m.person[p]) m.person_measure[p] /= person_factor;
    // Every followed person is divided, but a followed item only while its aside status is above
    // kDeleted.
    for (std::size_t i = 1; i < m.item.size(); ++i)
        if (m.item[i] && m.item_status[i] > status::kDeleted) m.item_measure[i] /= item_factor;
}

void settle_aside_measures(Run& run) {
    AnalysisArrays& a = run.arrays;
    AsideMeasures& m = a.estimation.aside;
    // If no arrays were prepared since the last settle, there is nothing to write back and no
    // PersonData is built.
    if (m.person.empty() && m.item.empty()) return;
    PersonData data(run);
    for (int p = 1; p < static_cast<int>(m.person.size()); ++p) {
        const auto n = static_cast<std::size_t>(p);
        if (!m.person[n]) continue;
        // The active count changes by the difference before kGiveAside overwrites the array
        // status: aside 1 over array 0 adds one, aside 0 over array 1 removes one, and matching
        // signs leave it as it is.
        a.estimation.active_persons +=
            (m.person_status[n] > 0) - (base_status(a.person_status[p]) > 0);
        person_fields(m, n, a.person_status[p], a.person_measure[p], data.record(p), kGiveAside);
    }
    for (int i = 1; i < static_cast<int>(m.item.size()); ++i) {
        const auto n = static_cast<std::size_t>(i);
        if (!m.item[n]) continue;
        a.estimation.active_items += (m.item_status[n] > 0) - (a.item_status[i] > 0);
        item_fields(a, i, kGiveAside);
    }
    // Resetting the record empties person and item, so aside_person and aside_item answer false
    // afterwards and prepare_aside_measures sizes the arrays afresh; only the answered notes carry
    // over.
    std::vector<char> answered = std::move(m.answered);
    m = AsideMeasures{};
    m.answered = std::move(answered);
}

}  // namespace korvelan
