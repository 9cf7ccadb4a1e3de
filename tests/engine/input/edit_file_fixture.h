// A run with a recording host, a scratch directory and an open report, for the edit-file readers.
#pragma once

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "engine/input/data_input.h"
#include "engine/input/work_files.h"
#include "engine/run/file_units.h"
#include "engine/run/run.h"
#include "tests/support/test_files.h"
#include "tests/support/test_host.h"

namespace korvelan::testing {

struct EditFileTest : ::testing::Test {
    ScratchDir dir;
    TestHost host;
    korvelan::Run run;

    EditFileTest() {
        run.host = &host;
        run.rs.temp_directory = dir.path;
        run.rs.output_directory = dir.path;
        run.rs.run_id = "077";
        run.rs.report_file = dir.file("report.txt");
        open_unit(run, unit::kReport, run.rs.report_file, OpenMode::Write);
    }
    // Items 1..n labelled as given, as data input leaves them in the item label work file.
    void label_items(const std::vector<std::string>& labels) {
        run.cv.ni = static_cast<std::int32_t>(labels.size());
        run.cv.itlen = 30;
        run.cv.item_numbering = ' ';
        WorkFiles files(run_work_file_layout(run));
        ASSERT_EQ(open_item_label_work_file(run, 30), 0);
        for (std::size_t i = 0; i < labels.size(); ++i)
            ASSERT_EQ(write_item_label_record(run, files, static_cast<std::int64_t>(i + 1), labels[i]), 0);
    }
    // Persons 1..n labelled as given, in the person label work file.
    void label_persons(const std::vector<std::string>& labels) {
        run.cv.namlen = 30;
        WorkFileLayout layout = run_work_file_layout(run);
        open_person_work_files(run, layout);
        WorkFiles files(layout);
        for (std::size_t p = 0; p < labels.size(); ++p)
            write_person_name_record(run, files, static_cast<std::int64_t>(p + 1), labels[p]);
    }
    // Labels made of a prefix and the entry's number: "I1" .. "I<n>".
    static std::vector<std::string> numbered_labels(const std::string& prefix, int n, int from = 1) {
        std::vector<std::string> labels;
        for (int e = 0; e < n; ++e) labels.push_back(prefix + std::to_string(from + e));
        return labels;
    }
    // Writes an edit file and returns its path.
    std::string edit_file(const std::string& name, const std::string& text) {
        write_file(dir.file(name), text);
        return dir.file(name);
    }
    // The report lines written so far (the report is closed).
    std::vector<std::string> report_lines() {
        close_unit(run, unit::kReport);
        return crlf_lines(read_file(run.rs.report_file));
    }
    void answer(std::initializer_list<const char*> lines) {
        for (const char* l : lines) host.answers.emplace_back(l);
    }
    // Window lines that contain the text.
    int count_lines_with(const std::string& text) const {
        int n = 0;
        for (const auto& l : host.lines) n += l.find(text) != std::string::npos;
        return n;
    }
};

}  // namespace korvelan::testing
