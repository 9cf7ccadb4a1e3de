// Which unit a column of a UTF-8 file is, told by evidence alone: a column holding a character
// that is no code, a piece of a character the reading splits, or where the line ends. Blanks,
// missing answers and label digits that happen to be codes tell nothing. Each file below measures
// as its ASCII twin (the same responses under ASCII names of the same length) and says only what
// is so.
#include <gtest/gtest.h>

#include <ctime>
#include <string>
#include <vector>

#include "engine/driver/run_analysis.h"
#include "engine/run/messages.h"
#include "tests/support/analysis_run.h"
#include "tests/support/test_files.h"
#include "tests/support/test_host.h"

using namespace korvelan;
using namespace korvelan::testing;

namespace {

std::size_t characters(const std::string& s) {
    std::size_t n = 0;
    for (char c : s) n += (static_cast<unsigned char>(c) & 0xC0) != 0x80;
    return n;
}

// The name padded to `width` columns by characters (as editors write) or by bytes (as printf).
std::string padded(const std::string& name, std::size_t width, bool by_bytes = false) {
    const std::size_t used = by_bytes ? name.size() : characters(name);
    return name + std::string(width > used ? width - used : 0, ' ');
}

struct Outcome {
    int status = 0;
    std::string screen;
    std::vector<std::string> persons, items;  // the numbers of each record, before the label
};

std::vector<std::string> numbers_of(const std::string& file, std::size_t label_column) {
    std::vector<std::string> rows;
    for (const std::string& line : crlf_lines(file))
        if (!line.empty() && line[0] != ';') rows.push_back(line.substr(0, label_column));
    return rows;
}

// A run of the data with NI items from ITEM1=, the name in columns 1 to NAMLEN=.
Outcome run_data(const std::string& data, int ni, int item1, const std::string& scoring,
                 const std::string& layout = "") {
    AnalysisRun a;
    const ScratchDir& dir = a.dir;
    std::string control = "TITLE=Evidence\nNI=" + std::to_string(ni) + "\nNAME1=1\nNAMLEN=" +
                          std::to_string(item1 - 1) + "\nITEM1=" + std::to_string(item1) +
                          "\nPFILE=p.txt\nIFILE=i.txt\n" + scoring + layout + "&END\n";
    // MFORMS= takes the names and the responses to the same columns.
    if (layout.rfind("MFORMS=", 0) == 0)
        write_file(dir.file("mf.txt"), "D=d.txt\nL=1\nP1-" + std::to_string(item1 - 1) + "=1\nI1-" +
                                           std::to_string(ni) + "=" + std::to_string(item1) + "\n");
    else
        control.insert(control.find("&END"), "DATA=d.txt\n");
    for (int i = 1; i <= ni; ++i) control += "I" + std::to_string(i) + "\n";
    write_file(dir.file("d.txt"), data);
    Outcome out;
    out.status = a.run_whole(control + "END LABELS\n");
    out.screen = a.host.screen();
    if (file_exists(dir.file("p.txt"))) {
        out.persons = numbers_of(read_file(dir.file("p.txt")), 91);
        out.items = numbers_of(read_file(dir.file("i.txt")), 95);
    }
    return out;
}

// 0/1 answers of person p to item i, varied enough to measure everyone.
char answer(int p, int i) {
    return (p * 7 + i * 5) % 13 > i % 10 + 1 ? '1' : '0';
}

std::size_t count_of(const std::string& text, const std::string& what) {
    std::size_t n = 0;
    for (std::size_t at = text.find(what); at != std::string::npos; at = text.find(what, at + 1)) ++n;
    return n;
}

void expect_twin(const Outcome& o, const Outcome& twin, const std::string& what) {
    ASSERT_EQ(twin.status, 0) << twin.screen;
    EXPECT_EQ(o.status, 0) << what << "\n" << o.screen;
    EXPECT_EQ(o.persons, twin.persons) << what;
    EXPECT_EQ(o.items, twin.items) << what;
}

void expect_silent(const Outcome& o, const std::string& what) {
    EXPECT_EQ(o.screen.find("RECORDS ALIGNED IN"), std::string::npos) << what << "\n" << o.screen;
    EXPECT_EQ(o.screen.find("NOT UTF-8"), std::string::npos) << what << "\n" << o.screen;
}

// 8 persons, 10 items, names padded by characters to 15 columns and a group digit (a code) in
// column 16; person 5 answered only item 1, the rest of the line blank or cut by an editor.
// `cyrillic` says which persons have Cyrillic names; the others have ASCII names as long. The
// first `persons` records, the names padded by bytes (as printf) where `by_bytes`.
std::string grouped_file(const std::vector<bool>& cyrillic, bool cut, int persons = 8,
                         bool by_bytes = false) {
    const std::vector<std::string> latin = {"Ivan Orel", "Olha Bilyk", "Petro Sas", "Nina Lys",
                                            "Fedir K", "Anna Mak", "Oleh Tur", "Ira Shum"};
    const std::vector<std::string> cyr = {"Іван Орел", "Ольга Білик", "Петро Сас", "Ніна Лис",
                                          "Федір К", "Анна Мак", "Олег Тур", "Іра Шум"};
    std::string text;
    for (int p = 0; p < persons; ++p) {
        const std::string& name = cyrillic[static_cast<std::size_t>(p)] ? cyr[p] : latin[p];
        text += padded(name, 15, by_bytes) + std::to_string(p % 2);
        std::string answers;
        for (int i = 0; i < 10; ++i) answers += p == 4 && i > 0 ? ' ' : answer(p, i);
        text += cut && p == 4 ? answers.substr(0, 1) : answers;
        text += "\n";
    }
    return text;
}

}  // namespace

TEST(ColumnEvidence, LabelDigitsAndMissingAnswersNeverTurnAFileToBytes) {
    const std::string kCannotTell =
        " WARNING: RECORD 5 (line 5) OF d.txt CANNOT TELL ITS COLUMN UNIT: READ BY CHARACTERS; BY "
        "BYTES ITS RESPONSES DIFFER";
    const std::vector<bool> none(8, false), all(8, true);
    std::vector<bool> one(8, false);
    one[4] = true;  // only the person who answered item 1 alone
    for (bool cut : {false, true}) {
        const Outcome twin = run_data(grouped_file(none, cut), 10, 17, "CODES=01\n");
        for (const auto& names : {all, one}) {
            const std::string what = std::string(names == all ? "all" : "one") + " Cyrillic, cut " +
                                     std::to_string(cut);
            const Outcome o = run_data(grouped_file(names, cut), 10, 17, "CODES=01\n");
            expect_twin(o, twin, what);
            expect_silent(o, what);
            // Cut after its one answer, person 5's record alone cannot tell (by bytes the group
            // digit is an answer too): read by characters, named.
            EXPECT_EQ(count_of(o.screen, kCannotTell), names == one && cut ? 1u : 0u)
                << what << o.screen;
        }
    }
    // The same six records padded by bytes, the blanks after person 5's answer cut by an editor:
    // they cannot tell either, and are read by characters as the common reading, named.
    const Outcome o = run_data(grouped_file(one, true, 6, true), 10, 17, "CODES=01\n");
    EXPECT_EQ(o.status, 0) << o.screen;
    EXPECT_EQ(count_of(o.screen, kCannotTell), 1u) << o.screen;
    expect_silent(o, "six padded by bytes");
}

TEST(ColumnEvidence, WideCodesReadOneCharacterAColumnScoreAsTheirTwin) {
    // 16 items keyed in katakana, names in katakana, one character a column; one answer omitted
    // in the second half of one record. The screen reading's filler is never a code.
    const std::vector<std::string> kana = {"ア", "イ", "ウ", "エ"}, latin = {"A", "B", "C", "D"};
    const std::vector<std::string> kana_names = {"タナカ", "スズキ", "サトウ", "ヤマダ", "イトウ"};
    const std::vector<std::string> latin_names = {"Tan", "Suz", "Sat", "Yam", "Ito"};
    auto test = [](const std::vector<std::string>& o, const std::vector<std::string>& names) {
        std::string data, key;
        for (int i = 0; i < 16; ++i) key += o[static_cast<std::size_t>(i % 4)];
        for (int p = 0; p < 30; ++p) {
            data += padded(names[static_cast<std::size_t>(p % 5)] + std::to_string(p), 8);
            for (int i = 0; i < 16; ++i) {
                const bool right = answer(p, i) == '1';
                data += p == 11 && i == 12 ? " "
                                           : o[static_cast<std::size_t>((i + (right ? 0 : 1 + (p + i) % 3)) % 4)];
            }
            data += "\n";
        }
        return run_data(data, 16, 9, "CODES=" + o[0] + o[1] + o[2] + o[3] + "\nKEY1=" + key + "\n");
    };
    const Outcome twin = test(latin, latin_names);
    for (const auto& names : {kana_names, latin_names}) {
        const Outcome o = test(kana, names);
        expect_twin(o, twin, "katakana, names " + names[0]);
        expect_silent(o, "katakana, names " + names[0]);
    }
}

TEST(ColumnEvidence, ARecordNotInUtf8IsReadByBytesOnItsOwnAndSaidOnce) {
    // 90 Cyrillic records padded by characters; records 41 and 70 typed in Windows-1252.
    auto file = [](bool cyrillic) {
        std::string data;
        for (int p = 0; p < 90; ++p) {
            std::string name = (cyrillic ? std::string("Віктор") : std::string("Viktor")) + std::to_string(p);
            if (p == 40 || p == 69) name = cyrillic ? "Jos\xe9" + std::to_string(p) : "Jose" + std::to_string(p);
            data += padded(name, 12);
            for (int i = 0; i < 10; ++i) data += answer(p, i);
            data += "\n";
        }
        return data;
    };
    const Outcome twin = run_data(file(false), 10, 13, "CODES=01\n");
    const Outcome o = run_data(file(true), 10, 13, "CODES=01\n");
    expect_twin(o, twin, "Windows-1252 record");
    EXPECT_EQ(count_of(o.screen, " RECORD 41 (line 41) OF d.txt IS NOT UTF-8: READ A BYTE A COLUMN"), 1u)
        << o.screen;
    // The record's Windows-1252 letter is said once more, with the code page it is read in.
    EXPECT_EQ(count_of(o.screen, " TEXT THAT IS NOT UTF-8 READ AS WINDOWS-1252: d.txt"), 1u) << o.screen;
    EXPECT_EQ(count_of(o.screen, "NOT UTF-8"), 2u) << o.screen;
    EXPECT_EQ(o.screen.find("RECORDS ALIGNED IN"), std::string::npos) << o.screen;
}

TEST(ColumnEvidence, ALineCutAtTheLimitInsideACharacterKeepsTheFileUtf8) {
    auto file = [](bool cyrillic) {
        std::string data;
        for (int p = 0; p < 30; ++p) {
            const std::size_t start = data.size();
            data += padded((cyrillic ? "Ніна" : "Nina") + std::to_string(p), 12);
            for (int i = 0; i < 10; ++i) data += answer(p, i);
            // A comment after the responses of person 3 runs past the longest record; the limit
            // falls on the second byte of a character of three.
            if (p == 3) data += std::string(32000 - 2 - (data.size() - start), ' ') + "中中中";
            data += "\n";
        }
        return data;
    };
    const Outcome twin = run_data(file(false), 10, 13, "CODES=01\n");
    const Outcome o = run_data(file(true), 10, 13, "CODES=01\n");
    expect_twin(o, twin, "line over the limit");
    expect_silent(o, "line over the limit");
}

TEST(ColumnEvidence, FilesPaddedByBytesWhereOnlyTheLineEndTells) {
    // Names padded by bytes, answers that are all codes: NI=12 of 16 answer columns under names
    // all Cyrillic (read by characters the analysed items are still codes), and CODES= holding
    // a blank under names half Cyrillic (the blanks past the line end are codes).
    static const std::vector<std::string> cyr4 = {"Ніна", "Іра", "Олег", "Лев"};
    static const std::vector<std::string> latin4 = {"Nina", "Ira", "Oleh", "Lev"};
    auto file = [](bool cyrillic, int columns) {
        std::string data;
        for (int p = 0; p < 40; ++p) {
            const bool changed = cyrillic && (columns == 16 || p % 2 == 0);
            const std::size_t n = static_cast<std::size_t>(p % 4);
            const std::string name = columns == 16 ? (changed ? cyr4[n] : latin4[n]) : (changed ? "Лідія" : "Lidia");
            data += padded(name + std::to_string(p), 14, true);
            for (int i = 0; i < columns; ++i) data += answer(p, i);
            data += "\n";
        }
        return data;
    };
    for (const std::string& scoring : {std::string("CODES=01\n"), std::string("CODES=\" 01\"\n")}) {
        const int columns = scoring.size() > 10 ? 12 : 16;
        const Outcome twin = run_data(file(false, columns), 12, 15, scoring);
        const Outcome o = run_data(file(true, columns), 12, 15, scoring);
        expect_twin(o, twin, scoring);
        EXPECT_EQ(count_of(o.screen, " RECORDS ALIGNED IN BYTES: d.txt"), 1u) << scoring << o.screen;
    }
}

TEST(ColumnEvidence, OneWideCharacterANameWithLastAnswersBlankIsReadByCharacters) {
    // Every name holds one emoji (so every record is as long in each unit), the group digit ends
    // the label, and some records end in blank answers: read by screen columns the blanks fall
    // out and the digit falls in, yet the records end past where the responses end.
    auto file = [](const std::string& mark) {
        std::string data;
        for (int p = 0; p < 40; ++p) {
            data += padded("Ana" + mark + std::to_string(p), 15) + std::to_string(p % 2);
            for (int i = 0; i < 10; ++i) data += p % 4 == 2 && i >= 9 - p % 7 ? ' ' : answer(p, i);
            data += "\n";
        }
        return data;
    };
    for (const std::string layout : {"", "FORMAT=(16A1,T17,10A1)\n"}) {
        const Outcome twin = run_data(file("x"), 10, 17, "CODES=01\n", layout);
        const Outcome o = run_data(file("😀"), 10, 17, "CODES=01\n", layout);
        expect_twin(o, twin, "emoji " + layout);
        expect_silent(o, "emoji " + layout);
    }
}

TEST(ColumnEvidence, RecordsPaddedTwoWaysStopInEveryLayoutNamingBoth) {
    // Names of two CJK characters each: read by any unit, all records padded one way end alike,
    // so only where the layout ends the responses tells which way is right.
    std::string data;
    for (int p = 0; p < 30; ++p) {
        const std::string name = "王伟" + std::to_string(p);
        data += padded(name, 16, p >= 12);
        for (int i = 0; i < 10; ++i) data += answer(p, i);
        data += "\n";
    }
    for (const std::string layout : {"", "FORMAT=(16A1,T17,10A1)\n", "MFORMS=mf.txt\n"}) {
        const Outcome o = run_data(data, 10, 17, "CODES=01\n", layout);
        EXPECT_NE(o.status, 0) << layout;
        EXPECT_NE(o.screen.find(" RECORDS NOT ALIGNED ALIKE: record 13 (line 13) of d.txt lines up its "
                                "responses in bytes, record 1 (line 1) in characters."),
                  std::string::npos)
            << layout << o.screen;
        EXPECT_TRUE(o.persons.empty()) << layout;
    }
}

TEST(ColumnEvidence, AFileHalfUtf8HalfACodePageStopsNamingARecordOfEach) {
    // Ольга in UTF-8 and in Windows-1251, every other record, then one more of the code page.
    const std::string page = "\xce\xeb\xfc\xe3\xe0";
    std::string data;
    for (int p = 0; p < 31; ++p) {
        data += padded((p % 2 == 1 && p < 30 ? std::string("Ольга") : page) + std::to_string(p), 12, true);
        for (int i = 0; i < 10; ++i) data += answer(p, i);
        data += "\n";
    }
    const Outcome o = run_data(data, 10, 13, "CODES=01\n");
    EXPECT_NE(o.status, 0);
    EXPECT_NE(o.screen.find(" RECORDS IN TWO CODINGS: d.txt holds 15 records in UTF-8 and 16 that are not "
                            "(record 2 (line 2) in UTF-8, record 1 (line 1) not). Save every record in one coding."),
              std::string::npos)
        << o.screen;
    EXPECT_TRUE(o.persons.empty());
}
