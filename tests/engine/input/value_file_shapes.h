// Value files in every shape a user or a tool gives them: anchors, weights, and step anchors for
// one group and for several, each written under every first line, with every separator, number
// form and place of a label. What each line sets is what its text says.
#pragma once

#include <string>
#include <vector>

namespace korvelan::testing {

enum class ShapeContent { Anchors, Weights, Steps, ItemSteps };

// Items of the files (anchors and weights name entries up to 14), and the rating-scale groups of
// the step files: one group of categories 0 to 4; or items 1-5 in group 1 and 6-10 in group 2,
// categories 0 to 3.
inline constexpr int kShapeItems = 14;

struct ShapedFile {
    std::string name;  // the combination, in words
    ShapeContent content;
    std::string text;
    // One value line: its line number (1-based), the entry (the category of a one-group step
    // file, the item of a several-group one), the category (several groups) and the value.
    struct Line {
        int number = 0, entry = 0, category = -1;
        double value = 0;
    };
    std::vector<Line> lines;
};

// Every combination of first line, separator, number form and label, for one content.
std::vector<ShapedFile> shaped_value_files(ShapeContent content);

}  // namespace korvelan::testing
