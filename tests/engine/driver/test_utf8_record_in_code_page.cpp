// Records of one coding among records of another. A UTF-8 record in a file typed in a one-byte
// code page (Windows-1251 or -1252) is read a character a column on its own and named once; a
// UTF-8 record holding a stray byte of another coding keeps its character columns, the byte one
// column. Each file measures as its ASCII twin (the same persons and answers, ASCII names), plain,
// with PSELECT= and with DIF= on the sex letter; files wholly in one coding are the complement.
#include <gtest/gtest.h>

#include <cstdio>
#include <string>
#include <vector>

#include "tests/engine/driver/twin_outputs.h"
#include "tests/support/analysis_run.h"
#include "tests/support/test_files.h"

using namespace korvelan::testing;

namespace {

constexpr int kItems = 10;
enum class Kind { Plain, Pselect, Dif };
enum class Page { Cp1251, Cp1252, Utf8 };

const std::vector<std::string> kCyrillic = {"Ольга", "Пётр", "Сергей", "Лев Ли"};
const std::vector<std::string> kLatin = {"Tomás", "Réka", "José", "Zoë"};
const std::vector<std::string> kAscii = {"Olga", "Petr", "Sergei", "Lev Li"};

// The UTF-8 text in the code page: Cyrillic letters (U+0410-U+044F, Ё, ё) in Windows-1251,
// Latin-1 letters (U+00A0-U+00FF) in Windows-1252; ASCII as it is.
std::string in_code_page(const std::string& text, Page page) {
    std::string out;
    for (std::size_t at = 0; at < text.size();) {
        const auto b = static_cast<unsigned char>(text[at]);
        if (b < 0x80) {
            out += text[at++];
            continue;
        }
        const unsigned c = (b & 0x1Fu) << 6 | (static_cast<unsigned char>(text[at + 1]) & 0x3Fu);
        at += 2;
        if (page == Page::Cp1252)
            out += static_cast<char>(c);
        else if (c == 0x401 || c == 0x451)
            out += static_cast<char>(c == 0x401 ? 0xA8 : 0xB8);
        else
            out += static_cast<char>(c - 0x410 + 0xC0);
    }
    return out;
}

struct Case {
    Page page = Page::Cp1251;
    Page names = Page::Cp1251;  // the script of the names
    int persons = 60;
    std::vector<int> utf8;  // the persons (from 0) whose records are in UTF-8
    int stray_person = -1;  // a UTF-8 record that holds a stray byte
    int stray_at = 0;       // the letter of its name the byte stands for
    bool mforms = false;    // MFORMS= L=2: the name on the first line, the answers on the second
    // A name of every fifth record whose Windows-1252 bytes are valid UTF-8 by chance: É and a
    // no-break space.
    bool by_chance = false;
};

std::string answers(int p) {
    static const char* const key = "ABCDDCBAAB";
    std::string text;
    for (int i = 0; i < kItems; ++i) {
        const bool right = (p * 7 + i * 5) % 13 > i % 10 + 1 - p % 5;
        text += right ? key[i] : static_cast<char>('A' + (key[i] - 'A' + 1 + (p + i) % 3) % 4);
    }
    return text;
}

// The name padded to 16 characters (a code page's byte is a character).
std::string padded(const std::string& name) {
    std::size_t n = 0;
    for (char c : name) n += (static_cast<unsigned char>(c) & 0xC0) != 0x80;
    return name + std::string(16 - n, ' ');
}

// The letter at character k of a UTF-8 name replaced by one byte of Windows-1252 ("é").
std::string with_stray_byte(const std::string& name, int k) {
    std::size_t at = 0;
    for (int n = 0; n < k; ++n) do
            ++at;
        while ((static_cast<unsigned char>(name[at]) & 0xC0) == 0x80);
    std::size_t end = at + 1;
    while (end < name.size() && (static_cast<unsigned char>(name[end]) & 0xC0) == 0x80) ++end;
    return name.substr(0, at) + "\xE9" + name.substr(end);
}

std::string data_file(const Case& c, bool twin) {
    const std::vector<std::string>& names = twin                      ? kAscii
                                            : c.names == Page::Cp1252 ? kLatin
                                                                      : kCyrillic;
    std::string text;
    for (int p = 0; p < c.persons; ++p) {
        char id[8];
        std::snprintf(id, sizeof id, "%03d", p % 1000);
        std::string name = padded(c.by_chance && p % 5 == 2 && !twin
                                      ? std::string("REN\u00c9\u00a0Lod")
                                      : names[static_cast<std::size_t>(p) % names.size()]);
        if (!twin && p == c.stray_person) name = with_stray_byte(name, c.stray_at);
        bool utf8 = c.page == Page::Utf8 || p == c.stray_person;
        for (int u : c.utf8) utf8 = utf8 || u == p;
        if (!twin && !utf8) name = in_code_page(name, c.page);
        const std::string head = std::string(id) + " " + name + " " + ((p * 7) % 5 < 2 ? "F" : "M");
        text += c.mforms ? head + "\n" + answers(p) + "\n" : head + " " + answers(p) + "\n";
    }
    return text;
}

std::string control_file(const Case& c, Kind kind) {
    std::string t =
        "TITLE=Two codings\nNI=10\nCODES=ABCD\nKEY1=ABCDDCBAAB\nITEM1=24\nNAME1=1\n"
        "NAMLEN=22\nPFILE=p.txt\nIFILE=i.txt\n";
    t += c.mforms ? "MFORMS=mf.txt\n" : "DATA=d.txt\n";
    // The sex letter is label column 22.
    if (kind == Kind::Pselect) t += "PSELECT=" + std::string(21, '?') + "M*\n";
    if (kind == Kind::Dif) t += "DIF=$S22W1\nTABLES=" + std::string(29, '0') + "1\n";
    t += "&END\n";
    for (int i = 1; i <= kItems; ++i) t += "Q" + std::to_string(i) + "\n";
    return t + "END LABELS\n";
}

TwinOutputs run_case(const Case& c, Kind kind, bool twin) {
    AnalysisRun a;
    write_file(a.dir.file("d.txt"), data_file(c, twin));
    if (c.mforms) write_file(a.dir.file("mf.txt"), "D=d.txt\nL=2\nP1-23=1:1\nI1-10=2:1\n");
    return run_for_twin(a, control_file(c, kind), kind == Kind::Dif);
}

// Every kind of run of the case measures as its twin; `said`, when not empty, stands once on the
// screen and once in the report, and no other record is named.
void expect_as_twin(const Case& c, const std::string& said, const std::string& what) {
    for (Kind kind : {Kind::Plain, Kind::Pselect, Kind::Dif}) {
        const std::string run = what + " run " + std::to_string(static_cast<int>(kind));
        const TwinOutputs twin = run_case(c, kind, true);
        ASSERT_EQ(twin.status, 0) << run << twin.screen;
        const TwinOutputs o = run_case(c, kind, false);
        ASSERT_EQ(o.status, 0) << run << o.screen;
        EXPECT_EQ(o.persons, twin.persons) << run;
        EXPECT_EQ(o.items, twin.items) << run;
        EXPECT_EQ(o.dif, twin.dif) << run;
        EXPECT_FALSE(o.persons.empty()) << run;
        // The report starts the line at the message's first letter.
        const std::size_t once = said.empty() ? 0 : 1;
        EXPECT_EQ(count_of(o.screen, ") OF d.txt "), once) << run << o.screen;
        EXPECT_EQ(count_of(o.report, ") OF d.txt "), once) << run;
        if (!said.empty()) {
            EXPECT_EQ(count_of(o.screen, said), 1u) << run << "\n" << said << "\n" << o.screen;
            EXPECT_EQ(count_of(o.report, "\n" + said.substr(1)), 1u) << run;
        }
    }
}

std::string named(int record, int line, const char* tail) {
    return " RECORD " + std::to_string(record) + " (line " + std::to_string(line) + ") OF d.txt" +
           tail;
}

constexpr const char* kUtf8Tail = " IS UTF-8: READ A CHARACTER A COLUMN";
constexpr const char* kStrayTail =
    " IS UTF-8 BUT FOR STRAY BYTES: READ AS UTF-8, A STRAY BYTE ONE COLUMN";

}  // namespace

TEST(RecordsOfTwoCodings, AUtf8RecordInACodePageFileIsReadByCharactersAndNamed) {
    for (Page page : {Page::Cp1251, Page::Cp1252})
        for (int persons : {5, 300})
            for (int place : {0, 1, 2}) {
                Case c;
                c.page = c.names = page;
                c.persons = persons;
                const int p = place == 0 ? 0 : place == 1 ? persons / 2 : persons - 1;
                c.utf8 = {p};
                // Two UTF-8 records in the larger files: the first is named.
                if (persons == 300) c.utf8.push_back(p == 0 ? 7 : 3);
                const int first = std::min(c.utf8.front(), c.utf8.back());
                expect_as_twin(c, named(first + 1, first + 1, kUtf8Tail),
                               std::string(page == Page::Cp1251 ? "cp1251 " : "cp1252 ") +
                                   std::to_string(persons) + " records, UTF-8 at " +
                                   std::to_string(p));
            }
}

TEST(RecordsOfTwoCodings, MformsNamesTheUtf8RecordByItsFirstLine) {
    Case c;
    c.mforms = true;
    c.utf8 = {4};
    expect_as_twin(c, named(5, 9, kUtf8Tail), "MFORMS=");
}

TEST(RecordsOfTwoCodings, AUtf8RecordWithAStrayByteKeepsItsCharacterColumns) {
    // The byte in place of the first, a middle and the last letter of a name, in a UTF-8 file
    // and in a Windows-1251 one.
    for (Page page : {Page::Utf8, Page::Cp1251})
        for (int at : {0, 2, 3}) {
            Case c;
            c.page = page;
            c.persons = 40;
            c.stray_person = 13;  // "Пётр"
            c.stray_at = at;
            expect_as_twin(c, named(14, 14, kStrayTail),
                           std::string(page == Page::Utf8 ? "UTF-8" : "cp1251") +
                               " stray byte at " + std::to_string(c.stray_at));
        }
}

TEST(RecordsOfTwoCodings, AFileWhollyInOneCodingIsReadAsBeforeWithoutAWord) {
    for (Page page : {Page::Cp1251, Page::Cp1252, Page::Utf8})
        for (int persons : {5, 300}) {
            Case c;
            c.page = page;
            c.names = page == Page::Cp1252 ? Page::Cp1252 : Page::Cp1251;
            c.persons = persons;
            expect_as_twin(c, "", "whole file " + std::to_string(static_cast<int>(page)));
            // Lines of the code page that are UTF-8 by chance tell so: read a byte a column.
            c.by_chance = page == Page::Cp1252;
            if (c.by_chance) expect_as_twin(c, "", "UTF-8 by chance");
        }
}

TEST(RecordsOfTwoCodings, AFileNoUnitReadsStopsNamingItsCodings) {
    // Near half and half, no count tells the file's coding.
    Case half;
    half.persons = 10;
    half.utf8 = {1, 3, 5, 7};  // four UTF-8 records, six in Windows-1251
    // A UTF-8 record that reads right only by characters among code-page lines valid UTF-8 by
    // chance that read right only by bytes.
    Case chance;
    chance.page = chance.names = Page::Cp1252;
    chance.by_chance = true;
    chance.persons = 20;
    chance.utf8 = {10};
    for (const auto& [c, said] :
         {std::pair{half,
                    " RECORDS IN TWO CODINGS: d.txt holds 4 records in UTF-8 and 6 that "
                    "are not (record 2 (line 2) in UTF-8, record 1 (line 1) not)"},
          std::pair{chance,
                    " RECORDS IN TWO CODINGS: d.txt holds 5 records in UTF-8 and 15 that "
                    "are not (record 11 (line 11) in UTF-8, record 1 (line 1) not)"}}) {
        AnalysisRun a;
        write_file(a.dir.file("d.txt"), data_file(c, false));
        EXPECT_NE(a.run_whole(control_file(c, Kind::Plain)), 0);
        EXPECT_TRUE(a.shows(said)) << a.host.screen();
        EXPECT_FALSE(file_exists(a.dir.file("p.txt")));
    }
}

TEST(RecordsOfTwoCodings, AUtf8RecordThatCannotTellIsNamed) {
    // ASCII records, two in Windows-1252, and a UTF-8 one whose last answers are missing: by
    // bytes and by characters its line ends short of the others, and its responses read apart.
    std::string data;
    for (int p = 0; p < 10; ++p) {
        const std::string name = p == 1 ? "R\xE9ka" : p == 2 ? "Zo\xEB" : p == 4 ? "José" : "Anna";
        std::string line = "00" + std::to_string(p) + " " + padded(name) + " M " + answers(p);
        if (p == 4) line.resize(line.size() - 2);
        data += line + "\n";
    }
    AnalysisRun a;
    write_file(a.dir.file("d.txt"), data);
    EXPECT_EQ(a.run_whole(control_file(Case{}, Kind::Plain)), 0);
    EXPECT_TRUE(a.shows(" WARNING: RECORD 5 (line 5) OF d.txt CANNOT TELL ITS COLUMN UNIT: READ BY "
                        "BYTES; BY CHARACTERS ITS RESPONSES DIFFER"))
        << a.host.screen();
}
