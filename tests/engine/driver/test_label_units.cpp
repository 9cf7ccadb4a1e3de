// A label is counted in the unit of the file it was read from. One data set (a name padded to 16
// columns, the sex in label column 17, the group in 19; item labels with a type letter in column
// 9 and a weight in 10) with Cyrillic and Greek names, as UTF-8 padded by characters or by bytes
// and in Windows-1251, KOI8-R and Windows-1253 (whose names hold byte pairs that are valid
// UTF-8): PSELECT=, ISELECT=, DIF=, PSUBTOTAL=, ISUBTOTAL=, PWEIGHT= and IWEIGHT= over those
// columns give what they give for the ASCII twin. The first record is ASCII, so the weight of the
// first one that is not comes after the file's unit is known. A label is never cut inside a
// character.
#include <gtest/gtest.h>
#include <iconv.h>

#include <algorithm>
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

const std::vector<std::string> kAscii = {"Ivan", "Petr", "Alyona", "Semyon", "Fedor", "Olga", "A.Petr", "B.Anna"};
const std::vector<std::string> kCyrillic = {"Ivan", "Пётр", "Алёна", "Семён", "Фёдор", "Ольга", "А.Пётр", "Б.Анна"};
const std::vector<std::string> kGreek = {"Ivan", "ΚΏΣΤΑΣ", "ΝΏΝΤΑ", "Ελένη", "Νίκος", "Σοφία", "Α.Ώρα", "Β.Νίκος"};

// The text in the coding ("" UTF-8 padded by characters, "bytes" by bytes, else a code page),
// blank-padded to `columns` columns.
std::string padded(const std::string& text, const std::string& coding, std::size_t columns) {
    std::string out = text;
    if (coding != "" && coding != "bytes") {
        iconv_t cd = iconv_open(coding.c_str(), "UTF-8");
        std::string in = text;
        out.assign(text.size(), ' ');
        char *from = in.data(), *to = out.data();
        std::size_t left = in.size(), room = out.size();
        EXPECT_NE(iconv(cd, &from, &left, &to, &room), static_cast<std::size_t>(-1)) << text;
        iconv_close(cd);
        out.resize(out.size() - room);
    }
    std::size_t used = out.size();
    if (coding == "") used -= static_cast<std::size_t>(std::count_if(text.begin(), text.end(), [](char c) {
        return (static_cast<unsigned char>(c) & 0xC0) == 0x80;
    }));
    return out + std::string(columns - used, ' ');
}

struct Outcome {
    int status = -1;
    std::string screen, pfile;
    std::vector<std::string> persons, items;  // the numbers of each row, before the label
    std::vector<std::string> tables;          // Tables 27, 28 and 30, the item names cut off
};

std::vector<std::string> rows_of(const std::string& file, std::size_t label_column) {
    std::vector<std::string> rows;
    for (const std::string& line : crlf_lines(file))
        if (!line.empty() && line[0] != ';') rows.push_back(line.substr(0, label_column));
    return rows;
}

Outcome run_case(const std::vector<std::string>& names, const std::string& coding, const std::string& more) {
    AnalysisRun a;
    const ScratchDir& dir = a.dir;
    std::string data, control = "TITLE=Labels\nNI=12\nNAME1=1\nITEM1=21\nCODES=01\nDATA=d.txt\n"
                                "PFILE=p.txt\nIFILE=i.txt\n" + more + "&END\n";
    for (int p = 0; p < 45; ++p) {
        data += padded(names[static_cast<std::size_t>(p) % 8], coding, 16) + (p % 4 == 1 ? "F " : "M ") +
                std::to_string(1 + p % 3) + " ";
        for (int k = 0; k < 12; ++k) data += (p * 7 + k * 5 + p * k) % 13 > k % 9 + 2 ? '1' : '0';
        data += "\n";
    }
    for (int i = 0; i < 12; ++i)
        control += padded(names[static_cast<std::size_t>(i + 1) % 8], coding == "bytes" ? "" : coding, 8) +
                   static_cast<char>('A' + i % 3) + std::to_string(1 + i % 2) + "\n";
    write_file(dir.file("d.txt"), data);
    Outcome out;
    out.status = a.run_whole(control + "END LABELS\n");
    out.screen = a.host.screen();
    if (!file_exists(dir.file("p.txt"))) return out;
    out.pfile = read_file(dir.file("p.txt"));
    out.persons = rows_of(out.pfile, 91);
    out.items = rows_of(read_file(dir.file("i.txt")), 95);
    bool in = false;
    std::size_t cut = std::string::npos;
    for (const std::string& line : crlf_lines(read_file(dir.file("out.txt")))) {
        if (line.find("TABLE ") <= 1) {
            in = line.find("TABLE 27.") <= 1 || line.find("TABLE 28.") <= 1 || line.find("TABLE 30.") <= 1;
            cut = std::string::npos;
        } else if (in && line.find("ANALYZED:") == std::string::npos) {
            if (const std::size_t at = line.find("Number  Name"); at != std::string::npos) cut = at + 6;
            out.tables.push_back(line.substr(0, cut));
        }
    }
    return out;
}

bool has_row(const std::vector<std::string>& rows, const std::string& start) {
    return std::any_of(rows.begin(), rows.end(), [&](const std::string& r) { return r.rfind(start, 0) == 0; });
}

}  // namespace

TEST(LabelUnits, SelectionsOverLabelsOfEveryCodingGiveTheAsciiTwinsEntries) {
    // The men with item weights and subtotals; groups 1 and 2 with DIF by sex; labels cut at 8.
    const std::string selections[] = {
        "NAMLEN=20\nPSELECT=????????????????M*\nISELECT=????????{AB}*\nPWEIGHT=$S19W1\n"
        "IWEIGHT=$S10W1\nPSUBTOTAL=$S19W1\nISUBTOTAL=$S9W1\nTFILE=*\n27\n28\n*\n",
        "NAMLEN=20\nPSELECT=??????????????????{1-2}\nISELECT=????????{AB}*\nDIF=$S17W1\nTFILE=*\n30\n*\n",
        "NAMLEN=8\n"};
    const std::vector<std::pair<const std::vector<std::string>*, std::string>> codings = {
        {&kCyrillic, ""}, {&kCyrillic, "bytes"}, {&kCyrillic, "WINDOWS-1251"}, {&kCyrillic, "KOI8-R"},
        {&kGreek, ""},    {&kGreek, "bytes"},    {&kGreek, "WINDOWS-1253"}};
    for (const std::string& more : selections) {
        const Outcome twin = run_case(kAscii, "", more);
        ASSERT_EQ(twin.status, 0) << twin.screen;
        ASSERT_EQ(twin.persons.size(), more == selections[0] ? 34u : more == selections[1] ? 30u : 45u);
        for (const std::string& row : twin.items)  // no item of type C
            EXPECT_TRUE(more == selections[2] || std::stoi(row) % 3 != 0) << row;
        if (more == selections[0]) {
            EXPECT_TRUE(has_row(twin.tables, "|     12")) << "group 3 of weight 3";
            EXPECT_NE(twin.items[1].find("   2.00 "), std::string::npos) << twin.items[1];
        }
        if (more == selections[1]) {  // each item's row sets the men against the women
            EXPECT_TRUE(has_row(twin.tables, "| M         .24   .47  F   "));
        }
        for (const auto& [names, coding] : codings) {
            const Outcome o = run_case(*names, coding, more);
            const std::string where = (*names)[1] + " " + coding + "\n" + more;
            EXPECT_EQ(o.status, 0) << where << "\n" << o.screen;
            EXPECT_EQ(o.persons, twin.persons) << where;
            EXPECT_EQ(o.items, twin.items) << where;
            EXPECT_EQ(o.tables, twin.tables) << where;
            if (coding.size() > 5) continue;  // a code page keeps its bytes
            for (const std::string& line : crlf_lines(o.pfile)) EXPECT_TRUE(utf8_text(line)) << line;
        }
    }
    // "А.Пётр" padded by bytes: "т" starts in column 8 and is kept whole.
    EXPECT_NE(run_case(kCyrillic, "bytes", "NAMLEN=8\n").pfile.find(" А.Пёт\r\n"), std::string::npos);
    EXPECT_NE(run_case(kCyrillic, "bytes", "NAMLEN=7\n").pfile.find(" А.Пё\r\n"), std::string::npos);
}
