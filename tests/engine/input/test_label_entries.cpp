// A value line whose entry is a label ("Q14 -0.75") sets the entry so labelled, never the one the
// label's digits make; a label of no entry, or of more than one, is named with nothing set.
#include <gtest/gtest.h>

#include <cmath>
#include <string>
#include <vector>

#include "engine/input/anchors.h"
#include "engine/input/step_files.h"
#include "tests/engine/input/edit_file_fixture.h"

using namespace korvelan;
using korvelan::testing::EditFileTest;

namespace {

using Set = std::vector<std::pair<int, float>>;  // entry and value, in entry order

struct LabelEntries : EditFileTest {
    int file_count = 0;
    std::string file(const std::string& text) { return edit_file("v" + std::to_string(++file_count) + ".txt", text); }

    Set anchored(const std::string& text, int n, EntitySide side = EntitySide::Items) {
        std::vector<std::int8_t> status(static_cast<std::size_t>(n) + 1, 1);
        std::vector<float> measure(static_cast<std::size_t>(n) + 1, 0.0f);
        std::string name = file(text);
        read_anchor_file(run, status, measure, n, 'N', name, side, "ITEM", "ITEMS", AnchorUnits{});
        Set got;
        for (int e = 1; e <= n; ++e)
            if (status[static_cast<std::size_t>(e)] == status::kAnchored) got.emplace_back(e, measure[static_cast<std::size_t>(e)]);
        return got;
    }
    Set weighted(const std::string& text, int n, EntitySide side = EntitySide::Items) {
        std::vector<float> w;
        read_weight_file(run, w, n, file(text), side, "ITEM", "ITEMS");
        Set got;
        for (int e = 1; e <= n; ++e)
            if (std::fabs(w[static_cast<std::size_t>(e)] - 1.0f) > 1e-6f) got.emplace_back(e, w[static_cast<std::size_t>(e)]);
        return got;
    }
    bool shown(const std::string& text) const { return count_lines_with(text) > 0; }
};

}  // namespace

// Items 1..10 labelled Q11..Q20: every label anchors and weighs its own item, on a line of its
// own and on a line holding all the numbers of a measure record; a label no item has ("Q3",
// whose digits make item 3) is named and sets nothing.
TEST_F(LabelEntries, ALabelSetsTheItemItLabels) {
    label_items(numbered_labels("Q", 10, 11));
    for (int e = 1; e <= 10; ++e) {
        const std::string label = "Q" + std::to_string(10 + e);
        EXPECT_EQ(anchored(label + " -0.75\n", 10), (Set{{e, -.75f}})) << label;
        EXPECT_EQ(weighted(label + ",2\n", 10), (Set{{e, 2.0f}})) << label;
        EXPECT_EQ(anchored(label + " -0.75 0.21 1 20 15 1.1 .3 1.0 .1 .5 .5 0\n", 10), (Set{{e, -.75f}})) << label;
    }
    EXPECT_EQ(anchored("Q3 1.5\nQ14 -0.75\n", 10), (Set{{4, -.75f}}));
    EXPECT_TRUE(shown(" LINE 1 OF " + dir.file("v31.txt") + ": 'Q3 1.5': 'Q3' LABELS NO ENTRY: NOTHING SET"));
    EXPECT_EQ(weighted("Q21 2\n", 10), Set{});
    EXPECT_TRUE(shown("'Q21' LABELS NO ENTRY: NOTHING SET"));
}

// A label is its first word, with the case as written; one that two items share names the line.
// Items numbered by the program carry their number labels.
TEST_F(LabelEntries, TheFirstWordOfALabelAsWrittenAndOnlyOneEntry) {
    label_items({"Q14 Reading", "Q15", "q16  ", "Q14 Spelling", "Q17"});
    EXPECT_EQ(anchored("Q15 .5\nq16 .25\nQ16 9\nQ17 1\nQ17 2\n", 5), (Set{{2, .5f}, {3, .25f}, {5, 1.0f}}));
    EXPECT_TRUE(shown("'Q16 9': 'Q16' LABELS NO ENTRY: NOTHING SET"));
    EXPECT_EQ(anchored("Q14 1\n", 5), Set{});
    EXPECT_TRUE(shown("'Q14 1': 'Q14' LABELS MORE THAN ONE ENTRY: NOTHING SET"));
    run.cv.item_numbering = 'Y';
    EXPECT_EQ(anchored("I0003 1.5\nI3 2\n", 5), (Set{{3, 1.5f}}));
    EXPECT_TRUE(shown("'I3 2': 'I3' LABELS NO ENTRY: NOTHING SET"));
}

// Person labels name persons in anchor and weight files alike.
TEST_F(LabelEntries, PersonLabelsNamePersons) {
    label_persons({"P101 Ann", "P102 Bob", "P103 Cy"});
    EXPECT_EQ(anchored("P102 0.5\nP2 1\n", 3, EntitySide::Persons), (Set{{2, .5f}}));
    EXPECT_TRUE(shown("'P2 1': 'P2' LABELS NO ENTRY: NOTHING SET"));
    EXPECT_EQ(weighted("P103;2\nP101;0,5\n", 3, EntitySide::Persons), (Set{{1, .5f}, {3, 2.0f}}));
}

// Under GROUPS=0 a step line's label is its item's; the step anchored is that item's group.
TEST_F(LabelEntries, AStepLineOfSeveralGroupsNamesItsItemByLabel) {
    label_items(numbered_labels("Q", 5, 11));
    const std::vector<std::int32_t> own{0, 1, 2, 3, 4, 5}, top{0, 4, 4, 4, 4, 4}, first{0, 1, 6, 11, 16, 21};
    std::vector<float> value(26, 0.0f);
    std::vector<std::int32_t> status(26, 1);
    StepFileSettings settings;
    settings.safile = file("Q13 2 -0.5\nQ3 2 1.5\n");
    read_step_files(run, value, status, GroupLayout{own, 5, top, first, 5}, settings);
    for (std::size_t s = 1; s < status.size(); ++s)
        EXPECT_EQ(status[s] == status::kAnchored, s == 13) << "slot " << s;
    EXPECT_FLOAT_EQ(value[13], -.5f);
    EXPECT_TRUE(shown("'Q3 2 1.5': 'Q3' LABELS NO ENTRY: NOTHING SET"));
}
