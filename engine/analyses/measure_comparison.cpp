#include "engine/analyses/measure_comparison.h"

#include <algorithm>
#include <cerrno>
#include <cmath>
#include <cstdio>
#include <filesystem>
#include <new>
#include <utility>

#include "engine/analyses/scratch_block.h"
#include "engine/input/data_input.h"
#include "engine/input/measure_lines.h"
#include "engine/input/value_fields.h"
#include "engine/input/value_file_tally.h"
#include "engine/input/work_files.h"
#include "engine/run/file_units.h"
#include "engine/run/message_texts.h"
#include "engine/run/messages.h"
#include "engine/run/report_line.h"
#include "engine/run/text_lines.h"
#include "engine/run/user_text.h"

namespace korvelan {

namespace {

constexpr std::size_t kLabelWidth = 20;
// Chart names tried: "00Z", then 41Z, 42Z, ... ; the search gives up after this many.
constexpr int kChartNameTries = 100;

// The numeric field of the statistic: the measure, the infit or the outfit mean-square.
std::size_t statistic_field(char column) {
    return column == 'M' ? kMeasureField : column == 'I' ? 7 : 9;
}

// The lines of a measure file, with the file errors reported.
bool read_measure_lines(Run& run, const std::string& path, std::vector<std::string>& lines) {
    const int status = read_text_file_lines(run, path, lines);
    // The labels of a measure file in a code page read as the run's text does; a run whose text
    // told no page takes it from the compared files.
    for (const std::string& line : lines) note_code_page_evidence(run, line, path);
    if (status == 0) return true;
    report_file_error(run, path, status == -3 ? 'O' : 'R');
    return false;
}

// A side's measure file, taken by its fields as a spreadsheet may have saved it again: its lines,
// its heading lines and the names of its column line.
ValueFile side_file(const std::vector<std::string>& lines, char column) {
    return value_file(lines, column == 'M'   ? ValueKind::Measure
                             : column == 'I' ? ValueKind::InfitMnsq
                                             : ValueKind::OutfitMnsq);
}

// The entries of one line, the statistic they take and the label. `readable` is false when the
// entry has no measure (its status is below -1) or the statistic is stars, an empty cell or no
// number.
struct SideEntries {
    int first = 0, last = 0;
    bool readable = false;
    float value = 0;
    std::string label;
};

// Reads line k of a side; false when it gives no entry. The records under a row of names are
// read by its names: the program's column line whose columns a user moved or deleted, or a
// heading written by hand or by R or pandas ("","entry","measure"), whose row number is passed
// over. Under such a heading the statistic is the field it names; one that names only a measure
// (or a "value") gives no fit statistics. Any other line is read by its layout.
bool side_entries(const ValueFile& f, std::size_t k, bool items, char column, SideEntries& out) {
    const FieldNames& names = f.names;
    if (f.skipped(k) || names.doubt) return false;
    MeasureLine l;
    if (names.found && (!names.program || !names.standard) && k > names.heading_line) {
        const ValueRow row = read_value_row(f.plain.lines[k], names, 1);
        if (row.kind == ValueRow::Kind::Nothing || row.first < 1) return false;
        out.first = row.first;
        out.last = std::max(row.first, row.last);
        out.readable = row.kind == ValueRow::Kind::Entry && !row.value_missing && !row.without_measure &&
                       (names.program || names.value_named || column == 'M');
        out.value = out.readable ? static_cast<float>(row.numbers[0]) : 0.0f;
        out.label = row.label;
        // A hand-written heading without NAME: the label stands where a line made by hand has it.
        if (!names.program && names.label < 0 && parse_measure_line(f.plain.lines[k], items, l)) out.label = l.label;
        return true;
    }
    if (!parse_measure_line(f.plain.lines[k], items, l)) return false;
    out.first = l.first;
    out.last = l.last;
    out.readable = measure_line_value(l, statistic_field(column), out.value);
    out.label = l.label;
    return true;
}

std::int64_t largest_entry(const ValueFile& f, char column) {
    std::int64_t n = 0;
    SideEntries l;
    for (std::size_t k = 0; k < f.plain.lines.size(); ++k)
        if (side_entries(f, k, false, column, l)) n = std::max<std::int64_t>(n, std::max(l.first, l.last));
    return n;
}

void take_file(const ValueFile& f, bool items, char column, bool left, std::vector<ComparedEntry>& entries) {
    const int n = static_cast<int>(entries.size());
    SideEntries l;
    for (std::size_t k = 0; k < f.plain.lines.size(); ++k) {
        if (!side_entries(f, k, items, column, l) || l.first > n) continue;
        // An entry without a measure, or a statistic of stars or an empty cell, cannot be
        // compared: its entries are counted out.
        for (int e = l.first; e <= std::min(l.last, n); ++e) {
            ComparedEntry& c = entries[static_cast<std::size_t>(e - 1)];
            (left ? c.left_listed : c.right_listed) = true;
            c.unreadable = c.unreadable || !l.readable;
            if (!l.readable) continue;
            (left ? c.left : c.right) = true;
            (left ? c.left_value : c.right_value) = l.value;
            if (left || trim(c.label).empty()) c.label = l.label;
        }
    }
}

// Whether each file of the comparison holds items. A file whose heading (or a record only one
// side writes) does not tell takes the side compared with, or the other file's kind.
void file_kinds(char side, const std::vector<std::string>& left_lines,
                const std::vector<std::string>& right_lines, bool& left_items, bool& right_items) {
    const MeasureFileKind left = measure_file_kind(left_lines),
                          right = measure_file_kind(right_lines);
    auto kind = [&](const MeasureFileKind& own, const MeasureFileKind& other) {
        if (own.told) return own.items;
        if (side == 'I' || side == 'P') return side == 'I';
        return other.told ? other.items : own.items;
    };
    left_items = kind(left, right);
    right_items = kind(right, left);
}

// The label as the chart shows it: without surrounding double quotes, at most 20 characters.
std::string clean_label(std::string label) {
    left_justify_in_place(label);
    label = std::string(trim_right(label));
    if (!label.empty() && label.front() == '"') label.front() = ' ';
    if (!label.empty() && label.back() == '"') label.back() = ' ';
    label = std::string(trim(label));
    return std::string(character_prefix(label, kLabelWidth));
}

// The left values of the current items or persons; entries that are not measured drop out.
void take_analysis(Run& run, char side, char column, std::vector<ComparedEntry>& entries) {
    const AnalysisArrays& a = run.arrays;
    WorkFiles files = run_work_files(run);
    for (std::size_t k = 0; k < entries.size(); ++k) {
        ComparedEntry& c = entries[k];
        if (!c.right) continue;
        const std::int32_t e = static_cast<std::int32_t>(k) + 1;
        const bool items = side == 'I';
        if (side == 'L') {
            c.right = c.left;
        } else if (side != 'I' && side != 'P') {
            c.right = false;
        } else if ((items ? array_value(a.item_status, e) : array_value(a.person_status, e)) < 1) {
            c.right = false;
        } else {
            std::string label;
            if (items) {
                c.left_value = column == 'M' ? a.item_measure[e] : column == 'I' ? a.item_infit_mnsq[e] : a.item_outfit_mnsq[e];
                read_item_label_record(run, files, e, label);
            } else {
                PersonWorkFields record;
                if (column != 'M') read_person_work_record(run, files, e, record);
                c.left_value = column == 'M' ? a.person_measure[e] : column == 'I' ? record.infit_mnsq : record.outfit_mnsq;
                read_person_name_record(run, files, e, label);
            }
            if (!trim(label).empty()) c.label = label;
        }
        if (c.right) c.label = clean_label(c.label);
    }
}

// The entries on both sides that are not drawn because a file holds stars for their statistic.
std::int64_t entries_without_value(const Run& run, char side, const std::vector<ComparedEntry>& entries) {
    std::int64_t n = 0;
    for (std::size_t k = 0; k < entries.size(); ++k) {
        const ComparedEntry& c = entries[k];
        const std::int32_t e = static_cast<std::int32_t>(k) + 1;
        const bool on_left = side == 'L'   ? c.left_listed
                             : side == 'I' ? array_value(run.arrays.item_status, e) >= 1
                             : side == 'P' && array_value(run.arrays.person_status, e) >= 1;
        n += c.unreadable && !c.right && c.right_listed && on_left;
    }
    return n;
}

// The chart's file name: the work-file name with the code "00Z", or 41Z, 42Z, ... while a file
// of that name exists; empty when every name tried exists.
std::string chart_file_name(const Run& run) {
    const std::string tail = run.rs.run_id + "kv.txt";
    std::string name = run.rs.output_directory + "00Z" + tail;
    for (int counter = 40, tries = 0; std::filesystem::exists(name); ) {
        if (++tries >= kChartNameTries) return {};
        ++counter;
        name = run.rs.output_directory + std::to_string(100 + counter % 100).substr(1) + "Z" + tail;
    }
    return name;
}

void write_chart(Run& run, const std::vector<std::string>& chart) {
    const std::string name = chart_file_name(run);
    if (name.empty() || !run.host || run.host->create_output_file(name) != 0) {
        show_message_line(run, msg::kNoFreeComparisonName + std::to_string(kChartNameTries) + msg::kTries);
        report_file_error(run, name.empty() ? run.rs.output_directory + "00Z" + run.rs.run_id + "kv.txt" : name, 'W');
        return;
    }
    const bool closed = run.rs.report_closed;
    run.rs.report_closed = true;  // the chart lines go to the line file
    for (const std::string& line : chart) write_wide_report_line(run, line);
    run.rs.report_closed = closed;
    run.host->close_file_handle();
    if (run.rs.io_status == 0) run.host->run_program_with_argument(run.host->initial_settings().editor, name);
}

}  // namespace

int read_text_file_lines(Run& run, const std::string& path, std::vector<std::string>& lines) {
    lines.clear();
    TextLineFile file;
    if (!file.open(path)) return run.rs.io_status = -3;
    // Empty lines are passed over; a Ctrl+Z ends the data.
    std::string line;
    int status = 0;
    while ((status = file.next(line)) == 0) {
        const bool end = cut_at_end_mark(line);
        if (!line.empty()) lines.push_back(line);
        if (end) break;
    }
    return run.rs.io_status = status > 0 ? status : 0;
}

static void say_side_reading(Run& run, const ValueFile& f, const std::string& name) {
    const std::string line = file_reading_line(f, std::filesystem::path(name).filename().string());
    if (!line.empty()) show_message_line(run, line);
}

void compare_measure_files(Run& run) {
    const ComparisonSettings& s = run.rs.comparison;
    std::vector<std::string> left_lines, right_lines;
    std::int64_t n = s.side == 'I' ? run.arrays.items : s.side == 'P' ? run.arrays.persons : 0;
    ValueFile left, right;
    if (s.side != 'I' && s.side != 'P') {
        if (!read_measure_lines(run, s.left_path, left_lines)) return;
        left = side_file(std::move(left_lines), s.column);
        n = largest_entry(left, s.column);
    }
    const Size bytes = checked_product(n, 36);
    std::vector<ComparedEntry> entries;
    bool obtained = n <= kLargestComparedEntry && memory_request_allowed(run, MemoryBlock::ComparisonEntries, bytes);
    try {
        if (obtained) entries.resize(static_cast<std::size_t>(n));
    } catch (const std::bad_alloc&) {
        obtained = false;
    }
    if (!obtained) {
        show_message_line(run, std::string(trim(int_to_text_left(shown_bytes(bytes)))) +
                                   msg::kNoMemoryForComparison);
        return;
    }
    if (!read_measure_lines(run, s.right_path, right_lines)) return;
    right = side_file(std::move(right_lines), s.column);
    bool left_items = false, right_items = false;
    file_kinds(s.side, left.plain.lines, right.plain.lines, left_items, right_items);
    if (s.side == 'L') take_file(left, left_items, s.column, true, entries);
    take_file(right, right_items, s.column, false, entries);
    take_analysis(run, s.side, s.column, entries);
    // How a side read by its row of names was read, or that its names leave it in doubt.
    if (s.side == 'L') say_side_reading(run, left, s.left_name);
    say_side_reading(run, right, s.right_name);
    if (settle_code_page(run)) show_message_line(run, code_page_line(run));
    // Each file is headed by its name: two files of one folder differ there, not in their
    // folders' path.
    auto file_name = [](const std::string& name) {
        return std::filesystem::path(name).filename().string();
    };
    const std::string left_title = s.side == 'L'   ? file_name(s.left_name)
                                   : s.side == 'I' ? std::string(trim(run.cv.item_word))
                                                   : std::string(trim(run.cv.person_word));
    std::vector<std::string> chart =
        comparison_chart(entries, s.column, left_title, file_name(s.right_name));
    const std::int64_t unreadable = entries_without_value(run, s.side, entries);
    const std::string left_out = msg::kEntriesWithoutReadableValue + std::to_string(unreadable);
    if (unreadable > 0) show_message_line(run, left_out);
    if (chart.empty()) {
        show_message_line(run, msg::kNoComparisonsPossible);
        return;
    }
    if (unreadable > 0) chart.push_back(" " + left_out);
    write_chart(run, chart);
}

}  // namespace korvelan
