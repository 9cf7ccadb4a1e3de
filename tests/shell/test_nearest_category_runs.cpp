// Responses in a category the scale does not keep, of persons of weight 0, of extreme persons and
// to an item of weight 0: each counts at the nearest kept category for the measure, status,
// count and score of its person or item, and the calibration stays as the kept categories make
// it. Properties over generated samples under R, S and F, one scale, GROUPS=0 and two groups.
#include <gtest/gtest.h>

#include <algorithm>
#include <cstdlib>
#include <map>
#include <sstream>
#include <string>
#include <vector>

#include "tests/shell/measure_file.h"
#include "tests/shell/simulated_runs.h"
#include "tests/support/test_files.h"

using namespace korvelan::testing;

namespace {

// New persons of weight 0 who answer lower than the calibration persons (who never answer 0);
// small samples where only extreme persons answer 0 or 4; a pilot item of weight 0 that answers 0
// beside items that never do.
enum class Scenario { Newcomers, Extremes, Pilot };
enum class Layout { OneScale, EachItem, TwoGroups };

struct Sample {
    Scenario scenario;
    Layout layout;
    char model;
    std::string name() const {
        const char* scenarios[] = {"newcomers", "extremes", "pilot"};
        const char* layouts[] = {"-one-scale-", "-groups0-", "-two-groups-"};
        return scenarios[static_cast<int>(scenario)] +
               std::string(layouts[static_cast<int>(layout)]) + model;
    }
};

std::vector<SimulatedGroup> sample_groups(const Sample& s, double shift) {
    std::vector<double> items = {-1, -.6, -.3, 0, 0, .3, .6, 1};
    if (s.scenario == Scenario::Pilot) items.push_back(.5);
    for (double& d : items) d += shift;
    const std::string models(2, s.model);
    if (s.layout != Layout::TwoGroups) return simulated_groups({items}, models);
    return simulated_groups({{items.begin(), items.begin() + 4}, {items.begin() + 4, items.end()}},
                            models);
}

std::vector<std::vector<int>> raised(std::vector<std::vector<int>> rows, std::size_t items, int low,
                                     int high) {
    for (std::vector<int>& row : rows)
        for (std::size_t i = 0; i < items; ++i) row[i] = std::clamp(row[i], low, high);
    return rows;
}

std::string sample_control(const Sample& s) {
    const std::uint64_t seed = 11 + static_cast<std::uint64_t>(s.scenario) * 7 +
                               static_cast<std::uint64_t>(s.layout) * 3 +
                               static_cast<std::uint64_t>(s.model);
    std::vector<std::vector<int>> rows;
    std::string settings = "TABLES=0\nLCONV=.00001\nRCONV=.0001\nUDECIM=4\n";
    if (s.scenario == Scenario::Newcomers) {
        rows = raised(simulate_responses(sample_groups(s, 0), 80, seed), 8, 1, 4);
        const std::vector<std::vector<int>> low =
            simulate_responses(sample_groups(s, 1.5), 24, seed + 1);
        rows.insert(rows.end(), low.begin(), low.end());
        settings += "PWEIGHT=*\n81-104 0\n*\n";
    } else if (s.scenario == Scenario::Extremes) {
        // Under GROUPS=0 two persons who are not extreme keep 4 and 0 on the last item.
        rows = raised(simulate_responses(sample_groups(s, 0), 30, seed), 8, 1, 3);
        for (const int end : {4, 0}) rows.push_back(std::vector<int>(8, end));
        if (s.layout == Layout::EachItem) {
            rows.push_back({1, 1, 1, 1, 1, 1, 1, 4});
            rows.push_back({3, 3, 3, 3, 3, 3, 3, 0});
        }
    } else {
        rows = raised(simulate_responses(sample_groups(s, 0), 100, seed), 8, 1, 4);
        settings += "IWEIGHT=*\n9 0\n*\n";
    }
    std::string control = simulated_control(sample_groups(s, 0), rows, settings);
    control.replace(control.find("CODES=0123456789"), 16, "CODES=01234");
    if (s.layout == Layout::EachItem) {
        const std::size_t at = control.find("GROUPS=");
        control.replace(at, control.find('\n', at) - at, "GROUPS=0");
    }
    return control;
}

std::vector<Sample> all_samples() {
    std::vector<Sample> out;
    for (Scenario c : {Scenario::Newcomers, Scenario::Extremes, Scenario::Pilot})
        for (Layout l : {Layout::OneScale, Layout::EachItem, Layout::TwoGroups})
            for (char m : {'R', 'S', 'F'}) out.push_back({c, l, m});
    return out;
}

// The samples the build before the rule ran (tests/golden/nearest): every scenario under every
// model, the layouts in turn.
bool has_golden(const Sample& s) {
    const int m = s.model == 'R' ? 0 : s.model == 'S' ? 1 : 2;
    return static_cast<int>(s.layout) == (static_cast<int>(s.scenario) + m) % 3;
}

std::string golden_path(const Sample& s, const std::string& file) {
    return std::string(KORVELAN_SOURCE_DIR) + "/tests/golden/nearest/" + s.name() + "-" + file;
}

// The responses of the data lines of a control file (one digit per item, then the name).
std::vector<std::vector<int>> responses_of(const std::string& control, std::size_t items) {
    std::vector<std::vector<int>> rows;
    std::istringstream in(control.substr(control.find("END LABELS\n") + 11));
    for (std::string line; std::getline(in, line);) {
        rows.emplace_back();
        for (std::size_t i = 0; i < items; ++i) rows.back().push_back(line[i] - '0');
    }
    return rows;
}

// The kept categories of each item's scale, from the step file: lowest and highest value.
std::vector<std::pair<int, int>> kept_ranges(const std::string& sfile,
                                             const std::vector<MeasureRecord>& items) {
    auto key = [&](std::size_t i) {
        return items[i - 1].group == '0' ? std::to_string(i) : std::string(1, items[i - 1].group);
    };
    std::map<std::string, std::pair<int, int>> by_key;
    bool item_column = false;
    for (const std::string& line : crlf_lines(read_file(sfile))) {
        if (line.starts_with(";")) {
            item_column = item_column || line.find("ITEM") != std::string::npos;
            continue;
        }
        std::istringstream in(line);
        std::size_t item = 1;
        int category = 0;
        if (item_column) in >> item;
        in >> category;
        auto [it, fresh] = by_key.try_emplace(key(item), category, category);
        it->second = {std::min(it->second.first, category), std::max(it->second.second, category)};
    }
    std::vector<std::pair<int, int>> out;
    for (std::size_t i = 1; i <= items.size(); ++i)
        out.push_back(by_key.count(key(i)) ? by_key[key(i)] : std::pair<int, int>{1, 0});
    return out;
}

bool extreme(int status) {
    return status == 0 || status == -1 || status == -4 || status == -5;
}

// The records of a step file after its two heading lines (the first holds the date).
std::vector<std::string> step_records(const std::string& path) {
    std::vector<std::string> lines = crlf_lines(read_file(path));
    lines.erase(lines.begin(), lines.begin() + std::min<std::size_t>(2, lines.size()));
    return lines;
}

// The checks of one run: counts, scores and the line on the nearest category, the order of the
// measures, and (golden) the files of the build before.
void check_run(const Sample& s, const std::string& control, const std::string& dir,
               const std::string& screen) {
    SCOPED_TRACE(s.name());
    const std::vector<MeasureRecord> persons = read_measure_file(dir + "/p.txt"),
                                     items = read_measure_file(dir + "/i.txt");
    const std::vector<std::vector<int>> x = responses_of(control, items.size());
    ASSERT_EQ(x.size(), persons.size());
    const std::vector<std::pair<int, int>> kept = kept_ranges(dir + "/s.txt", items);
    auto in_kept = [&](std::size_t p, std::size_t i) {
        return x[p][i] >= kept[i].first && x[p][i] <= kept[i].second;
    };
    std::vector<double> person_count(persons.size()), person_score(persons.size());
    std::vector<double> item_count(items.size()), item_score(items.size());
    std::vector<char> person_outside(persons.size()), item_outside(items.size());
    long long nearest = 0;
    std::vector<char> nearest_person(persons.size()), nearest_item(items.size());
    for (std::size_t p = 0; p < persons.size(); ++p)
        for (std::size_t i = 0; i < items.size(); ++i) {
            const double wp = persons[p].fit[6], wi = items[i].fit[6];
            const int ps = persons[p].status, is = items[i].status;
            const bool by_person = (wp == 0 || extreme(ps)) && wi > 0 && is > 0 && ps >= -1;
            const bool by_item = wi == 0 && wp > 0 && ps > 0 && is >= -1;
            const int read = std::clamp(x[p][i], kept[i].first, kept[i].second);
            if (!in_kept(p, i)) {
                person_outside[p] = item_outside[i] = 1;
                nearest += by_person || by_item;
                nearest_person[p] |= by_person, nearest_item[i] |= by_item;
            }
            if (is > 0 && (ps >= -1 || extreme(ps)))
                person_count[p] += wi, person_score[p] += wi * read;
            if (ps > 0 && is >= -1) item_count[i] += wp, item_score[i] += wp * read;
        }
    // Every response counts, at the nearest kept category when its own is not kept; a person
    // is without a measure only when none of his responses can count.
    for (std::size_t p = 0; p < persons.size(); ++p) {
        if (extreme(persons[p].status) && persons[p].status < -1) {
            EXPECT_EQ(person_count[p], 0) << "person " << p + 1;
        }
        if (persons[p].status < -1) continue;
        EXPECT_NEAR(persons[p].count, person_count[p], .05) << "person " << p + 1;
        EXPECT_NEAR(persons[p].score, person_score[p], .05) << "person " << p + 1;
    }
    for (std::size_t i = 0; i < items.size(); ++i) {
        if (items[i].status < -1) continue;
        EXPECT_NEAR(items[i].count, item_count[i], .05) << "item " << i + 1;
        EXPECT_NEAR(items[i].score, item_score[i], .05) << "item " << i + 1;
    }
    // Whoever answered at least as high on every item that counts for him, and higher on one,
    // is not measured lower.
    for (std::size_t p = 0; p < persons.size(); ++p)
        for (std::size_t q = 0; q < persons.size(); ++q) {
            if (persons[p].status < -1 || persons[q].status < -1) continue;
            bool higher = false, below = false;
            for (std::size_t i = 0; i < items.size(); ++i) {
                if (items[i].fit[6] == 0) continue;
                higher |= x[p][i] > x[q][i], below |= x[p][i] < x[q][i];
            }
            if (higher && !below) {
                EXPECT_GE(persons[p].measure, persons[q].measure)
                    << "persons " << p + 1 << " over " << q + 1;
            }
        }
    // One line says how many responses of how many persons and items.
    const auto np = std::count(nearest_person.begin(), nearest_person.end(), 1);
    const auto ni = std::count(nearest_item.begin(), nearest_item.end(), 1);
    auto counted = [](long long n, const std::string& word) {
        return std::to_string(n) + " " + word + (n == 1 ? "" : "S");
    };
    const std::string line = counted(nearest, "RESPONSE") + " OF " +
                             (np ? counted(np, "PERSON") : "") + (np && ni ? " AND " : "") +
                             (ni ? counted(ni, "ITEM") : "") +
                             " COUNTED AT THE NEAREST CATEGORY THE SCALE KEEPS";
    EXPECT_EQ(screen.find(line) != std::string::npos, nearest > 0) << line << "\n" << screen;
    EXPECT_EQ(read_file(dir + "/out.txt").find(line) != std::string::npos, nearest > 0);
    if (!has_golden(s)) return;
    // The calibration, and every person whose responses all lie in kept categories, as the build
    // before made them: an item's correlation takes in the responses of extreme persons.
    for (const char* file : {"s", "i", "p"}) {
        const std::vector<std::string> now = measure_file_body(dir + "/" + file + ".txt"),
                                       before = crlf_lines(
                                           read_file(golden_path(s, file + std::string(".txt"))));
        if (*file == 's') {
            EXPECT_EQ(step_records(dir + "/s.txt"), before);
            continue;
        }
        ASSERT_EQ(now.size(), before.size()) << file;
        const std::vector<char>& outside = *file == 'p' ? person_outside : item_outside;
        for (std::size_t n = 0; n < now.size(); ++n) {
            if (!outside[n]) {
                EXPECT_EQ(now[n], before[n]) << file << " " << n + 1;
            } else if (*file == 'i' && items[n].fit[6] != 0) {
                EXPECT_EQ(now[n].substr(0, 76) + now[n].substr(83),
                          before[n].substr(0, 76) + before[n].substr(83))
                    << "item " << n + 1;
            }
        }
    }
}

}  // namespace

TEST(NearestCategoryRuns, EveryResponseCountsAndTheCalibrationStays) {
    const std::vector<Sample> samples = all_samples();
    std::vector<ScratchDir> dirs(samples.size()), temps(samples.size());
    std::vector<ProgramJob> jobs;
    for (std::size_t n = 0; n < samples.size(); ++n) {
        write_file(dirs[n].file("ctl.txt"), sample_control(samples[n]));
        jobs.push_back(job(dirs[n], temps[n], {"PFILE=p.txt", "IFILE=i.txt", "SFILE=s.txt"}));
    }
    const std::vector<JobResult> results = run_jobs(jobs, 4);
    for (std::size_t n = 0; n < samples.size(); ++n) {
        ASSERT_EQ(results[n].exit_status, 0) << samples[n].name() << "\n" << results[n].screen;
        check_run(samples[n], read_file(dirs[n].file("ctl.txt")), dirs[n].path, results[n].screen);
    }
}

// Writes the golden files of the samples with the build before the rule, named by
// KORVELAN_BEFORE (run with --gtest_also_run_disabled_tests).
TEST(NearestCategoryRuns, DISABLED_WriteGoldenFilesOfTheBuildBefore) {
    const char* before = std::getenv("KORVELAN_BEFORE");
    ASSERT_NE(before, nullptr);
    for (const Sample& s : all_samples()) {
        if (!has_golden(s)) continue;
        ScratchDir dir, temp;
        write_file(dir.file("ctl.txt"), sample_control(s));
        ProgramJob j = job(dir, temp, {"PFILE=p.txt", "IFILE=i.txt", "SFILE=s.txt"});
        j.program = before;
        ASSERT_EQ(run_jobs({j}, 1)[0].exit_status, 0);
        for (const char* file : {"p", "i", "s"}) {
            const std::string path = dir.file(file + std::string(".txt"));
            const std::vector<std::string> body =
                *file == 's' ? step_records(path) : measure_file_body(path);
            std::string text;
            for (const std::string& line : body) text += line + "\r\n";
            write_file(golden_path(s, file + std::string(".txt")), text);
        }
    }
}
