// The entry a value line names by its label ("Q14 -0.75" where item 4 is labelled Q14): the item
// or person labels are read from the work files once, when a line first needs them.
#pragma once

#include <cstdint>
#include <string>
#include <string_view>
#include <unordered_map>

#include "engine/input/edit_files.h"
#include "engine/input/value_fields.h"
#include "engine/run/run.h"

namespace korvelan {

struct EntryLabels {
    EntitySide side = EntitySide::Items;
    std::int32_t n = 0;  // entries 1..n
    bool read = false;
    // The first word of each label, as written: the entry it labels, or -1 where several share it.
    std::unordered_map<std::string, std::int32_t> entry_of_word;
};

// The entry whose label's first word is `text` (case as written): 0 when none is, -1 when more
// than one is.
std::int32_t entry_labelled(Run& run, EntryLabels& labels, std::string_view text);

// A line whose entry is a label: the entry so labelled, or the line named with nothing set when
// no label or more than one is that text. Any other line is left as read.
void settle_label_entry(Run& run, EntryLabels& labels, ValueRow& row);

}  // namespace korvelan
