// Anchors, weights and step anchors for one group and for several, written under every first line
// (none, a comment, titles of one or several words, titles that begin with the name of a field,
// a row that names the fields), with every separator, number form and place of a label: each
// file sets the entries and values its lines say, or names each line it cannot use, and sets
// nothing else.
#include <gtest/gtest.h>

#include <cmath>
#include <map>
#include <set>
#include <string>
#include <utility>

#include "engine/input/anchors.h"
#include "engine/input/step_files.h"
#include "tests/engine/input/edit_file_fixture.h"
#include "tests/engine/input/value_file_shapes.h"

using namespace korvelan;
using namespace korvelan::testing;

namespace {

// What a file set: (entry, category) or (group, category) and the value; the lines it named.
struct Reading {
    std::map<std::pair<int, int>, double> set;
    std::set<int> named;
};

struct ValueFileCombinations : EditFileTest {
    // Step files for several groups: items 1-5 in group 1, items 6-10 in group 2.
    static int group_of(int item) { return item <= 5 ? 1 : 2; }
    // The items carry the labels of an item bank, I1..I14, that numbered labels name.
    ValueFileCombinations() { label_items(numbered_labels("I", kShapeItems)); }

    Reading read(const ShapedFile& f, const std::string& path) {
        const std::size_t shown = host.lines.size();
        Reading r;
        if (f.content == ShapeContent::Anchors) {
            std::vector<std::int8_t> status(kShapeItems + 1, 1);
            std::vector<float> measure(kShapeItems + 1, 0.0f);
            std::string name = path;
            read_anchor_file(run, status, measure, kShapeItems, 'N', name, EntitySide::Items, "ITEM", "ITEMS",
                             AnchorUnits{});
            for (int e = 1; e <= kShapeItems; ++e)
                if (status[e] == status::kAnchored) r.set[{e, -1}] = measure[e];
        } else if (f.content == ShapeContent::Weights) {
            std::vector<float> w;
            read_weight_file(run, w, kShapeItems, path, EntitySide::Items, "ITEM", "ITEMS");
            for (int e = 1; e <= kShapeItems; ++e)
                if (w[e] != 1.0f) r.set[{e, -1}] = w[e];
        } else {
            const bool several = f.content == ShapeContent::ItemSteps;
            std::vector<std::int32_t> group(11, 1), top{0, 4}, first{0, 1};
            if (several) {
                for (int i = 1; i <= 10; ++i) group[i] = group_of(i);
                top = {0, 3, 3};
                first = {0, 1, 5};
            }
            std::vector<float> value(10, 0.0f);
            std::vector<std::int32_t> status(10, 1);
            StepFileSettings settings;
            settings.safile = path;
            read_step_files(run, value, status, GroupLayout{group, 10, top, first, several ? 2 : 1}, settings);
            for (int g = 1; g < static_cast<int>(top.size()); ++g)
                for (int k = 0; k <= top[g]; ++k)
                    if (status[first[g] + k] == status::kAnchored) r.set[{several ? g : k, several ? k : -1}] = value[first[g] + k];
        }
        const std::string of = " OF " + path + ": '";
        for (std::size_t k = shown; k < host.lines.size(); ++k) {
            const std::string& l = host.lines[k];
            if (l.starts_with(" LINE ") && l.find(of) != std::string::npos) r.named.insert(std::stoi(l.substr(6)));
        }
        return r;
    }
};

}  // namespace

TEST_F(ValueFileCombinations, EveryCombinationSetsWhatItsLinesSayOrNamesThem) {
    int files = 0, named_files = 0;
    for (const ShapeContent content :
         {ShapeContent::Anchors, ShapeContent::Weights, ShapeContent::Steps, ShapeContent::ItemSteps}) {
        for (const ShapedFile& f : shaped_value_files(content)) {
            // A file of its own: a file written over again is written out to the disk first.
            const std::string path = edit_file("shape" + std::to_string(files) + ".txt", f.text);
            const Reading r = read(f, path);
            ++files;
            named_files += !r.named.empty();
            std::map<std::pair<int, int>, double> wanted;
            for (const ShapedFile::Line& line : f.lines) {
                const std::pair<int, int> key = content == ShapeContent::ItemSteps
                                                    ? std::pair{ValueFileCombinations::group_of(line.entry), line.category}
                                                    : std::pair{line.entry, -1};
                wanted[key] = line.value;
                const auto it = r.set.find(key);
                if (r.named.count(line.number)) continue;
                ASSERT_NE(it, r.set.end()) << f.name << ": line " << line.number << " set nothing\n" << f.text;
                EXPECT_NEAR(it->second, line.value, 1e-6 + 1e-6 * std::fabs(line.value)) << f.name << "\n" << f.text;
            }
            for (const auto& [key, value] : r.set)
                EXPECT_TRUE(wanted.count(key)) << f.name << ": set " << key.first << "," << key.second << "\n" << f.text;
        }
    }
    // Every combination reads whole: none is ambiguous.
    EXPECT_GT(files, 8000);
    EXPECT_EQ(named_files, 0);
}
