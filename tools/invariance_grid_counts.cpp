// Runs the whole invariance grid (every applicable case, plain, with PSELECT= and with DIF=, each
// against its ASCII twin) with a korvelan program given by path, and prints the counts: cases,
// cases equal to the twin, cases stopped, cases read wrong, by every factor. Given a second
// program (the build before), it runs the grid with that one too and lists every case the build
// before read right and the first program does not.
//
//   invariance_grid_counts PROGRAM [BEFORE] [--pairwise] [--list] [--jobs N]
#include <unistd.h>

#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <map>
#include <string>
#include <vector>

#include "tests/shell/invariance_grid.h"

using namespace korvelan::testing;

namespace {

struct Tally {
    int cases = 0;
    int verdicts[4] = {0, 0, 0, 0};
};

void print_row(const std::string& name, const Tally& t) {
    std::printf("  %-18s %6d %6d %8d %6d %12d\n", name.c_str(), t.cases, t.verdicts[0],
                t.verdicts[1], t.verdicts[2], t.verdicts[3]);
}

void print_counts(const std::string& program, const std::vector<CaseResult>& results, bool list) {
    Tally total;
    std::vector<std::map<int, Tally>> by(kFactors);
    std::map<int, Tally> by_run;
    for (const CaseResult& r : results) {
        const int v = static_cast<int>(r.verdict);
        ++total.cases, ++total.verdicts[v];
        const std::vector<int> values = factor_values(r.grid_case);
        for (int f = 0; f < kFactors; ++f) {
            Tally& t = by[static_cast<std::size_t>(f)][values[static_cast<std::size_t>(f)]];
            ++t.cases, ++t.verdicts[v];
        }
        Tally& t = by_run[static_cast<int>(r.kind)];
        ++t.cases, ++t.verdicts[v];
    }
    std::printf("program: %s\n", program.c_str());
    std::printf("cases: %d (%d files, each plain, with PSELECT= and with DIF=)\n", total.cases,
                total.cases / 3);
    std::printf("equal to the twin: %d\nstopped: %d\nwrong: %d\ntwin failed: %d\n",
                total.verdicts[0], total.verdicts[1], total.verdicts[2], total.verdicts[3]);
    for (int f = 0; f < kFactors; ++f) {
        std::printf("by %s:\n  %-18s %6s %6s %8s %6s %12s\n", factor_name(f).c_str(), "", "cases",
                    "equal", "stopped", "wrong", "twin failed");
        for (const auto& [v, t] : by[static_cast<std::size_t>(f)]) print_row(value_name(f, v), t);
    }
    std::printf("by run:\n");
    for (const auto& [k, t] : by_run) print_row(describe(static_cast<RunKind>(k)), t);
    if (!list) return;
    for (const CaseResult& r : results)
        if (r.verdict != Verdict::Equal)
            std::printf("%-8s %-9s %s | %s\n", describe(r.verdict).c_str(),
                        describe(r.kind).c_str(), describe(r.grid_case).c_str(),
                        r.first_message.c_str());
}

}  // namespace

int main(int argc, char** argv) {
    std::vector<std::string> programs;
    bool pairwise = false, list = false;
    int jobs = 6;
    for (int a = 1; a < argc; ++a) {
        const std::string arg = argv[a];
        if (arg == "--pairwise")
            pairwise = true;
        else if (arg == "--list")
            list = true;
        else if (arg == "--jobs" && a + 1 < argc)
            jobs = std::atoi(argv[++a]);
        else
            programs.push_back(arg);
    }
    // The runs start in folders of their own: the programs by absolute path.
    for (std::string& p : programs) {
        p = std::filesystem::absolute(p).string();
        if (::access(p.c_str(), X_OK) != 0) {
            std::fprintf(stderr, "%s: no program %s\n", argv[0], p.c_str());
            return 2;
        }
    }
    if (programs.empty() || programs.size() > 2 || jobs < 1) {
        std::fprintf(stderr, "usage: %s PROGRAM [BEFORE] [--pairwise] [--list] [--jobs N]\n",
                     argv[0]);
        return 2;
    }
    const std::vector<GridCase> cases = pairwise ? pairwise_grid() : full_grid();
    const std::vector<CaseResult> now = run_grid(cases, programs[0], jobs);
    print_counts(programs[0], now, list);
    if (programs.size() == 1) return 0;
    std::printf("\n");
    const std::vector<CaseResult> before = run_grid(cases, programs[1], jobs);
    print_counts(programs[1], before, list);
    int worse = 0, better = 0;
    for (std::size_t k = 0; k < now.size(); ++k) {
        const bool was = before[k].verdict == Verdict::Equal, is = now[k].verdict == Verdict::Equal;
        better += !was && is;
        if (was && !is) {
            ++worse;
            std::printf("READ RIGHT BEFORE, NOT NOW: %s %s %s | %s\n",
                        describe(now[k].verdict).c_str(), describe(now[k].kind).c_str(),
                        describe(now[k].grid_case).c_str(), now[k].first_message.c_str());
        }
    }
    std::printf("\nequal to the twin before and not now: %d; now and not before: %d\n", worse,
                better);
    return worse == 0 ? 0 : 1;
}
