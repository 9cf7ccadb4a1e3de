// Whole runs of the korvelan program on responses simulated from the rating scale and the chains:
// the data, their control file and the run's arguments, and the person measures of its PFILE=.
#pragma once

#include <cstdint>
#include <map>
#include <string>
#include <vector>

#include "tests/shell/program_pool.h"
#include "tests/support/chain_data.h"
#include "tests/support/test_files.h"

namespace korvelan::testing {

// Rating-scale items 0-4 in groups (item difficulties of each, model letters one per group);
// the responses of the items `unused` names (0: every item) never take the values listed: each
// goes to the nearest value in use, the higher one on a tie.
std::vector<std::vector<int>> simulated_rows(const std::vector<SimulatedGroup>& g, int persons,
                                             const std::map<int, std::vector<int>>& unused,
                                             std::uint64_t seed = 63);

// One group per list of item difficulties, steps -1.5, -.5, .5, 1.5, model letters in order.
std::vector<SimulatedGroup> simulated_groups(const std::vector<std::vector<double>>& groups,
                                             const std::string& models,
                                             const std::vector<int>& empty = {});

// The control file of those rows, CODES=01234, tight convergence, four decimals, no Tables.
std::string simulated_file(const std::vector<SimulatedGroup>& g,
                           const std::vector<std::vector<int>>& rows, const std::string& settings);

std::string simulated_data(const std::vector<std::vector<double>>& groups,
                           const std::string& models, int persons,
                           const std::map<int, std::vector<int>>& unused,
                           const std::string& settings);

// The person measures of a PFILE= in any layout (CSV= N, Y or T), by entry number.
std::map<int, double> person_measures(const std::string& path, char layout = 'N');

// A batch run of ctl.txt in dir (report out.txt) with the further arguments.
ProgramJob job(const ScratchDir& dir, const ScratchDir& temp, const std::vector<std::string>& args);

}  // namespace korvelan::testing
