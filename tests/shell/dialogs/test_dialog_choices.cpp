// What the dialogs' OK does, without windows: the settings file rewrite, the grouping
// instruction, the typed Table request, the weights' status rule and the XFILE= fields.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "shell/dialogs/settings_choice.h"
#include "shell/dialogs/instruction_choice.h"
#include "shell/dialogs/subtable_request.h"
#include "shell/dialogs/weight_choice.h"
#include "shell/dialogs/xfile_choice.h"
#include "shell/services/file_filters.h"
#include "shell/services/settings_file.h"
#include "tests/support/test_files.h"
#include "tests/support/test_host.h"

namespace korvelan {
namespace {

using testing::crlf_lines;
using testing::read_file;

// Counts calls to submit_pending_input, so the tests can check that applying a settings choice
// submits the waiting input exactly once.
struct CountingHost : testing::TestHost {
    int submitted = 0;
    void submit_pending_input() override { ++submitted; }
};

// The fixture's running settings have a blank spreadsheet, so a file written from them has no
// Excel line.
struct SettingsRewrite : ::testing::Test {
    testing::ScratchDir dir;
    std::string path = dir.file("korvelan.ini");
    CountingHost console;
    InitialSettings running;
    void SetUp() override {
        running.editor = "/usr/bin/gedit";
        running.spreadsheet = "";
        running.temp_directory = "/tmp/korvelan/";
        running.filter = "Text Files (*.txt)";
        running.report_prompt = 'Y';
        running.welcome = 'Y';
    }
};

TEST_F(SettingsRewrite, BlankSpreadsheetWritesFiveLinesInOrderAndTheNewTempWaitsForARestart) {
    SettingsChoice c = settings_shown(running);
    c.temp_directory = "/srv/scratch/";
    c.report_prompt = false;
    // Status 0 means the file was written. The report prompt takes effect at once ('N'), but the
    // running temporary directory stays the old one, and only the file carries the new one.
    ASSERT_EQ(apply_settings_choice(running, c, path, console), 0);
    EXPECT_EQ(crlf_lines(read_file(path)),
              (std::vector<std::string>{"Editor=\"/usr/bin/gedit\"", "Filter=Text Files (*.txt)",
                                        "Temporary directory=\"/srv/scratch/\"", "Reportprompt=No",
                                        "Welcome=Yes"}));
    // The last line also ends in CRLF, so no line is left unterminated.
    EXPECT_TRUE(read_file(path).ends_with("Welcome=Yes\r\n"));
    EXPECT_EQ(running.temp_directory, "/tmp/korvelan/");
    EXPECT_EQ(running.report_prompt, 'N');
    // The pattern is taken from the parentheses of the description: "Text Files (*.txt)" gives
    // "*.txt".
    EXPECT_EQ(filter_pair(running.filter), (FilterPair{"Text Files (*.txt)", "*.txt"}));
    EXPECT_EQ(console.submitted, 1);

    // The file read back gives what was chosen, the new temporary directory included.
    InitialSettings reread;
    ASSERT_TRUE(read_settings_file(path, reread));
    EXPECT_EQ(reread.temp_directory, "/srv/scratch/");
    EXPECT_EQ(reread.report_prompt, 'N');
}

TEST_F(SettingsRewrite, EmptyBoxesKeepTheSettingsAndNoNulByteIsEverWritten) {
    // An empty box keeps the running value, so only the spreadsheet and welcome change here, and
    // the Excel line appears between Editor and Filter.
    SettingsChoice c;  // every box empty
    c.spreadsheet = "/opt/calc";
    c.welcome = false;
    ASSERT_EQ(apply_settings_choice(running, c, path, console), 0);
    // A filter typed with the pair's NUL separators keeps only its description.
    c = settings_shown(running);
    // The explicit length 25 keeps the embedded NULs: 18 characters of description, a NUL, the 5
    // of "*.dat" and a NUL.
    c.filter = std::string("Data Files (*.dat)\0*.dat\0", 25);
    ASSERT_EQ(apply_settings_choice(running, c, path, console), 0);
    const std::string bytes = read_file(path);
    // Only the description before the first NUL is written, and the pattern "*.dat" is still
    // derived from it.
    EXPECT_EQ(bytes.find('\0'), std::string::npos);
    EXPECT_EQ(crlf_lines(bytes),
              (std::vector<std::string>{"Editor=\"/usr/bin/gedit\"", "Excel=\"/opt/calc\"",
                                        "Filter=Data Files (*.dat)", "Temporary directory=\"/tmp/korvelan/\"",
                                        "Reportprompt=Yes", "Welcome=No"}));
    EXPECT_EQ(running.spreadsheet, "/opt/calc");
    EXPECT_EQ(filter_pair(running.filter).pattern, "*.dat");
}

TEST_F(SettingsRewrite, FilterWithoutPatternIsWrittenAsTypedAndRunsAsAllFiles) {
    SettingsChoice c = settings_shown(running);
    c.filter = "Text Files";
    // An editor of 400 characters does not fit its field and is dropped, while the rest of the
    // choice is still applied.
    c.editor = std::string(400, 'e');
    ASSERT_EQ(apply_settings_choice(running, c, path, console), 0);
    EXPECT_EQ(crlf_lines(read_file(path))[1], "Filter=Text Files");
    // A filter without a parenthesised pattern is written as typed, but the running pair falls
    // back to all files.
    EXPECT_EQ(filter_pair(running.filter), (FilterPair{"All Files (*.*)", "*.*"}));
    EXPECT_EQ(running.editor, "/usr/bin/gedit");  // 400 characters do not fit: not taken
    // A file that cannot be written is reported by its status.
    EXPECT_NE(apply_settings_choice(running, c, path + "/below-a-file.ini", console), 0);
}

// The fields hold characters: a folder of 282 bytes in 242 characters and a filter of 92 bytes
// in 80 are stored whole, and read back whole. One character more than a field holds is refused
// by name with the limit, and the old value stays, in the file too, as the file's reader does.
TEST_F(SettingsRewrite, ValuesThatFitInCharactersAreStoredWholeAndLongerOnesRefused) {
    // The folder is 1 + 200 + 40×2 (each é is two UTF-8 bytes) + 1 = 282 bytes, but 242
    // characters, which is under the 260 limit.
    std::string folder = "/" + std::string(200, 'a');
    for (int i = 0; i < 40; ++i) folder += "\u00e9";
    folder += "/";
    // The filter is 9 + 12×2 + 51 + 8 = 92 bytes, and 9 + 12 + 51 + 8 = 80 characters, exactly the
    // limit.
    std::string filter = "Fichiers ";
    for (int i = 0; i < 12; ++i) filter += "\u00e9";
    filter += std::string(51, 'x') + " (*.dat)";  // 80 characters
    ASSERT_EQ(folder.size(), 282u);
    ASSERT_EQ(filter.size(), 92u);
    SettingsChoice c = settings_shown(running);
    c.temp_directory = folder;
    c.filter = filter;
    // refused_settings counts characters, not bytes, so both values fit.
    EXPECT_TRUE(refused_settings(c).empty());
    ASSERT_EQ(apply_settings_choice(running, c, path, console), 0);
    InitialSettings reread;
    ASSERT_TRUE(read_settings_file(path, reread));
    EXPECT_EQ(reread.temp_directory, folder);
    EXPECT_EQ(reread.filter, filter);
    EXPECT_EQ(filter_pair(running.filter).pattern, "*.dat");

    // These are 261 characters, and 11 + 62 + 8 = 81 characters: each is one over its limit.
    c.temp_directory = "/" + std::string(260, 't');
    c.filter = "Data Files " + std::string(62, 'f') + " (*.dat)";  // 81 characters
    // The refusals come filter first, then temporary directory. Each message names its box's label
    // and limit, and `box` is a pointer to the refused member.
    const std::vector<SettingsRefusal> refused = refused_settings(c);
    ASSERT_EQ(refused.size(), 2u);
    EXPECT_EQ(refused[0].message, "Filter for file selection: longer than 80 characters, not taken; the old value is kept.");
    EXPECT_EQ(refused[1].message,
              "Temporary directory for work files: longer than 260 characters, not taken; the old value is kept.");
    EXPECT_EQ(refused[1].box, &SettingsChoice::temp_directory);
    // The status is still 0: refused values are dropped. The file keeps the filter applied before
    // and the running temporary directory, which the earlier apply never changed.
    ASSERT_EQ(apply_settings_choice(running, c, path, console), 0);
    ASSERT_TRUE(read_settings_file(path, reread));
    EXPECT_EQ(reread.filter, filter);
    EXPECT_EQ(reread.temp_directory, "/tmp/korvelan/");  // the one the dialog shows: the running one
    // A filter read from the file is cut to its characters.
    apply_settings_line(reread, "Filter=" + std::string(79, 'f') + "\u00e9 (*.x)");
    EXPECT_EQ(reread.filter, std::string(79, 'f') + "\u00e9");
}

TEST_F(SettingsRewrite, DontAskAgainAppendsWelcomeOffOnce) {
    ASSERT_EQ(write_settings_file(path, running), 0);
    // Without the tick nothing changes; with it the welcome becomes 'N' and "Welcome=No" follows
    // the five written lines as the sixth.
    finish_welcome(false, path, running);
    EXPECT_EQ(running.welcome, 'Y');
    finish_welcome(true, path, running);
    EXPECT_EQ(running.welcome, 'N');
    InitialSettings reread;
    ASSERT_TRUE(read_settings_file(path, reread));
    EXPECT_EQ(reread.welcome, 'N');
    EXPECT_EQ(crlf_lines(read_file(path)).at(5), "Welcome=No");
}

TEST(Grouping, LabelsShownSettingAndInstructionFollowTheTable) {
    ControlVariables cv;
    // With default control variables, Table 27 shows "$S1W1"; a bare value then gets ISUBTOTAL= in
    // front.
    EXPECT_EQ(specification_shown(cv, 27), "$S1W1");
    EXPECT_EQ(specification_instruction(27, "$S1W1"), "ISUBTOTAL=$S1W1");
    // Trailing blanks of the stored value are trimmed for display.
    cv.psubtotal = "$S3W2   ";
    EXPECT_EQ(specification_shown(cv, 28), "$S3W2");
    // Text that already holds the keyword is passed unchanged. Tables 30 and 31 prefix DIF= and
    // DPF=.
    EXPECT_EQ(specification_instruction(28, "PSUBTOTAL=$S3W2"), "PSUBTOTAL=$S3W2");
    EXPECT_EQ(specification_instruction(30, "$S2W1"), "DIF=$S2W1");
    EXPECT_EQ(specification_instruction(31, "$S1W1"), "DPF=$S1W1");
    // An empty value gives no instruction at all, not a bare "DPF=".
    EXPECT_EQ(specification_instruction(31, ""), "");
    // The control-instruction dialog (Table 0) passes the text as typed and shows nothing.
    EXPECT_EQ(specification_instruction(0, "$S1W1"), "$S1W1");
    EXPECT_EQ(specification_shown(cv, 0), "");
    // Table 29 has no grouping labels.
    EXPECT_FALSE(grouping_labels(29));
}

TEST(SubtableRequest, TextIsCutAtCommentQuoteAndNulAndOnlyTablesUpTo40AreServed) {
    TableRequest r;
    // "10.2" gives Table 10 with selector 2, and the text after ';' is ignored.
    ASSERT_TRUE(parse_subtable_request("10.2 ; comment", r));
    EXPECT_EQ(r.table, 10);
    EXPECT_EQ(r.selectors[0], 2.0f);
    // letters[0] is not blank when a sub-table is selected; it is blank for the whole Table 40.
    EXPECT_NE(r.letters[0], ' ');
    ASSERT_TRUE(parse_subtable_request("40", r));
    EXPECT_EQ(r.letters[0], ' ');
    // 45 is above 40, so it is refused and the table is reset to 0.
    EXPECT_FALSE(parse_subtable_request("45", r));
    EXPECT_EQ(r.table, 0);
    // Table 0, a request that starts with a comment, and an empty request are all refused.
    EXPECT_FALSE(parse_subtable_request("0.3", r));
    EXPECT_FALSE(parse_subtable_request("; 10.2", r));
    EXPECT_FALSE(parse_subtable_request("", r));
    EXPECT_EQ(trim(subtable_request_line("10.2 ; comment")), "10.2");
    EXPECT_EQ(trim(subtable_request_line("3.1\"x")), "3.1");
    // The explicit length passes the bytes after the NUL, and the line stops at the NUL.
    EXPECT_EQ(trim(subtable_request_line(std::string("7\0 8", 4))), "7");
    // The line is capped at 80 characters.
    EXPECT_EQ(subtable_request_line(std::string(90, '1')).size(), 80u);
}

// Items 1..6 with weights 0, 1, 0, 2, 1, 0.5 and statuses 1, 2, 0, 1, -3, 1.
struct Weights : ::testing::Test {
    // Index 0 is a placeholder that no call changes; items 1..6 follow.
    std::vector<std::int8_t> status{9, 1, 2, 0, 1, -3, 1};
    std::vector<float> weights{1, 0, 1, 0, 2, 1, 0.5f};
    std::int32_t choice = weight_choice::kAll;
    bool in_effect = true;
    WeightedSide side() { return {status, weights, choice, in_effect}; }
};

TEST_F(Weights, SwitchingFromExcludeZeroToOnlyZeroRaisesZeroWeightsAndLowersTheOthers) {
    // Excluding zero weights lowers items 1 and 3 by 10: 1→-9 and 0→-10. The weights stay in
    // effect.
    apply_weight_choice(side(), weight_choice::kExcludeZero);
    EXPECT_EQ(status, (std::vector<std::int8_t>{9, -9, 2, -10, 1, -3, 1}));
    EXPECT_TRUE(in_effect);
    // The excluded items go back up by 10, and every nonzero-weighted item drops by 10: 2→-8,
    // 1→-9, -3→-13, 1→-9.
    apply_weight_choice(side(), weight_choice::kOnlyZero);
    EXPECT_EQ(status, (std::vector<std::int8_t>{9, 1, -8, 0, -9, -13, -9}));
    EXPECT_FALSE(in_effect);
    EXPECT_EQ(choice, weight_choice::kOnlyZero);
    // Reweighting undoes the exclusion and takes the weights out of the reports.
    apply_weight_choice(side(), weight_choice::kReweightOne);
    EXPECT_EQ(status, (std::vector<std::int8_t>{9, 1, 2, 0, 1, -3, 1}));
    EXPECT_FALSE(in_effect);
    apply_weight_choice(side(), weight_choice::kAll);
    EXPECT_TRUE(in_effect);
    EXPECT_EQ(status, (std::vector<std::int8_t>{9, 1, 2, 0, 1, -3, 1}));
}

TEST_F(Weights, AnUnchangedChoiceChangesNothingAndASideWithoutWeightsIsAlwaysAll) {
    apply_weight_choice(side(), weight_choice::kExcludeZero);
    const std::vector<std::int8_t> excluded = status;
    // The same choice again leaves the statuses and in_effect as they stand.
    in_effect = false;  // whatever stands is left alone
    apply_weight_choice(side(), weight_choice::kExcludeZero);
    EXPECT_EQ(status, excluded);
    EXPECT_FALSE(in_effect);
    // Without weights, the choice is kAll whatever the code. With weights, code 3 maps to
    // kOnlyZero, and codes 0 and 4 map to kReweightOne.
    EXPECT_EQ(weight_choice_of(false, 3), weight_choice::kAll);
    EXPECT_EQ(weight_choice_of(true, 3), weight_choice::kOnlyZero);
    EXPECT_EQ(weight_choice_of(true, 0), weight_choice::kReweightOne);
    EXPECT_EQ(weight_choice_of(true, 4), weight_choice::kReweightOne);
}

TEST(XFileFields, DigitsFieldsAndLimits) {
    // Blanks are skipped ("1 2" gives 12), any other character gives 0, and a NUL ends the digits.
    EXPECT_EQ(parse_digits("1 2"), 12);
    EXPECT_EQ(parse_digits("12a"), 0);
    // The literal is split so that "\0" "5" is not read as one octal escape.
    EXPECT_EQ(parse_digits(std::string("34\0" "5", 4)), 34);
    EXPECT_EQ(parse_digits(""), 0);
    EXPECT_EQ(parse_digits("999999999999999"), 999999999999999);  // 15 digits do not overflow
    // Only the first 15 digits are read: 123456789012345.
    EXPECT_EQ(parse_digits("1234567890123456789"), 123456789012345);

    // "12" is above 9, so the person limit becomes 0 and flag position 13 stays blank. The item
    // limit 3 marks position 14.
    XFileChoice c = xfile_choice(xfile_boxes_shown(), "12", " 3 ", 9, 5);
    EXPECT_TRUE(c.closes);
    EXPECT_EQ(c.flags, "xxxxxxxxxxx   x");  // the person limit above NP is dropped
    EXPECT_EQ(c.person_limit, 0);
    EXPECT_EQ(c.person_text, "0");
    EXPECT_EQ(c.item_limit, 3);
    EXPECT_EQ(c.item_text, "3");

    // With only boxes 11 and 12 ticked, the choice does not close. The person limit 9 is kept
    // (position 13), and the empty item text leaves position 14 blank.
    XFileBoxes only_options{};
    only_options[11] = only_options[12] = true;
    c = xfile_choice(only_options, "9", "", 9, 5);
    EXPECT_FALSE(c.closes);
    EXPECT_EQ(c.flags, "           xxx ");
    EXPECT_EQ(c.person_limit, 9);
}

}  // namespace
}  // namespace korvelan
