// A person whose answers all lie in a category no other counted answer uses (the top one, or the
// bottom one, throughout): the category leaves the scale with him, so he has no measure. His
// answers are real: PFILE= keeps his count and score, the run names him, and every other row is
// that of the run without him.
#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <cstdlib>
#include <map>
#include <sstream>
#include <string>
#include <vector>

#include "tests/shell/measure_file.h"
#include "tests/shell/program_pool.h"
#include "tests/shell/simulated_runs.h"
#include "tests/support/test_files.h"

using namespace korvelan::testing;

namespace {

struct Case {
    char model;
    bool top;          // he answers 5 where the others answer 1-4; else 1 where they answer 2-5
    bool one_scale;    // one rating scale for the six items; else GROUPS=0
    std::vector<int> such;  // entry numbers of the persons who answer so (none: the run without)
};

// 50 simulated persons on six items coded 1-5 under decimal person weights taken from their
// labels, and the persons of the case inserted at their entry numbers.
std::string outside_control(const Case& c) {
    const std::vector<SimulatedGroup> g = simulated_groups({{-1, -.5, 0, 0, .5, 1}}, std::string(1, c.model));
    const char* const weights[] = {"1.25", "0.75", "1.5 ", "0.5 ", "2.25"};
    std::vector<std::string> records;
    int n = 0;
    for (const std::vector<int>& row : simulated_rows(g, 50, {}, 29)) {
        std::string record;
        for (int x : row) record += static_cast<char>('1' + (c.top ? std::min(x, 3) : std::max(x, 1)));
        records.push_back(record + " " + weights[n % 5] + " P" + std::to_string(n + 1));
        ++n;
    }
    for (std::size_t k = 0; k < c.such.size(); ++k)
        records.insert(records.begin() + (c.such[k] - 1),
                       std::string(6, c.top ? '5' : '1') + " 1.75 S" + std::to_string(k + 1));
    std::string control = std::string("TITLE=Outside the scale\nNI=6\nITEM1=1\nNAME1=8\nCODES=12345\n") +
                          "GROUPS=" + (c.one_scale ? "AAAAAA" : "0") + "\nMODELS=" + c.model +
                          "\nPWEIGHT=$S8W4\nLCONV=.00001\nRCONV=.0001\nUDECIM=4\nTABLES=0\n&END\n";
    for (int i = 1; i <= 6; ++i) control += "I" + std::to_string(i) + "\n";
    control += "END LABELS\n";
    for (const std::string& r : records) control += r + "\n";
    return control;
}

// The lines of an output file but its headings (title and date).
std::vector<std::string> body_lines(const std::string& path) {
    std::vector<std::string> out;
    for (const std::string& line : crlf_lines(read_file(path)))
        if (line.rfind(';', 0) != 0) out.push_back(line);
    return out;
}

// Two lines that show the same values: word for word, but for a number that may differ by a
// unit of its last decimal (two runs that set out from other PROX start values converge to
// within the convergence limits, not to the same bits).
bool same_values(const std::string& a, const std::string& b) {
    std::istringstream x(a), y(b);
    std::string u, v;
    while (x >> u) {
        if (!(y >> v)) return false;
        if (u == v) continue;
        const std::size_t point = u.find('.');
        char* end_u = nullptr;
        char* end_v = nullptr;
        const double p = std::strtod(u.c_str(), &end_u), q = std::strtod(v.c_str(), &end_v);
        if (point == std::string::npos || *end_u != 0 || *end_v != 0 ||
            std::fabs(p - q) > 1.5 * std::pow(10.0, -static_cast<double>(u.size() - point - 1)))
            return false;
    }
    return !(y >> v);
}

// The person records by the name after the weight in their labels, the entry number left out: the rows of two runs whose entry
// numbers differ compare by what they show.
std::map<std::string, std::string> rows_by_label(const std::string& path) {
    std::map<std::string, std::string> out;
    for (const std::string& line : measure_file_body(path))
        if (line.size() > 91) {
            const std::string label = columns(line, 92, line.size());
            out[label.substr(label.rfind(' ') + 1)] = line.substr(0, 1) + line.substr(6);
        }
    return out;
}

}  // namespace

// Under R, S and F, top and bottom, one and two such persons, GROUPS=0 and one scale: each such
// person keeps the count and score of his answers and is named, and every other person, item
// and step is as in the run without him.
TEST(OutsideScaleRuns, PersonAnsweringOnlyACategoryNoOtherUsesKeepsHisCountAndScore) {
    std::vector<Case> cases;
    for (char model : {'R', 'S', 'F'})
        for (bool top : {true, false})
            for (bool one_scale : {true, false})
                for (const std::vector<int>& such : {std::vector<int>{}, {8}, {8, 31}})
                    cases.push_back({model, top, one_scale, such});
    std::vector<ScratchDir> dirs(cases.size()), temps(cases.size());
    std::vector<ProgramJob> jobs;
    for (std::size_t n = 0; n < cases.size(); ++n) {
        write_file(dirs[n].file("ctl.txt"), outside_control(cases[n]));
        jobs.push_back(job(dirs[n], temps[n], {"PFILE=p.txt", "IFILE=i.txt", "SFILE=s.txt"}));
    }
    const std::vector<JobResult> r = run_jobs(jobs, 4);
    for (std::size_t n = 0; n < cases.size(); ++n) {
        const Case& c = cases[n];
        SCOPED_TRACE(std::string("model ") + c.model + (c.top ? " top" : " bottom") +
                     (c.one_scale ? " one scale" : " GROUPS=0") + ", such persons: " + std::to_string(c.such.size()));
        ASSERT_EQ(r[n].exit_status, 0) << r[n].screen;
        const std::string report = read_file(dirs[n].file("out.txt"));
        const std::vector<MeasureRecord> persons = read_measure_file(dirs[n].file("p.txt"));
        ASSERT_EQ(persons.size(), 50 + c.such.size());
        for (int entry : c.such) {
            const std::string warning = " WARNING: PERSON " + std::to_string(entry) +
                                        " HAS NO MEASURE: HIS RESPONSES ARE ALL IN CATEGORIES NO OTHER "
                                        "COUNTED RESPONSE USES";
            EXPECT_NE(r[n].screen.find(warning), std::string::npos) << r[n].screen;
            EXPECT_NE(report.find(warning), std::string::npos);
            const MeasureRecord& p = persons[static_cast<std::size_t>(entry) - 1];
            EXPECT_EQ(p.status, c.top ? -4 : -5);
            EXPECT_EQ(p.count, 6);
            EXPECT_EQ(p.score, c.top ? 30 : 6);
        }
        std::size_t named = 0;
        for (std::size_t at = 0; (at = r[n].screen.find("HAS NO MEASURE", at)) != std::string::npos; ++at) ++named;
        EXPECT_EQ(named, c.such.size()) << r[n].screen;
        if (c.such.empty()) continue;
        // The run without him is the case before this one's first.
        const std::size_t base = n - c.such.size();
        std::map<std::string, std::string> with = rows_by_label(dirs[n].file("p.txt"));
        for (std::size_t k = 1; k <= c.such.size(); ++k) EXPECT_EQ(with.erase("S" + std::to_string(k)), 1u);
        const std::map<std::string, std::string> without = rows_by_label(dirs[base].file("p.txt"));
        EXPECT_EQ(with.size(), without.size());
        for (const auto& [name, row] : without) EXPECT_TRUE(same_values(with[name], row)) << with[name] << "\n" << row;
        for (const char* file : {"i.txt", "s.txt"}) {
            const std::vector<std::string> a = body_lines(dirs[n].file(file)), b = body_lines(dirs[base].file(file));
            ASSERT_EQ(a.size(), b.size()) << file;
            for (std::size_t k = 0; k < a.size(); ++k) EXPECT_TRUE(same_values(a[k], b[k])) << a[k] << "\n" << b[k];
        }
    }
}
