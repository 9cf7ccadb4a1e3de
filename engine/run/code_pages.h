// One-byte code pages: text read from a control or data file saved in one (Windows-1251 and the
// like) stays bytes inside the run, a byte a column, and becomes UTF-8 only where it leaves for
// the user (report, Table files, output files, the screen, the graphs work file). Which code page
// a run's text is in is guessed once from its lines that are not valid UTF-8.
#pragma once

#include <array>
#include <bitset>
#include <cstddef>
#include <cstdint>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

namespace korvelan {

// In the order of the tables and of a tie: Windows-1252 first, the page read when nothing tells.
enum class CodePage {
    Windows1252,
    Windows1250,
    Windows1251,
    Koi8R,
    Iso8859_5,
    Windows1253,
    Iso8859_7
};
inline constexpr std::size_t kCodePageCount = 7;

// The characters of the bytes 0x80..0xFF; U+FFFD where the page defines none.
using CodePageTable = std::array<char32_t, 128>;
extern const std::array<CodePageTable, kCodePageCount> kCodePageTables;

// "WINDOWS-1251", "KOI8-R", ...
std::string_view code_page_name(CodePage page);
// The character a byte stands for in the page (an ASCII byte for itself).
char32_t code_page_character(CodePage page, unsigned char byte);

// Languages a page is weighed for, at most; the score of each (code_page_plausibility.h).
inline constexpr std::size_t kMostPageLanguages = 13;
using PageLanguageScores = std::array<double, kMostPageLanguages>;

// What lines that are not UTF-8 tell of their code page: how plausible they read in each page as
// text of each language it serves, and the bytes of 0x80 and above they hold as characters.
struct PageReadings {
    std::array<PageLanguageScores, kCodePageCount> score{};
    std::bitset<128> bytes;
};

// The decision from the readings: Windows-1252 unless another page reads the lines better by a
// clear margin; `close` is a page that reads them otherwise and nearly as well or better, without
// the margin (the decision is then unsure), or the page itself when none.
struct PageDecision {
    CodePage page = CodePage::Windows1252;
    CodePage close = CodePage::Windows1252;
};
PageDecision decide_code_page(const PageReadings& readings);

// What the lines that are not UTF-8 of a run tell of their code page, all together and of each
// file that held such lines (by their bare names, each once, in the order met).
struct CodePageEvidence {
    // Lines of a file scored at most: a large file tells its page long before its end.
    static constexpr std::int64_t kLinesScored = 2000;
    PageReadings all;
    std::vector<PageReadings> of_file;
    std::vector<std::string> files;
    std::vector<std::int64_t> lines;  // of each file, those scored
    // The run has made its decision from the evidence: text of the page leaves from then on, so
    // lines met later change it no more.
    bool settled = false;
    // Adds a line of the named file; a valid UTF-8 line tells nothing and is passed over.
    void add_line(std::string_view line, std::string_view file);
    bool any() const { return !files.empty(); }
    // Whether the file has given all the lines it is scored by.
    bool full(std::string_view file) const;
    // The decision from all the lines: decide_code_page.
    CodePage guess() const;
    // A page that reads the lines as well as the guess, or better but not by the margin, and
    // gives some of their bytes other characters: the guess is then unsure. The guess when none.
    CodePage tied_page() const;
    // The files whose own lines read surely in another page than the run's (their lines read
    // in that page otherwise than in the run's), with that page.
    std::vector<std::pair<std::string, CodePage>> files_elsewhere(CodePage run_page) const;
};

// The line in UTF-8: a valid UTF-8 line comes back byte for byte; in any other line each byte
// that is a character of its own (TextCharacters: a stray byte, or any byte of a run of letters
// that does not read as UTF-8) is taken as a character of the page. Each such byte is one
// character and one column, as the program counted it, so fixed columns keep.
std::string utf8_line(std::string_view line, CodePage page);

}  // namespace korvelan
