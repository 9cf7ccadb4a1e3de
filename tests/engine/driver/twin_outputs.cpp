/*
 * Gathers what one whole run leaves so a test can set it beside its twin's run: the exit status,
 * the screen, the report, the person and item file rows cut off before their labels, and, when
 * asked, the rows of Table 30 taken from the report.
 */
#include "tests/engine/driver/twin_outputs.h"

#include "tests/support/test_files.h"

namespace korvelan::testing {

namespace {

// The rows of an output file up to the label: the numbers.
std::vector<std::string> numbers_of(const std::string& path, std::size_t label_column) {
    std::vector<std::string> rows;
    // A missing output file gives no rows, so the test then compares two empty lists.
    if (!file_exists(path)) return rows;
    for (const std::string& line : crlf_lines(read_file(path)))
        if (!line.empty() && line[0] != ';') rows.push_back(line.substr(0, label_column));
    return rows;
}

std::vector<std::string> dif_table(const std::string& report) {
    std::vector<std::string> rows;
    bool in = false;
    for (std::string line : crlf_lines(report)) {
        // A form feed opening a page is dropped so a heading at the top of a page still matches.
        if (!line.empty() && line[0] == '\f') line.erase(0, 1);
        // Every TABLE heading resets the flag, so rows are kept only until the next table begins.
        if (line.rfind("TABLE ", 0) == 0)
            in = line.rfind("TABLE 30", 0) == 0;
        else if (in)
            rows.push_back(line);
    }
    return rows;
}

}  // namespace

TwinOutputs run_for_twin(AnalysisRun& run, const std::string& control, bool dif) {
    TwinOutputs o;
    o.status = run.run_whole(control);
    o.screen = run.host.screen();
    o.report = file_exists(run.dir.file("out.txt")) ? read_file(run.dir.file("out.txt")) : "";
    o.persons = numbers_of(run.dir.file("p.txt"), 91);
    o.items = numbers_of(run.dir.file("i.txt"), 95);
    if (dif) o.dif = dif_table(o.report);
    return o;
}

std::size_t count_of(const std::string& text, const std::string& what) {
    std::size_t n = 0;
    // The next search starts one past the last match, so overlapping matches count: "aa" in "aaa"
    // gives 2.
    for (std::size_t at = text.find(what); at != std::string::npos; at = text.find(what, at + 1))
        ++n;
    return n;
}

}  // namespace korvelan::testing
