// The standardized residual of the success and failure chains as the observation file shows it,
// on data the chains made.
#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <map>
#include <string>
#include <vector>

#include "tests/shell/measure_file.h"
#include "tests/shell/program_pool.h"
#include "tests/shell/simulated_runs.h"
#include "tests/support/test_files.h"

using namespace korvelan::testing;

namespace {

double field(const std::string& line, std::size_t first, std::size_t last) {
    return std::stod(line.substr(first - 1, last - first + 1));
}

std::map<int, MeasureRecord> by_entry(const std::string& path) {
    std::map<int, MeasureRecord> out;
    for (const MeasureRecord& m : read_measure_file(path)) out[m.entry] = m;
    return out;
}

}  // namespace

// XFILE= of data the chain made, under one scale, one scale per item and two groups that keep an
// empty middle category: per item the mean of ZSCORE squared over the observations the fit
// counts is the item's OUT.MSQ; over all of them ZSCORE has mean 0 and S.D. 1; ZSCORE is
// RESIDUAL over the root of VARIANCE.
TEST(ChainResidualRuns, ObservationFileZscoresSquareToTheOutfit) {
    const std::vector<std::vector<double>> two{{-1, -.5, 0, .5}, {-.5, 0, .5, 1}};
    struct Layout {
        const char* name;
        const char* settings;
        std::vector<int> empty;
    };
    const std::vector<Layout> layouts = {{"one scale", "GROUPS=AAAAAAAA\n", {}},
                                         {"one per item", "GROUPS=0\n", {}},
                                         {"groups, kept gap", "STKEEP=Y\n", {2}}};
    std::vector<ScratchDir> dirs(2 * layouts.size()), temps(dirs.size());
    std::vector<ProgramJob> jobs;
    for (std::size_t n = 0; n < dirs.size(); ++n) {
        const Layout& l = layouts[n % layouts.size()];
        const std::vector<SimulatedGroup> g =
            simulated_groups(two, std::string(2, n < layouts.size() ? 'S' : 'F'), l.empty);
        write_file(dirs[n].file("ctl.txt"),
                   simulated_file(g, simulated_rows(g, 1000, {}, 70 + n), l.settings));
        jobs.push_back(job(dirs[n], temps[n], {"XFILE=x.txt", "IFILE=i.txt", "PFILE=p.txt"}));
    }
    const std::vector<JobResult> r = run_jobs(jobs, 4);
    for (std::size_t n = 0; n < dirs.size(); ++n) {
        const std::string name = std::string(n < layouts.size() ? "S, " : "F, ") +
                                 layouts[n % layouts.size()].name;
        SCOPED_TRACE(name);
        ASSERT_EQ(r[n].exit_status, 0) << r[n].screen;
        const std::map<int, MeasureRecord> persons = by_entry(dirs[n].file("p.txt")),
                                           items = by_entry(dirs[n].file("i.txt"));
        ASSERT_EQ(items.size(), 8u);
        std::map<int, std::pair<double, int>> squares;  // item: sum of ZSCORE^2, count
        double sum = 0.0, sum2 = 0.0;
        int count = 0;
        for (const std::string& l : crlf_lines(read_file(dirs[n].file("x.txt")))) {
            if (l.size() < 57 || l[0] == ';' || !std::isdigit(static_cast<unsigned char>(l[6])))
                continue;
            const int p = static_cast<int>(field(l, 1, 7)), i = static_cast<int>(field(l, 8, 14));
            if (field(l, 19, 22) < 0 || persons.at(p).status < 1 || items.at(i).status < 1) continue;
            const double variance = field(l, 30, 36), z = field(l, 37, 43), y = field(l, 44, 50);
            if (variance >= .2) {
                EXPECT_NEAR(z, y / std::sqrt(variance), .01 + .003 * std::fabs(z)) << l;
            }
            squares[i].first += z * z, ++squares[i].second;
            sum += z, sum2 += z * z, ++count;
        }
        ASSERT_GT(count, 7000);
        double largest = 0.0;
        for (const auto& [i, s] : squares) {
            const double outfit = items.at(i).fit.at(2);
            largest = std::max(largest, std::fabs(s.first / s.second - outfit));
            EXPECT_NEAR(s.first / s.second, outfit, .012) << "item " << i;
        }
        const double mean = sum / count, sd = std::sqrt(sum2 / count - mean * mean);
        std::printf("%-20s ZSCORE mean %.3f S.D. %.3f, mean ZSCORE^2 %.3f, largest |item mean "
                    "ZSCORE^2 - OUT.MSQ| %.4f\n",
                    name.c_str(), mean, sd, sum2 / count, largest);
        EXPECT_NEAR(mean, 0.0, .05);
        EXPECT_NEAR(sd, 1.0, .05);
    }
}

