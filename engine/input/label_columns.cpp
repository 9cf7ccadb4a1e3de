/*
 * Reads every item label once, both to apply the item selection and to extract IWEIGHT and IAFILE
 * values given as column selections. An instruction value holding "$S" that selects some columns
 * is swapped for the path of a work file, and its original text is kept. For each item, that file
 * gets a line of the item number and its selected text. Items that fail the selection are marked
 * deleted. Warnings follow when a selection finds nothing, and then the files are closed.
 */
#include "engine/input/label_columns.h"

#include "engine/input/selections.h"
#include "engine/run/file_units.h"
#include "engine/run/message_texts.h"
#include "engine/run/messages.h"

namespace korvelan {

namespace {

constexpr int kItemAnchorUnit = 11;  // ZIA
constexpr int kItemWeightUnit = 12;  // ZIW

struct LabelColumnFile {
    int unit;
    FieldSelection selection;
    bool open = false;
    std::string path;
    std::string typed;  // the selection as the instruction gave it
    // A count of lines written. When it is zero, a warning says that nothing was found.
    std::int64_t written = 0;
};

// When the value is a column selection that selects something, it is kept and the value becomes
// the path of the work file, opened on its unit.
void open_when_selection(Run& run, std::string& value, std::string& kept, const char* name,
                         const char* code, LabelColumnFile& file) {
    // Values without "$S" or "$s" are left untouched as ordinary instruction values.
    if (value.find("$S") == std::string::npos && value.find("$s") == std::string::npos) return;
    if (!parse_field_selection(run, value, name, SelectionUse::Label, file.selection)) return;
    SelectedText probe;
    // A trial on an empty label tells whether the selection takes any columns. A count that is not
    // positive leaves the value as typed, with no file opened.
    apply_field_selection(file.selection, "", probe);
    if (probe.count <= 0) return;
    kept = value;
    file.typed = value;
    file.path = work_file_path(run, code);
    // Later readers of the instruction now open the work file instead of the selection text.
    value = file.path;
    if (open_unit(run, file.unit, file.path, OpenMode::Write) != 0)
        stop_with_file_error(run, msg::kProblemWithWorkFile, file.path, 'O');
    file.open = true;
}

void write_selected_value(Run& run, LabelColumnFile& file, std::int32_t item,
                          std::string_view label) {
    if (!file.open) return;
    SelectedText selected;
    apply_field_selection(file.selection, label, selected, item_label_unit(run, item));
    const std::string_view value = trim(selected.text());
    // An item whose selected text is blank gets no line.
    if (value.empty()) return;
    // For example, item 12 with selected text "1.5" writes "12 1.5".
    const std::string line = std::string(trim(int_to_text_left(item))) + " " + std::string(value);
    if (write_unit_line(run, file.unit, line) != 0)
        stop_with_file_error(run, msg::kProblemWithWorkFile, file.path, 'W');
    ++file.written;
}

void warn_when_nothing_found(Run& run, const LabelColumnFile& file, const char* name) {
    // Warns only when the file was opened but no item gave a value.
    if (file.open && file.written == 0) show_message_line(run, selection_found_nothing(name, file.typed));
}

void close_files(Run& run, LabelColumnFile& anchors, LabelColumnFile& weights) {
    warn_when_nothing_found(run, anchors, "IAFILE");
    warn_when_nothing_found(run, weights, "IWEIGHT");
    // A failed close stops the run, as a failed write would.
    if (anchors.open && close_unit(run, anchors.unit) != 0)
        stop_with_file_error(run, msg::kProblemWithWorkFile, anchors.path, 'W');
    if (weights.open && close_unit(run, weights.unit) != 0)
        stop_with_file_error(run, msg::kProblemWithWorkFile, weights.path, 'W');
}

}  // namespace

std::string selection_found_nothing(std::string_view name, std::string_view selection) {
    return msg::kSelectionFoundNothing + std::string(name) + "=" + std::string(trim(selection)) +
           msg::kSelectionFoundNothingTail;
}

void build_item_weight_anchor_work_files(Run& run, WorkFiles& files,
                                         std::vector<std::int8_t>& item_status,
                                         ItemLabelColumns& columns) {
    LabelColumnFile weights{kItemWeightUnit, {}, false, {}, {}, 0};
    LabelColumnFile anchors{kItemAnchorUnit, {}, false, {}, {}, 0};
    open_when_selection(run, columns.iweight, columns.weight_selection, "IWEIGHT", "ZIW", weights);
    open_when_selection(run, columns.iafile, columns.anchor_selection, "IAFILE", "ZIA", anchors);

    // A blank ISELECT, or "*", selects every item.
    const bool selecting = !trim(columns.iselect).empty() && trim(columns.iselect) != "*";
    const std::string pattern = selection_pattern_text(run, columns.iselect);
    if (!selecting && !weights.open && !anchors.open) return;

    // Statuses are indexed from 1, so the last usable item is one less than the vector size.
    const std::int32_t ni =
        std::min(files.layout.ni, static_cast<std::int32_t>(item_status.size()) - 1);
    std::string label;
    std::int64_t tried = 0;
    std::int64_t matched = 0;
    for (std::int32_t i = 1; i <= ni; ++i) {
        read_item_label_record(run, files, i, label);
        std::int8_t& status = item_status[static_cast<std::size_t>(i)];
        // Items already deleted are neither tried nor counted, but their values are still written.
        if (selecting && status != status::kDeleted) {
            ++tried;
            if (is_selected(match_label_selection(pattern, label, files.layout.itlen,
                                                  item_label_unit(run, i), run.rs.code_page)))
                ++matched;
            else
                status = status::kDeleted;
        }
        write_selected_value(run, anchors, i, label);
        write_selected_value(run, weights, i, label);
    }
    // The warning needs at least one tried item. By the time it appears, every tried item has been
    // deleted.
    if (selecting && tried > 0 && matched == 0)
        show_message_line(run, selection_left_no_one(msg::kItemSelectionName, columns.iselect, tried));
    close_files(run, anchors, weights);
}

}  // namespace korvelan
