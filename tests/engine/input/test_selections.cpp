/*
 * Tests the label and record selection code: "*", "?" and "{...}" patterns checked against labels,
 * and $S column selections that pick, join and pad columns of a label, record or delimited fields.
 * The match functions return pattern_match outcome codes, and is_selected turns an outcome into a
 * yes or no. SelectionTest puts a TestHost into a Run so that every message lands in host.lines.
 * Its label() expects success and returns the selected text; error() expects failure and returns
 * the single message. A parsed FieldSelection is applied again to other sources and in other
 * column units.
 */
#include <gtest/gtest.h>

#include <string>

#include "engine/input/selections.h"
#include "tests/support/test_host.h"

using namespace korvelan;
namespace pm = korvelan::pattern_match;

namespace {

struct SelectionTest : ::testing::Test {
    korvelan::testing::TestHost host;
    korvelan::Run run;
    SelectedText out;
    // Selection calls report through run.host, so it must point at this fixture's host before any
    // test body runs.
    SelectionTest() { run.host = &host; }

    std::string label(std::string_view selection, std::string_view source) {
        EXPECT_TRUE(select_label_fields(run, selection, "DIF", source, out)) << host.screen();
        return std::string(out.text());
    }
    // The one message line an invalid selection gives, with an empty result.
    std::string error(std::string_view selection) {
        host.lines.clear();
        // A stale count of 7 is planted so that the check for 0 below proves a failed call resets
        // the result.
        out.count = 7;
        EXPECT_FALSE(select_label_fields(run, selection, "DIF", "ABCDE", out));
        EXPECT_EQ(out.count, 0);
        // A failed selection leaves blanks, at least over the five columns of the "ABCDE" source.
        EXPECT_EQ(std::string(out.c.data(), 5), "     ");
        EXPECT_EQ(host.lines.size(), 1u);
        // This guard keeps back() off an empty vector when the size check above has already
        // failed.
        return host.lines.empty() ? "" : host.lines.back();
    }
};

}  // namespace

TEST(SelectionPattern, StarQuestionMarkAndPrefix) {
    // "A*" stops at the star even when nothing follows the A, so "A" matches as well as "ABC".
    EXPECT_EQ(match_selection_pattern("A*", "ABC"), pm::kStoppedAtStar);
    EXPECT_EQ(match_selection_pattern("A*", "A"), pm::kStoppedAtStar);
    EXPECT_EQ(match_selection_pattern("A*", "BA"), pm::kCharacterDiffered);
    EXPECT_EQ(match_selection_pattern("AB", "ABC"), pm::kPatternUsedUp);
    EXPECT_EQ(match_selection_pattern("??1", "XY1Z"), pm::kPatternUsedUp);
    // The two "?" use up X and Y, and the label ends before the 1 can be compared.
    EXPECT_EQ(match_selection_pattern("??1", "XY"), pm::kLabelEnded);
    EXPECT_EQ(match_selection_pattern("ab", "AB"), pm::kCharacterDiffered);  // case-sensitive
    // An empty pattern is used up at once, so it counts as a prefix of any label.
    EXPECT_EQ(match_selection_pattern("", "AB"), pm::kPatternUsedUp);
}

TEST(SelectionPattern, CharacterSets) {
    EXPECT_EQ(match_selection_pattern("{A-C}*", "B7"), pm::kStoppedAtStar);
    EXPECT_EQ(match_selection_pattern("{A-C}*", "D7"), pm::kNotInSet);
    // A range written high to low, {C-A}, holds the same letters as {A-C}.
    EXPECT_EQ(match_selection_pattern("{C-A}*", "B7"), pm::kStoppedAtStar);
    EXPECT_EQ(match_selection_pattern("{C-A}*", "D7"), pm::kNotInSet);
    EXPECT_EQ(match_selection_pattern("{MF}?3", "F13"), pm::kPatternUsedUp);
    EXPECT_EQ(match_selection_pattern("{A-C}", "C"), pm::kPatternUsedUp);  // both ends included
    // "{--}" is a range from dash to dash, so a dash can be a member of a set.
    EXPECT_EQ(match_selection_pattern("{--}", "-"), pm::kPatternUsedUp);
    EXPECT_EQ(match_selection_pattern("{A-C}", ""), pm::kLabelEnded);
}

// An unclosed set fails as kNotInSet even when the label's letter is listed in it.
TEST(SelectionPattern, UnclosedSetMatchesNothing) {
    EXPECT_EQ(match_selection_pattern("{AB", "A"), pm::kNotInSet);
    EXPECT_EQ(match_selection_pattern("X{A-", "XA"), pm::kNotInSet);
}

TEST(SelectionPattern, LabelIsCutToItsLengthAndTrimmed) {
    // The label is cut to 5 columns before matching, so "xyz" is never seen, and the blanks around
    // the pattern do not stop the match.
    EXPECT_TRUE(is_selected(match_label_selection("  A*  ", "  ABC  xyz", 5)));
    // Cut to 4 columns, "ABC  X" becomes "ABC " and loses its trailing blank, so the label ends
    // before the X.
    EXPECT_EQ(match_label_selection("ABCX", "ABC  X", 4), pm::kLabelEnded);
    EXPECT_EQ(match_label_selection("ABC", "AB", 30), pm::kLabelEnded);
}

TEST_F(SelectionTest, ColumnElementsAndJoins) {
    // $SnWm takes m columns from column n, and $SnEm takes columns n to m inclusive. first_column
    // is the start of the first element: "$S3W1+$S1W1" gives 3. Lower-case s and w work too.
    EXPECT_EQ(label("$S1W2", "ABCDE"), "AB");
    EXPECT_EQ(out.count, 2);
    EXPECT_EQ(out.first_column, 1);
    EXPECT_EQ(label("$S2E4", "ABCDE"), "BCD");
    EXPECT_EQ(label("$S3W1+$S1W1", "ABCDE"), "CA");
    EXPECT_EQ(out.first_column, 3);
    EXPECT_EQ(label("$s1w2", "ABCDE"), "AB");
}

TEST_F(SelectionTest, LiteralsKeepTheirCase) {
    // Literals in single or double quotes, or bare letters, join between elements with their case
    // kept, and a blank outside quotes is dropped: "a$S2W1 b" gives "aBb".
    EXPECT_EQ(label("$S1W1'-'$S3W1", "ABCDE"), "A-C");
    EXPECT_EQ(label("\"x\"$S2W1", "ABCDE"), "xB");
    EXPECT_EQ(label("a$S2W1 b", "ABCDE"), "aBb");
    EXPECT_EQ(label("$S1W1\"a +$\"", "ABCDE"), "Aa +$");
}

TEST_F(SelectionTest, InvalidSelectionsReportAndSelectNothing) {
    // Each message ends with the option name and the selection as typed. A start column of 0 is
    // reported as not numeric, and "$S3" with no W or E is rejected.
    EXPECT_EQ(error("$S0W2"), "$S.. NOT NUMERIC in: DIF=$S0W2");
    EXPECT_EQ(error("$S2X3"), "$S..E or $S..W only in: DIF=$S2X3");
    EXPECT_EQ(error("$S5E3"), "$S..E.. NOT VALID in: DIF=$S5E3");
    EXPECT_EQ(error("$S5W0"), "$S..W.. NOT VALID in: DIF=$S5W0");
    EXPECT_EQ(error("$S1W2'abc"), "Unexpected ending to: DIF=$S1W2'abc");
    EXPECT_EQ(error("$X3"), "UNKNOWN $X in: DIF=$X3");
    EXPECT_EQ(error("$S3"), "$S..E or $S..W only in: DIF=$S3");
    EXPECT_EQ(error("ABC"), "No $S..W. or $S..E.. : DIF=ABC");
}

TEST_F(SelectionTest, RecordSelectionAcceptsLiteralsAlone) {
    // A record selection may be literals alone; first_column stays 0 because no column was taken.
    EXPECT_TRUE(select_record_fields(run, "ABC", "PWEIGHT", "12345", out));
    EXPECT_EQ(out.text(), "ABC");
    EXPECT_EQ(out.first_column, 0);
    EXPECT_TRUE(host.lines.empty());
}

TEST_F(SelectionTest, ColumnsBeyondTheSourceAreBlanks) {
    // Columns past the source come back as blanks: $S4W4 over "ABCDE" gives "DE" and two blanks,
    // and even a huge start column gives only blanks.
    EXPECT_EQ(label("$S4W4", "ABCDE"), "DE  ");
    EXPECT_EQ(label("$S99999999999W3", "ABCDE"), "   ");
}

// A column is a character; a byte outside any UTF-8 character is one.
TEST_F(SelectionTest, ColumnsAreCharacters) {
    // Column 4 of "éx数" lies past its three characters, so it adds a blank. The lone byte 0xE9
    // counts as one column, so $S2W2 gives that byte and "B".
    EXPECT_EQ(label("$S1W1", "\u6570\u636e"), "\u6570");
    EXPECT_EQ(label("$S1W2", "A\u00e9B"), "A\u00e9");
    EXPECT_EQ(label("$S2W1", "\u6570\u636e"), "\u636e");
    EXPECT_EQ(label("$S2W1+$S3W1+$S4W1", "\u00e9x\u636e"), "x\u636e ");
    EXPECT_EQ(label("$S2W2",
                    "A\xe9"
                    "BC"),
              "\xe9"
              "B");
}

TEST_F(SelectionTest, SelectedTextIsCutAt256) {
    std::string source(400, 'x');
    // With W300 the text is cut at 256; after W256 the literal "tail" adds nothing.
    EXPECT_EQ(label("$S1W300", source).size(), 256u);
    EXPECT_EQ(label("$S1W256'tail'", source).size(), 256u);
    // A huge width ends at the cut instead of walking every column.
    EXPECT_EQ(label("$S1E999999999", source).size(), 256u);
}

TEST_F(SelectionTest, ParsedSelectionIsKeptWholeAndReused) {
    // Longer than 40 characters: every element still counts.
    const std::string selection = "$S1W1+$S2W1+$S3W1+$S4W1+$S5W1+$S6W1+$S7W1+$S8W1";
    // The selection is parsed once and applied twice; the shorter source "12" is padded with
    // blanks to all eight columns.
    FieldSelection parsed;
    ASSERT_TRUE(parse_field_selection(run, selection, "IWEIGHT", SelectionUse::Label, parsed));
    apply_field_selection(parsed, "ABCDEFGH", out);
    EXPECT_EQ(out.text(), "ABCDEFGH");
    apply_field_selection(parsed, "12", out);
    EXPECT_EQ(out.text(), "12      ");
}

TEST_F(SelectionTest, DelimitedFieldsByNumber) {
    DelimitedFields fields;
    std::string record = "Ann  , 1 ,, 2.5 ,x";
    std::string name;
    split_delimited_record(record, DelimitedLayout{',', 1, 10, 2, 4, 1}, name, fields);
    // Fields count from 1: field 4, " 2.5 ", comes back trimmed as "2.5", and first_column reports
    // the field number.
    ASSERT_TRUE(select_delimited_fields(run, "$S4W1", "PWEIGHT", fields, out));
    EXPECT_EQ(out.text(), "2.5");
    EXPECT_EQ(out.first_column, 4);
    ASSERT_TRUE(select_delimited_fields(run, "$S1E3'/'$S9W5", "PAFILE", fields, out));
    EXPECT_EQ(out.text(), "Ann1/");  // the empty field and fields beyond the record add nothing
    ASSERT_TRUE(select_delimited_fields(run, "'w'", "PWEIGHT", fields, out));
    EXPECT_EQ(out.text(), "w");
}

// One label, "Пётр", a blank and M, in every unit: positions count in the unit, and a character
// belongs to the column it starts in, so a cut never splits one.
TEST_F(SelectionTest, ColumnsAreThoseOfTheLabelsUnit) {
    struct Case {
        ColumnUnit unit;
        std::string label, first3, from2;  // what columns 1-3 and 2-3 hold
        int m;                             // M's column
    };
    // Bytes row: П, ё, т and р take two bytes each and two blanks follow, so M stands at byte 11.
    // Columns 1-3 hold П and ё, which starts at 3; columns 2-3 hold only ё, because П starts at 1.
    const Case cases[] = {
        {ColumnUnit::Characters, "Пётр M", "Пёт", "ёт", 6},
        {ColumnUnit::Bytes, "Пётр  M", "Пё", "ё", 11},  // UTF-8 padded by bytes
        // Windows-1251, whose first two bytes also make a UTF-8 character: a byte a letter.
        {ColumnUnit::Bytes, "\xcf\xb8\xf2\xf0 M", "\xcf\xb8\xf2", "\xb8\xf2", 6},
        {ColumnUnit::ScreenColumns, "王伟 M", "王伟", "伟", 6},
    };
    FieldSelection parsed;
    run.rs.code_page = CodePage::Windows1251;
    for (const Case& c : cases) {
        // The selection is M's column, then columns 1-3, then 2-3, then 20-21, which lie past
        // every label and give the two trailing blanks.
        const std::string at_m = "$S" + std::to_string(c.m) + "W1+$S1W3+$S2E3+$S20W2";
        ASSERT_TRUE(parse_field_selection(run, at_m, "DIF", SelectionUse::Label, parsed));
        apply_field_selection(parsed, c.label, out, c.unit);
        EXPECT_EQ(out.text(), "M" + c.first3 + c.from2 + "  ") << c.label;
        const std::string before_m(static_cast<std::size_t>(c.m - 1), '?');
        // m-1 "?" land on M; dropping one lands on the blank before M, so "M*" differs.
        EXPECT_EQ(match_selection_pattern(before_m + "{LM}", c.label, c.unit), pm::kPatternUsedUp) << c.label;
        EXPECT_EQ(match_selection_pattern(before_m.substr(1) + "M*", c.label, c.unit), pm::kCharacterDiffered);
        // The pattern as the user types it: the label's letters in UTF-8.
        const std::string typed = selection_pattern_text(run, c.first3);
        const CodePage page = run.rs.code_page;
        // NAMLEN 3 keeps the label's first three columns, so a pattern with "M" appended runs past
        // the label's end.
        EXPECT_TRUE(is_selected(match_label_selection(typed, c.label, 3, c.unit, page))) << c.label;
        EXPECT_EQ(match_label_selection(typed + "M", c.label, 3, c.unit, page), pm::kLabelEnded) << c.label;
    }
    // After "?" in a character of two columns, the next column stands inside it.
    EXPECT_EQ(match_selection_pattern("?ё*", "Пётр", ColumnUnit::Bytes), pm::kCharacterDiffered);
    // Two "?" use up both bytes of П, so the set meets ё at its first column.
    EXPECT_EQ(match_selection_pattern("??{ё}*", "Пётр", ColumnUnit::Bytes), pm::kStoppedAtStar);
    // One "?" covers only the first screen column of 王, so 伟 is compared inside 王 and differs.
    EXPECT_EQ(match_selection_pattern("?伟", "王伟", ColumnUnit::ScreenColumns), pm::kCharacterDiffered);
    // A pattern typed in the code page is read in it, as its labels are.
    EXPECT_EQ(match_selection_pattern(selection_pattern_text(run, "\xcf\xb8\xf2*"), "\xcf\xb8\xf2",
                                      ColumnUnit::Bytes, CodePage::Windows1251),
              pm::kStoppedAtStar);
}
