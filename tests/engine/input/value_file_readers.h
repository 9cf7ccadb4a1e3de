// The anchor and weight readers run on a file of 14 items: the entries each set, and their values.
#pragma once

#include <cmath>
#include <map>
#include <string>
#include <vector>

#include "engine/input/anchors.h"
#include "tests/engine/input/edit_file_fixture.h"

namespace korvelan::testing {

using Values = std::map<int, float>;

struct ValueFileReaders : EditFileTest {
    static constexpr int kItems = 14;
    // Message lines go to the report too; the items carry the labels of an item bank, I1..I14.
    ValueFileReaders() {
        run.rs.batch = true;
        label_items(numbered_labels("I", kItems));
    }

    Values anchored(const std::string& file) {
        std::vector<std::int8_t> status(kItems + 1, 1);
        std::vector<float> measure(kItems + 1, 9.0f);
        std::string name = file;
        read_anchor_file(run, status, measure, kItems, 'N', name, EntitySide::Items, "ITEM", "ITEMS",
                         AnchorUnits{});
        Values got;
        for (std::size_t e = 1; e <= kItems; ++e)
            if (status[e] == status::kAnchored) got[static_cast<int>(e)] = measure[e];
        return got;
    }
    Values weighted(const std::string& file) {
        std::vector<float> w;
        read_weight_file(run, w, kItems, file, EntitySide::Items, "ITEM", "ITEMS");
        Values got;
        for (std::size_t e = 1; e <= kItems; ++e)
            if (std::fabs(w[e] - 1.0f) > 1e-6f) got[static_cast<int>(e)] = w[e];
        return got;
    }
};

}  // namespace korvelan::testing
