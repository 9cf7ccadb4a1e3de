#include "engine/input/anchors.h"

#include <algorithm>

#include "engine/input/entry_labels.h"
#include "engine/input/measure_lines.h"
#include "engine/input/value_fields.h"
#include "engine/input/value_file_tally.h"
#include "engine/run/file_units.h"
#include "engine/run/message_texts.h"
#include "engine/run/messages.h"
#include "engine/run/numtext.h"
#include "engine/run/report_line.h"

namespace korvelan {

namespace {

struct EntryValue {
    int first = 0;
    int last = 0;
    float value = 0.0f;
    int status = -1;
};

// Reads the value lines of an anchor, weight or pivot file and hands each usable one to `use`,
// which returns how many entries it set. The file is taken by its fields as the tool that wrote
// it laid them out (value_fields.h). A record of a measure file read back (any layout, with or
// without headings) is read through the measure-line reader and gives its numeric field `field`
// (0: none, a pivot file); the writer's headings are known by their shape, a ";" record is a
// comment as every ";" line, and a record of an entry without a measure is left out and counted.
// Any other line is an entry and a value, as in a file made by hand, its fields named by a row of
// names when the file has one that names the entry and the value of `kind`; an entry given by a
// label is the entry of `side` so labelled; a line that cannot be read for sure is named and sets
// nothing.
template <typename Use>
FileTally read_value_lines(Run& run, std::string_view name, std::string_view shown, std::int32_t n,
                           EntitySide side, std::size_t field, ValueKind kind, Use use) {
    const std::vector<std::string> raw = read_edit_file_lines(run, name);
    EntryLabels labels{side, n, false, {}};
    const ValueFile file = value_file(raw, kind);
    const std::vector<std::string>& lines = file.plain.lines;
    FileTally tally = file_tally(file, shown);
    MeasureLine record;
    if (!say_file_reading(run, file, tally)) return tally;
    for (std::size_t k = 0; k < lines.size(); ++k) {
        if (file.skipped(k)) continue;
        const FieldNames& names = file.names_of(k);
        // Records of a measure file whose columns were moved are read by their names.
        const bool by_names = names.found && names.program && !names.standard;
        if (field > 0 && !by_names && parse_measure_line(lines[k], false, record) && record.record &&
            !record.label_entry) {
            tally.value_lines = true;
            float value = 0;
            if (!measure_line_value(record, field, value)) {
                if (record.first >= 1 && record.first <= n)
                    tally.left_out += std::min(record.last, n) - record.first + 1;
            } else if (!record.flagged)
                tally.set += use(EntryValue{record.first, record.last, value, 0}, lines[k]);
            continue;
        }
        std::string text = lines[k];
        text.resize(character_offset(text, kEditLineWidth));
        ValueRow row = read_value_row(text, names, 1);
        settle_label_entry(run, labels, row);
        if (row.kind == ValueRow::Kind::Named) name_value_line(run, tally, k + 1, raw[k], row);
        count_passed_over(tally, row, text);
        if (row.kind != ValueRow::Kind::Entry || row.value_missing) continue;
        if (row.first >= 1) tally.value_lines = true;
        if (row.without_measure) {
            if (row.first <= n) tally.left_out += std::min(row.last, n) - row.first + 1;
            continue;
        }
        if (row.flagged) continue;  // the writer's mark of an entry not measured, as on a record
        tally.decimal_commas = tally.decimal_commas || row.decimal_comma;
        tally.set += use(EntryValue{row.first, row.last, static_cast<float>(row.numbers[0]), 0},
                         std::string(trim(raw[k])));
    }
    return tally;
}

bool anchor_entry(std::vector<std::int8_t>& status, std::vector<float>& measure, std::int32_t e,
                  float logit) {
    const auto i = static_cast<std::size_t>(e);
    if (status[i] != status::kMeasured) return false;
    status[i] = status::kAnchored;
    measure[i] = logit;
    return true;
}

struct AnchorTarget {
    std::vector<std::int8_t>& status;
    std::vector<float>& measure;
    std::int32_t n;
    EntitySide side;
    std::string_view word;
    std::string_view plural;
    const AnchorUnits& units;
};

void read_anchor_lines(Run& run, const AnchorTarget& t, std::string_view name) {
    show_window_line(run, std::string(msg::kProcessing) + std::string(trim(t.plural)) +
                              msg::kAnchorsFrom + std::string(trim(name)));
    offer_in_edit_menu(
        run,
        std::string(msg::kMenuEdit) + std::string(trim(t.plural)) +
            (t.side == EntitySide::Items ? msg::kMenuAnchorIafile : msg::kMenuAnchorPafile),
        name);
    const FileTally tally = read_value_lines(
        run, name,
        shown_file_name(name, t.side == EntitySide::Items ? &ControlVariables::iafile
                                                          : &ControlVariables::pafile),
        t.n, t.side, kMeasureField, ValueKind::Measure, [&](const EntryValue& ev, const std::string&) {
            std::int64_t anchored = 0;
            if (ev.first < 1 || ev.first > t.n || ev.status != 0) return anchored;
            const float logit = entry_anchor_to_logits(t.units, ev.value);
            for (std::int32_t e = ev.first; e <= std::min(ev.last, t.n); ++e)
                anchored += anchor_entry(t.status, t.measure, e, logit) ? 1 : 0;
            return anchored;
        });
    show_file_tally(run, tally, t.word, t.plural, msg::kAnchoredFrom);
}

// The anchor dialogue: anchor files named, or entries and values typed, until "no".
void ask_for_anchors(Run& run, const AnchorTarget& t, std::string& file_name) {
    const std::string plural7 = pad_right(t.plural, 7);
    const std::string word6 = pad_right(t.word, 6);
    for (;;) {
        std::optional<bool> any =
            ask_yes(run, std::string(msg::kAskAnchorAny) + plural7 + msg::kQuestionEnd);
        if (!any || !*any) return;
        bool file_read = false;
        for (;;) {
            std::optional<bool> from_file = ask_yes(
                run, std::string(msg::kAskReadAnchorsThe) + plural7 + msg::kToAnchorFromAFile);
            if (!from_file) return;
            if (!*from_file) break;
            std::optional<std::string> name = ask_list_line(
                run, std::string(msg::kAskFileNameOfThe) + word6 + msg::kAnchorFileQuestion);
            if (!name) return;
            if (is_blank(*name)) continue;
            file_name = std::string(trim(*name));
            read_anchor_lines(run, t, file_name);
            file_read = true;
            break;
        }
        if (file_read) continue;
        // Entries and values typed one after the other; an entry outside 1..n ends.
        for (;;) {
            const TypedNumber entry = ask_typed_number(
                run, std::string(msg::kInputPrompt) + word6 + msg::kToAnchorZeroToEnd);
            if (!entry.answered || !entry.readable || entry.value < 1.0f ||
                entry.value > static_cast<float>(t.n))
                return;
            const TypedNumber value = ask_typed_number(
                run, std::string(msg::kInputValueToAnchor) + word6 + msg::kValueColon);
            if (!value.answered) return;
            if (value.readable)
                anchor_entry(t.status, t.measure, static_cast<std::int32_t>(entry.value),
                             entry_anchor_to_logits(t.units, value.value));
        }
    }
}

}  // namespace

void read_anchor_file(Run& run, std::vector<std::int8_t>& status, std::vector<float>& measure,
                      std::int32_t n, char question_switch, std::string& file_name, EntitySide side,
                      std::string_view word, std::string_view plural, const AnchorUnits& units) {
    n = std::max<std::int32_t>(0, std::min({n, static_cast<std::int32_t>(status.size()) - 1,
                                            static_cast<std::int32_t>(measure.size()) - 1}));
    for (std::int32_t e = 1; e <= n; ++e) measure[static_cast<std::size_t>(e)] = 0.0f;
    const AnchorTarget target{status, measure, n, side, word, plural, units};
    if (!is_blank(file_name)) read_anchor_lines(run, target, file_name);
    if (question_switch != 'N') ask_for_anchors(run, target, file_name);
}

std::int16_t read_weight_file(Run& run, std::vector<float>& weights, std::int32_t n,
                              std::string_view file_name, EntitySide side, std::string_view word,
                              std::string_view plural) {
    std::int16_t present = 0;
    if (is_blank(file_name)) return present;
    n = std::max<std::int32_t>(n, 0);
    weights.assign(static_cast<std::size_t>(n) + 1, 1.0f);
    show_window_line(run, std::string(msg::kProcessing) + std::string(trim(plural)) +
                              msg::kWeightsFrom + std::string(trim(file_name)));
    const bool items = side == EntitySide::Items;
    offer_in_edit_menu(run,
                       std::string(msg::kMenuEdit) + std::string(trim(plural)) +
                           (items ? msg::kMenuAnchorIweight : msg::kMenuAnchorPweight),
                       file_name);
    std::vector<std::uint8_t> weighted(static_cast<std::size_t>(n) + 1, 0);
    const FileTally tally = read_value_lines(
        run, file_name,
        shown_file_name(file_name, items ? &ControlVariables::iweight : &ControlVariables::pweight),
        n, side, kWeightField, ValueKind::Weight, [&](const EntryValue& ev, const std::string& line) {
            std::int64_t set = 0;
            if (ev.first < 1 || ev.first > n || ev.status != 0) return set;
            if (ev.value < 0.0f) {
                // A negative weight would turn counts and variances negative: the line is not used.
                show_message_line(run, std::string(items ? msg::kIweightValueProblem
                                                         : msg::kPweightValueProblem) +
                                           std::string(trim(line)) + msg::kNegativeWeightRefused);
                return set;
            }
            for (std::int32_t e = ev.first; e <= std::min(ev.last, n); ++e) {
                const auto i = static_cast<std::size_t>(e);
                weights[i] = ev.value;
                set += weighted[i] == 0 ? 1 : 0;
                weighted[i] = 1;
            }
            if (ev.value != 1.0f) present = 1;
            return set;
        });
    show_file_tally(run, tally, word, plural, msg::kWeightedFrom);
    return present;
}

void read_pivot_file(Run& run, const std::vector<std::int32_t>& item_group, std::int32_t ni,
                     std::int32_t groups, std::vector<float>& group_pivot,
                     std::vector<std::uint8_t>& group_pivot_flag, std::string_view file_name) {
    groups = std::max<std::int32_t>(groups, 0);
    group_pivot.assign(static_cast<std::size_t>(groups) + 1, 0.0f);
    group_pivot_flag.assign(static_cast<std::size_t>(groups) + 1, 'N');
    if (is_blank(file_name)) return;
    ni = std::max<std::int32_t>(0, std::min(ni, static_cast<std::int32_t>(item_group.size()) - 1));
    show_window_line(run, std::string(msg::kPivotsFrom) + std::string(trim(file_name)));
    offer_in_edit_menu(run, msg::kMenuPivotFile, file_name);
    // The first pivot given for a group holds.
    FileTally tally = read_value_lines(
        run, file_name, shown_file_name(file_name, &ControlVariables::pivot), ni, EntitySide::Items, 0,
        ValueKind::Pivot,
        [&](const EntryValue& ev, const std::string&) {
            std::int64_t set = 0;
            if (ev.first < 1 || ev.first > ni) return set;
            for (std::int32_t i = ev.first; i <= std::min(ev.last, ni); ++i) {
                const std::int32_t g = item_group[static_cast<std::size_t>(i)];
                if (g < 1 || g > groups) continue;
                const auto gi = static_cast<std::size_t>(g);
                if (group_pivot_flag[gi] != 'N') continue;
                group_pivot[gi] = ev.value;
                group_pivot_flag[gi] = 'Y';
                ++set;
            }
            return set;
        });
    show_file_tally(run, tally, msg::kPivotWord, msg::kPivotsWord, msg::kSetFrom);
}

}  // namespace korvelan
