// Categories the estimation counts no response in once CUTLO=/CUTHI= trimming has dropped some:
// step anchors on them are named and left out, as at the first numbering; an item whose
// responses all lie in categories the scale left out keeps its count and score, and a person's
// count at the nearest kept category.
#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <cstdio>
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

// Three groups of three items, 240 persons of model `model`; in group C (items 7-9) `category`
// (4 or 2) is used by one response only: person 1's on item 9 (low: a person who scores 0
// elsewhere), or person 2's on item 7 (a person who scores 4 on every item before it).
std::string trimmed_data(char model, int category, bool low, const std::string& settings) {
    const std::vector<SimulatedGroup> g =
        simulated_groups({{-1, -.5, 0}, {-.5, 0, .5}, {0, .5, 1}}, std::string(3, model));
    std::map<int, std::vector<int>> unused;
    if (category == 2) unused = {{7, {2}}, {8, {2}}, {9, {2}}};
    std::vector<std::vector<int>> rows = simulated_rows(g, 240, unused, 11);
    for (std::vector<int>& row : rows)
        for (std::size_t i = 6; i < 9 && category == 4; ++i) row[i] = std::min(row[i], 3);
    rows[0] = {0, 0, 0, 0, 0, 0, 0, 0, low ? category : 0};
    rows[1] = {4, 4, 4, 4, 4, 4, low ? 3 : category, 3, 3};
    return simulated_file(g, rows, settings);
}

// The categories the step file lists for item `item`.
std::vector<std::string> step_lines_of(const std::string& path, int item) {
    std::vector<std::string> out;
    const std::string head = (item < 10 ? "     " : "    ") + std::to_string(item) + " ";
    for (const std::string& l : crlf_lines(read_file(path)))
        if (l.starts_with(head)) out.push_back(l.substr(0, 9));
    return out;
}

// Six items coded 1-5: 50 simulated persons who answer 1-4 (top) or 2-5, under decimal person
// weights, then `such` persons who answer 5 (top) or 1 on every item.
std::string outside_data(char model, bool top, bool one_scale, std::size_t such) {
    const std::vector<SimulatedGroup> g = simulated_groups({{-1, -.5, 0, 0, .5, 1}}, std::string(1, model));
    std::vector<std::vector<int>> rows = simulated_rows(g, 50, {}, 29);
    for (std::vector<int>& row : rows)
        for (int& x : row) x = (top ? std::min(x, 3) : std::max(x, 1)) + 1;
    rows.insert(rows.end(), such, std::vector<int>(6, top ? 5 : 1));
    std::string control = simulated_control(
        g, rows, "LCONV=.00001\nRCONV=.0001\nUDECIM=4\nTABLES=0\nPWEIGHT=*\n1-17 1.25\n18-34 .75\n35-52 1.5\n*\n");
    return one_scale ? control : control.replace(control.find("GROUPS=AAAAAA"), 13, "GROUPS=0");
}

// The records of an output file after its headings match those of the run without the `extra`
// entries at its end, word for word but for numbers that differ by at most a unit of their last
// decimal: two runs that set out from other PROX start values converge to within the
// convergence limits, not to the same bits. The word numbered `free` (from 0) may differ.
void expect_same_values(const std::string& path, const std::string& without, std::size_t extra,
                        std::size_t free = 99) {
    std::vector<std::string> a = crlf_lines(read_file(path)), b = crlf_lines(read_file(without));
    for (std::vector<std::string>* lines : {&a, &b})
        std::erase_if(*lines, [](const std::string& l) { return l.starts_with(';') && !l.starts_with(";  "); });
    ASSERT_EQ(a.size(), b.size() + extra) << path;
    for (std::size_t n = 0; n < b.size(); ++n) {
        std::istringstream x(a[n]), y(b[n]);
        std::string u, v;
        bool same = true;
        for (std::size_t word = 0; same && x >> u; ++word) {
            char* end = nullptr;
            const double d = y >> v ? std::fabs(std::strtod(u.c_str(), &end) - std::strtod(v.c_str(), nullptr)) : 1;
            same = word == free || u == v ||
                   (u.find('.') != std::string::npos && *end == 0 &&
                    d < 1.5 * std::pow(10.0, -static_cast<double>(u.size() - u.find('.') - 1)));
        }
        EXPECT_TRUE(same && !(y >> v)) << a[n] << "\n" << b[n];
    }
}

}  // namespace

// Three groups of three items; in group C (items 7-9) one category, at the top or in the middle,
// is used only by one response that the trimming drops: the lowest person's on the hardest item
// (CUTLO=), or the highest person's on the easiest item of C (CUTHI=). An anchor on that
// category is named and the run equals the run without it, under R, S and F, STKEEP=Y and N.
TEST(TrimmedAnchorRuns, AnchorsOnCategoriesOnlyTrimmedResponsesUseChangeNothing) {
    struct Case {
        const char* name;
        int category;
        const char* cut;
    };
    const std::vector<Case> cases = {{"top, CUTLO", 4, "CUTLO=2\n"},
                                     {"middle, CUTLO", 2, "CUTLO=2\n"},
                                     {"top, CUTHI", 4, "CUTHI=2\n"},
                                     {"middle, CUTHI", 2, "CUTHI=2\n"}};
    std::vector<std::string> names;
    std::vector<ScratchDir> dirs(3 * 2 * cases.size()), temps(dirs.size());
    std::vector<ProgramJob> jobs;
    for (const char model : {'R', 'S', 'F'})
        for (const char* stkeep : {"Y", "N"})
            for (const Case& c : cases) {
                const std::size_t n = names.size();
                write_file(dirs[n].file("ctl.txt"),
                           trimmed_data(model, c.category, std::string(c.cut).starts_with("CUTLO"),
                                        std::string("STKEEP=") + stkeep + "\n" + c.cut));
                write_file(dirs[n].file("sa.txt"), "7 " + std::to_string(c.category) + " 1.5\n");
                jobs.push_back(job(dirs[n], temps[n], {"PFILE=p1.txt", "IFILE=i1.txt", "SFILE=s1.txt"}));
                jobs.push_back(job(dirs[n], temps[n],
                                   {"PFILE=p2.txt", "IFILE=i2.txt", "SFILE=s2.txt", "SAFILE=sa.txt"}));
                names.push_back(std::string(1, model) + ", STKEEP=" + stkeep + ", " + c.name);
            }
    const std::vector<JobResult> results = run_jobs(jobs, 4);
    for (std::size_t n = 0; n < names.size(); ++n) {
        SCOPED_TRACE(names[n]);
        const JobResult &plain = results[2 * n], &anchored = results[2 * n + 1];
        ASSERT_EQ(plain.exit_status, 0) << plain.screen;
        ASSERT_EQ(anchored.exit_status, 0) << anchored.screen;
        EXPECT_NE(plain.screen.find("OBSERVATIONS DROPPED"), std::string::npos) << plain.screen;
        EXPECT_EQ(anchored.screen.find("ITERATION LIMIT"), std::string::npos) << anchored.screen;
        const std::string category = std::to_string(cases[n % cases.size()].category);
        EXPECT_NE(anchored.screen.find(" WARNING: STEP ANCHOR FOR CATEGORY " + category +
                                       " OF ITEM 7: NO COUNTED RESPONSE OF ITS GROUP USES IT"),
                  std::string::npos)
            << anchored.screen;
        ASSERT_EQ(person_measures(dirs[n].file("p1.txt")).size(), 240u);
        const std::map<int, double> free = person_measures(dirs[n].file("p1.txt")),
                                    held = person_measures(dirs[n].file("p2.txt"));
        double largest = 0.0;
        for (const auto& [entry, measure] : free) largest = std::max(largest, std::fabs(held.at(entry) - measure));
        std::printf("%-28s largest person difference %.4f\n", names[n].c_str(), largest);
        for (const char* side : {"p", "i"})
            EXPECT_EQ(measure_file_body(dirs[n].file(side + std::string("2.txt"))),
                      measure_file_body(dirs[n].file(side + std::string("1.txt"))));
        const std::vector<std::string> s1 = crlf_lines(read_file(dirs[n].file("s1.txt"))),
                                       s2 = crlf_lines(read_file(dirs[n].file("s2.txt")));
        ASSERT_GT(s1.size(), 3u);
        EXPECT_EQ(std::vector<std::string>(s2.begin() + 1, s2.end()),
                  std::vector<std::string>(s1.begin() + 1, s1.end()));
    }
}

// The step file of the untrimmed run anchors the trimmed run: the anchor on the category only the
// trimmed response used is named and left out, the category stays out of the scale, and the
// persons come close to the trimmed run without anchors.
TEST(TrimmedAnchorRuns, StepFileOfTheUntrimmedRunLeavesTheTrimmedCategoryOut) {
    std::vector<ScratchDir> dirs(3), temps(3);
    std::vector<ProgramJob> jobs;
    for (std::size_t n = 0; n < 3; ++n) {
        write_file(dirs[n].file("full.txt"), trimmed_data("RSF"[n], 4, true, ""));
        write_file(dirs[n].file("ctl.txt"), trimmed_data("RSF"[n], 4, true, "CUTLO=2\n"));
        jobs.push_back(job(dirs[n], temps[n], {"SFILE=full_s.txt"}));
        jobs.back().args[0] = "full.txt";
    }
    for (const JobResult& r : run_jobs(jobs, 3)) ASSERT_EQ(r.exit_status, 0) << r.screen;
    jobs.clear();
    for (std::size_t n = 0; n < 3; ++n) {
        jobs.push_back(job(dirs[n], temps[n], {"PFILE=p1.txt", "SFILE=s1.txt"}));
        jobs.push_back(job(dirs[n], temps[n], {"PFILE=p2.txt", "SFILE=s2.txt", "SAFILE=full_s.txt"}));
    }
    const std::vector<JobResult> r = run_jobs(jobs, 4);
    for (std::size_t n = 0; n < 3; ++n) {
        SCOPED_TRACE(std::string("model ") + "RSF"[n]);
        const JobResult &free = r[2 * n], &held = r[2 * n + 1];
        ASSERT_EQ(free.exit_status, 0) << free.screen;
        ASSERT_EQ(held.exit_status, 0) << held.screen;
        EXPECT_EQ(held.screen.find("ITERATION LIMIT"), std::string::npos) << held.screen;
        EXPECT_NE(held.screen.find(" WARNING: STEP ANCHOR FOR CATEGORY 4 OF ITEM 7: NO COUNTED "
                                   "RESPONSE OF ITS GROUP USES IT"),
                  std::string::npos)
            << held.screen;
        EXPECT_EQ(step_lines_of(dirs[n].file("s2.txt"), 7), step_lines_of(dirs[n].file("s1.txt"), 7));
        EXPECT_EQ(step_lines_of(dirs[n].file("s2.txt"), 7).size(), 4u);
        const std::map<int, double> a = person_measures(dirs[n].file("p1.txt")),
                                    b = person_measures(dirs[n].file("p2.txt"));
        ASSERT_EQ(a.size(), 240u);
        double largest = 0.0;
        for (const auto& [entry, measure] : a) largest = std::max(largest, std::fabs(b.at(entry) - measure));
        std::printf("model %c: persons within %.3f of the unanchored trimmed run\n", "RSF"[n], largest);
        EXPECT_LT(largest, 1.0);
    }
}

// Group C's item 9 is answered 4 by every person, a category no other item of C uses: the item
// is extreme, so no counted response uses 4, and the item is left without a measure. Its
// responses are real: IFILE= keeps the count and raw score of the measured persons' responses,
// and the run says why, under every model.
TEST(TrimmedAnchorRuns, ItemAnsweredOnlyInACategoryOutsideItsScaleKeepsItsCountAndScore) {
    std::vector<ScratchDir> dirs(3), temps(3);
    std::vector<ProgramJob> jobs;
    for (std::size_t n = 0; n < 3; ++n) {
        const std::vector<SimulatedGroup> g =
            simulated_groups({{-1, -.5, 0}, {-.5, 0, .5}, {0, .5, 1}}, std::string(3, "RSF"[n]));
        std::vector<std::vector<int>> rows = simulated_rows(g, 240, {}, 11);
        for (std::vector<int>& row : rows) row[6] = std::min(row[6], 3), row[7] = std::min(row[7], 3), row[8] = 4;
        write_file(dirs[n].file("ctl.txt"), simulated_file(g, rows, ""));
        jobs.push_back(job(dirs[n], temps[n], {"IFILE=i.txt", "PFILE=p.txt"}));
    }
    const std::vector<JobResult> r = run_jobs(jobs, 3);
    for (std::size_t n = 0; n < 3; ++n) {
        SCOPED_TRACE(std::string("model ") + "RSF"[n]);
        ASSERT_EQ(r[n].exit_status, 0) << r[n].screen;
        EXPECT_NE(r[n].screen.find(" WARNING: ITEM 9 HAS NO MEASURE: ITS RESPONSES ARE ALL IN "
                                   "CATEGORIES NO COUNTED RESPONSE OF ITS GROUP USES"),
                  std::string::npos)
            << r[n].screen;
        EXPECT_EQ(r[n].screen.find("ITEM 8 HAS NO MEASURE"), std::string::npos);
        const std::vector<MeasureRecord> items = read_measure_file(dirs[n].file("i.txt"));
        ASSERT_EQ(items.size(), 9u);
        // The responses of the measured persons, as an item's count and score are everywhere.
        double measured = 0;
        for (const MeasureRecord& p : read_measure_file(dirs[n].file("p.txt"))) measured += p.status > 0;
        EXPECT_GT(measured, 200);
        EXPECT_LT(items[8].status, -3);
        EXPECT_EQ(items[8].count, measured);
        EXPECT_EQ(items[8].score, 4 * measured);
        EXPECT_EQ(items[7].status, 1);
    }
}

// Persons 51 and 52 answer every item in a category no other person uses (5 above the others'
// 1-4, or 1 below their 2-5): each is extreme, so the category leaves the scale with him. His
// answers count at the nearest kept category: he is the top (or bottom) scorer they make him,
// with their count and score, the run says how many answers it read so, and every other row is
// that of the run without him (the items' correlations take in his answers), under R, S and F,
// GROUPS=0 and one scale.
TEST(TrimmedAnchorRuns,
     PersonAnsweringOnlyACategoryNoOtherUsesIsTheExtremePersonHisAnswersMakeHim) {
    struct Setting {
        char model;
        bool top, one_scale;
    };
    std::vector<Setting> settings;
    std::vector<ProgramJob> jobs;
    std::vector<ScratchDir> dirs(12), temps(12);
    for (const char model : {'R', 'S', 'F'})
        for (const bool top : {true, false})
            for (const bool one_scale : {true, false}) {
                const std::size_t n = settings.size();
                settings.push_back({model, top, one_scale});
                for (const std::string k : {"0", "1", "2"}) {
                    write_file(dirs[n].file("c" + k + ".txt"), outside_data(model, top, one_scale, std::stoul(k)));
                    jobs.push_back(job(dirs[n], temps[n], {"PFILE=p" + k + ".txt", "IFILE=i" + k + ".txt",
                                                          "SFILE=s" + k + ".txt"}));
                    jobs.back().args[0] = "c" + k + ".txt", jobs.back().args[1] = "o" + k + ".txt";
                }
            }
    const std::vector<JobResult> r = run_jobs(jobs, 4);
    for (std::size_t n = 0; n < settings.size(); ++n)
        for (std::size_t such = 1; such < 3; ++such) {
            const Setting& c = settings[n];
            SCOPED_TRACE(std::string(1, c.model) + (c.top ? " top" : " bottom") +
                         (c.one_scale ? ", one scale, " : ", GROUPS=0, ") + std::to_string(such));
            const JobResult& run = r[3 * n + such];
            ASSERT_EQ(r[3 * n].exit_status, 0) << r[3 * n].screen;
            ASSERT_EQ(run.exit_status, 0) << run.screen;
            const std::string k = std::to_string(such), report = read_file(dirs[n].file("o" + k + ".txt"));
            const std::vector<MeasureRecord> persons = read_measure_file(dirs[n].file("p" + k + ".txt"));
            ASSERT_EQ(persons.size(), 50 + such);
            for (std::size_t e = 51; e <= 50 + such; ++e) {
                EXPECT_EQ(persons[e - 1].status, c.top ? 0 : -1);
                EXPECT_EQ(persons[e - 1].count, 6);
                EXPECT_EQ(persons[e - 1].score, c.top ? 24 : 12);
            }
            const std::string line = std::to_string(6 * such) + " RESPONSES OF " +
                                     std::to_string(such) + (such == 1 ? " PERSON" : " PERSONS") +
                                     " COUNTED AT THE NEAREST CATEGORY THE SCALE KEEPS";
            EXPECT_NE(run.screen.find(line), std::string::npos) << run.screen;
            EXPECT_NE(report.find(line), std::string::npos);
            EXPECT_EQ(run.screen.find("NO MEASURE"), std::string::npos) << run.screen;
            for (const char* file : {"p", "i", "s"})
                expect_same_values(dirs[n].file(file + k + ".txt"),
                                   dirs[n].file(file + std::string("0.txt")),
                                   *file == 'p' ? such : 0, *file == 'i' ? 11 : 99);
        }
}
