/*
 * Tallies, for each item and response code, counts, missing counts, weighted mean person measures
 * and a weighted outfit mean square. It also tallies, for each item and category, the expected
 * weight (sp) and expected squared standardized residual (sv) that code_outfit uses to scale the
 * outfit. Calls follow this order: allocate_option_frequencies sizes everything, score_code_slots
 * sets each code's score value, and tally_option_frequencies reads each person's codes and passes
 * every usable response to tally_response. standard_error_of_mean and code_outfit then read the
 * results. Measures arrive in user units and are turned back into logits for the model.
 */
#include "engine/estimation/option_tally.h"

#include <algorithm>
#include <cmath>
#include <new>

#include "engine/estimation/category_model.h"
#include "engine/estimation/estimation_common.h"
#include "engine/estimation/fit_formulas.h"
#include "engine/input/response_scoring.h"
#include "engine/run/report_line.h"

namespace korvelan {

namespace {

// Indices outside the array read as deleted.
int status_of(const std::vector<std::int8_t>& statuses, int e) {
    return base_status(array_value(statuses, e, status::kDeleted));
}

// A zero factor is treated as 1 so the division cannot fail. add_outfit divides by uscale
// afterwards.
float in_logits(float measure, float umean, float factor) {
    return (measure - umean) / (factor == 0.0f ? 1.0f : factor);
}

// What one response in category x of a rating scale or dichotomy adds to the outfit figures of
// its code: its squared standardized residual as the fit counts it.
struct ResponseTerms {
    float squared_residual = 0.0f;
    float expected = 0.0f;
    float variance = 0.0f;
};

// The variance is the sum of k²·p_k less the expected score squared, floored at smallest_positive
// so the division cannot be by zero. Example: a dichotomy with p1 0.7 gives expected 0.7 and
// variance 0.21, and x 1 gives 0.09/0.21 ≈ 0.43.
ResponseTerms residual_terms(const Run& run, const CategoryModel& model, float d, int x,
                             std::vector<float>& p) {
    ResponseTerms r;
    double v = 0.0;
    r.expected = compute_category_probabilities(model, d, p.data());
    for (int k = 1; k <= model.top; ++k) v += static_cast<double>(k) * k * p[static_cast<std::size_t>(k)];
    v -= static_cast<double>(r.expected) * r.expected;
    r.variance = std::max(static_cast<float>(v), run.rs.smallest_positive);
    const float e = static_cast<float>(x) - r.expected;
    r.squared_residual = e * e / r.variance;
    return r;
}

// Shared scratch for every response of a tally. The three vectors hold top+1 values each.
struct PersonPass {
    Run& run;
    OptionFrequencies& f;
    std::vector<float> probabilities;
    std::vector<float> categories;  // the category probabilities of a chain item
    std::vector<double> residuals;  // a chain item's residual in each category
    float person_factor, item_factor, uscale;
};

// Keeps outfit as the weighted running mean of the squared residuals. Example: w 1 with r 2 gives
// 2; then w 3 with r 0.4 gives 2 + 3·(0.4 - 2)/4 = 0.8.
void add_to_outfit(CodeFigures& c, float w, float squared_residual) {
    c.outfit_weight += w;
    c.outfit += w * (squared_residual - c.outfit) / c.outfit_weight;
}

// d is the person–item difference in logits, undoing each side's factor and then uscale. Example:
// person 55, item 50, umean 50, factors 1 and uscale 10 give 0.5. Besides the code's outfit, every
// category up to the shared top gets its expected weight in sp and its expected squared
// standardized residual in sv.
void add_outfit(PersonPass& pass, int i, CodeFigures& c, float w, float m, int x) {
    const AnalysisArrays& a = pass.run.arrays;
    const int g = a.item_group[static_cast<std::size_t>(i)];
    const float umean = pass.run.cv.umean;
    const float d = (in_logits(m, umean, pass.person_factor) -
                     in_logits(a.item_measure[static_cast<std::size_t>(i)], umean, pass.item_factor)) /
                    pass.uscale;
    const CategoryModel model = group_model_view(a, g);
    if (uses_step_chain(model)) {
        // The chain residual the fit standardizes (chain_residual_variance): a chain's responses
        // are expected in each category with its category probability, and there with that
        // category's residual.
        float* q = pass.categories.data();
        double* y = pass.residuals.data();
        compute_category_probabilities(model, d, q);
        const double v = chain_residual_variance(model, d, q, pass.probabilities.data(), y);
        const double yx = y[std::clamp(x, 0, model.top)];
        add_to_outfit(c, w, static_cast<float>(yx * yx / v));
        for (int k = std::min(model.top, pass.f.top); k >= 0; --k) {
            const float qk = q[k] * w;
            pass.f.sp(i, k) += qk;
            pass.f.sv(i, k) += qk * static_cast<float>(y[k] * y[k] / v);
        }
        return;
    }
    const ResponseTerms r = residual_terms(pass.run, model, d, x, pass.probabilities);
    add_to_outfit(c, w, r.squared_residual);
    for (int k = std::min(array_value(a.group_top_category, g), pass.f.top); k >= 0; --k) {
        const float q = pass.probabilities[static_cast<std::size_t>(k)] * w;
        const float gap = static_cast<float>(k) - r.expected;
        pass.f.sp(i, k) += q;
        pass.f.sv(i, k) += gap * gap * q / r.variance;
    }
}

// Counts and missing counts take every response. The rest needs a person at or above
// kExtremeMinimum with a weight above 0, which also rejects a NaN weight. A code keeps the
// category of its latest response on an active item.
void tally_response(PersonPass& pass, int p, int i, int code) {
    const AnalysisArrays& a = pass.run.arrays;
    CodeFigures& c = pass.f.at(i, code);
    const int v = c.score_value;
    const int item_status = status_of(a.item_status, i);
    const int person_status = status_of(a.person_status, p);
    const int x = answer_category(a, p, i, v);
    if (v == kMissingCategory) {
        ++c.missing_count;
    } else {
        ++c.count;
        if (item_status > 0 && x >= 0) c.category = x;
    }
    const float w = person_weight(a, p);
    if (person_status < status::kExtremeMinimum || !(w > 0.0f)) return;
    const float m = a.person_measure[static_cast<std::size_t>(p)];
    if (v == kMissingCategory) {
        add_to_weighted_mean(w, m, c.missing_weight, c.missing_mean, c.missing_mean_square);
        return;
    }
    add_to_weighted_mean(w, m, c.weight, c.mean, c.mean_square);
    // Outfit needs an active item, an active person and a usable category.
    if (item_status > 0 && person_status > 0 && x >= 0) add_outfit(pass, i, c, w, m, x);
}

}  // namespace

// A size estimate for refuse_memory, in bytes. Example: codes 9, top 4 and items 10 give a
// per-item value of 130, and 130·10·4 + 36 = 5236.
std::int64_t option_frequency_bytes(int codes, int top, int items) {
    const std::int64_t per_item = (static_cast<std::int64_t>(codes) + 1) * 12 + 2LL * top + 2;
    return per_item * items * 4 + 4LL * codes;
}

bool allocate_option_frequencies(Run& run, OptionFrequencies& f) {
    f.codes = std::max(run.cv.categs, 0);
    // top is widened to every group's top category, so sp and sv rows fit any item's model.
    f.top = std::max(run.arrays.top_value, 0);
    for (int g = 1; g <= run.arrays.groups; ++g)
        f.top = std::max(f.top, array_value(run.arrays.group_top_category, g));
    f.items = std::max(run.arrays.items, 0);
    const std::int64_t bytes = option_frequency_bytes(f.codes, f.top, f.items);
    // The refuse_memory hook can refuse the block before anything is allocated.
    if (run.input.refuse_memory && run.input.refuse_memory(MemoryBlock::TableWork, bytes)) return false;
    const std::size_t rows = static_cast<std::size_t>(f.items) + 1;
    try {
        f.figures.assign(rows * static_cast<std::size_t>(f.codes + 1), CodeFigures{});
        f.expected_weight.assign(rows * static_cast<std::size_t>(f.top + 1), 0.0f);
        f.expected_residual.assign(f.expected_weight.size(), 0.0f);
    } catch (const std::bad_alloc&) {
        // On failure f is left empty rather than partly sized.
        f = OptionFrequencies{};
        return false;
    }
    return true;
}

void score_code_slots(const Run& run, OptionFrequencies& f) {
    const AnalysisArrays& a = run.arrays;
    for (int i = 1; i <= f.items; ++i) {
        // Items below kExtremeMinimum or without a group keep their score_value unchanged.
        if (status_of(a.item_status, i) < status::kExtremeMinimum || array_value(a.item_group, i) < 1)
            continue;
        for (int s = 0; s <= f.codes; ++s) f.at(i, s).score_value = score_response(run, s, i);
    }
}

void tally_option_frequencies(Run& run, OptionFrequencies& f, const PersonCodesReader& read_codes) {
    AnalysisArrays& a = run.arrays;
    // A zero uscale is treated as 1.
    const float uscale = run.cv.uscale == 0.0f ? 1.0f : run.cv.uscale;
    PersonPass pass{run, f, std::vector<float>(static_cast<std::size_t>(f.top) + 1, 0.0f),
                    std::vector<float>(static_cast<std::size_t>(f.top) + 1, 0.0f),
                    std::vector<double>(static_cast<std::size_t>(f.top) + 1, 0.0),
                    a.estimation.person_bias_factor, a.estimation.item_bias_factor, uscale};
    // The buffer is at least one byte long, even with no items.
    std::vector<std::uint8_t> codes(static_cast<std::size_t>(std::max(f.items, 1)), 0);
    const int np = a.persons;
    for (int p = 1; p <= np; ++p) {
        if (status_of(a.person_status, p) >= status::kDropped) {
            read_codes(p, std::span<std::uint8_t>(codes.data(), static_cast<std::size_t>(f.items)));
            for (int i = 1; i <= f.items; ++i) {
                const int code = codes[static_cast<std::size_t>(i - 1)];
                // A code number beyond CODES= names no code: the response is not usable.
                if (status_of(a.item_status, i) < status::kDropped || code > f.codes) continue;
                tally_response(pass, p, i, code);
            }
        }
        // Progress is shown for every person, skipped ones included.
        show_progress_bar(run, p, np);
    }
}

// Running weighted means of m and m². weight must be positive after the addition.
void add_to_weighted_mean(float w, float m, float& weight, float& mean, float& mean_square) {
    weight += w;
    mean += w * (m - mean) / weight;
    mean_square += w * (m * m - mean_square) / weight;
}

// Gives the standard error of a weighted mean, or 0 when weight is not above 1; a negative
// variance is floored at 0. Example: weight 5, mean 2 and mean square 5 give sqrt(1/4) = 0.5.
float standard_error_of_mean(float weight, float mean, float mean_square) {
    if (!(weight > 1.0f)) return 0.0f;
    return std::sqrt(std::max(0.0f, (mean_square - mean * mean) / (weight - 1.0f)));
}

// Divides the code's outfit by the mean expected squared residual of its category (sv/sp) and caps
// the result. Without a category or a positive sv, the raw outfit is returned. Example: outfit
// 1.2, sp 10 and sv 8 give 1.5.
float code_outfit(const OptionFrequencies& f, int item, int code, float cap) {
    const CodeFigures& c = f.at(item, code);
    const int k = c.category;
    if (k < 0 || k > f.top || !(f.sv(item, k) > 0.0f)) return c.outfit;
    return std::min(cap, c.outfit * f.sp(item, k) / f.sv(item, k));
}

}  // namespace korvelan
