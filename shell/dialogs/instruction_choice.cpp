/*
 * Ties the grouping tables 27, 28, 30 and 31 to their keyword, labels and current setting. It
 * turns a dialog's text into a run-time instruction, adding the keyword when the text has no '='.
 * apply_specification uses the table of the run's current request.
 */
#include "shell/dialogs/instruction_choice.h"

#include "engine/driver/runtime_change.h"
#include "engine/run/numtext.h"

namespace korvelan {

namespace {

// The instruction buffer of the run-time parser.
constexpr std::size_t kInstructionWidth = 32000;

// Points into cv for the four grouping tables; other tables give null.
const std::string* grouping_setting(const ControlVariables& cv, int table) {
    switch (table) {
        case 27: return &cv.isubtotal;
        case 28: return &cv.psubtotal;
        case 30: return &cv.dif;
        case 31: return &cv.dpf;
        default: return nullptr;
    }
}

}  // namespace

std::optional<GroupingLabels> grouping_labels(int table) {
    switch (table) {
        case 27: return GroupingLabels{"ISUBTOTAL", "ISUBTOTAL =", "ISUBTOTAL = $S..W.. in Item Label for Table 27"};
        case 28: return GroupingLabels{"PSUBTOTAL", "PSUBTOTAL =", "PSUBTOTAL = $S..W.. in Person Label for Table 28"};
        case 30: return GroupingLabels{"DIF", "DIF =", "DIF = $S..W.. in Person Label for Table 30"};
        case 31: return GroupingLabels{"DPF", "DPF =", "DPF = $S..W.. for in Item Label Table 31"};
        default: return std::nullopt;
    }
}

std::string specification_shown(const ControlVariables& cv, int table) {
    const std::string* setting = grouping_setting(cv, table);
    if (!setting) return {};
    const std::string_view shown = trim_right(*setting);
    // A blank setting is shown as "$S1W1".
    return shown.empty() ? "$S1W1" : std::string(shown);
}

std::string specification_instruction(int table, std::string_view text) {
    // The text is first cut to kInstructionWidth by utf8_prefix. For table 30, "$S3W2" then
    // becomes "DIF=$S3W2", while "DIF=$S3W2", empty text, or any text for a table without grouping
    // labels is passed on unchanged.
    text = utf8_prefix(text, kInstructionWidth);
    const std::optional<GroupingLabels> grouping = grouping_labels(table);
    if (grouping && !text.empty() && text.find('=') == std::string_view::npos)
        return grouping->keyword + "=" + std::string(text);
    return std::string(text);
}

void apply_specification(Run& run, std::string_view text) {
    apply_runtime_specification(run, specification_instruction(run.rep.request.table, text));
}

}  // namespace korvelan
