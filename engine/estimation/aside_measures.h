// Persons and items measured aside from the calibration: persons and items of weight 0 and
// extreme persons, whose responses no count of the scale includes. A response of theirs in a
// category the scale left out at an end is read at the nearest kept category (answer_reach),
// for their own measure, status, count and score.
//
// The iterations decide everything that steers them (which entries changed, the extreme ranges,
// the largest residual and change, the probe distance) from the entries as the kept categories
// alone read them, so the calibration is the one those categories make. An entry whose reading
// differs is followed here from the first pass that finds such a response on: a status, measure
// and sums of its own that nothing in the iterations reads, and that become its status and
// measure when they end.
#pragma once

#include <cstdint>

#include "engine/run/run.h"

namespace korvelan {

// Notes which values the responses of each group use (as PROX finds them at its start).
void note_answered_values(AnalysisArrays& a, const std::vector<std::vector<char>>& use);

// Whether some group's scale left out a category at one of its ends that a response uses: only
// then can a response be read at the nearest kept category.
bool scale_ends_left_out(const AnalysisArrays& a);

// Sizes the arrays of a.estimation.aside, once per run, before a pass that may follow entries.
void prepare_aside_measures(AnalysisArrays& a);

inline bool aside_person(const AnalysisArrays& a, int p) {
    const std::vector<char>& v = a.estimation.aside.person;
    return !v.empty() && v[static_cast<std::size_t>(p)];
}
inline bool aside_item(const AnalysisArrays& a, int i) {
    const std::vector<char>& v = a.estimation.aside.item;
    return !v.empty() && v[static_cast<std::size_t>(i)];
}

// Starts following an entry from what it has on both readings so far (the arrays prepared).
void follow_person(AsideMeasures& m, int p, int status, float measure, const float* record);
void follow_item(AnalysisArrays& a, int i);

// The shifts the iterations give every entry of their side with |status| below 2, and the
// bias factors that divide the measures when anchors fix the frame.
void shift_aside_persons(AnalysisArrays& a, float shift);
void shift_aside_items(AnalysisArrays& a, float shift);
void divide_aside_measures(AnalysisArrays& a, float person_factor, float item_factor);

// At the end of the iterations every followed entry takes its own status, measure and sums
// (and the counts of active entries follow), and the arrays of the entries are released.
void settle_aside_measures(Run& run);

}  // namespace korvelan
