#include "engine/input/entry_labels.h"

#include "engine/input/data_input.h"
#include "engine/input/work_files.h"
#include "engine/run/numtext.h"
#include "engine/run/record_files.h"

namespace korvelan {

namespace {

std::string first_word(std::string_view label) {
    const std::string_view t = trim(label);
    return std::string(t.substr(0, t.find_first_of(" \t")));
}

// The labels as the reports show them: an item's first ITLEN= columns (its number label when the
// items carry none), a person's NAMLEN= columns. Without a label file nothing is labelled.
void read_labels(Run& run, EntryLabels& labels) {
    labels.read = true;
    labels.entry_of_word.clear();
    WorkFiles files = run_work_files(run);
    const bool items = labels.side == EntitySide::Items;
    if (items ? !files.layout.items_numbered && record_unit_length(run, unit::kItemLabels) < 1
              : files.layout.namlen < 1 || record_unit_length(run, unit::kPersonLabels) < 1)
        return;
    std::string label;
    for (std::int32_t e = 1; e <= labels.n; ++e) {
        if (items) read_item_label_record(run, files, e, label);
        else read_person_name_record(run, files, e, label);
        const std::string word = first_word(label);
        if (word.empty()) continue;
        const auto [at, added] = labels.entry_of_word.emplace(word, e);
        if (!added) at->second = -1;
    }
}

}  // namespace

std::int32_t entry_labelled(Run& run, EntryLabels& labels, std::string_view text) {
    if (!labels.read) read_labels(run, labels);
    // Looked up by word, so that a file of as many lines as entries is not read in n x n steps.
    const auto at = labels.entry_of_word.find(std::string(text));
    return at == labels.entry_of_word.end() ? 0 : at->second;
}

void settle_label_entry(Run& run, EntryLabels& labels, ValueRow& row) {
    if (row.kind != ValueRow::Kind::Entry || row.entry_label.empty()) return;
    const std::int32_t e = entry_labelled(run, labels, row.entry_label);
    if (e > 0) {
        row.first = row.last = e;
        return;
    }
    ValueRow named;
    named.kind = ValueRow::Kind::Named;
    named.doubt = e == 0 ? ValueRow::Doubt::NoSuchLabel : ValueRow::Doubt::LabelTwice;
    named.bad = row.entry_label;
    row = named;
}

}  // namespace korvelan
