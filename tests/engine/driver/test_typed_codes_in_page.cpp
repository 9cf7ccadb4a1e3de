// Codes typed in UTF-8 (command-line arguments, the typed line of further instructions) over a
// control file and data in a one-byte code page: the run compares them in the file's page, so
// a key or CODES= typed measures exactly as the same instruction written inside the file, and
// as the whole run in the file's UTF-8 twin. An ASCII key typed over code-page codes still
// scores nothing, as before.
#include <gtest/gtest.h>

#include <ctime>
#include <string>
#include <vector>

#include "engine/driver/run_analysis.h"
#include "tests/support/analysis_run.h"

using namespace korvelan;
using namespace korvelan::testing;

namespace {

constexpr int kItems = 10;
constexpr int kPersons = 40;

enum class Page { Cp1251, Cp1252, Utf8 };

struct Script {
    const char* codes;  // four letters, UTF-8
    const char* key;    // ten of them
    const char* title;
    const char* names[4];
};
// Cyrillic (Windows-1251) and accented Latin (Windows-1252) letters whose bytes in the page never
// read as UTF-8 by chance; the Latin ones are the same bytes in Windows-1250, which reads these
// few names as well.
const Script kCyrillic{"АЩВЯ", "ЩВЯАЯВЩААЩ", "Набор", {"Щукин", "Ёлкина", "Пётр", "Ольга"}};
const Script kLatin{"ÁÉÍÓ", "ÉÍÓÁÓÍÉÁÁÉ", "Été", {"Tomás", "Réka", "José", "Zoë"}};

// The letters of a UTF-8 text (two bytes each beyond ASCII).
std::vector<std::string> letters(const std::string& text) {
    std::vector<std::string> out;
    for (std::size_t at = 0; at < text.size();) {
        const std::size_t n = static_cast<unsigned char>(text[at]) < 0x80 ? 1 : 2;
        out.push_back(text.substr(at, n));
        at += n;
    }
    return out;
}

// The UTF-8 text in the page: Cyrillic (U+0410-U+044F, Ё, ё) in Windows-1251, Latin-1 letters in
// Windows-1252.
std::string in_page(const std::string& text, Page page) {
    if (page == Page::Utf8) return text;
    std::string out;
    for (const std::string& l : letters(text)) {
        if (l.size() == 1) {
            out += l;
            continue;
        }
        const unsigned c = (static_cast<unsigned char>(l[0]) & 0x1Fu) << 6 |
                           (static_cast<unsigned char>(l[1]) & 0x3Fu);
        if (page == Page::Cp1252) out += static_cast<char>(c);
        else if (c == 0x401 || c == 0x451) out += static_cast<char>(c == 0x401 ? 0xA8 : 0xB8);
        else out += static_cast<char>(c - 0x410 + 0xC0);
    }
    return out;
}

// Persons whose answers are right by a pattern that leaves no one extreme for long, wrong ones
// spread over the other three codes; Cyrillic or Latin names, so the files hold text of the page.
std::string data(const Script& s) {
    const std::vector<std::string> codes = letters(s.codes), key = letters(s.key);
    std::string text;
    for (int p = 0; p < kPersons; ++p) {
        for (int i = 0; i < kItems; ++i) {
            const bool right = (p * 7 + i * 5) % 13 > i % 10 + 1 - p % 5;
            std::size_t k = 0;
            while (codes[k] != key[i]) ++k;
            text += right ? key[i] : codes[(k + 1 + (p + i) % 3) % 4];
        }
        text += " " + std::string(s.names[p % 4]) + std::to_string(p) + "\n";
    }
    return text;
}

std::string item_labels(const Script& s) {
    std::string text;
    for (int i = 0; i < kItems; ++i) text += s.names[i % 4] + std::string(" ") + std::to_string(i + 1) + "\n";
    return text;
}

struct Typed {
    std::string inside;                 // instructions in the control file
    std::vector<std::string> arguments; // command-line instructions
    std::string line;                   // the typed line of further instructions
};

// The PFILE= of the run, or the screen's lines when it failed.
std::string measures(const Script& s, Page page, const Typed& typed) {
    AnalysisRun r;
    write_file(r.dir.file("data.txt"), in_page(data(s), page));
    const std::string control =
        in_page(std::string("TITLE=") + s.title +
                    "\nNI=10\nITEM1=1\nNAME1=12\nNAMLEN=10\nDATA=data.txt\nTABLES=0\nPFILE=" +
                    r.dir.file("pf.txt") + "\n" + typed.inside + "&END\n" + item_labels(s) + "END LABELS\n",
                page);
    if (typed.line.empty()) {
        r.run_whole(control, typed.arguments);
    } else {
        // The line of further instructions is asked for after the report's name when neither is
        // an argument.
        r.run.fixed_time = std::tm{};
        write_file(r.dir.file("ctl.txt"), control);
        r.run.args = {r.dir.file("ctl.txt")};
        r.host.answers = {r.dir.file("out.txt"), typed.line};
        r.exit_status = run_analysis(r.run);
    }
    if (r.exit_status != 0) return "exit " + std::to_string(r.exit_status) + "\n" + r.host.screen();
    return read_file(r.dir.file("pf.txt"));
}

}  // namespace

TEST(TypedCodesInPage, TypedCodesAndKeysMeasureAsWrittenInTheFile) {
    for (const Script* s : {&kCyrillic, &kLatin}) {
        const std::string codes = std::string("CODES=") + s->codes;
        const std::string key = std::string("KEY1=") + s->key;
        const std::string written = measures(*s, Page::Utf8, {codes + "\n" + key + "\n", {}, ""});
        ASSERT_EQ(written.find("exit"), std::string::npos) << written;
        const Page page = s == &kCyrillic ? Page::Cp1251 : Page::Cp1252;
        for (Page p : {page, Page::Utf8}) {
            const std::string where = std::string(s->codes) + (p == Page::Utf8 ? " UTF-8" : " code page");
            EXPECT_EQ(measures(*s, p, {codes + "\n" + key + "\n", {}, ""}), written) << where;
            EXPECT_EQ(measures(*s, p, {codes + "\n", {key}, ""}), written) << where << " key typed";
            EXPECT_EQ(measures(*s, p, {key + "\n", {codes}, ""}), written) << where << " codes typed";
            EXPECT_EQ(measures(*s, p, {"", {codes, key}, ""}), written) << where << " both typed";
            EXPECT_EQ(measures(*s, p, {"", {}, codes + " " + key}), written) << where << " typed line";
            // A key typed over a key of the file replaces it.
            EXPECT_EQ(measures(*s, p, {codes + "\nKEY1=AAAAAAAAAA\n", {key}, ""}), written) << where;
        }
    }
}

TEST(TypedCodesInPage, AnAsciiKeyTypedOverLetterCodesStillScoresNothing) {
    const std::string failed =
        measures(kCyrillic, Page::Cp1251, {std::string("CODES=") + kCyrillic.codes + "\n", {"KEY1=ABCDABCDAB"}, ""});
    EXPECT_EQ(failed.rfind("exit ", 0), 0u) << failed;
    EXPECT_NE(failed.find("NONE OF YOUR RESPONSES ARE SCORED"), std::string::npos) << failed;
}
