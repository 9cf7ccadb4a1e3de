// A title read from a control file saved in a one-byte code page (Windows-1251) stands in the
// chart's title as the report shows it: the graphs work file holds it in UTF-8.
#include <gtest/gtest.h>

#include <QApplication>
#include <QChart>
#include <QGraphicsScene>
#include <QGraphicsTextItem>
#include <algorithm>

#include "engine/driver/run_analysis.h"
#include "engine/outfiles/graphs_file.h"
#include "engine/outfiles/output_wiring.h"
#include "engine/outfiles/run_output_services.h"
#include "engine/run/text_columns.h"
#include "graphs/chart_window.h"
#include "tests/support/analysis_run.h"
#include "tests/support/data_sets.h"
#include "tests/support/test_files.h"

using namespace korvelan::graphs;
using namespace korvelan::testing;

// Runs a whole analysis on a control file whose TITLE is given as one-byte code page bytes, then
// follows that title through the report and the graphs work file into the chart's scene.
TEST(GraphsCodePage, TheChartTitleShowsTheTitleAsTheReportDoes) {
    // QApplication keeps references to argc and argv, so they are static; the application is made
    // once and never deleted.
    static int argc = 1;
    static char name[] = "talvorin";
    static char* argv[] = {name, nullptr};
    static QApplication* app = new QApplication(argc, argv);
    (void)app;
    // "Опрос студентов" in Windows-1251.
    const std::string title_bytes = "\xCE\xEF\xF0\xEE\xF1 \xF1\xF2\xF3\xE4\xE5\xED\xF2\xEE\xE2";
    const std::string title = "Опрос студентов";
    AnalysisRun r;
    write_file(r.dir.file("ctl.txt"), rating_scale_set("TITLE=" + title_bytes + "\n"));
    r.run.args = {r.dir.file("ctl.txt"), r.dir.file("out.txt"), "BATCH=Y"};
    r.run.input.stop_before_estimation = false;
    // On failure the host's screen text is printed to show why the run stopped.
    ASSERT_EQ(korvelan::run_analysis(r.run), 0) << r.host.screen();
    const std::string report = read_file(r.dir.file("out.txt"));
    // The report must be valid UTF-8 as a whole, hold the title's UTF-8 form and say that the
    // control file was read as Windows-1251.
    EXPECT_TRUE(korvelan::valid_utf8(report));
    EXPECT_NE(report.find(title), std::string::npos);
    EXPECT_NE(report.find("TEXT THAT IS NOT UTF-8 READ AS WINDOWS-1251: ctl.txt"),
              std::string::npos);

    korvelan::OutputSettings s = korvelan::output_settings_from_controls(r.run);
    korvelan::RunEntryRecords records(r.run);
    // The graphs work file is written from this run's own settings, arrays and entry records, and
    // the session reads that file back.
    ASSERT_TRUE(korvelan::write_graphs_work_file(r.run, s, r.run.arrays, records));
    GraphsSession session(korvelan::graphs_work_file_path(r.run), 1);
    ChartWindow window(session, "Graphs test");
    std::vector<std::string> messages;
    window.show_message = [&](const QString& m) { messages.push_back(m.toStdString()); };
    window.resize(900, 700);
    window.load_work_file_and_compute_curves();
    // Pending events are handled before the scene is searched.
    QApplication::processEvents();
    ASSERT_TRUE(messages.empty()) << messages[0];
    EXPECT_EQ(session.data().groups[0].label, title);
    std::vector<QString> texts;
    // Every text item of the chart's scene is gathered, and one of them must read exactly as the
    // title.
    for (QGraphicsItem* item : window.chart()->scene()->items())
        if (auto* text = dynamic_cast<QGraphicsTextItem*>(item))
            texts.push_back(text->toPlainText());
    EXPECT_NE(std::find(texts.begin(), texts.end(), QString::fromStdString(title)), texts.end());
}
