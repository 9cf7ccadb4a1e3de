// One small simulated data set written every way a user's files come: names in several scripts,
// padded by characters, by bytes, to screen columns or saved in a one-byte code page, in every
// record layout, with missing responses of every kind, labels ending in a letter or in a code,
// and response codes of several scripts. Each case is run plain, with PSELECT= and with DIF= on
// the gender letter of the label, and judged against its ASCII twin (the same data with ASCII
// names and codes in the same layout): the person and item files and the DIF Table agree.
#pragma once

#include <string>
#include <vector>

namespace korvelan::testing {

enum class Script { Latin, Cyrillic, Greek, Cjk, Emoji, Mixed };
enum class Padding { Characters, Bytes, Screen, Cp1250, Cp1251, Cp1253, Koi8R, Iso88595, Iso88597 };
enum class Layout { Fixed, NamesLast, InLine, Format, Mforms, Xwide2, Csv };
enum class Missing { None, Scattered, TrailingBlanks, CutLines, BlankRecord };
enum class Tail { Letter, Code };
enum class Codes { Digits, Cyrillic, Greek, Katakana, FullWidth };
enum class RunKind { Plain, Pselect, Dif };

struct GridCase {
    Script script = Script::Cyrillic;
    Padding padding = Padding::Characters;
    Layout layout = Layout::Fixed;
    Missing missing = Missing::None;
    Tail tail = Tail::Letter;
    Codes codes = Codes::Digits;
};

// The factors as numbers, for counting by factor: script, padding, layout, missing, tail, codes.
inline constexpr int kFactors = 6;
std::vector<int> factor_values(const GridCase& c);
// The name of a factor, and of its value v.
std::string factor_name(int factor);
std::string value_name(int factor, int v);
std::string describe(const GridCase& c);
std::string describe(RunKind kind);

// Whether a case is a file a user can make that has one right reading (see the .cpp).
bool applicable(const GridCase& c);
// Every applicable case.
std::vector<GridCase> full_grid();
// Applicable cases that hold every pair of factor values that any applicable case holds.
std::vector<GridCase> pairwise_grid();

// The files of a run (name, bytes) in its folder; the control file is "c.txt".
struct RunFiles {
    std::vector<std::pair<std::string, std::string>> files;
};
RunFiles case_files(const GridCase& c, RunKind kind, bool ascii_twin);

// What a run left: its exit status, its screen, the person and item records without their
// labels, and the lines of the DIF Table below its heading.
struct RunOutcome {
    int status = -1;
    std::string screen;
    std::vector<std::string> persons, items, dif;
};
RunOutcome read_outcome(const std::string& folder, int status, const std::string& screen);

enum class Verdict { Equal, Stopped, Wrong, TwinFailed };
Verdict judge(const RunOutcome& twin, const RunOutcome& run, RunKind kind);
std::string describe(Verdict v);

struct CaseResult {
    GridCase grid_case;
    RunKind kind = RunKind::Plain;
    Verdict verdict = Verdict::Equal;
    std::string first_message;  // the first message line of a run that stopped or read wrong
};

// Runs every case in every run kind, and each twin once, with the program (empty: the korvelan
// program of this build), `at_once` runs side by side.
std::vector<CaseResult> run_grid(const std::vector<GridCase>& cases, const std::string& program,
                                 int at_once);

}  // namespace korvelan::testing
