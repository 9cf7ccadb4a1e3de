// PSELECT=/ISELECT= patterns read a label as every column selection reads it: its columns as they
// stand (leading blanks are columns, trailing blanks go), and its letters as the user sees them,
// whatever the coding of the label and of the pattern.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "engine/input/selections.h"
#include "tests/support/analysis_run.h"

using namespace korvelan;
using namespace korvelan::testing;

namespace {

// Labels as files hold them: an ID of 1 to 4 digits right-aligned in four columns, a blank and
// the sex letter; the same after a blank column (NAME1= on a blank), and with trailing blanks.
std::vector<std::string> labels_with_blanks() {
    std::vector<std::string> out;
    for (const char* id : {"7", "42", "150", "1234"})
        for (const char* sex : {"F", "M"}) {
            std::string label = std::string(4 - std::string(id).size(), ' ') + id + " " + sex;
            out.push_back(label);
            out.push_back(" " + label);
            out.push_back(label + "   ");
            out.push_back(std::string(id) + " " + sex);  // none
        }
    return out;
}

// The page's bytes of a UTF-8 text (every letter of it is one of the page).
std::string in_page(std::string_view utf8, CodePage page) {
    std::string out;
    for (std::size_t at = 0; at < utf8.size();) {
        const std::size_t n = utf8_character_size(utf8, at);
        const char32_t c = character_code(utf8, at);
        at += n;
        if (c < 0x80) {
            out += static_cast<char>(c);
            continue;
        }
        unsigned b = 0x80;
        while (b <= 0xFF && code_page_character(page, static_cast<unsigned char>(b)) != c) ++b;
        EXPECT_LE(b, 0xFFu) << "not a letter of the page";
        out += static_cast<char>(b);
    }
    return out;
}

}  // namespace

// Every "?" pattern and set over every column selects exactly the labels whose column, as the
// DIF= column selection reads it, holds the letter.
TEST(LabelSelection, PatternsAgreeWithColumnSelections) {
    korvelan::testing::TestHost host;
    korvelan::Run run;
    run.host = &host;
    const int namlen = 8;
    for (const std::string& label : labels_with_blanks()) {
        for (int column = 1; column <= namlen; ++column) {
            FieldSelection dif;
            ASSERT_TRUE(parse_field_selection(run, "$S" + std::to_string(column) + "W1", "DIF",
                                              SelectionUse::Label, dif));
            SelectedText held;
            apply_field_selection(dif, label_as_seen(label, namlen, ColumnUnit::Characters), held);
            const std::string before(static_cast<std::size_t>(column - 1), '?');
            for (const char* letter : {"F", "M", "1", "4"}) {
                const bool holds = held.text() == letter;
                for (const std::string& pattern :
                     {before + letter, before + letter + "*", before + "{" + letter + "}*",
                      before + "{" + letter + "-" + letter + "}"}) {
                    // A pattern led by a letter may also match past leading blanks (below).
                    if (column == 1 && pattern[0] != '{' && label[0] == ' ') continue;
                    EXPECT_EQ(is_selected(match_label_selection(pattern, label, namlen)), holds)
                        << "'" << label << "' " << pattern;
                }
            }
        }
    }
}

// A pattern that begins with a letter still matches past leading blanks, as it always has; one
// that begins with "?" or a set counts the blanks as columns.
TEST(LabelSelection, LetterFirstPatternsMatchPastLeadingBlanks) {
    EXPECT_TRUE(is_selected(match_label_selection("F*", "  F 12", 6)));
    EXPECT_TRUE(is_selected(match_label_selection("F 1", "  F 12", 6)));
    EXPECT_TRUE(is_selected(match_label_selection("12*", "  12 F", 6)));
    EXPECT_TRUE(is_selected(match_label_selection("12*", "12 F", 6)));
    EXPECT_FALSE(is_selected(match_label_selection("{F}*", "  F 12", 6)));
    EXPECT_FALSE(is_selected(match_label_selection("?F*", "  F 12", 6)));
    EXPECT_TRUE(is_selected(match_label_selection("??F*", "  F 12", 6)));
    EXPECT_FALSE(is_selected(match_label_selection("M*", "  F 12", 6)));
    // The cut comes first: a letter beyond NAMLEN= is not there to be found.
    EXPECT_FALSE(is_selected(match_label_selection("F*", "    F", 3)));
    EXPECT_TRUE(is_selected(match_label_selection("???", "   ", 3)));
}

// A pattern typed in UTF-8 selects the code-page labels its UTF-8 twins select, and a pattern
// typed in the page selects the UTF-8 labels: both are read as the letters the user sees.
TEST(LabelSelection, PatternsMatchLettersWhateverTheirCoding) {
    struct Case {
        CodePage page;
        std::vector<std::string> labels;  // UTF-8
        std::vector<std::string> patterns;
    };
    const Case cases[] = {
        {CodePage::Windows1251, {"Щукин Ф", "Щеглов М", "Иванов Ф", "  Щит"},
         {"Щ*", "Щу*", "?е*", "{Щ}*", "{А-Я}к*", "{Я-А}?е*", "??????Ф", "Иванов", "щ*"}},
        {CodePage::Windows1250, {"Łódź K", "Żabka M", "Łeba K"},
         {"Ł*", "?ó*", "{ŁŻ}*", "?????K", "Żab*"}},
        {CodePage::Windows1252, {"Ærø F", "Åse M", "Øst F", "ærø"},
         {"Æ*", "{Å-Ø}*", "?r*", "????F", "æ*"}},
    };
    korvelan::testing::TestHost host;
    korvelan::Run run;
    run.host = &host;
    for (const Case& c : cases) {
        run.rs.code_page = c.page;
        for (const std::string& typed : c.patterns) {
            const std::string utf8_pattern = selection_pattern_text(run, typed);
            const std::string page_pattern = selection_pattern_text(run, in_page(typed, c.page));
            EXPECT_EQ(page_pattern, utf8_pattern);
            for (const std::string& label : c.labels) {
                const bool twin = is_selected(match_label_selection(typed, label, 12));
                const std::string bytes = in_page(label, c.page);
                EXPECT_EQ(is_selected(match_label_selection(utf8_pattern, bytes, 12, ColumnUnit::Bytes, c.page)),
                          twin)
                    << typed << " over " << label;
                EXPECT_EQ(is_selected(match_label_selection(page_pattern, label, 12)), twin)
                    << typed << " over " << label;
            }
        }
    }
}

TEST(LabelSelection, NoOneSelectedNamesThePatternAndItsLabels) {
    EXPECT_EQ(selection_left_no_one("PSELECT", " ?????F ", 120),
              " WARNING: PSELECT=?????F MATCHES NONE OF THE 120 LABELS IT WAS TRIED ON.");
}

// End to end: right-aligned IDs, then a UTF-8 control file over Windows-1251 data and a
// Windows-1251 control file with a selection typed in UTF-8 on the command line.
TEST(LabelSelection, DataInputSelectsByColumnAndByLetter) {
    std::vector<std::string> rows;
    std::vector<int> expected;
    for (int p = 1; p <= 24; ++p) {
        const std::string id = std::to_string(p * 37 % (p % 4 == 0 ? 10 : p % 4 == 1 ? 100 : 10000));
        const bool woman = p % 3 != 0;
        rows.push_back(std::string(p % 2 ? "01" : "10") + std::string(4 - id.size(), ' ') + id + " " +
                       (woman ? "F" : "M"));
        expected.push_back(woman ? 0 : -3);
    }
    auto control = [&](const std::string& select) {
        std::vector<std::string> all = {"NI=2", "ITEM1=1", "NAME1=3", "NAMLEN=6", "CODES=01", select, "&END",
                                        "A", "B", "END LABELS"};
        all.insert(all.end(), rows.begin(), rows.end());
        return lines(all);
    };
    AnalysisRun by_column;
    by_column.analyse(control("PSELECT=?????F"));
    std::vector<int> statuses = by_column.person_statuses();
    for (int& s : statuses) s = s == -3 ? -3 : 0;
    EXPECT_EQ(statuses, expected);

    const std::string names[] = {"Щукин", "Иванов", "Щеглов", "Петров"};
    std::string data;
    for (int p = 0; p < 8; ++p) data += in_page(std::string(p % 2 ? "01 " : "10 ") + names[p % 4], CodePage::Windows1251) + "\n";
    const std::vector<int> shch = {0, -3, 0, -3, 0, -3, 0, -3};
    auto selected = [](AnalysisRun& r) {
        std::vector<int> s = r.person_statuses();
        for (int& v : s) v = v == -3 ? -3 : 0;
        return s;
    };
    AnalysisRun utf8_control;
    write_file(utf8_control.dir.file("cp.txt"), data);
    utf8_control.analyse(lines({"NI=2", "ITEM1=1", "NAME1=4", "NAMLEN=8", "CODES=01", "PSELECT=Щ*",
                                "DATA=cp.txt", "&END", "A", "B", "END LABELS"}));
    EXPECT_EQ(selected(utf8_control), shch) << utf8_control.host.screen();

    AnalysisRun typed;
    typed.analyse(in_page(lines({"TITLE=Выбор", "NI=2", "ITEM1=1", "NAME1=4", "NAMLEN=8", "CODES=01", "&END",
                                 "A", "B", "END LABELS"}), CodePage::Windows1251) + "\n" + data,
                  {"PSELECT=Щ*"});
    EXPECT_EQ(selected(typed), shch) << typed.host.screen();

    // The reverse: the pattern in a Windows-1251 control file, the labels in UTF-8.
    std::string utf8_data;
    for (int p = 0; p < 8; ++p) utf8_data += std::string(p % 2 ? "01 " : "10 ") + names[p % 4] + "\n";
    AnalysisRun page_control;
    write_file(page_control.dir.file("u8.txt"), utf8_data);
    page_control.analyse(in_page(lines({"TITLE=Выбор", "NI=2", "ITEM1=1", "NAME1=4", "NAMLEN=8", "CODES=01",
                                        "PSELECT=Щ*", "DATA=u8.txt", "&END", "A", "B", "END LABELS"}),
                                 CodePage::Windows1251));
    EXPECT_EQ(selected(page_control), shch) << page_control.host.screen();

    AnalysisRun nobody;
    nobody.analyse(control("PSELECT=??????F"));
    EXPECT_TRUE(nobody.shows(" WARNING: PSELECT=??????F* MATCHES NONE OF THE 24 LABELS IT WAS TRIED ON."))
        << nobody.host.screen();
}
