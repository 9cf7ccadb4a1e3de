/*
 * Finds the range of weighted raw scores on the test and, for each score in it, the person
 * measure, standard error and information. test_score_range sums each counted item's weighted
 * bottom category value and top category; person_measures_for_scores searches the two ends of the
 * range first, then fills every score along the report's score grid.
 */
#include <array>
#include <cmath>

#include "engine/estimation/estimation_common.h"
#include "engine/estimation/weighted_sums.h"
#include "engine/estimation/score_search.h"
#include "engine/outfiles/score_file.h"

namespace korvelan {

TestScoreRange test_score_range(const AnalysisArrays& a) {
    double top = 0.0, low = 0.0;
    for (int i = 1; i <= a.items; ++i) {
        // Items of status 0 or below add nothing, nor do items whose group lies outside 1..groups.
        if (array_value(a.item_status, i, status::kDeleted) <= 0) continue;
        const int g = array_value(a.item_group, i);
        if (g < 1 || g > a.groups) continue;
        const double w = item_weight(a, i);
        top += w * a.group_top_category[static_cast<std::size_t>(g)];
        low += w * array_value(a.category_value, a.group_first_slot[static_cast<std::size_t>(g)]);
    }
    return {weighted_score_nint(top), weighted_score_nint(low), static_cast<float>(top)};
}

ScoreRows person_measures_for_scores(const Run& run, const TestScoreRange& r) {
    const AnalysisArrays& a = run.arrays;
    const ScoreSearchScale scale = score_search_scale(run, true);
    ScoreEntryList items = score_item_list(score_search_items(run), scale);
    // One row per score from 0 to range, so range must not be negative.
    const auto n = static_cast<std::size_t>(r.range) + 1;
    ScoreRows rows{std::vector<float>(n), std::vector<float>(n), std::vector<float>(n)};
    auto search = [&](int k, float start) {
        return find_person_measure_for_score(start, score_row_target(k, r.range, r.maximum),
                                             r.maximum, items, scale);
    };
    const float mean = a.estimation.item_mean_measure;
    const ScoreMeasure lowest = search(0, mean - 3.0f * a.estimation.item_sd_measure);
    // The top search starts at the mirror of the lowest measure about the item mean: with mean 0.5
    // and lowest -3.0 it starts at 4.0.
    const ScoreMeasure highest = search(r.range, 2.0f * mean - lowest.measure);
    // In the order of the report's score grid: the file and the report show the same measures.
    const std::vector<ScoreMeasure> grid = score_grid_measures(r.range, lowest, highest, mean, search);
    for (std::size_t k = 0; k < n; ++k) {
        rows.measure[k] = grid[k].measure;
        rows.error[k] = grid[k].standard_error;
        rows.information[k] = grid[k].information;
    }
    return rows;
}

}  // namespace korvelan
