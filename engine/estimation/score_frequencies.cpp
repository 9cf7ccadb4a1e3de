/*
 * Counts the persons in each row of a table of rising measures and turns those counts into norm
 * rows. score_frequencies gives each counted person the row whose measure is nearest, and gives no
 * result if the table or a person's measure is not finite, or if the table falls. score_norm_rows
 * then takes those counts. For each row it gives a norm of 500 plus 100 per standard deviation
 * from the summary mean, with its error on the same scale. It also gives the row's percent, a
 * midpoint percentile and running cumulatives.
 */
#include "engine/estimation/score_frequencies.h"

#include <algorithm>
#include <cmath>

#include "engine/estimation/estimation_common.h"
#include "engine/run/numtext.h"

namespace korvelan {

namespace {

// Interpolation search for x in the rising values t[0..n]: the row whose value is nearest.
std::int32_t score_row(const std::vector<float>& t, float x) {
    std::int32_t lo = 0, hi = static_cast<std::int32_t>(t.size()) - 1;
    // t is never empty here, because score_frequencies returns before calling when the table is
    // empty.
    if (x <= t[0]) return 0;
    if (x >= t[static_cast<std::size_t>(hi)]) return hi;
    // Here t[lo] < x < t[hi] always, so the bracket never has equal ends.
    for (;;) {
        // When x is exactly at the midpoint it takes the lower row: t[lo]=1, t[hi]=3, x=2 gives
        // lo.
        if (hi == lo + 1) return 2.0f * x <= t[static_cast<std::size_t>(lo)] + t[static_cast<std::size_t>(hi)] ? lo : hi;
        const float tl = t[static_cast<std::size_t>(lo)], th = t[static_cast<std::size_t>(hi)];
        // The probe interpolates within lo+1..hi-1. For example, lo=0, hi=10, tl=0, th=10 and x=5
        // give 0 + 8*5/10 + 1 = 5.
        auto probe = static_cast<std::int32_t>(static_cast<float>(lo) +
                                               static_cast<float>(hi - lo - 2) * (x - tl) / (th - tl) + 1.0f);
        probe = std::clamp(probe, lo + 1, hi - 1);
        const float tp = t[static_cast<std::size_t>(probe)];
        if (tp < x) lo = probe;
        else if (x < tp) hi = probe;
        else return probe;
    }
}

}  // namespace

std::optional<std::vector<std::int32_t>> score_frequencies(const AnalysisArrays& a,
                                                           const std::vector<float>& measure,
                                                           float uscale) {
    // A zero scale is read as 1, so the division still yields the measures themselves.
    const float scale = uscale == 0.0f ? 1.0f : uscale;
    std::vector<float> t(measure.size());
    for (std::size_t k = 0; k < t.size(); ++k) {
        t[k] = measure[k] / scale;
        if (!std::isfinite(t[k]) || (k > 0 && t[k] < t[k - 1])) return std::nullopt;
    }
    std::vector<std::int32_t> count(t.size(), 0);
    if (t.empty()) return count;
    for (int n = 1; n <= a.persons; ++n) {
        if (base_status(array_value(a.person_status, n, status::kDeleted)) < status::kExtremeMinimum) continue;
        const float x = a.person_measure[static_cast<std::size_t>(n)] / scale;
        if (!std::isfinite(x)) return std::nullopt;
        ++count[static_cast<std::size_t>(score_row(t, x))];
    }
    return count;
}

namespace {
// The percentile of a score with `count` persons and `below` persons at lower scores.
double percentile(std::int32_t count, std::int32_t below, std::int32_t total) {
    // With count=2, below=3 and total=10, this gives (1+3)*100/10 = 40. Rows with persons always
    // fall within 1..99.
    if (count == 0 && below == 0) return 0.0;
    if (count == 0 && below == total) return 100.0;
    return std::clamp((count * 0.5 + below) * 100.0 / total, 1.0, 99.0);
}
}  // namespace

std::vector<ScoreNormRow> score_norm_rows(const AnalysisArrays& a, const std::vector<float>& measure,
                                          const std::vector<float>& error,
                                          const std::vector<std::int32_t>& count) {
    constexpr double kEps = 9.35762297e-14;  // exp(-30)
    std::int32_t total = 0;
    for (const std::int32_t c : count) total += c;
    // The floor of 1 keeps the divisions finite when no person was counted.
    total = std::max(total, 1);
    const SummarySlot& all = a.summary[19];
    const double sd = std::max<double>(all.sd, kEps);
    std::vector<ScoreNormRow> rows(count.size());
    std::int32_t cumulative = 0;
    for (std::size_t k = 0; k < rows.size(); ++k) {
        ScoreNormRow& r = rows[k];
        r.normed = all.sd > 0.0f;
        if (r.normed) {
            // A measure one standard deviation above the mean gives 600.
            r.norm = nint((measure[k] - all.mean) * 100.0 / sd + 500.0);
            r.norm_error = nint(error[k] * 100.0 / sd);
        }
        r.count = count[k];
        r.percent = r.count * 100.0 / total;
        // cumulative still holds only the persons in lower rows at this point.
        r.percentile = nint(percentile(r.count, cumulative, total));
        cumulative += r.count;
        r.cumulative = cumulative;
        r.cumulative_percent = cumulative * 100.0 / total;
    }
    return rows;
}

}  // namespace korvelan
