// The grid's cases, which of them a user can make, the pairwise subset, and the runs judged
// against their ASCII twins.
#include "tests/shell/invariance_grid.h"

#include <sys/stat.h>

#include <algorithm>
#include <array>
#include <map>
#include <set>

#include "tests/shell/program_pool.h"
#include "tests/support/test_files.h"

namespace korvelan::testing {

namespace {

constexpr std::array<int, kFactors> kValueCounts = {6, 9, 7, 5, 2, 5};

const std::vector<std::vector<std::string>>& value_names() {
    static const std::vector<std::vector<std::string>> names = {
        {"Latin", "Cyrillic", "Greek", "CJK", "emoji", "mixed"},
        {"characters", "bytes", "screen", "cp1250", "cp1251", "cp1253", "KOI8-R", "ISO-8859-5",
         "ISO-8859-7"},
        {"fixed", "names-last", "in-line", "FORMAT=", "MFORMS=", "XWIDE=2", "CSV"},
        {"none", "scattered", "trailing-blanks", "cut-lines", "blank-record"},
        {"letter-tail", "code-tail"},
        {"digits", "Cyrillic-codes", "Greek-codes", "katakana-codes", "full-width-codes"},
    };
    return names;
}

GridCase case_of(const std::array<int, kFactors>& v) {
    return GridCase{static_cast<Script>(v[0]), static_cast<Padding>(v[1]),
                    static_cast<Layout>(v[2]), static_cast<Missing>(v[3]),
                    static_cast<Tail>(v[4]),   static_cast<Codes>(v[5])};
}

bool code_page(Padding p) {
    return p != Padding::Characters && p != Padding::Bytes && p != Padding::Screen;
}

// The one script a code page's letters belong to.
Script page_script(Padding p) {
    if (p == Padding::Cp1250) return Script::Latin;
    if (p == Padding::Cp1253 || p == Padding::Iso88597) return Script::Greek;
    return Script::Cyrillic;
}

// The codes a file of the padding can hold a column each.
bool codes_fit(Codes codes, Padding p) {
    // Padded by bytes (printf), a response is one code character however many bytes it has.
    if (codes == Codes::Digits || p == Padding::Characters || p == Padding::Bytes) return true;
    if (p == Padding::Screen)
        return codes == Codes::Cyrillic || codes == Codes::Greek;  // one column wide
    const Script s = page_script(p);  // the control file is saved in the page too
    return (codes == Codes::Cyrillic && s == Script::Cyrillic) ||
           (codes == Codes::Greek && s == Script::Greek);
}

std::string twin_key(const GridCase& c, RunKind kind) {
    return std::to_string(static_cast<int>(c.layout)) +
           std::to_string(static_cast<int>(c.missing)) + std::to_string(static_cast<int>(c.tail)) +
           std::to_string(static_cast<int>(c.codes)) + std::to_string(static_cast<int>(kind));
}

// The lines of Table 30 below its heading line, up to the next Table or the banner.
std::vector<std::string> dif_table(const std::string& report) {
    std::vector<std::string> lines;
    bool in = false;
    for (const std::string& line : crlf_lines(report)) {
        if (line.rfind("TABLE ", 0) == 0 || line.rfind("*****", 0) == 0) {
            if (in) break;
            in = line.rfind("TABLE 30", 0) == 0;
            continue;
        }
        if (in) lines.push_back(line);
    }
    return lines;
}

std::vector<std::string> records(const std::string& path, std::size_t label_column) {
    std::vector<std::string> rows;
    if (!file_exists(path)) return rows;
    for (const std::string& line : crlf_lines(read_file(path)))
        if (!line.empty() && line[0] != ';') rows.push_back(line.substr(0, label_column));
    return rows;
}

// The line of the screen that tells what went wrong, or what the run decided about columns.
std::string first_message(const std::string& screen) {
    static const char* const marks[] = {"RECORDS",   "NOT UTF-8", "NON-ASCII",      "ERROR",
                                        "PROBLEM",   "UNABLE",    "No Non-Extreme", "MORE THAN",
                                        "NOT VALID", "TOO"};
    std::string last;
    for (std::size_t at = 0, end = 0; at < screen.size(); at = end + 1) {
        end = std::min(screen.find('\n', at), screen.size());
        std::string line = screen.substr(at, end - at);
        if (!line.empty() && line.back() == '\r') line.pop_back();
        for (const char* m : marks)
            if (line.find(m) != std::string::npos) return line;
        if (line.find_first_not_of(' ') != std::string::npos) last = line;
    }
    return last;
}

}  // namespace

std::vector<int> factor_values(const GridCase& c) {
    return {static_cast<int>(c.script),  static_cast<int>(c.padding), static_cast<int>(c.layout),
            static_cast<int>(c.missing), static_cast<int>(c.tail),    static_cast<int>(c.codes)};
}

std::string factor_name(int factor) {
    static const char* const names[] = {"script",  "padding",    "layout",
                                        "missing", "label tail", "codes"};
    return names[factor];
}

std::string value_name(int factor, int v) {
    return value_names()[static_cast<std::size_t>(factor)][static_cast<std::size_t>(v)];
}

std::string describe(const GridCase& c) {
    std::string s;
    const std::vector<int> v = factor_values(c);
    for (int f = 0; f < kFactors; ++f)
        s += (f ? " " : "") + value_name(f, v[static_cast<std::size_t>(f)]);
    return s;
}

std::string describe(RunKind kind) {
    return kind == RunKind::Plain ? "plain" : kind == RunKind::Pselect ? "PSELECT=" : "DIF=";
}

std::string describe(Verdict v) {
    static const char* const names[] = {"equal", "stopped", "wrong", "twin failed"};
    return names[static_cast<int>(v)];
}

// A case is left out where the file has no one right reading, or is another case's file:
// - a code page holds the names of its own script only (and codes of one byte: digits, or the
//   letters of its script, the control file being saved in the page too);
// - padding to screen columns differs from padding by characters only where a wide character
//   stands: the scripts with CJK letters or emoji; its codes are one column wide;
// - a delimited label padded by bytes or screen columns has no one reading of its positions;
// - padded by bytes, the label tail is a code letter only where codes are digits;
// - XWIDE=2 codes are two digits;
// - with names after the responses, a line cut at its last answer is the same line.
bool applicable(const GridCase& c) {
    if (code_page(c.padding) && page_script(c.padding) != c.script) return false;
    if (c.padding == Padding::Screen && c.script != Script::Cjk && c.script != Script::Emoji &&
        c.script != Script::Mixed)
        return false;
    if (!codes_fit(c.codes, c.padding)) return false;
    // Padded by bytes, a label that ends in a code letter of several bytes moves the responses
    // from ITEM1= by its bytes.
    if (c.padding == Padding::Bytes && c.tail == Tail::Code && c.codes != Codes::Digits) return false;
    if (c.layout == Layout::Csv && (c.padding == Padding::Bytes || c.padding == Padding::Screen))
        return false;
    if (c.layout == Layout::Xwide2 && c.codes != Codes::Digits) return false;
    return !(c.layout == Layout::NamesLast && c.missing == Missing::CutLines);
}

std::vector<GridCase> full_grid() {
    std::vector<GridCase> all;
    std::array<int, kFactors> v{};
    for (;;) {
        const GridCase c = case_of(v);
        if (applicable(c)) all.push_back(c);
        int f = kFactors - 1;
        while (f >= 0 &&
               ++v[static_cast<std::size_t>(f)] == kValueCounts[static_cast<std::size_t>(f)])
            v[static_cast<std::size_t>(f--)] = 0;
        if (f < 0) return all;
    }
}

std::vector<GridCase> pairwise_grid() {
    const std::vector<GridCase> all = full_grid();
    auto pairs_of = [](const GridCase& c) {
        const std::vector<int> v = factor_values(c);
        std::vector<std::array<int, 4>> pairs;
        for (int a = 0; a < kFactors; ++a)
            for (int b = a + 1; b < kFactors; ++b)
                pairs.push_back(
                    {a, v[static_cast<std::size_t>(a)], b, v[static_cast<std::size_t>(b)]});
        return pairs;
    };
    std::set<std::array<int, 4>> open;
    for (const GridCase& c : all)
        for (const auto& p : pairs_of(c)) open.insert(p);
    std::vector<GridCase> chosen;
    while (!open.empty()) {
        std::size_t best = 0, best_count = 0;
        for (std::size_t k = 0; k < all.size(); ++k) {
            std::size_t n = 0;
            for (const auto& p : pairs_of(all[k])) n += open.count(p);
            if (n > best_count) best = k, best_count = n;
        }
        chosen.push_back(all[best]);
        for (const auto& p : pairs_of(all[best])) open.erase(p);
    }
    return chosen;
}

RunOutcome read_outcome(const std::string& folder, int status, const std::string& screen) {
    RunOutcome o;
    o.status = status;
    o.screen = screen;
    o.persons = records(folder + "p.txt", 91);
    o.items = records(folder + "i.txt", 95);
    if (file_exists(folder + "o.txt")) o.dif = dif_table(read_file(folder + "o.txt"));
    return o;
}

Verdict judge(const RunOutcome& twin, const RunOutcome& run, RunKind kind) {
    if (twin.status != 0 || twin.persons.empty() || (kind == RunKind::Dif && twin.dif.empty()))
        return Verdict::TwinFailed;
    if (run.status != 0) return Verdict::Stopped;
    const bool same = run.persons == twin.persons && run.items == twin.items &&
                      (kind != RunKind::Dif || run.dif == twin.dif);
    return same ? Verdict::Equal : Verdict::Wrong;
}

std::vector<CaseResult> run_grid(const std::vector<GridCase>& cases, const std::string& program,
                                 int at_once) {
    const RunKind kinds[] = {RunKind::Plain, RunKind::Pselect, RunKind::Dif};
    std::map<std::string, RunOutcome> twins;
    std::vector<CaseResult> results;
    constexpr std::size_t kChunk = 100;  // cases a scratch folder holds at a time
    for (std::size_t from = 0; from < cases.size(); from += kChunk) {
        ScratchDir root;
        std::vector<ProgramJob> jobs;
        std::vector<std::string> twin_of_job;  // empty: a case's run
        auto add = [&](const GridCase& c, RunKind kind, bool twin) {
            const std::string folder = root.file("r" + std::to_string(jobs.size()) + "/");
            ::mkdir(folder.c_str(), 0700);
            ::mkdir((folder + "tmp").c_str(), 0700);
            for (const auto& [name, bytes] : case_files(c, kind, twin).files)
                write_file(folder + name, bytes);
            ProgramJob job;
            job.program = program;
            job.folder = folder;
            job.args = {"c.txt", "o.txt", "BATCH=Y"};
            job.temp_dir = folder + "tmp/";
            job.timeout_seconds = 60;
            jobs.push_back(job);
            twin_of_job.push_back(twin ? twin_key(c, kind) : "");
        };
        const std::size_t to = std::min(cases.size(), from + kChunk);
        for (std::size_t k = from; k < to; ++k)
            for (RunKind kind : kinds) {
                const std::string key = twin_key(cases[k], kind);
                if (!twins.count(key)) {
                    twins[key] = RunOutcome{};
                    add(cases[k], kind, true);
                }
                add(cases[k], kind, false);
            }
        const std::vector<JobResult> done = run_jobs(jobs, at_once);
        std::vector<RunOutcome> outcomes;
        for (std::size_t j = 0; j < jobs.size(); ++j) {
            outcomes.push_back(read_outcome(jobs[j].folder, done[j].exit_status, done[j].screen));
            if (!twin_of_job[j].empty()) twins[twin_of_job[j]] = outcomes.back();
        }
        std::size_t j = 0;
        for (std::size_t k = from; k < to; ++k)
            for (RunKind kind : kinds) {
                while (!twin_of_job[j].empty()) ++j;
                const RunOutcome& run = outcomes[j++];
                const Verdict v = judge(twins[twin_key(cases[k], kind)], run, kind);
                results.push_back(
                    {cases[k], kind, v, v == Verdict::Equal ? "" : first_message(run.screen)});
            }
    }
    return results;
}

}  // namespace korvelan::testing
