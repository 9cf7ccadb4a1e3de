// What a run on a data file shares with the run on its ASCII twin (the same persons and answers
// with ASCII names and codes): the numbers of the person and item files, up to the labels, and
// the rows of the DIF table; with the exit status, the screen and the report to look into.
#pragma once

#include <cstddef>
#include <string>
#include <vector>

#include "tests/support/analysis_run.h"

namespace korvelan::testing {

struct TwinOutputs {
    int status = -1;
    std::string screen, report;
    std::vector<std::string> persons, items, dif;
};

// Runs the control file whole in `run` (its PFILE=p.txt, IFILE=i.txt, report out.txt) and
// gathers the outputs; the DIF table (Table 30) when `dif`.
TwinOutputs run_for_twin(AnalysisRun& run, const std::string& control, bool dif);

// How often `what` stands in the text.
std::size_t count_of(const std::string& text, const std::string& what);

}  // namespace korvelan::testing
