/*
 * Fills the menus that appear once a run has results and sets their states from the run. Entry
 * texts come from fixed row tables, with the run's item or person word put in where a row asks for
 * one, and every entry of a menu gets the one handler given for that menu. States are set by
 * position, so the order of rows and the positions in kNamedFiles and result_item must stay in
 * step. build_result_menus appends the entries once; set_result_menus_enabled re-applies enabled
 * or grayed states and the check marks, and each ends with a single redraw.
 */
#include "shell/menus/result_menus.h"

#include <array>
#include <string>

#include "engine/run/numtext.h"
#include "engine/run/user_text.h"

namespace korvelan {

namespace {

using namespace menu_flag;

// Appended in this order to the Diagnosis menu, each with handlers.diagnosis.
constexpr std::array<const char*, 7> kDiagnosisEntries = {
    "A. Item Polarity",     "B. Empirical Item-Category Measures", "C. Category Function",
    "D. Dimensionality Map", "E. Item Misfit Table",               "F. Construct KeyMap",
    "G. Separation Table"};

// One entry of the Output Tables or Output Files menus: prefix + entity word + suffix.
enum class Word { None, Item, Person };
struct Row {
    Word word;
    const char* prefix;
    const char* suffix;
    int extra_flags;  // kSeparator: no text, no handler; kBarBreak: a new column
    // False makes the row a blank spacer: it is appended with an empty handler.
    bool handled = true;
};

// Output Tables from item 5; items 3 and 4 depend on the weights.
constexpr Row kTableRows[] = {
    {Word::None, "", "", kSeparator},
    {Word::Item, "10. ", " (column): fit order", 0},
    {Word::Item, "13. ", ": difficulty", 0},
    {Word::Item, "14. ", ": entry", 0},
    {Word::Item, "15. ", ": alphabetical", 0},
    {Word::Item, "25. ", ": displacement", 0},
    {Word::Item, "11. ", ": responses", 0},
    {Word::Item, " 9. ", ": outfit plot", 0},
    {Word::Item, " 8. ", ": infit plot", 0},
    {Word::Item, "12. ", ": map", 0},
    {Word::Item, "23. ", ": principal components", 0},
    {Word::None, " 1. Variable maps", "", kBarBreak},
    {Word::None, " 2.2 General Keyform", "", 0},
    {Word::None, " 2.5 Category Averages", "", 0},
    {Word::None, " 3.1 Summary statistics", "", 0},
    {Word::None, "", "", kSeparator},
    {Word::Person, " 6. ", " (row): fit order", 0},
    {Word::Person, "17. ", ": measure", 0},
    {Word::Person, "18. ", ": entry", 0},
    {Word::Person, "19. ", ": alphabetical", 0},
    {Word::None, " ", "", 0, false},
    {Word::Person, " 7.1 ", ": responses", 0},
    {Word::Person, " 5. ", ": outfit plot", 0},
    {Word::Person, " 4. ", ": infit plot", 0},
    {Word::Person, "16. ", ": map", 0},
    {Word::Person, "24. ", ": principal components", 0},
    {Word::None, "20. Score table", "", kBarBreak},
    {Word::None, "21. Probability curves", "", 0},
    {Word::None, "29. Empirical curves", "", 0},
    {Word::None, "22. Scalograms", "", 0},
    {Word::None, "", "", kSeparator},
    {Word::Person, " 7.2.1 ", " Keyforms: unexpected only", 0},
    {Word::Person, "17.3 ", " Keyforms: measure", 0},
    {Word::Person, "18.3 ", " Keyforms: entry", 0},
    {Word::Person, "19.3 ", " Keyforms: alphabetical", 0},
    {Word::None, " ", "", 0, false},
    {Word::Person, " 7.2 ", " Keyforms: fit order", 0},
    {Word::Item, "30. ", ": DIF", 0},
    {Word::Person, "31. ", ": DPF", 0},
    {Word::Item, "27. ", ": subtotals", 0},
    {Word::Person, "28. ", ": subtotals", 0},
};

// The positions in kNamedFiles run one ahead of these rows counted from 1: the IFILE row is the
// seventh here and entry 8 there.
constexpr Row kFileRows[] = {
    {Word::None, "File Format (&fixed) CSV=NO", "", 0},
    {Word::None, "File Format (&commas) CSV=YES", "", 0},
    {Word::None, "File Format (&tabs) CSV=TAB", "", 0},
    {Word::None, "Heading &Lines in file: HLINES=YES", "", 0},
    {Word::None, "Heading Lines &omitted: HLINES=NO", "", 0},
    {Word::None, "", "", kSeparator},
    {Word::Item, "", " File IFILE=", 0},
    {Word::Person, "", " File PFILE=", 0},
    {Word::None, "Step File SFILE=", "", 0},
    {Word::None, "", "", kSeparator},
    {Word::None, "Category/Option/Distractor File DISFILE=", "", 0},
    {Word::None, "Graphics File GRFILE=", "", 0},
    {Word::Item, "", "-Step File ISFILE=", 0},
    {Word::None, "Response File RFILE=", "", 0},
    {Word::None, "Score File SCFILE=", "", 0},
    {Word::None, "", "", kSeparator},
    {Word::None, "Correlation File ICORFILE=", "", 0},
    {Word::None, "Correlation File PCORFILE=", "", 0},
    {Word::None, "Observation File XFILE=", "", 0},
    {Word::None, "Guttmanized File GUTTMAN=", "", 0},
    {Word::None, "Simulated Data File SIMUL=", "", 0},
};

struct Words {
    std::string item, person;
};

// Each text joins prefix, word and suffix: with item word "Item", the row {"13. ", ": difficulty"}
// gives "13. Item: difficulty". Separator rows ignore flags and get no handler.
void append_rows(MenuModel& menus, int menu, const Row* rows, std::size_t n, const Words& w,
                 int flags, const EntryHandler& handler) {
    for (std::size_t i = 0; i < n; ++i) {
        const Row& r = rows[i];
        if (r.extra_flags & kSeparator) {
            menus.append(menu, kSeparator, "", nullptr);
            continue;
        }
        std::string text = r.prefix;
        if (r.word == Word::Item) text += w.item;
        if (r.word == Word::Person) text += w.person;
        text += r.suffix;
        menus.append(menu, flags | r.extra_flags, text, r.handled ? handler : EntryHandler{});
    }
}

void build_output_tables(MenuModel& menus, const Run& run, int flags, const Words& w,
                         const EntryHandler& handler) {
    const int m = menu_bar::kOutputTables;
    // Either way two entries are appended, so the rows below keep the same positions whether
    // weights are present or not.
    if (run.input.person_weights_present || run.input.item_weights_present) {
        menus.append(m, flags, "Weight selection", handler);
        menus.append(m, flags, " 3.2  Rating scale structure", handler);
    } else {
        menus.append(m, flags, " 3.2  Rating scale structure", handler);
        menus.append(m, flags, " ", nullptr);
    }
    append_rows(menus, m, kTableRows, std::size(kTableRows), w, flags, handler);
}

// Do comparison starts grayed; set_result_menus_enabled later decides its state from the
// comparison settings.
void build_compare_files(MenuModel& menus, const Words& w, const EntryHandler& handler) {
    const int m = menu_bar::kCompareFiles;
    menus.append(m, kChecked, "Measure comparison", handler);
    menus.append(m, 0, "Outfit Mean-square comparison", handler);
    menus.append(m, 0, "Infit Mean-square comparison", handler);
    menus.append(m, kGrayed, "Do comparison", handler);
    menus.append(m, kSeparator, "", nullptr);
    menus.append(m, kChecked, "\"" + w.item + "\"", handler);
    menus.append(m, 0, "\"" + w.person + "\"", handler);
    menus.append(m, 0, "Left File =", handler);
    menus.append(m, kSeparator, "", nullptr);
    menus.append(m, 0, "Right File =", handler);
}

// Both ends are included; first greater than last changes nothing.
void set_range(MenuModel& menus, int menu, int first, int last, int flags) {
    for (int i = first; i <= last; ++i) menus.set_state(menu, i, flags);
}

// The Output Files entries that are checked when their file is named, by position.
struct NamedFile {
    int item;
    // Pointer to the ControlVariables field holding that file's name.
    std::string ControlVariables::*name;
};
constexpr NamedFile kNamedFiles[] = {
    {8, &ControlVariables::ifile},     {9, &ControlVariables::pfile},
    {10, &ControlVariables::sfile},    {12, &ControlVariables::disfile},
    {13, &ControlVariables::grfile},   {14, &ControlVariables::isfile},
    {15, &ControlVariables::rfile},    {16, &ControlVariables::scfile},
    {18, &ControlVariables::icorfile}, {19, &ControlVariables::pcorfile},
    {20, &ControlVariables::xfile},    {21, &ControlVariables::gufile},
    {22, &ControlVariables::sifile},
};

}  // namespace

// Maps CSV to the three File Format entries in their row order: 'T' to tabs (kCsvNo + 2), 'Y' or
// ',' to commas (kCsvNo + 1), and any other value to fixed.
int csv_item(char csv) {
    if (csv == 'T') return result_item::kCsvNo + 2;
    if (csv == 'Y' || csv == ',') return result_item::kCsvNo + 1;
    return result_item::kCsvNo;
}

// Only 'N' selects the omitted entry; any other value, blank included, selects the heading-lines
// entry.
int hlines_item(char hlines) {
    return hlines == 'N' ? result_item::kHlinesNo : result_item::kHlinesYes;
}

// Do comparison stays grayed until a right file is named and a side is chosen; only then does it
// take the caller's flags.
int do_comparison_flags(const ComparisonSettings& c, int flags) {
    return trim(c.right_name).empty() || c.side == ' ' ? kGrayed : flags;
}

void build_result_menus(MenuModel& menus, Run& run, int flags, const ResultHandlers& handlers) {
    // The entity words in UTF-8, read in the run's code page as the Tables read them.
    const Words w{user_text(run, trim(run.cv.item_word)), user_text(run, trim(run.cv.person_word))};
    for (const char* text : kDiagnosisEntries)
        menus.append(menu_bar::kDiagnosis, flags, text, handlers.diagnosis);
    build_output_tables(menus, run, flags, w, handlers.table);
    // Only the two batch entries from kFirstBatchResult get the caller's flags; the batch menu
    // itself is not built here.
    set_range(menus, menu_bar::kBatch, result_item::kFirstBatchResult,
              result_item::kFirstBatchResult + 1, flags);
    append_rows(menus, menu_bar::kOutputFiles, kFileRows, std::size(kFileRows), w, flags,
                handlers.output_file);
    // set_state replaces an entry's check and gray marks, so the check is ORed into flags to mark
    // the current CSV choice.
    menus.set_state(menu_bar::kOutputFiles, csv_item(run.cv.csv), flags | kChecked);
    menus.set_state(menu_bar::kOutputFiles, hlines_item(run.cv.hlines), flags | kChecked);
    build_compare_files(menus, w, handlers.comparison);
    // The comparison settings start afresh along with the freshly built Compare Files menu, whose
    // entries show the default choices.
    run.rs.comparison = ComparisonSettings{};
    // One redraw after all the appends, each of which marked the model changed.
    menus.redraw();
}

void set_result_menus_enabled(MenuModel& menus, const Run& run, int flags) {
    using namespace result_item;
    set_range(menus, menu_bar::kDiagnosis, kFirstDiagnosis, kLastDiagnosis, flags);
    // Ranges start at position 2, leaving the first entry's state as it was.
    set_range(menus, menu_bar::kOutputTables, 2, kLastOutputTable, flags);
    set_range(menus, menu_bar::kBatch, kFirstBatchResult, kFirstBatchResult + 1, flags);
    set_range(menus, menu_bar::kOutputFiles, 2, kLastOutputFile, flags);
    // Without residual components their Tables cannot be produced.
    if (run.cv.prcomp == 'N') {
        menus.set_state(menu_bar::kOutputTables, kItemComponents, kGrayed);
        menus.set_state(menu_bar::kOutputTables, kPersonComponents, kGrayed);
    }
    // set_range cleared every check mark in its range, so the current choices and the named files
    // are checked again here.
    menus.set_state(menu_bar::kOutputFiles, csv_item(run.cv.csv), flags | kChecked);
    menus.set_state(menu_bar::kOutputFiles, hlines_item(run.cv.hlines), flags | kChecked);
    // Each output file named in the control variables gets its entry checked.
    for (const NamedFile& f : kNamedFiles)
        if (!trim(run.cv.*f.name).empty())
            menus.set_state(menu_bar::kOutputFiles, f.item, flags | kChecked);
    menus.set_state(menu_bar::kCompareFiles, kDoComparison, do_comparison_flags(run.rs.comparison, flags));
    set_range(menus, menu_bar::kGraphs, 1, 5, flags);
    menus.redraw();
}

}  // namespace korvelan
