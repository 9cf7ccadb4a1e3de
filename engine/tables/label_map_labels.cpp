/*
 * Reads person names or item labels for map tables. When PMAP or IMAP parses and selects at least
 * one column, each label is cut to that selection. The constructor fixes the width once: the
 * selected column count, otherwise |namlm| when nonzero, otherwise the label field width, and
 * never below 1.
 */
#include "engine/tables/label_map_labels.h"

#include <algorithm>
#include <cstdlib>

#include "engine/input/data_input.h"

namespace korvelan {

MapLabelReader::MapLabelReader(Run& run, ReportSide side)
    : run_(run), side_(side), files_(run_work_files(run)) {
    const bool persons = side == ReportSide::Persons;
    const std::string& field = persons ? run.cv.pmap : run.cv.imap;
    if (!trim(field).empty() &&
        parse_field_selection(run, field, persons ? "PMAP" : "IMAP", SelectionUse::Label,
                              selection_)) {
        apply_field_selection(selection_, {}, selected_);
        use_map_ = selected_.count > 0;
    }
    if (use_map_)
        width_ = selected_.count;
    else if (run.cv.namlm != 0)
        width_ = std::abs(run.cv.namlm);
    else
        width_ = label_field_columns(run, side);
    width_ = std::max(width_, 1);
}

std::string MapLabelReader::read(int e) {
    std::string label;
    const bool persons = side_ == ReportSide::Persons;
    if (persons)
        read_person_name_record(run_, files_, e, label);
    else
        read_item_label_record(run_, files_, e, label);
    // The selection is applied to each label with that entry's label unit, and the label is
    // replaced by the selected text before trailing blanks are trimmed.
    if (use_map_) {
        apply_field_selection(selection_, label, selected_,
                              persons ? person_label_unit(run_, e) : item_label_unit(run_, e));
        label.assign(selected_.text());
    }
    label.resize(trim_right(label).size());
    return label;
}

std::string map_label_cell(const std::string& label, int width) {
    // A negative width is treated as 0.
    return pad_right(label, static_cast<std::size_t>(std::max(width, 0)));
}

}  // namespace korvelan
