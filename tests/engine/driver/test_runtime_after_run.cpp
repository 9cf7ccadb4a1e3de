// A change of one instruction typed in the shell's Specification dialog, applied to a run that
// went through the whole estimation in this process: the values it transforms are the ones the
// estimation left.
#include <gtest/gtest.h>

#include <cmath>
#include <string>
#include <vector>

#include "engine/driver/run_analysis.h"
#include "engine/driver/runtime_change.h"
#include "engine/input/data_input.h"
#include "engine/input/work_files.h"
#include "engine/run/file_units.h"
#include "engine/run/messages.h"
#include "tests/support/test_files.h"
#include "tests/engine/driver/finished_run.h"
#include "tests/support/test_host.h"

using namespace korvelan;
using korvelan::testing::write_file;

namespace {

using korvelan::testing::FinishedRun;

struct AfterRun : ::testing::Test {
    FinishedRun f;
    korvelan::Run& run = f.run;
    AnalysisArrays& a = f.run.arrays;
    // SetUp asserts that the estimation ended with exit status 0, printing the screen if not. It
    // then clears the host's lines, so each shows() check sees only text written by the change
    // under test.
    void SetUp() override {
        ASSERT_EQ(f.exit_status, 0) << f.host.screen();
        f.host.lines.clear();
    }
    // Sends typed text through apply_runtime_specification, the same entry a Specification dialog
    // line takes, so every test exercises the runtime path.
    void apply(std::string_view text) { apply_runtime_specification(run, text); }
    // Indexes the summary slots by the plain numbers the tests use; the cast is needed because
    // summary is indexed by std::size_t.
    const SummarySlot& slot(int k) const { return a.summary[static_cast<std::size_t>(k)]; }
};

using Statuses = std::vector<std::int8_t>;
// Allows for float rounding when a summary kept by the change is compared with a mean computed
// here by hand.
constexpr float kTolerance = 2e-5f;

}  // namespace

TEST_F(AfterRun, PersonSelectionCountsTheMatchingLabelsAndSummarisesThemAlone) {
    // Copy taken before the change, so the last check can show that a selection leaves every
    // measure where it was.
    const std::vector<float> measure = a.person_measure;
    apply("PSELECT=A*");
    EXPECT_TRUE(f.host.shows("PERSONS SELECTED: 4\n")) << f.host.screen();
    // Ann, Abe and Al measured (1), Amy extreme maximum (0); the others deselected (1 - 10, and
    // Bea's -1 - 10).
    EXPECT_EQ(a.person_status, (Statuses{a.person_status[0], 1, 1, 0, 1, -9, -9, -11, -9, -9}));
    // person_total counts all four selected persons, Amy included; active_persons counts only the
    // three with status 1.
    EXPECT_EQ(a.estimation.person_total, 4);
    EXPECT_EQ(a.estimation.active_persons, 3);
    // Worked from the status vector above: persons 1, 2 and 4 are the measured ones, so slot 3 and
    // person_mean_measure average just those three.
    const float mean = (measure[1] + measure[2] + measure[4]) / 3;
    EXPECT_NEAR(slot(3).mean, mean, kTolerance);
    EXPECT_NEAR(a.estimation.person_mean_measure, mean, kTolerance);
    // Slot 19 also takes in the extreme person 3, so its mean weighs three times the measured mean
    // plus Amy's measure, over four, and its maximum is Amy's.
    EXPECT_NEAR(slot(19).mean, (3 * mean + measure[3]) / 4, kTolerance);
    EXPECT_FLOAT_EQ(slot(19).maximum, measure[3]);
    EXPECT_EQ(a.person_measure, measure);  // a selection moves no measure

    // A bare "*" reinstates everyone: 9 persons, 7 of them active, as the estimation left them.
    apply("PSELECT=*");
    EXPECT_TRUE(f.host.shows("PERSONS SELECTED: 9\n"));
    EXPECT_EQ(a.estimation.person_total, 9);
    EXPECT_EQ(a.estimation.active_persons, 7);
}

TEST_F(AfterRun, UscaleMatchesARunMadeWithThatScale) {
    const std::vector<float> measure = a.person_measure;
    // Errors are copied before USCALE, since the change rewrites them along with the measures.
    const std::vector<float> error = f.person_errors();
    const std::vector<float> item_measure = a.item_measure;
    const float item_sd = slot(11).sd;
    apply("USCALE=10");
    for (std::size_t p = 1; p <= 9; ++p) {
        // The tolerance is looser than kTolerance because multiplying by 10 also multiplies the
        // float rounding.
        EXPECT_NEAR(a.person_measure[p], 10 * measure[p], 1e-4) << p;
        EXPECT_NEAR(f.person_errors()[p], 10 * error[p], 1e-4) << p;
    }
    for (std::size_t i = 1; i <= 5; ++i) EXPECT_NEAR(a.item_measure[i], 10 * item_measure[i], 1e-4);
    EXPECT_NEAR(slot(11).sd, 10 * item_sd, 1e-4);
    EXPECT_NEAR(a.estimation.item_sd_measure, 10 * item_sd, 1e-4);
    // After rescaling, the estimation's person mean must still agree with summary slot 3.
    EXPECT_NEAR(a.estimation.person_mean_measure, slot(3).mean, kTolerance);

    // The same analysis with USCALE=10 from the start.
    FinishedRun scaled({"USCALE=10"});
    // A second, independent FinishedRun with USCALE=10 in its control instructions; its results
    // are the reference for the runtime rescale.
    ASSERT_EQ(scaled.exit_status, 0);
    const std::vector<float> scaled_error = scaled.person_errors();
    for (std::size_t p = 1; p <= 9; ++p) {
        // Two separate estimations are compared here, so the check allows 2e-3 rather than the
        // 1e-4 used for the direct rescale.
        EXPECT_NEAR(a.person_measure[p], scaled.run.arrays.person_measure[p], 2e-3) << p;
        EXPECT_NEAR(f.person_errors()[p], scaled_error[p], 2e-3) << p;
    }
    // Means and SDs of six summary slots are compared between the rescaled run and the run scaled
    // from the start.
    for (int k : {3, 4, 11, 12, 19, 20}) {
        EXPECT_NEAR(slot(k).mean, scaled.run.arrays.summary[static_cast<std::size_t>(k)].mean, 2e-3)
            << k;
        EXPECT_NEAR(slot(k).sd, scaled.run.arrays.summary[static_cast<std::size_t>(k)].sd, 2e-3)
            << k;
    }
}

TEST_F(AfterRun, UmeanMatchesARunMadeWithThatOrigin) {
    const std::vector<float> measure = a.person_measure;
    apply("UMEAN=50");
    // UMEAN puts the item mean at 50; persons then moving by exactly 50 means that mean stood at 0
    // before the change.
    EXPECT_NEAR(slot(11).mean, 50.0f, 1e-4);
    EXPECT_NEAR(a.estimation.item_mean_measure, 50.0f, 1e-4);
    for (std::size_t p = 1; p <= 9; ++p) EXPECT_NEAR(a.person_measure[p], measure[p] + 50, 1e-4);

    FinishedRun moved({"UMEAN=50"});
    ASSERT_EQ(moved.exit_status, 0);
    for (std::size_t p = 1; p <= 9; ++p)
        EXPECT_NEAR(a.person_measure[p], moved.run.arrays.person_measure[p], 1e-3) << p;
    EXPECT_NEAR(slot(3).mean, moved.run.arrays.summary[3].mean, 1e-3);
    EXPECT_NEAR(a.estimation.person_mean_measure, moved.run.arrays.summary[3].mean, 1e-3);
}

TEST_F(AfterRun, NegativeUscaleTurnsTheScaleOver) {
    const std::vector<float> measure = a.person_measure;
    const Statuses before = a.person_status;
    apply("USCALE=-1");
    for (std::size_t p = 1; p <= 9; ++p) EXPECT_NEAR(a.person_measure[p], -measure[p], 1e-5);
    Statuses expected = before;
    // Negating the scale exchanges the two extreme codes: 0 becomes -1 and -1 becomes 0.
    expected[3] = -1;  // Amy, the highest measure, is now the lowest
    expected[7] = 0;   // and Bea the highest
    EXPECT_EQ(a.person_status, expected);
    // A standard error keeps its sign under a negative scale.
    EXPECT_GT(f.person_errors()[1], 0.0f);
    // Negation swaps the ends: the new maximum is minus the old lowest measure, and the new
    // minimum is minus the old highest.
    EXPECT_NEAR(slot(19).maximum, -measure[7], 1e-5);
    EXPECT_NEAR(slot(19).minimum, -measure[3], 1e-5);
}

TEST_F(AfterRun, StructuralVariablesAndFaultyValuesChangeNothing) {
    const Statuses statuses = a.person_status;
    const std::vector<float> measure = a.person_measure;
    const float mean = slot(3).mean;
    const int ni = run.cv.ni;
    // NI is structural, so the change only prints the control-file message and leaves ni as it
    // was.
    apply("NI=9");
    EXPECT_TRUE(f.host.shows(" THIS VARIABLE CAN ONLY BE SET IN THE CONTROL FILE: NI=9\n"))
        << f.host.screen();
    apply("USCALE=abc");
    EXPECT_TRUE(f.host.shows(" NUMERIC VALUE EXPECTED: USCALE=abc\n")) << f.host.screen();
    // "PSELECT" with no "=" and no value changes nothing; the checks below hold after all three
    // rejected instructions.
    apply("PSELECT");
    EXPECT_EQ(run.cv.ni, ni);
    // The finished run has scale 1, so a uscale still at 1 shows the faulty USCALE left it
    // untouched.
    EXPECT_FLOAT_EQ(run.cv.uscale, 1.0f);
    EXPECT_EQ(std::string(trim(run.cv.pselect)), "*");
    EXPECT_EQ(a.person_status, statuses);
    EXPECT_EQ(a.person_measure, measure);
    EXPECT_FLOAT_EQ(slot(3).mean, mean);
    EXPECT_FALSE(run.rs.run_failed);

    // A valid change after the rejected ones still rescales, so the failures left the run able to
    // take further changes.
    apply("USCALE=2");  // the work files still serve a later change
    EXPECT_NEAR(a.person_measure[1], 2 * measure[1], 1e-5);
}

TEST_F(AfterRun, NewItemLabelsServeTheNextItemSelection) {
    // Four lines, one of them blank: the message counts 3 labels, and the blank line does not take
    // an item's place. Item 4 keeps a number label, as the I000? selection below shows.
    write_file(f.dir.file("labels.txt"), "Qa\nQbb ; second\n\nRc\n");
    apply("ILFILE=labels.txt");
    EXPECT_TRUE(f.host.shows(" WRONG NUMBER OF ITEM LABELS. FOUND IN FILE =3, but NI=5\n"))
        << f.host.screen();
    EXPECT_EQ(f.host.lines.back(), "ITLEN=5");
    apply("ISELECT=Q*");
    EXPECT_TRUE(f.host.shows("ITEMS SELECTED: 2\n")) << f.host.screen();
    EXPECT_EQ(a.estimation.item_total, 2);
    apply("ISELECT=I000?");  // the items without a label line carry their number labels
    EXPECT_TRUE(f.host.shows("ITEMS SELECTED: 2\n")) << f.host.screen();
    EXPECT_EQ(a.item_status[4], 1);
    EXPECT_EQ(a.item_status[1], -9);

    apply("ILFILE=missing.txt");  // a file that cannot be read leaves the labels
    EXPECT_TRUE(f.host.shows(" ITEM LABEL FILE OPEN FAILURE\n"));
    f.host.lines.clear();
    // A folder path gets past the open but fails on reading; only a "PROBLEM: " line is required.
    apply("ILFILE=" + f.dir.path);  // a folder opens but cannot be read
    EXPECT_NE(f.host.screen().find("PROBLEM: "), std::string::npos) << f.host.screen();
    // Only Qbb matches, showing that the labels from labels.txt survived both failed ILFILE
    // changes.
    apply("ISELECT=Qb*");
    EXPECT_TRUE(f.host.shows("ITEMS SELECTED: 1\n")) << f.host.screen();
    EXPECT_FALSE(run.rs.run_failed);
}

// A run whose text told no code page takes it from item labels named after it in one (Windows-1251
// "Вопрос", "Ответ"), says so, and keeps that page.
TEST_F(AfterRun, ItemLabelsOfACodePageNamedAfterTheRunTellThePage) {
    // The precondition is that nothing in the run has yet told a code page.
    ASSERT_FALSE(run.rs.code_page_evidence.any());
    // Two label lines of bytes that are not valid UTF-8.
    write_file(f.dir.file("labels.txt"), "\xc2\xee\xef\xf0\xee\xf1\n\xce\xf2\xe2\xe5\xf2\n");
    apply("ILFILE=labels.txt");
    EXPECT_TRUE(f.host.shows(" TEXT THAT IS NOT UTF-8 READ AS WINDOWS-1251: labels.txt\n")) << f.host.screen();
    EXPECT_EQ(run.rs.code_page, CodePage::Windows1251);
    // After the labels, the evidence is marked settled.
    EXPECT_TRUE(run.rs.code_page_evidence.settled);
}
