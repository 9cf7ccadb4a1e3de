/*
 * Turns one person's response to one item into the values the observation file shows.
 * observation_values checks both statuses, forms the measure difference from the person measure
 * and the item measure brought to logits by measure_in_logits, and hands the category to
 * model_moments. model_moments either sums the category probabilities from the curves or, for
 * step-chain models, takes the chain residuals; the p buffer it is given is filled on each call.
 */
#include "engine/outfiles/observation_values.h"

#include <algorithm>
#include <cmath>

#include "engine/estimation/category_model.h"
#include "engine/estimation/estimation_common.h"
#include "engine/estimation/fit_formulas.h"

namespace korvelan {

// A zero USCALE= and a zero product both fall back to 1, so the division is never by zero.
// Example: UMEAN=50, USCALE=10, factor 1, v=60 gives (60-50)/10 = 1.0 logit.
float measure_in_logits(const OutputSettings& s, float v, float factor) {
    float scale = (s.uscale == 0.0f ? 1.0f : s.uscale) * factor;
    if (scale == 0.0f) scale = 1.0f;
    return (v - s.umean) / scale;
}

ModelMoments model_moments(const AnalysisArrays& a, CategoryCurves& curves, std::int32_t g, float d,
                           int k, float* p) {
    // The curves compute the probabilities: the view needs the top category and model only.
    const CategoryModel model{a.group_top_category[static_cast<std::size_t>(g)],
                              array_value(a.group_model, g, 'R')};
    ModelMoments r;
    if (!uses_step_chain(model)) {
        r.expected = curves.category_probabilities(a, g, d, p);
        double sum = 0.0;
        // Category 0 adds nothing to the sum, so j starts at 1. Example for a dichotomy with
        // p[1]=0.7: E=0.7, sum 0.7, variance 0.7-0.49=0.21, and an observed 1 leaves residual 0.3.
        for (int j = 1; j <= model.top; ++j) sum += static_cast<double>(j) * j * p[j];
        r.variance = static_cast<float>(sum - static_cast<double>(r.expected) * r.expected);
        r.probability = p[k];
        r.residual = static_cast<float>(k) - r.expected;
        return r;
    }
    // The chain residual of every category, from the same curves: its variance is the
    // variance of the residual whatever the category observed.
    float q[256];
    double y[256];
    const CategoryModel h{std::min(model.top, 254), model.model};
    curves.category_probabilities(a, g, d, q);
    const double v = chain_residuals(
        h, q, [&](int j) { return curves.step_probabilities(a, g, d, j, p); }, y);
    // A k above the capped top reads the last category.
    const int c = std::clamp(k, 0, h.top);
    r.expected = curves.step_probabilities(a, g, d, c, p);
    r.variance = static_cast<float>(v);
    r.probability = q[c];
    r.residual = static_cast<float>(y[c]);
    return r;
}

ObservationValues observation_values(const AnalysisArrays& a, const OutputSettings& s,
                                     CategoryCurves& curves, std::int32_t item, std::int32_t person,
                                     float bp, std::uint8_t x, float* p_work) {
    ObservationValues v;
    const int ps = base_status(array_value(a.person_status, person, status::kDeleted));
    const int is = array_value(a.item_status, item, status::kDeleted);
    // Below kDropped the item yields nothing, so every field keeps the default the struct gives
    // it.
    if (is < status::kDropped) return v;
    v.observed = x;
    if (ps >= status::kExtremeMinimum && is >= status::kExtremeMinimum)
        v.measure = bp - measure_in_logits(s, a.item_measure[static_cast<std::size_t>(item)],
                                           a.estimation.item_bias_factor);
    const int g = array_value(a.item_group, item);
    const int k = answer_category(a, person, item, x);
    const bool usable = (ps >= 1 && is >= status::kExtremeMinimum) ||
                        (is >= 1 && ps >= status::kExtremeMinimum);
    if (k < 0 || !usable) return v;
    const int m = a.group_top_category[static_cast<std::size_t>(g)];
    const int first = a.group_first_slot[static_cast<std::size_t>(g)];
    const int bottom = array_value(a.category_value, first);
    const ModelMoments e = model_moments(a, curves, g, v.measure, k, p_work);
    v.expectation = static_cast<float>(bottom) + e.expected;
    v.ordered = bottom + k;
    // Under model "F" with at least two steps, an observation above the bottom category has k-1
    // added to its expectation.
    if (m >= 2 && array_value(a.group_model, g, 'R') == 'F' && k > 0)
        v.expectation += static_cast<float>(k - 1);
    v.log_probability = std::log(e.probability);
    v.residual = e.residual;
    // The floor kSmallestPositiveValue keeps a zero variance from dividing by zero.
    v.zscore = v.residual / std::sqrt(std::max(e.variance, kSmallestPositiveValue));
    v.variance = e.variance;
    return v;
}

}  // namespace korvelan
