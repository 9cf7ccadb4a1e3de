// A label is counted in the unit of the file it was read from. One data set, the person's sex
// and group in label columns 17 and 19 after a name padded to 16 columns, item labels with a
// type letter in column 9, written with Cyrillic and Greek names as UTF-8 padded by characters,
// as UTF-8 padded by bytes and in one-byte code pages (Windows-1251, KOI8-R, Windows-1253, whose
// names hold byte pairs that are valid UTF-8): PSELECT=, ISELECT=, DIF=, PSUBTOTAL=, ISUBTOTAL=
// and PWEIGHT= over those columns give what they give for the ASCII twin. The first record is
// ASCII, so the weight of the first record that is not comes after the file's unit is known.
// A label of a file padded by bytes is never cut inside a character.
#include <gtest/gtest.h>

#include <algorithm>
#include <ctime>
#include <string>
#include <vector>

#include "engine/driver/run_analysis.h"
#include "engine/run/messages.h"
#include "tests/support/test_files.h"
#include "tests/support/test_host.h"

using namespace korvelan;
using namespace korvelan::testing;

namespace {

enum class Coding { Characters, Bytes, CodePage };
enum class Page { None, Windows1251, Koi8r, Windows1253 };

struct Script {
    const char* what;
    std::vector<const char*> names;  // the first is ASCII in every script
};

const Script kAscii{"ASCII", {"Ivan", "Petr", "Alyona", "Semyon", "Fedor", "Olga", "A.Petr", "B.Anna"}};
const Script kCyrillic{"Cyrillic", {"Ivan", "Пётр", "Алёна", "Семён", "Фёдор", "Ольга", "А.Пётр", "Б.Анна"}};
const Script kGreek{"Greek", {"Ivan", "ΚΏΣΤΑΣ", "ΝΏΝΤΑ", "Ελένη", "Νίκος", "Σοφία", "Α.Ώρα", "Β.Νίκος"}};

std::u32string code_points(const std::string& s) {
    std::u32string out;
    for (std::size_t at = 0; at < s.size();) {
        const auto lead = static_cast<unsigned char>(s[at]);
        const int n = lead < 0x80 ? 1 : lead < 0xE0 ? 2 : lead < 0xF0 ? 3 : 4;
        char32_t c = n == 1 ? lead : lead & (0x7F >> n);
        for (int k = 1; k < n; ++k) c = (c << 6) | (static_cast<unsigned char>(s[at + k]) & 0x3F);
        out += c;
        at += static_cast<std::size_t>(n);
    }
    return out;
}

// The byte of a letter of the names above in the code page.
char code_page_byte(char32_t c, Page page) {
    static const char kKoi8r[] =
        "\xe1\xe2\xf7\xe7\xe4\xe5\xf6\xfa\xe9\xea\xeb\xec\xed\xee\xef\xf0\xf2\xf3\xf4\xf5\xe6\xe8"
        "\xe3\xfe\xfb\xfd\xff\xf9\xf8\xfc\xe0\xf1\xc1\xc2\xd7\xc7\xc4\xc5\xd6\xda\xc9\xca\xcb\xcc"
        "\xcd\xce\xcf\xd0\xd2\xd3\xd4\xd5\xc6\xc8\xc3\xde\xdb\xdd\xdf\xd9\xd8\xdc\xc0\xd1";
    if (c < 0x80) return static_cast<char>(c);
    if (page == Page::Windows1251 && c >= 0x410 && c <= 0x44F) return static_cast<char>(c - 0x350);
    if (page == Page::Windows1251 && c == 0x451) return '\xb8';  // ё
    if (page == Page::Koi8r && c >= 0x410 && c <= 0x44F) return kKoi8r[c - 0x410];
    if (page == Page::Koi8r && c == 0x451) return '\xa3';
    if (page == Page::Windows1253 && c >= 0x391 && c <= 0x3CE) return static_cast<char>(c - 0x2D0);
    if (page == Page::Windows1253 && c == 0x38F) return '\xbf';  // Ώ
    ADD_FAILURE() << "no byte for U+" << std::hex << static_cast<int>(c);
    return '?';
}

// The text in the coding, blank-padded to `columns` columns of it.
std::string padded(const std::string& text, Coding coding, Page page, std::size_t columns) {
    std::string out = text;
    std::size_t used = code_points(text).size();
    if (coding == Coding::Bytes) used = text.size();
    if (coding == Coding::CodePage) {
        out.clear();
        for (char32_t c : code_points(text)) out += code_page_byte(c, page);
    }
    return out + std::string(columns - used, ' ');
}

// 45 persons, 12 items: the name in columns 1-16, the sex in 17, the group in 19, the responses
// from 21. Every fourth person is F.
std::string data_file(const Script& script, Coding coding, Page page) {
    std::string text;
    for (int p = 0; p < 45; ++p) {
        text += padded(script.names[static_cast<std::size_t>(p) % script.names.size()], coding, page, 16);
        text += std::string(p % 4 == 1 ? "F" : "M") + " " + std::to_string(1 + p % 3) + " ";
        for (int k = 0; k < 12; ++k) text += (p * 7 + k * 5 + p * k) % 13 > k % 9 + 2 ? '1' : '0';
        text += "\n";
    }
    return text;
}

// Item labels: a name padded to 8 columns of the control file's coding, the type A, B or C, the
// weight 1 or 2.
std::string item_labels(const Script& script, Coding coding, Page page) {
    std::string text;
    for (int i = 0; i < 12; ++i)
        text += padded(script.names[static_cast<std::size_t>(i + 1) % script.names.size()],
                       coding == Coding::CodePage ? coding : Coding::Characters, page, 8) +
                std::string(1, static_cast<char>('A' + i % 3)) + std::to_string(1 + i % 2) + "\n";
    return text;
}

struct Outcome {
    int status = -1;
    std::string screen;
    std::vector<std::string> persons, items;  // the numbers of each row, before the label
    std::vector<std::string> tables;          // the rows of Tables 27, 28 and 30 without names
    std::string pfile;
};

std::vector<std::string> numbers_of(const std::string& file, std::size_t label_column) {
    std::vector<std::string> rows;
    for (const std::string& line : crlf_lines(file))
        if (!line.empty() && line[0] != ';') rows.push_back(line.substr(0, label_column));
    return rows;
}

// The lines of the subtotal and DIF Tables after their headings; a DIF row is cut where the
// item names start.
std::vector<std::string> table_rows(const std::string& report) {
    std::vector<std::string> rows;
    bool in = false;
    std::size_t cut = std::string::npos;
    for (const std::string& line : crlf_lines(report)) {
        if (line.rfind("TABLE ", 0) == 0 || line.rfind("\fTABLE ", 0) == 0) {
            in = line.find("TABLE 27.") != std::string::npos || line.find("TABLE 28.") != std::string::npos ||
                 line.find("TABLE 30.") != std::string::npos;
            cut = std::string::npos;
            continue;
        }
        if (!in || line.find("ANALYZED:") != std::string::npos) continue;
        if (const std::size_t at = line.find("Number  Name"); at != std::string::npos) cut = at + 6;
        rows.push_back(line.substr(0, cut));
    }
    return rows;
}

Outcome run_case(const Script& script, Coding coding, Page page, const std::string& more) {
    ScratchDir dir, temp;
    CwdGuard cwd;
    TestHost host;
    korvelan::Run run;
    run.host = &host;
    run.fixed_time = std::tm{};
    host.settings.temp_directory = temp.path;
    const std::string control = "TITLE=Labels\nNI=12\nNAME1=1\nITEM1=21\nCODES=01\nDATA=d.txt\n"
                                "PFILE=p.txt\nIFILE=i.txt\n" + more + "&END\n" +
                                item_labels(script, coding, page) + "END LABELS\n";
    write_file(dir.file("d.txt"), data_file(script, coding, page));
    write_file(dir.file("c.txt"), control);
    run.args = {dir.file("c.txt"), dir.file("o.txt"), "BATCH=Y"};
    Outcome out;
    out.status = run_analysis(run);
    out.screen = host.screen();
    delete_work_files_at_exit(run);
    if (file_exists(dir.file("p.txt"))) {
        out.pfile = read_file(dir.file("p.txt"));
        out.persons = numbers_of(out.pfile, 91);
        out.items = numbers_of(read_file(dir.file("i.txt")), 95);
    }
    if (file_exists(dir.file("o.txt"))) out.tables = table_rows(read_file(dir.file("o.txt")));
    return out;
}

// The men, or groups 1 and 2 of both sexes, with the items of types A and B.
const char* const kSelections[] = {
    "NAMLEN=20\nPSELECT=????????????????M*\nISELECT=????????{AB}*\nPWEIGHT=$S19W1\n"
    "IWEIGHT=$S10W1\nPSUBTOTAL=$S19W1\nISUBTOTAL=$S9W1\nTFILE=*\n27\n28\n*\n",
    "NAMLEN=20\nPSELECT=??????????????????{1-2}\nISELECT=????????{AB}*\nDIF=$S17W1\n"
    "TFILE=*\n30\n*\n"};

bool has_row_starting(const std::vector<std::string>& rows, const std::string& start) {
    return std::any_of(rows.begin(), rows.end(),
                       [&](const std::string& r) { return r.rfind(start, 0) == 0; });
}

}  // namespace

TEST(LabelUnits, SelectionsOverLabelsOfEveryCodingGiveTheAsciiTwinsEntries) {
    const std::vector<std::pair<const Script*, Page>> pages = {
        {&kCyrillic, Page::Windows1251}, {&kCyrillic, Page::Koi8r}, {&kGreek, Page::Windows1253}};
    for (const char* selections : kSelections) {
        const Outcome twin = run_case(kAscii, Coding::Characters, Page::None, selections);
        ASSERT_EQ(twin.status, 0) << twin.screen;
        ASSERT_EQ(twin.persons.size(), selections == kSelections[0] ? 34u : 30u);
        ASSERT_GE(twin.items.size(), 7u);
        for (const std::string& row : twin.items) EXPECT_NE(std::stoi(row) % 3, 0) << row;  // no C
        if (selections == kSelections[0]) {
            EXPECT_TRUE(has_row_starting(twin.tables, "|     12")) << "group 3, weight 3";
            EXPECT_NE(twin.items[1].find("   2.00 "), std::string::npos) << twin.items[1];
        } else {
            // Each item's row sets the men against the women.
            EXPECT_TRUE(has_row_starting(twin.tables, "| M         .24   .47  F   ")) << "DIF groups";
        }
        for (const auto& [script, page] : pages) {
            for (Coding coding : {Coding::Characters, Coding::Bytes, Coding::CodePage}) {
                if (coding != Coding::CodePage && page == Page::Koi8r) continue;  // as Windows-1251
                const std::string where = std::string(script->what) + " coding " +
                                          std::to_string(static_cast<int>(coding)) + " page " +
                                          std::to_string(static_cast<int>(page)) + "\n" + selections;
                const Outcome o = run_case(*script, coding, page, selections);
                EXPECT_EQ(o.status, 0) << where << "\n" << o.screen;
                EXPECT_EQ(o.persons, twin.persons) << where;
                EXPECT_EQ(o.items, twin.items) << where;
                EXPECT_EQ(o.tables, twin.tables) << where;
            }
        }
    }
}

TEST(LabelUnits, NamesOfAFilePaddedByBytesAreCutOnWholeCharacters) {
    for (const Script* script : {&kCyrillic, &kGreek}) {
        for (int namlen : {7, 8}) {
            const Outcome o =
                run_case(*script, Coding::Bytes, Page::None, "NAMLEN=" + std::to_string(namlen) + "\n");
            ASSERT_EQ(o.status, 0) << o.screen;
            ASSERT_EQ(o.persons.size(), 45u);
            for (const std::string& line : crlf_lines(o.pfile)) EXPECT_TRUE(utf8_text(line)) << line;
            // "А.Пётр" takes bytes 1-11; "ё" ends in column 7, "т" starts in column 8.
            if (script == &kCyrillic) {
                EXPECT_NE(o.pfile.find(namlen == 7 ? " А.Пё\r\n" : " А.Пёт\r\n"), std::string::npos)
                    << o.pfile;
            }
        }
    }
}
