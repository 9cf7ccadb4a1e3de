// The frequency of every raw score of a score table: how many persons stand at each score's
// measure. Table 20.2 and the person score file count them with this one routine.
#pragma once

#include <cstdint>
#include <optional>
#include <vector>

#include "engine/run/run.h"

namespace korvelan {

// The row of each person of status -1 or above: the score whose measure lies nearest to the
// person's measure (halfway goes to the lower score; below the lowest and above the highest to
// the ends). The measures are in user units, uscale their scale. None when the measures do not
// rise with the score or a value is not finite.
std::optional<std::vector<std::int32_t>> score_frequencies(const AnalysisArrays& a,
                                                           const std::vector<float>& measure,
                                                           float uscale);

// The sample norms and frequencies of one score, as Table 20.2 and the person score file both
// show them.
struct ScoreNormRow {
    bool normed = false;  // the S.D. of all persons is above 0; else the norms are not shown
    std::int32_t norm = 0, norm_error = 0;  // NINT(500 + 100 (measure - mean) / S.D.), NINT(100 S.E. / S.D.)
    std::int32_t count = 0, cumulative = 0, percentile = 0;
    double percent = 0.0, cumulative_percent = 0.0;
};

// The rows of scores 0..n from their measures, S.E.s and frequencies (user units). The norms
// are those of all persons counted, extreme ones included (their mean and S.D. of the summary
// of measures). Percents are of all persons counted (at least 1); the percentile of a score is
// (half its count + those below) per cent of them, kept within 1..99, except a score with no
// persons: 0 when none lies below it, 100 when all do.
std::vector<ScoreNormRow> score_norm_rows(const AnalysisArrays& a, const std::vector<float>& measure,
                                          const std::vector<float>& error,
                                          const std::vector<std::int32_t>& count);

}  // namespace korvelan
