// The category slots of a rating-scale group and the category a scored response falls in.
//
// A group owns the slots group_first_slot[g] .. group_first_slot[g + 1] - 1 (the last group's
// run to slots + 1): one per category value 0 .. group_top_value[g] (at least two). A scored
// response x of an item of the group addresses slot first + x, whatever the recount did; the
// slot's category_recoded then says which recounted category 0 .. group_top_category[g] the
// response counts in, or (negative) that the analysis does not use it. Every reader that turns
// a scored response into a category goes through recoded_category below, so that a response is
// never compared with the recounted top (which is smaller whenever the values do not start at 0
// or a category was dropped).
#pragma once

#include <cstdint>

#include "engine/run/analysis_arrays.h"

namespace korvelan {

// What recoded_category returns for a response that counts in no category.
inline constexpr int kCategoryNotUsable = -1;
// The recoded value of a category the counts left out of its group's scale (below the lowest
// value in use at the first numbering, or without a counted response in PROX).
inline constexpr int kCategoryLeftOut = -4;

// Which categories a response can fall in. The scale keeps the categories its counted responses
// use; a response that no count of the scale includes (of a person or item of weight 0, or of an
// extreme person: answer_reach, engine/estimation/estimation_common.h) is still measured from
// it, so a value the counts left out below the lowest kept category counts as that category,
// one above the highest as the highest. A value left out between kept ones, or deleted, counts
// in none for anybody.
enum class CategoryReach : std::uint8_t { kKeptOnly, kNearestKept };

// Number of category slots of group g (the slots run from its first slot to the next group's).
inline int group_slot_count(const AnalysisArrays& a, int g) {
    const int next = g < a.groups ? a.group_first_slot[g + 1] : a.slots + 1;
    return next - a.group_first_slot[g];
}

// The recounted category of scored response x of an item of group g; kCategoryNotUsable when
// the response is missing (255), lies beyond the group's slots, or falls in a slot whose
// category the analysis does not use (recoded -3 or -4), unless the reach takes a value left
// out at an end of the scale to the nearest kept category.
inline int recoded_category(const AnalysisArrays& a, int g, int x,
                            CategoryReach reach = CategoryReach::kKeptOnly) {
    if (x < 0 || x >= 255 || g < 1 || g > a.groups) return kCategoryNotUsable;
    if (x >= group_slot_count(a, g)) return kCategoryNotUsable;
    const int first = a.group_first_slot[g];
    const auto slot = static_cast<std::size_t>(first + x);
    if (slot >= a.category_recoded.size()) return kCategoryNotUsable;
    const int k = a.category_recoded[slot];
    if (k >= 0) return k;
    if (reach == CategoryReach::kKeptOnly || k != kCategoryLeftOut) return kCategoryNotUsable;
    // The kept categories 0..top hold their values in the group's first slots, lowest first.
    const int top = a.group_top_category[g];
    if (top < 1) return kCategoryNotUsable;
    if (x < a.category_value[static_cast<std::size_t>(first)]) return 0;
    if (x > a.category_value[static_cast<std::size_t>(first + top)]) return top;
    return kCategoryNotUsable;
}

}  // namespace korvelan
