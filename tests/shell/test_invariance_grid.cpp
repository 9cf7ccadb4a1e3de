// The same data set coded every way a user's files come measures as its ASCII twin: the person
// and item files, the persons PSELECT= picks and the groups of the DIF Table are the same.
//
// The whole grid (scripts x padding x layout x missing responses x label tail x codes, about
// three thousand files) runs in minutes, so the test runs a covering subset: cases chosen so
// that every pair of factor values any applicable case holds stands in at least one of them
// (some seventy files), each plain, with PSELECT= and with DIF=. The tool
// invariance_grid_counts runs the whole grid.
#include <gtest/gtest.h>

#include <set>

#include "tests/shell/invariance_grid.h"

using namespace korvelan::testing;

TEST(InvarianceGrid, EveryPairOfFactorValuesMeasuresAsItsAsciiTwin) {
    const std::vector<GridCase> cases = pairwise_grid();
    // Every value of every factor stands in the subset.
    for (int f = 0; f < kFactors; ++f) {
        std::set<int> seen;
        for (const GridCase& c : cases) seen.insert(factor_values(c)[static_cast<std::size_t>(f)]);
        EXPECT_GE(seen.size(), 2u) << factor_name(f);
    }
    int differ = 0;
    for (const CaseResult& r : run_grid(cases, "", 4)) {
        if (r.verdict == Verdict::Equal) continue;
        ++differ;
        ADD_FAILURE() << describe(r.verdict) << ": " << describe(r.grid_case) << ", " << describe(r.kind)
                      << "\n  " << r.first_message;
    }
    EXPECT_EQ(differ, 0) << "of " << cases.size() * 3 << " runs";
}
