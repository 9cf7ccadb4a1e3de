// Every kind of output file of the registry, in the fixed layout and in its CSV=Y twin of the same
// run, at every UDECIMALS= and on reported scales from -1 to 1000, over data with extreme,
// anchored, deleted and missing entries: the fixed file split at blanks gives the numbers of its
// twin, each to the decimals it prints, or a field of "*" where its field cannot hold the number;
// its other texts are the twin's. So no number runs into its neighbour and every number is
// rounded once. A kind that takes no CSV= is the same file either way. Table 20.2 of the run
// shows the score file's numbers with the same digits wherever both print the same decimals.
#include <gtest/gtest.h>

#include <cmath>
#include <cstdlib>
#include <set>
#include <string>
#include <vector>

#include "engine/driver/output_dispatch.h"
#include "engine/outfiles/output_requests.h"
#include "tests/support/analysis_run.h"
#include "tests/support/chain_data.h"
#include "tests/support/data_sets.h"

using namespace korvelan;
using namespace korvelan::testing;

namespace {

using Lines = std::vector<std::string>;

// A keyed test of 24 persons, one more who answers every item right and one every item wrong;
// item 3 and person 5 are anchored, item 6 deleted.
std::string keyed_test(const std::string& settings) {
    return keyed_choice_set("IAFILE=*\n3 .8\n*\nPAFILE=*\n5 -.4\n*\nIDFILE=*\n6\n*\n" + settings, 24, 11,
                            {"ABCDABCD P200", "BCDABCDA P201"});
}

// The rating-scale set in two groups, with an anchored item and person beside its extreme
// person and missing responses.
std::string grouped_scale(const std::string& settings) {
    return rating_scale_set("GROUPS=AAABBB\nIAFILE=*\n2 .6\n*\nPAFILE=*\n3 .3\n*\n" + settings);
}

// Fifteen items scored 0-4 in a rating scale, a success chain and a failure chain, 30 persons
// and two more at either end of the scale, an item and a person anchored: tests long enough for
// an information of 10 or more.
std::string chain_scales(const std::string& settings) {
    const std::vector<double> steps{0, -1.5, -.5, .5, 1.5}, items{-1, -.5, 0, .5, 1};
    const std::vector<SimulatedGroup> groups{{'R', steps, items}, {'S', steps, items}, {'F', steps, items}};
    std::vector<std::vector<int>> rows = simulate_responses(groups, 30, 92);
    rows.push_back(std::vector<int>(15, 4));
    rows.push_back(std::vector<int>(15, 0));
    return simulated_control(groups, rows, "IAFILE=*\n4 .5\n*\nPAFILE=*\n7 1.2\n*\n" + settings);
}

// One whole run, then every file of the registry asked for after it, fixed and CSV=Y.
struct TwinRun : AnalysisRun {
    explicit TwinRun(const std::string& control) {
        // The correlation files need the residuals the run keeps when it writes them itself.
        run_whole(control, {"TABLES=00000000000000000001", "HLINES=N", "ICORFILE=" + dir.file("ic.txt"),
                            "PCORFILE=" + dir.file("pc.txt")});
        run.rs.xfile_fields = "XXXXXXXXXXXXX  ";  // every field, as from the control file
    }
    Lines file(char code, char csv) {
        run.cv.csv = csv;
        host.line_file.clear();
        host.file_answers.push_back(dir.file(std::string("f") + code + csv + ".txt"));
        request_output_file_after_run(run, code);
        return host.line_file;
    }
};

Lines split(const std::string& line, char separator) {
    Lines fields;
    std::string field;
    for (char c : line + separator) {
        if (c != separator) {
            if (c != '"') field += c;
            continue;
        }
        // A quoted field of blanks (the flag or group column of a record) is no field.
        if (field.find_first_not_of(' ') != std::string::npos) fields.push_back(field);
        field.clear();
    }
    return fields;
}

bool stars(const std::string& t) { return !t.empty() && t.find_first_not_of('*') == std::string::npos; }

// A number as the files write it, with the decimals it shows.
bool number(std::string t, double& value, int& decimals) {
    if (t.empty() || t.find_first_of("0123456789") == std::string::npos) return false;
    char* end = nullptr;
    value = std::strtod(t.c_str(), &end);
    if (*end != '\0') return false;
    const std::size_t point = t.find('.');
    decimals = point == std::string::npos ? 0 : static_cast<int>(t.size() - point - 1);
    return true;
}

// The fixed file's token against its twin's field: the same text, or the same number rounded
// once to as many decimals as the token shows, or "*" where the token's columns cannot hold the
// whole number.
void expect_same_field(const std::string& fixed, const std::string& twin, const std::string& where) {
    double f = 0, c = 0;
    int fd = 0, cd = 0;
    if (stars(twin)) {  // not finite: the twin's field of "*" too
        EXPECT_TRUE(stars(fixed)) << where;
        return;
    }
    if (!number(twin, c, cd)) {
        EXPECT_EQ(fixed, twin) << where;
        return;
    }
    if (stars(fixed)) {
        const std::string whole = std::to_string(std::llround(std::fabs(c)));
        EXPECT_GT(whole.size() + (c < 0), fixed.size()) << where;
        return;
    }
    ASSERT_TRUE(number(fixed, f, fd)) << where;
    const double slack = fd == cd ? 0.0 : 0.5 * std::pow(10.0, -fd) + 0.5 * std::pow(10.0, -cd);
    EXPECT_LE(std::fabs(f - c), slack + 1e-9 * std::fabs(c)) << where;
}

void expect_twins(const Lines& fixed, const Lines& csv, const std::string& name) {
    ASSERT_EQ(fixed.size(), csv.size()) << name;
    for (std::size_t n = 0; n < fixed.size(); ++n) {
        const Lines a = split(fixed[n], ' '), b = split(csv[n], ',');
        const std::string where = name + "\n" + fixed[n] + "\n" + csv[n];
        ASSERT_EQ(a.size(), b.size()) << where;
        for (std::size_t k = 0; k < a.size(); ++k) expect_same_field(a[k], b[k], where);
    }
}

// Table 20.2 against SCFILE=: score, measure, S.E., norms, frequencies and percentile of every
// score, the same digits wherever both show the same decimals (a whole number of the Table
// keeps its point).
void expect_table_digits(const std::string& report, const Lines& scores, const std::string& name) {
    Lines rows;
    for (std::string l : table_block(report, "20.2")) {
        for (char& ch : l)
            if (ch == '|' || ch == 'E') ch = ' ';
        const Lines t = split(l, ' ');
        double v = 0;
        int d = 0;
        if (t.size() >= 9 && number(t[0], v, d)) rows.push_back(l);
    }
    ASSERT_EQ(rows.size(), scores.size()) << name;
    for (std::size_t n = 0; n < rows.size(); ++n) {
        Lines table = split(rows[n], ' '), file = split(scores[n], ' ');
        file.erase(file.begin() + 3);  // INFO, which the Table does not show
        ASSERT_EQ(table.size(), file.size()) << name << "\n" << rows[n] << "\n" << scores[n];
        for (std::size_t k = 0; k < table.size(); ++k) {
            if (table[k].back() == '.') table[k].pop_back();
            double x = 0, y = 0;
            int dx = 0, dy = 0;
            if (!number(table[k], x, dx) || !number(file[k], y, dy) || dx != dy) continue;
            EXPECT_EQ(table[k], file[k]) << name << "\n" << rows[n] << "\n" << scores[n];
        }
    }
}

const std::vector<std::string> kScales{"USCALE=1\n", "USCALE=-1\n", "UMEAN=500\nUSCALE=100\n", "USCALE=1000\n"};

}  // namespace

TEST(OutputFileTwins, EveryKindAtEveryDecimalsAndScale) {
    std::set<char> written;
    for (const auto& data : {keyed_test, grouped_scale, chain_scales}) {
        for (int decimals = 0; decimals <= 4; ++decimals) {
            for (const std::string& scale : kScales) {
                const std::string settings = "UDECIMALS=" + std::to_string(decimals) + "\n" + scale;
                std::string name = settings;
                for (char& c : name)
                    if (c == '\n') c = ' ';
                TwinRun r(data(settings));
                ASSERT_EQ(r.exit_status, 0) << r.host.screen();
                for (const OutputFileKind& kind : output_file_kinds()) {
                    const std::string what = std::string(1, kind.code) + " " + name;
                    const Lines fixed = r.file(kind.code, 'N'), twin = r.file(kind.code, 'Y');
                    if (!fixed.empty()) written.insert(kind.code);
                    if (!kind.takes_csv) EXPECT_EQ(fixed, twin) << what;
                    else expect_twins(fixed, twin, what);
                    if (kind.code == 'C') expect_table_digits(r.report(), fixed, what);
                }
            }
        }
    }
    for (const OutputFileKind& kind : output_file_kinds()) EXPECT_TRUE(written.count(kind.code)) << kind.code;
}
