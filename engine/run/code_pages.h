// One-byte code pages: text read from a control or data file saved in one (Windows-1251 and the
// like) stays bytes inside the run, a byte a column, and becomes UTF-8 only where it leaves for
// the user (report, Table files, output files, the screen, the graphs work file). Which code page
// a run's text is in is guessed once from its lines that are not valid UTF-8.
#pragma once

#include <array>
#include <cstddef>
#include <cstdint>
#include <string>
#include <string_view>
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

// What the lines that are not UTF-8 tell of their code page: a plausibility score per page, and
// the files that held such lines (by their bare names, each once, in the order met).
struct CodePageEvidence {
    // Lines of a file scored at most: a large file tells its page long before its end.
    static constexpr std::int64_t kLinesScored = 2000;
    std::array<double, kCodePageCount> score{};
    std::vector<std::string> files;
    std::vector<std::int64_t> lines;  // of each file, those scored
    // Adds a line of the named file; a valid UTF-8 line tells nothing and is passed over.
    void add_line(std::string_view line, std::string_view file);
    bool any() const { return !files.empty(); }
    // Whether the file has given all the lines it is scored by.
    bool full(std::string_view file) const;
    // The page of the highest score; Windows-1252 when none is higher.
    CodePage guess() const;
};

// How plausible the line's bytes of 0x80 and above are as text in the page: letters of one
// script in runs, in the case shapes words take, frequent letters above rare ones; undefined
// bytes, control and box characters, signs against letters and case changes inside a word count
// against it. Blanks, digits and ASCII tell nothing on their own.
double code_page_plausibility(std::string_view line, CodePage page);

// The line in UTF-8: a valid UTF-8 line comes back byte for byte; in any other line each byte
// that is a character of its own (TextCharacters: a stray byte, or any byte of a run of letters
// that does not read as UTF-8) is taken as a character of the page. Each such byte is one
// character and one column, as the program counted it, so fixed columns keep.
std::string utf8_line(std::string_view line, CodePage page);

}  // namespace korvelan
