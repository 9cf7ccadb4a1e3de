// The comparison of two measure files reads each side by the line and number rules of the anchor
// files: an anchor file in any combination of first line, separator, number form and label, the
// files R and pandas write with row names, an index or a row number, and numbers in exponent
// form, chart as the plain file of the same measures.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "engine/analyses/measure_comparison.h"
#include "engine/driver/output_dispatch.h"
#include "tests/engine/input/value_file_shapes.h"
#include "tests/engine/tables/summary_fixture.h"
#include "tests/support/data_sets.h"
#include "tests/support/test_files.h"

using namespace korvelan;
using namespace korvelan::testing;

namespace {

// The chart of two files (side "L", the measure), under fixed names.
std::vector<std::string> chart(SummaryRun& a, const std::string& left, const std::string& right) {
    a.run.rs.comparison = ComparisonSettings{'M', 'L', "left", left, "right", right};
    a.host.line_file.clear();
    a.run.rep.request.table = 99;
    dispatch_output_request(a.run);
    return a.host.line_file;
}

// Each line of a chart's three panels with its entry number: what the two sides read, whatever
// labels they carry.
std::vector<std::string> panels(const std::vector<std::string>& chart) {
    std::vector<std::string> out;
    for (const std::string& line : chart) {
        std::size_t at = line.find('|');
        for (int bar = 1; bar < 4 && at != std::string::npos; ++bar) at = line.find('|', at + 1);
        if (at == std::string::npos) continue;
        std::string entry = line.substr(at + 1);
        entry = entry.substr(0, entry.find_first_not_of(" 0123456789"));
        out.push_back(line.substr(0, at) + entry.substr(0, entry.find_last_not_of(' ') + 1));
    }
    return out;
}

}  // namespace

TEST(ComparisonShapes, EverySideReadsAsTheAnchorFilesRead) {
    SummaryRun a(dichotomous_set(""));
    ASSERT_EQ(a.exit_status, 0);
    const std::string plain = a.dir.file("plain.txt");
    int k = 0;
    for (const ShapedFile& f : shaped_value_files(ShapeContent::Anchors)) {
        std::string text;
        for (const ShapedFile::Line& line : f.lines)
            text += std::to_string(line.entry) + " " + std::to_string(line.value) + "\r\n";
        // Files of their own: a file written over again is written out to the disk first.
        const std::string own = a.dir.file("plain" + std::to_string(++k) + ".txt"),
                          path = a.dir.file("shape" + std::to_string(k) + ".txt");
        write_file(own, text);
        write_file(path, f.text);
        const std::vector<std::string> expected = panels(chart(a, own, own));
        ASSERT_EQ(expected.size(), f.lines.size() + 2u) << f.name;
        EXPECT_EQ(panels(chart(a, own, path)), expected) << f.name << "\n" << f.text;
    }

    // Numbers in exponent form; files of R and pandas (tests/fixtures/value_files).
    write_file(plain, "3 .1\r\n11 .0005\r\n");
    write_file(a.dir.file("e.txt"), "3 1e-1\r\n11 5e-04\r\n");
    EXPECT_EQ(chart(a, plain, a.dir.file("e.txt")), chart(a, plain, plain));
    write_file(plain, "4 -.75\r\n7 1.25\r\n11 .5\r\n13 -1.5\r\n");
    const std::string dir = std::string(KORVELAN_SOURCE_DIR) + "/tests/fixtures/value_files/";
    for (const char* name : {"r_rownames.csv", "pandas_series_index.csv", "r_value_first.csv", "r_table_filtered.txt",
                             "pandas_frame_index.csv", "pandas_semicolon_index.csv", "pandas_semicolon_decimal_index.csv",
                             "pandas_to_string.txt", "pandas_float_entries.csv", "stats_export.csv",
                             "r_table_rownames_entries.txt"})
        EXPECT_EQ(panels(chart(a, plain, dir + name)), panels(chart(a, plain, plain))) << name;
}
