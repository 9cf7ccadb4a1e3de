// The same data set coded every way a user's files come measures as its ASCII twin: the person
// and item files, the persons PSELECT= picks and the groups of the DIF Table are the same.
//
// The whole grid (scripts x padding x layout x missing responses x label tail x codes, some 3,300
// files a user can make) takes minutes, so the test runs a covering subset: cases chosen so that
// every pair of factor values that any such file holds stands in at least one of them (about
// eighty files), each plain, with PSELECT= and with DIF=. The tool invariance_grid_counts runs the
// whole grid with any korvelan program.
#include <gtest/gtest.h>

#include <set>

#include "tests/shell/invariance_grid.h"

using namespace korvelan::testing;

namespace {

// The values each factor takes over the cases.
std::vector<std::set<int>> values_taken(const std::vector<GridCase>& cases) {
    std::vector<std::set<int>> taken(kFactors);
    for (const GridCase& c : cases) {
        const std::vector<int> v = factor_values(c);
        for (std::size_t f = 0; f < taken.size(); ++f) taken[f].insert(v[f]);
    }
    return taken;
}

}  // namespace

TEST(InvarianceGrid, EveryPairOfFactorValuesMeasuresAsItsAsciiTwin) {
    const std::vector<GridCase> cases = pairwise_grid();
    // Every value of every factor stands in the subset.
    EXPECT_EQ(values_taken(cases), values_taken(full_grid()));
    int differ = 0;
    for (const CaseResult& r : run_grid(cases, "", 4)) {
        if (r.verdict == Verdict::Equal) continue;
        ++differ;
        ADD_FAILURE() << describe(r.verdict) << ": " << describe(r.grid_case) << ", "
                      << describe(r.kind) << "\n  " << r.first_message;
    }
    EXPECT_EQ(differ, 0) << "of " << cases.size() * 3 << " runs";
}
