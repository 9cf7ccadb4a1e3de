/*
 * Builds whole runs of the program on simulated rating-scale data and reads back their person
 * measures. `simulated_groups` gives each group the fixed step list. `simulated_rows` draws
 * responses and moves any value listed in `unused`. `simulated_file` turns the rows into control
 * text, and `simulated_data` chains these three. `job` makes the batch run of ctl.txt in a scratch
 * folder, and `person_measures` reads its PFILE=.
 */
#include "tests/shell/simulated_runs.h"

#include <algorithm>
#include <cctype>
#include <string>

#include "tests/shell/measure_file.h"

namespace korvelan::testing {

// Rating-scale items 0-4 in groups (item difficulties of each, model letters one per group);
// the responses of the items `unused` names (0: every item) never take the values listed: each
// goes to the nearest value in use, the higher one on a tie.
std::vector<std::vector<int>> simulated_rows(const std::vector<SimulatedGroup>& g, int persons,
                                             const std::map<int, std::vector<int>>& unused,
                                             std::uint64_t seed) {
    std::vector<std::vector<int>> rows = simulate_responses(g, persons, seed);
    // Column i holds item i, counted from 1. An `unused` key of 0 applies to every column; any
    // other key applies only to its own column.
    for (std::vector<int>& row : rows)
        for (const auto& [item, values] : unused)
            for (int i = 1; i <= static_cast<int>(row.size()); ++i) {
                const auto in_use = [&](int x) {
                    return x >= 0 && x <= 4 && std::count(values.begin(), values.end(), x) == 0;
                };
                int& c = row[static_cast<std::size_t>(i) - 1];
                // Tries c+d before c-d for d = 1, 2, and so on, which gives the higher value on a
                // tie. With {2} listed, 2 becomes 3. With {2,3} listed, 2 becomes 1, because 3 is
                // listed and 1 is not.
                for (int d = 1; (item == 0 || item == i) && !in_use(c); ++d)
                    c = in_use(c + d) ? c + d : in_use(c - d) ? c - d : c;
            }
    return rows;
}

std::vector<SimulatedGroup> simulated_groups(const std::vector<std::vector<double>>& groups,
                                             const std::string& models,
                                             const std::vector<int>& empty) {
    std::vector<SimulatedGroup> g;
    for (std::size_t n = 0; n < groups.size(); ++n)
        g.push_back({models[n], {0, -1.5, -.5, .5, 1.5}, groups[n], empty});
    return g;
}

std::string simulated_file(const std::vector<SimulatedGroup>& g,
                           const std::vector<std::vector<int>>& rows, const std::string& settings) {
    // The caller's settings come after the fixed ones.
    std::string control =
        simulated_control(g, rows, "LCONV=.00001\nRCONV=.0001\nUDECIM=4\nTABLES=0\n" + settings);
    // The control text must contain "CODES=0123456789"; otherwise find returns npos and replace
    // throws std::out_of_range. Its 16 characters are replaced by "CODES=01234".
    return control.replace(control.find("CODES=0123456789"), 16, "CODES=01234");
}

std::string simulated_data(const std::vector<std::vector<double>>& groups,
                           const std::string& models, int persons,
                           const std::map<int, std::vector<int>>& unused,
                           const std::string& settings) {
    const std::vector<SimulatedGroup> g = simulated_groups(groups, models);
    return simulated_file(g, simulated_rows(g, persons, unused), settings);
}

// The person measures of a PFILE= in any layout (CSV= N, Y or T), by entry number.
std::map<int, double> person_measures(const std::string& path, char layout) {
    std::map<int, double> out;
    // For 'N', the fixed layout is read here and the line loop below gets an empty list; other
    // layouts do the reverse.
    for (const MeasureRecord& m :
         layout == 'N' ? read_measure_file(path) : std::vector<MeasureRecord>{})
        out[m.entry] = m.measure;
    for (const std::string& line :
         layout == 'N' ? std::vector<std::string>{} : crlf_lines(read_file(path))) {
        // 'Y' splits on commas and 'T' on tabs. Field 1 is the entry and field 2 is the measure.
        // Header lines are skipped because their second field does not start with a digit, and an
        // empty field has '\0' there.
        const std::vector<std::string> f = split_fields(line, layout == 'Y' ? ',' : '\t');
        if (f.size() > 3 && std::isdigit(static_cast<unsigned char>(f[1].c_str()[0])))
            out[std::stoi(f[1])] = std::stod(f[2]);
    }
    return out;
}

ProgramJob job(const ScratchDir& dir, const ScratchDir& temp,
               const std::vector<std::string>& args) {
    ProgramJob j;
    j.folder = dir.path, j.temp_dir = temp.path;
    // The fixed arguments come first; the caller's extra arguments follow them.
    j.args = {"ctl.txt", "out.txt", "BATCH=Y"};
    j.args.insert(j.args.end(), args.begin(), args.end());
    return j;
}


}  // namespace korvelan::testing
