// Anchor and weight files as users write them, and the measure files of every layout read back
// as such files: each shape gives the same entries the same values as anchors and as weights, and
// a file that sets nothing, or a line read otherwise than it was meant, is named on the screen and
// in the report.
#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <map>
#include <string>
#include <vector>

#include "engine/input/anchors.h"
#include "engine/input/step_files.h"
#include "tests/engine/input/edit_file_fixture.h"
#include "tests/engine/input/value_file_readers.h"

using namespace korvelan;
using korvelan::testing::EditFileTest;
using korvelan::testing::ValueFileReaders;

namespace {

using korvelan::testing::Values;

// Three items of a measure file: measures -.91, -.52, .47; weights 2, .5 and 1.
const char* const kFixedRecords[] = {
    "     1    -.91  1    16.0     12.0    .65    .99   -.02    .80   -.36   -.01    .47   2.00   R I1",
    "     2    -.52  1    16.0     11.0    .60    .78   -.87    .60   -.95   -.01    .62    .50   R I2",
    "     3     .47  1    16.0      8.0    .56    .72  -1.48    .63  -1.11    .00    .66   1.00   R I3"};
const char* const kCsvRecords[] = {
    "\" \",1,-.91,1,16.0,12.0,.65,.99,-.02,.80,-.36,-.01,.47,2.00,\" \",\"R\",\"I1\"",
    "\" \",2,-.52,1,16.0,11.0,.60,.78,-.87,.60,-.95,-.01,.62,.50,\" \",\"R\",\"I2\"",
    "\" \",3,.47,1,16.0,8.0,.56,.72,-1.48,.63,-1.11,.00,.66,1.00,\" \",\"R\",\"I3\""};
const Values kLayoutMeasures{{1, -.91f}, {2, -.52f}, {3, .47f}};
const Values kLayoutWeights{{1, 2.0f}, {2, .5f}};

std::string replaced(std::string text, char from, char to) {
    for (char& c : text)
        if (c == from) c = to;
    return text;
}

// A measure file as the writer makes it (CSV= "N", "Y" or "T"; HLINES=), titled "7 8", which
// would anchor item 7 at 8 were it read as a value line. `quotes` false: saved again by a
// spreadsheet, which drops the quotes.
std::string layout(char csv, bool headings, bool quotes = true) {
    std::string text;
    if (headings && csv == 'N') {
        text = ";ITEM         FILE FOR\r\n;7 8\r\n;Dec 12 14:31 2026\r\n;ENTRY MEASURE STTS COUNT    SCORE  "
               "ERROR IN.MSQ IN.ZSTD OUT.MS OUT.ZSTD DISPL CORR WEIGHT G M NAME\r\n";
    } else if (headings) {
        text = "\"ITEM         FILE FOR\"\r\n\"7 8\"\r\n\"Dec 12 14:31 2026\"\r\n\";\",\"ENTRY\",\"MEASURE\","
               "\"STATUS\",\"COUNT\",\"SCORE\",\"ERROR\",\"IN.MSQ\",\"IN.ZSTD\",\"OUT.MSQ\",\"OUT.ZSTD\","
               "\"DISPLACE\",\"CORR\",\"WEIGHT\",\"GROUP\",\"MODEL\",\"NAME\"\r\n";
    }
    for (int k = 0; k < 3; ++k) text += std::string(csv == 'N' ? kFixedRecords[k] : kCsvRecords[k]) + "\r\n";
    if (csv == 'T') text = replaced(text, ',', '\t');
    if (!quotes) text.erase(std::remove(text.begin(), text.end(), '"'), text.end());
    return text;
}

struct Shape {
    std::string name;
    std::string text;
    Values anchors;
    Values weights;       // entries whose weight is not 1
    std::string named{};  // the end of a line the reading shows ("" : none but the tally)
};

const char* const kCommas = " DECIMAL COMMAS READ AS DECIMAL POINTS IN: {file}";

std::vector<Shape> hand_written_shapes() {
    const Values pair{{1, .5f}, {2, .75f}};
    const Values range{{3, 1.5f}, {4, 1.5f}, {5, 1.5f}};
    std::vector<Shape> shapes = {
        {"entry value", "1 0.5\n2 0.75\n4 -1\n", {{1, .5f}, {2, .75f}, {4, -1.0f}}, pair,
         "4 -1   NEGATIVE WEIGHT: LINE NOT USED"},
        {"range", "3-5 1.5\n", range, range},
        {"range with blanks", "3 - 5 1.5\n", range, range},
        {"range with a blank after the mark", "3- 5 1.5\n", range, range},
        {"comments before, after and between", "; my anchors\n1 0.5 ; easy\n; next\n2 0.75\n;end\n", pair, pair},
        {"blank lines", "\n1 0.5\n\n   \n2 0.75\n\n", pair, pair},
        {"a first line that is a number pair", "7 8\n1 0.5\n", {{7, 8.0f}, {1, .5f}}, {{7, 8.0f}, {1, .5f}}},
        {"tabs", "1\t0.5\n2\t0.75\n", pair, pair},
        {"CSV", "1,0.5\n2,0.75\n", pair, pair},
        {"CSV with a heading row", "item,measure\n1,0.5\n2,0.75\n", pair, pair},
        {"quoted fields", "\"1\",\"0.5\"\n\"2\",\"0.75\"\n", pair, pair},
        {"label first", "A 1 0.5\nB 2 0.75\n", pair, pair},
        {"quoted label first", "\"Item 3\",1,0.5\n\"Item 4\",2,0.75\n", pair, pair},
        {"label last", "1 0.5 Apple\n2 0.75 Pear\n", pair, pair},
        {"CR LF", "1 0.5\r\n2 0.75\r\n", pair, pair},
        {"no final newline", "1 0.5\n2 0.75", pair, pair},
        {"UTF-8 mark", "\xEF\xBB\xBF" "1 0.5\n2 0.75\n", pair, pair},
        {"plus signs", "1 +0.5\n+2 0.75\n", pair, pair},
        {"leading zeros", "01 0.5\n002 0.75\n", pair, pair},
        // All 13 numbers of a record: the measure anchors, the last (WEIGHT) weighs.
        {"13 numbers", "1 0.5 1 16 12 .6 .9 .1 .8 .2 0 .5 2.5\n", {{1, .5f}}, {{1, 2.5f}}},
        // A label ends the numbers: one holding a number is no 13th number ("-2 hard").
        {"12 numbers and a label", "1 0.5 1 16 12 .6 .9 .1 .8 .2 0 .5 R -2 hard\n", {{1, .5f}}, {{1, .5f}}},
        // Fields separated by ';' or tabs, or a line of an entry and one value: decimal commas,
        // said once for the file.
        {"semicolons", "3;1,5\n5;-0,25\n", {{3, 1.5f}, {5, -.25f}}, {{3, 1.5f}}, kCommas},
        {"semicolons with a heading", "item;measure\n3;1,5\n", {{3, 1.5f}}, {{3, 1.5f}}, kCommas},
        {"decimal commas", "3 1,5\n5 -0,25\n", {{3, 1.5f}, {5, -.25f}}, {{3, 1.5f}}, kCommas},
        {"tab and decimal comma", "3\t1,5\n", {{3, 1.5f}}, {{3, 1.5f}}, kCommas},
        // Whole numbers between commas, as many on every line: fields. Where the lines hold
        // different counts, or a pair stands between blanks before another number, a comma that
        // may separate fields as well as mark decimals names its line.
        {"commas between whole numbers", "3,1,5\n4,2,0\n", {{3, 1.0f}, {4, 2.0f}}, {{4, 2.0f}}},
        {"comma or separator", "3,1,5\n4,2\n6 1,5 2\n", {{4, 2.0f}}, {{4, 2.0f}},
         "'3,1,5': '1,5' A DECIMAL COMMA OR TWO FIELDS? NOTHING SET"},
        {"CSV with a third field", "3,1,0.2\n4 2.5,7\n", {{3, 1.0f}, {4, 2.5f}}, {{4, 2.5f}}},
        {"no semicolon, no cause", "item measure\n", {}, {}, "{file}: no line of entry and value"},
        // Numbers as tools write them; tokens that are no number are named.
        {"exponents", "3 5e-04\n4 1E-1\n5 +.5\n", {{3, .0005f}, {4, .1f}, {5, .5f}}, {{3, .0005f}, {4, .1f}, {5, .5f}}},
        {"Unicode minus", "3 \u22120.25\n", {}, {}, "'3 \u22120.25': '\u22120.25' IS NO NUMBER: NOTHING SET"},
        {"en dash range", "3\u20135 1.5\n", {}, {}, "': '3\u20135' IS NO NUMBER: NOTHING SET"},
        {"per cent", "3 150%\n", {}, {}, "'150%' IS NO NUMBER: NOTHING SET"},
        {"two points", "3 1.5.\n", {}, {}, "'1.5.' IS NO NUMBER: NOTHING SET"},
        {"sign last", "3 .5-\n", {}, {}, "'.5-' IS NO NUMBER: NOTHING SET"},
        {"letters and digits for a value", "4 I04\n5 1.5 P05\n", {{5, 1.5f}}, {{5, 1.5f}}, "'4 I04': 'I04' IS NO NUMBER: NOTHING SET"},
        {"a date", "Dec 12 17:23 2026\n1 0.5\n", {{1, .5f}}, {{1, .5f}}, "'17:23' IS NO NUMBER: NOTHING SET"},
        // A row of names tells the fields; an unnamed first field is a row number.
        {"R write.csv", "\"\",\"entry\",\"measure\"\n\"1\",3,1.5\n\"2\",5,.25\n", {{3, 1.5f}, {5, .25f}}, {{3, 1.5f}, {5, .25f}}},
        {"R write.table", "\"entry\" \"measure\"\n\"1\" 3 1.5\n\"2\" 5 .25\n", {{3, 1.5f}, {5, .25f}}, {{3, 1.5f}, {5, .25f}}},
        {"pandas to_csv", ",entry,measure\n0,3,1.5\n1,5,.25\n", {{3, 1.5f}, {5, .25f}}, {{3, 1.5f}, {5, .25f}}},
        // One field more than the names: a row number first ("1"), not a label last.
        {"write.table unquoted", "entry measure\n1 3 1.5\n2 5 .25\n", {{3, 1.5f}, {5, .25f}}, {{3, 1.5f}, {5, .25f}}},
        {"names over labels", "entry measure\n1 1.5 Ann\n3 .25 Bob\n", {{1, 1.5f}, {3, .25f}}, {{1, 1.5f}, {3, .25f}}},
        {"names of value and weight", "measure,weight,entry\n1.5,2,3\n", {{3, 1.5f}}, {{3, 2.0f}}},
        // The program's column line with its columns moved: each field read by its name, an
        // entry whose status says it has no measure left out.
        {"columns moved", "\"NAME\",\";\",\"ENTRY\",\"STATUS\",\"MEASURE\",\"WEIGHT\"\n\"I1\",\" \",1,1,-.91,2.00\n"
                          "\"I2\",\" \",2,1,-.52,.50\n\"I3\",\" \",3,-2,.47,3.00\n",
         {{1, -.91f}, {2, -.52f}}, {{1, 2.0f}, {2, .5f}}, "1 ITEMS WITHOUT A MEASURE LEFT OUT OF: {file}"},
        // Columns deleted: no WEIGHT, so nothing weighs (the MEASURE is no weight); a flagged
        // record sets nothing, and an emptied measure never takes the COUNT after it.
        {"columns deleted", "\";\",\"ENTRY\",\"MEASURE\",\"STATUS\",\"COUNT\",\"NAME\"\n\" \",1,-.91,1,16.0,\"I1\"\n"
                            "\";\",2,-.52,0,16.0,\"I2\"\n\" \",3,,1,16.0,\"I3\"\n",
         {{1, -.91f}}, {}},
    };
    // A title whatever its words, above lines of any separator, sets nothing and changes nothing.
    const Values three_five{{3, 1.5f}, {5, .25f}};
    for (const char* title : {"Measure anchors", "MEASURE ANCHORS", "Measure of the items", "Weight for items",
                              "Item anchors", "Aufgabe Wert"})
        for (const char* lines : {"3 1.5\n5 0.25\n", "3, 1.5\n5, 0.25\n", "3\t1.5\n5\t.25\n",
                                  "3,1.5,Enjoys reading\n5,0.25,Reads daily\n"})
            shapes.push_back({std::string(title) + " over " + lines, std::string(title) + "\n" + lines, three_five, three_five});
    shapes.push_back({"a title over decimal commas", "Aufgabe Wert\n3 1,5\n5 0,25\n", three_five, three_five, kCommas});
    shapes.push_back({"decimal commas in quotes", "Item,Wert\n3,\"1,5\"\n5,\"0,25\"\n", three_five, three_five, kCommas});
    // A first field named as an index is a row number beside a named entry.
    shapes.push_back({"an index named idx", "idx,entry,measure\n0,3,1.5\n1,5,0.25\n", three_five, three_five});
    // A row of names whose rows do not hold its fields is a title: "5 -0.25 0.19" has no entry
    // after a row number.
    shapes.push_back({"names over one more number", "item measure\n1 2 0.31\n5 -0.25 0.19\n", {{1, 2.0f}, {5, -.25f}},
                      {{1, 2.0f}}});
    // Entries written with decimals; a label sets the entry it labels (I3 is item 3's), among
    // plain lines too, and "I07" labels none; where the number after it may be the entry as well
    // the line is named.
    shapes.push_back({"entries with decimals", "4.00,-.75\n7.0,1.25\n", {{4, -.75f}, {7, 1.25f}}, {{7, 1.25f}}});
    shapes.push_back({"numbered labels", "I3 1.5\n5 0.25\nI07 2\nI8 8 0.5\n", {{3, 1.5f}, {5, .25f}, {8, .5f}},
                      {{3, 1.5f}, {5, .25f}, {8, .5f}}, "'I07 2': 'I07' LABELS NO ENTRY: NOTHING SET"});
    shapes.push_back({"a label or the entry", "A1 3 1.5\n", {}, {}, "'A1 3 1.5': 'A1' A LABEL OR THE ENTRY? NOTHING SET"});
    // No-break spaces are blanks (UTF-8, and a code page's byte); a Ctrl-Z ends the file.
    shapes.push_back({"no-break spaces", "3\u00A01.5\n5\xA0" "0.25\n", three_five, three_five});
    shapes.push_back({"Ctrl-Z", "3 1.5\n5 0.25\x1A\n7 9\n", three_five, three_five});
    // A column line copied among hand-written lines, at each of the first five places.
    const std::vector<std::string> lines = {"1 0.5", "2 0.75", "4 -1", "3 1.5"};
    for (std::size_t at = 0; at <= lines.size(); ++at) {
        std::vector<std::string> with = lines;
        with.insert(with.begin() + static_cast<std::ptrdiff_t>(at), ";ENTRY MEASURE STTS");
        std::string text;
        for (const std::string& l : with) text += l + "\n";
        shapes.push_back({"column line at place " + std::to_string(at + 1), text,
                          {{1, .5f}, {2, .75f}, {4, -1.0f}, {3, 1.5f}}, {{1, .5f}, {2, .75f}, {3, 1.5f}}});
    }
    return shapes;
}

std::vector<Shape> program_layouts() {
    std::vector<Shape> shapes;
    const std::pair<const char*, std::string> layouts[] = {
        {"fixed", layout('N', true)},          {"fixed, no headings", layout('N', false)},
        {"CSV", layout('Y', true)},            {"CSV, no headings", layout('Y', false)},
        {"tab", layout('T', true)},            {"CSV saved again", layout('Y', true, false)},
        {"tab saved again", layout('T', true, false)}};
    for (const auto& [name, text] : layouts) {
        shapes.push_back({std::string(name), text, kLayoutMeasures, kLayoutWeights});
        shapes.push_back({std::string(name) + " below a comment", "; anchors for form B\r\n" + text,
                          kLayoutMeasures, kLayoutWeights});
        shapes.push_back({std::string(name) + " below a blank line", "\r\n" + text, kLayoutMeasures, kLayoutWeights});
        shapes.push_back({std::string(name) + " pasted twice", text + text, kLayoutMeasures, kLayoutWeights});
    }
    shapes.push_back({"UTF-8 mark before CSV", "\xEF\xBB\xBF" + layout('Y', true, false), kLayoutMeasures,
                      kLayoutWeights});
    // A spreadsheet's save: every row padded with empty fields to the widest, ';' between the
    // fields of a German one, with decimal commas; and a file whose entity line was deleted.
    std::string padded, german;
    for (std::string line : korvelan::testing::crlf_lines(layout('Y', true, false))) {
        const std::size_t fields = static_cast<std::size_t>(std::count(line.begin(), line.end(), ','));
        padded += line + std::string(16 - std::min<std::size_t>(fields, 16), ',') + "\r\n";
        for (char& c : line) c = c == ',' ? ';' : c == '.' && line.find("FILE FOR") == std::string::npos ? ',' : c;
        // The flag field of the column line holds the separator: it keeps its quotes.
        if (line.starts_with(";;")) line = "\";\"" + line.substr(1);
        german += line + std::string(16 - std::min<std::size_t>(fields, 16), ';') + "\r\n";
    }
    shapes.push_back({"CSV padded", padded, kLayoutMeasures, kLayoutWeights});
    shapes.push_back({"CSV padded, German", german, kLayoutMeasures, kLayoutWeights});
    const std::string csv = layout('Y', true);
    shapes.push_back({"CSV without its entity line", csv.substr(csv.find('\n') + 1), kLayoutMeasures, kLayoutWeights});
    return shapes;
}

using FileShapes = ValueFileReaders;

void expect_values(const Values& got, const Values& want, const std::string& what) {
    EXPECT_EQ(got.size(), want.size()) << what;
    for (const auto& [e, v] : want) {
        const auto it = got.find(e);
        ASSERT_NE(it, got.end()) << what << ": entry " << e;
        EXPECT_NEAR(it->second, v, 1e-5) << what << ": entry " << e;
    }
}

std::string with_file(std::string text, const std::string& file) {
    const std::size_t at = text.find("{file}");
    return at == std::string::npos ? text : text.replace(at, 6, file);
}

}  // namespace

TEST_F(FileShapes, EveryShapeSetsItsEntriesAsAnchorsAndAsWeightsOrIsNamed) {
    std::vector<Shape> shapes = hand_written_shapes();
    for (Shape& s : program_layouts()) shapes.push_back(std::move(s));
    std::vector<std::string> named;
    int k = 0;
    for (const Shape& s : shapes) {
        const std::string file = edit_file("shape" + std::to_string(++k) + ".txt", s.text);
        expect_values(anchored(file), s.anchors, s.name + " as anchors");
        // The tally ends the reading of the file.
        const std::size_t n = s.anchors.size();
        const std::string tally = n == 0   ? " NO ITEM ANCHORED FROM: " + file
                                  : n == 1 ? " 1 ITEM ANCHORED FROM: " + file
                                           : " " + std::to_string(n) + " ITEMS ANCHORED FROM: " + file;
        EXPECT_EQ(host.lines.back().substr(0, tally.size()), tally) << s.name;
        expect_values(weighted(file), s.weights, s.name + " as weights");
        EXPECT_NE(host.lines.back().find(" WEIGHTED FROM: " + file), std::string::npos) << s.name;
        if (!s.named.empty()) {
            named.push_back(with_file(s.named, file));
            EXPECT_TRUE(host.shows(named.back())) << s.name;
        }
    }
    const std::vector<std::string> report = report_lines();
    for (const std::string& line : named)
        EXPECT_TRUE(std::any_of(report.begin(), report.end(),
                                [&](const std::string& r) { return r.ends_with(line); }))
            << line;
}

// A decimal comma is read where the line is an entry and one value, and said once for the file;
// a value with a point of its own, or a comma between the entry and the value, separates fields.
TEST_F(FileShapes, ADecimalCommaIsReadWhereTheLineShowsItAndSaidOnce) {
    const std::string file = edit_file("comma.txt", "3 1,5\n4-6 2,25 ; three\n7 1.5,2\n8,1.5\n");
    expect_values(anchored(file), {{3, 1.5f}, {4, 2.25f}, {5, 2.25f}, {6, 2.25f}, {7, 1.5f}, {8, 1.5f}}, "commas");
    EXPECT_EQ(count_lines_with("DECIMAL COMMA"), 1);
    EXPECT_TRUE(host.shows(" 6 ITEMS ANCHORED FROM: " + file));
}

// Pivots tell what they set too; a file of the run's own (an in-line list) is named by its
// keyword, never by its scratch name.
TEST_F(FileShapes, PivotsAndInLineListsSayWhatTheySet) {
    const std::vector<std::int32_t> group{0, 1, 1, 2};
    std::vector<float> pivot;
    std::vector<std::uint8_t> flag;
    std::string file = edit_file("pivot.txt", "1 0.5\n2 1\n");
    read_pivot_file(run, group, 3, 2, pivot, flag, file);
    EXPECT_TRUE(host.shows(" 1 PIVOT SET FROM: " + file));
    file = edit_file("semi.txt", "item;pivot\n");
    read_pivot_file(run, group, 3, 2, pivot, flag, file);
    EXPECT_TRUE(host.shows(" NO PIVOT SET FROM: " + file + ": no line of entry and value (a ';' starts a comment)"));

    file = edit_file("ZIW077kv.txt", "1 2\n2 3\n");
    std::vector<float> w;
    read_weight_file(run, w, 3, file, EntitySide::Items, "ITEM", "ITEMS");
    EXPECT_TRUE(host.shows(" 2 ITEMS WEIGHTED FROM: IWEIGHT="));
}

// Files that R, pandas and numpy wrote, and the program's own measure and step files saved again
// by a spreadsheet (tests/fixtures/value_files, made by make_fixtures.sh there): each sets exactly
// what it says, as the program's own file does.
namespace {
std::string fixture(const std::string& name) {
    return std::string(KORVELAN_SOURCE_DIR) + "/tests/fixtures/value_files/" + name;
}
}  // namespace

TEST_F(FileShapes, FilesWrittenByToolsSetWhatTheySay) {
    const Values measures{{1, 1.5f}, {2, -.25f}, {3, .0005f}, {4, 100000.0f}, {5, -2.0f}};
    const Values weights{{1, 2.0f}, {2, .5f}, {4, 3.0f}, {5, .25f}};
    for (const char* name : {"r_csv.csv", "r_csv_rownames.csv", "r_csv2.csv", "r_csv2_rownames.csv", "r_table.txt",
                             "r_table_rownames.txt", "r_table_tab.txt", "pandas.csv", "pandas_index.csv"}) {
        expect_values(anchored(fixture(name)), measures, name);
        expect_values(weighted(fixture(name)), weights, name);
    }
    // Without a row of names the value is the number after the entry.
    for (const char* name : {"numpy_default.txt", "numpy_g.txt"}) expect_values(anchored(fixture(name)), measures, name);
    EXPECT_EQ(count_lines_with("IS NO NUMBER"), 0);

    const std::pair<const char*, std::vector<const char*>> saved[] = {
        {"prog_if.csv", {"ss_if_csv.csv", "ss_if_tab.txt", "ss_if_de.csv", "ss_if_utf8.csv", "if_no_entity_line.csv"}},
        {"prog_pf.csv", {"ss_pf_csv.csv", "ss_pf_tab.txt", "ss_pf_de.csv", "ss_pf_date.csv"}}};
    for (const auto& [program, copies] : saved) {
        const Values want = anchored(fixture(program)), want_weights = weighted(fixture(program));
        ASSERT_FALSE(want.empty()) << program;
        for (const char* name : copies) {
            expect_values(anchored(fixture(name)), want, name);
            expect_values(weighted(fixture(name)), want_weights, name);
        }
    }
}

// Entries in R's row names or a pandas index, after a row number, or in a column of their own
// placed after the value (tests/fixtures/value_files, made by make_entry_fixtures.sh there): each
// file anchors and weighs items 4, 7, 11 and 13 as it says.
TEST_F(FileShapes, EntriesInRowNamesAnIndexOrAnyColumnAreTheEntries) {
    const Values measures{{4, -.75f}, {7, 1.25f}, {11, .5f}, {13, -1.5f}};
    const Values weights{{4, 2.0f}, {7, .5f}, {11, 1.5f}, {13, 3.0f}};
    for (const char* name : {"r_rownames.csv", "pandas_series_index.csv", "r_value_first.csv"})
        expect_values(anchored(fixture(name)), measures, name);
    for (const char* name : {"r_rownames_weight.csv", "r_table_rownames_entries.txt", "r_value_first_weight.csv",
                             "r_table_filtered.txt", "pandas_frame_index.csv", "pandas_semicolon_index.csv",
                             "pandas_semicolon_decimal_index.csv", "pandas_to_string.txt", "pandas_float_entries.csv",
                             "stats_export.csv"}) {
        expect_values(anchored(fixture(name)), measures, name);
        expect_values(weighted(fixture(name)), weights, name);
    }
    EXPECT_EQ(count_lines_with(" LINE "), 0);
}

TEST_F(FileShapes, StepFilesSavedAgainAnchorTheSameSteps) {
    const std::vector<std::int32_t> group{0, 1, 1, 1, 1, 1}, top{0, 4}, first{0, 1};
    auto steps = [&](const std::string& file) {
        std::vector<float> value(7, 0.0f);
        std::vector<std::int32_t> status(7, 1);
        StepFileSettings settings;
        settings.safile = file;
        read_step_files(run, value, status, GroupLayout{group, 5, top, first, 1}, settings);
        Values got;
        for (int k = 1; k <= 6; ++k)
            if (status[static_cast<std::size_t>(k)] == status::kAnchored) got[k] = value[static_cast<std::size_t>(k)];
        return got;
    };
    const Values want = steps(fixture("prog_sf.csv"));
    EXPECT_EQ(want.size(), 4u);
    EXPECT_TRUE(host.shows(" 4 STEPS ANCHORED FROM: " + fixture("prog_sf.csv")));
    for (const char* name : {"ss_sf_csv.csv", "ss_sf_tab.txt", "ss_sf_de.csv"}) expect_values(steps(fixture(name)), want, name);
    // Decimal commas, semicolons, row numbers and exponents in a file written by hand.
    const std::string file = edit_file("sa.txt", "\"\";\"category\";\"value\"\n\"1\";1;-1,2\n\"2\";2;1e-1\n");
    expect_values(steps(file), {{2, -1.2f}, {3, .1f}}, "by hand");
    // R's row names first, "cat" the category and "step" the value.
    expect_values(steps(edit_file("cat.txt", "\"\",\"cat\",\"step\"\n\"1\",1,-1.2\n\"2\",2,0.1\n")), {{2, -1.2f}, {3, .1f}},
                  "cat and step");
    EXPECT_TRUE(host.shows(" 2 STEPS ANCHORED FROM: " + file));
    EXPECT_TRUE(host.shows(" DECIMAL COMMAS READ AS DECIMAL POINTS IN: " + file));
}

// Step anchors of several groups: a spreadsheet's save of the program's GROUPS=0 SFILE= (quotes
// dropped, .00 saved as 0, -.14 as -0.14) anchors every step it gives, none named and the bottom
// categories not counted as steps; a title above the lines, or a row of names that does not name
// the category, is read as nothing; an in-line list is named by its keyword.
TEST_F(FileShapes, StepAnchorsOfSeveralGroupsUnderTitlesAndWithWholeValues) {
    // Items 1-5, each its own group scoring categories 1 to 4.
    const std::vector<std::int32_t> group{0, 1, 2, 3, 4, 5}, top{0, 4, 4, 4, 4, 4}, first{0, 1, 6, 11, 16, 21};
    const std::vector<std::vector<bool>> scored(6, {false, true, true, true, true});
    auto steps = [&](const std::string& file) {
        std::vector<float> value(26, 0.0f);
        std::vector<std::int32_t> status(26, 1);
        StepFileSettings settings;
        settings.safile = file;
        read_step_files(run, value, status, GroupLayout{group, 5, top, first, 5, &scored}, settings);
        Values got;
        for (std::size_t s = 1; s < status.size(); ++s)
            if (status[s] == status::kAnchored) got[static_cast<int>(s)] = value[s];
        return got;
    };
    std::string saved = ";STEP DIFFICULTY anchor FILE FOR Small rating scale Dec 13 10:35 2026\r\n"
                        ";QUESTION    ,CATEGORY,STEP anchor DIFFICULTY\r\n";
    Values want;
    for (int item = 1; item <= 5; ++item)
        for (int k = 1; k <= 4; ++k) {
            const float v = k == 1 ? 0.0f : static_cast<float>(k - 3) * (1.0f + static_cast<float>(item) / 4.0f);
            char text[32];
            std::snprintf(text, sizeof text, "%d,%d,%g\r\n", item, k, static_cast<double>(v));
            saved += text;
            want[first[static_cast<std::size_t>(item)] + k] = v;
        }
    const std::string file = edit_file("sf.csv", saved);
    expect_values(steps(file), want, "saved again");
    EXPECT_TRUE(host.shows(" 15 STEPS ANCHORED FROM: " + file));
    for (const char* title : {"Step anchors\n", "item measure\n", ""})
        expect_values(steps(edit_file("titled.txt", std::string(title) + "1 2 -1.2\n1 3 0.3\n2 2 1,5\n")),
                      {{3, -1.2f}, {4, .3f}, {8, 1.5f}}, title);
    EXPECT_EQ(count_lines_with(" LINE "), 0);

    const std::string list = edit_file("ZSA077kv.txt", "1 1 0\n1 2 -1\n1 3 1\n");
    expect_values(steps(list), {{2, 0.0f}, {3, -1.0f}, {4, 1.0f}}, "in-line list");
    EXPECT_TRUE(host.shows(" 2 STEPS ANCHORED FROM: SAFILE="));
}
