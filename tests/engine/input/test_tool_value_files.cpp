// Anchor, weight and step anchor files that R and pandas wrote themselves
// (tests/fixtures/value_files/tools, made by make_tool_files.py there), and titles and headings
// written by hand: every file sets what its lines say, or is named with nothing set; a row of
// names decides the fields only with words that mean them, and a reading other than the line
// rule is said.
#include <gtest/gtest.h>

#include <cmath>
#include <fstream>
#include <map>
#include <sstream>
#include <string>
#include <vector>

#include "engine/input/anchors.h"
#include "engine/input/step_files.h"
#include "tests/engine/input/value_file_readers.h"

using namespace korvelan;
using korvelan::testing::ValueFileReaders;
using korvelan::testing::Values;

namespace {

const Values kMeasures{{4, -.75f}, {7, 1.25f}, {11, .5f}, {13, -1.5f}};
const Values kWeights{{4, 2.0f}, {7, .5f}, {11, 1.5f}, {13, 3.0f}};
// One group: categories 2-4 are steps 3-5; GROUPS=0: items 1 and 2, each its own group.
const Values kSteps{{3, -1.2f}, {4, .1f}, {5, 1.1f}};
const Values kItemSteps{{3, -1.0f}, {4, .2f}, {5, .8f}, {8, -.5f}, {9, 0.0f}, {10, .5f}};
const char* const kInDoubt = "DOES NOT SAY WHICH FIELD IS THE ENTRY AND WHICH THE VALUE: NOTHING SET";

std::string tool_file(const std::string& name) {
    return std::string(KORVELAN_SOURCE_DIR) + "/tests/fixtures/value_files/tools/" + name;
}

bool same(const Values& got, const Values& want) {
    if (got.size() != want.size()) return false;
    for (const auto& [e, v] : want) {
        const auto it = got.find(e);
        if (it == got.end() || std::fabs(it->second - v) > 1e-5f) return false;
    }
    return true;
}

struct ToolFiles : ValueFileReaders {
    Values steps(const std::string& file, bool one_group) {
        const std::vector<std::int32_t> one{0, 1, 1, 1, 1, 1}, own{0, 1, 2, 3, 4, 5};
        const std::vector<std::int32_t> top_one{0, 4}, first_one{0, 1}, top_own{0, 4, 4, 4, 4, 4},
            first_own{0, 1, 6, 11, 16, 21};
        const std::vector<std::vector<bool>> scored(6, {false, true, true, true, true});
        std::vector<float> value(26, 0.0f);
        std::vector<std::int32_t> status(26, 1);
        StepFileSettings settings;
        settings.safile = file;
        if (one_group) read_step_files(run, value, status, GroupLayout{one, 5, top_one, first_one, 1}, settings);
        else read_step_files(run, value, status, GroupLayout{own, 5, top_own, first_own, 5, &scored}, settings);
        Values got;
        for (std::size_t s = 1; s < status.size(); ++s)
            if (status[s] == status::kAnchored) got[static_cast<int>(s)] = value[s];
        return got;
    }
    Values read_as(const std::string& kind, const std::string& file) {
        if (kind == "anchor") return anchored(file);
        if (kind == "weight") return weighted(file);
        return steps(file, kind == "step");
    }
};

}  // namespace

// Every file R and pandas wrote reads right or is named with nothing set, never wrong; a file
// whose names are words the readers know reads right.
TEST_F(ToolFiles, EveryFileToolsWroteReadsRightOrIsNamed) {
    std::ifstream list(tool_file("expect.txt"));
    std::string line;
    int right = 0, named = 0, files = 0;
    while (std::getline(list, line)) {
        std::istringstream fields(line);
        std::string name, kind, sure;
        fields >> name >> kind >> sure;
        ++files;
        const Values& want = kind == "anchor" ? kMeasures : kind == "weight" ? kWeights : kind == "step" ? kSteps : kItemSteps;
        const Values got = read_as(kind, tool_file(name));
        if (same(got, want)) {
            ++right;
            continue;
        }
        const bool in_doubt = got.empty() && host.shows(" " + tool_file(name) + ": '");
        EXPECT_TRUE(in_doubt && sure == "either") << name << " read wrong (" << got.size() << " set)";
        named += in_doubt ? 1 : 0;
    }
    EXPECT_GT(files, 200);
    EXPECT_EQ(right + named, files);
    EXPECT_GT(right, files * 9 / 10);
}

// Titles and headings written by hand: a title of entity words, of several words, or holding
// numbers reads as nothing; a heading of two-word names longer than the lines is a title; a
// standard error is never the value; a line without an entry where the entries stand is passed
// over and counted; a label field that holds blanks is one field.
TEST_F(ToolFiles, HandTitlesAndHeadingsReadWhatTheLinesSay) {
    const Values three{{3, 1.5f}};
    const std::pair<const char*, Values> shapes[] = {
        {"Pilot items\n3 2\n12 0\n13 0\n", {{3, 2.0f}, {12, 0.0f}, {13, 0.0f}}},
        {"Anchored items\n3 2\n", {{3, 2.0f}}},
        {"Excluded persons\n3 2\n", {{3, 2.0f}}},
        {"Items and their measures\n3 1.5\n", three},
        {"Item No Measure\n3 1.5\n", three},
        {"Person ID Weight\n3 1.5\n", three},
        {"id measure\n3 1.50 0.21\n5 0.5 0.3\n", {{3, 1.5f}, {5, .5f}}},
        {"Item ID,SE,Measure\n3,0.21,1.5\n", three},
        {"id,se,measure\n3,0.21,1.5\nmean,0.2,0.1\n", three},
        {"item;se;measure\n3;0,21;1,5\nMittelwert;0,18;-0,28\n", three},
        {"item,se,measure\n3,0.21,1.5\nNA,0.2,0.3\nSource: calibration of 2024\n", three},
        {"Items 4 and 7 anchored\n3 1.5\n", three},
        {"3,Reading 2,1.5\n", three},
        {"3\tReading 2\t1.5\n", three},
        {"3;1.50\t\n5;0,25\t\n", {{3, 1.5f}, {5, .25f}}},
    };
    int k = 0;
    for (const auto& [text, want] : shapes) {
        const std::string file = edit_file("hand" + std::to_string(++k) + ".txt", text);
        EXPECT_TRUE(same(anchored(file), want)) << text;
        EXPECT_TRUE(same(weighted(file), want)) << text;
    }
    EXPECT_EQ(count_lines_with(kInDoubt), 0);
    EXPECT_EQ(count_lines_with("NOTHING SET"), 0);
    EXPECT_EQ(count_lines_with(" 1 LINE WITHOUT AN ENTRY PASSED OVER IN: "), 6);
    EXPECT_EQ(count_lines_with(" 2 LINES WITHOUT AN ENTRY PASSED OVER IN: "), 2);
}

// A file read two ways is named and sets nothing: rising row numbers before fields that hold
// no entry where the line rule wants it and names that do not say which is the entry, or a value
// named where the line rule would take a standard error. After a row number the line rule reads
// on where the names leave the fields unnamed. A label whose digits are no entry ("Q3a 1.5") names its line.
TEST_F(ToolFiles, AFileInDoubtIsNamedAndSetsNothing) {
    for (const char* text : {"\"\",\"foo\",\"bar\"\n\"1\",-0.75,4\n\"2\",1.25,7\n", "foo,se,measure\n3,0.21,1.5\n",
                             "foo,se,bar\n3,0.21,1.5\n"}) {
        const std::string file = edit_file("doubt.csv", text);
        EXPECT_TRUE(anchored(file).empty()) << text;
        EXPECT_TRUE(host.shows(" " + file + ": '" + std::string(text).substr(0, std::string(text).find('\n')) + "' " + kInDoubt))
            << text;
    }
    EXPECT_TRUE(same(anchored(edit_file("rows.csv", "\"\",\"foo\",\"bar\"\n\"1\",4,-0.75\n\"2\",7,1.25\n")),
                     {{4, -.75f}, {7, 1.25f}}));
    for (const char* text : {"Q3a 1.5\n", "Item_3 1.5\n", "i3: 1.5\n"}) {
        EXPECT_TRUE(anchored(edit_file("label.txt", text)).empty()) << text;
        EXPECT_TRUE(host.shows("A LABEL OR THE ENTRY? NOTHING SET")) << text;
    }
}

// A reading other than the line rule is said once, with the names it took.
TEST_F(ToolFiles, AReadingByNamesIsSaidOnce) {
    const std::string file = tool_file("anchor_r_csv_full_none.csv");
    EXPECT_TRUE(same(anchored(file), kMeasures));
    EXPECT_EQ(count_lines_with(" " + file + " READ BY ITS ROW OF NAMES: ENTRY \"id\", VALUE \"measure\", THE FIRST FIELD A ROW NUMBER"), 1);
    const std::string plain = edit_file("plain.csv", "item,measure\n3,1.5\n");
    EXPECT_TRUE(same(anchored(plain), {{3, 1.5f}}));
    EXPECT_EQ(count_lines_with(plain + " READ BY"), 0);
}
