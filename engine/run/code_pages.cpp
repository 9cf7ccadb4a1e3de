#include "engine/run/code_pages.h"

#include <algorithm>
#include <cmath>

#include "engine/run/code_page_plausibility.h"
#include "engine/run/text_columns.h"

namespace korvelan {

std::string_view code_page_name(CodePage page) {
    static constexpr std::string_view kNames[kCodePageCount] = {
        "WINDOWS-1252", "WINDOWS-1250", "WINDOWS-1251", "KOI8-R",
        "ISO-8859-5",   "WINDOWS-1253", "ISO-8859-7"};
    return kNames[static_cast<std::size_t>(page)];
}

char32_t code_page_character(CodePage page, unsigned char byte) {
    if (byte < 0x80) return byte;
    return kCodePageTables[static_cast<std::size_t>(page)][byte - 0x80u];
}

namespace {

void append_utf8(std::string& out, char32_t c) {
    if (c < 0x80) {
        out += static_cast<char>(c);
    } else if (c < 0x800) {
        out += static_cast<char>(0xC0 | (c >> 6));
        out += static_cast<char>(0x80 | (c & 0x3F));
    } else {
        // Every character of the tables lies in the Basic Multilingual Plane.
        out += static_cast<char>(0xE0 | (c >> 12));
        out += static_cast<char>(0x80 | ((c >> 6) & 0x3F));
        out += static_cast<char>(0x80 | (c & 0x3F));
    }
}

}  // namespace

namespace {

std::size_t file_index(const std::vector<std::string>& files, std::string_view file) {
    file.remove_prefix(file.find_last_of('/') + 1);
    return static_cast<std::size_t>(std::find(files.begin(), files.end(), file) - files.begin());
}

void add_reading(PageReadings& readings, std::string_view line) {
    // The bytes that are characters of their own, as utf8_line reads them in a page.
    TextCharacters reading(line);
    for (std::size_t at = 0, n = 0; at < line.size(); at += n) {
        n = reading.size(at);
        const auto b = static_cast<unsigned char>(line[at]);
        if (n == 1 && b >= 0x80) readings.bytes.set(b - 0x80u);
    }
    for (std::size_t p = 0; p < kCodePageCount; ++p)
        add_code_page_plausibility(line, static_cast<CodePage>(p), readings.score[p]);
}

}  // namespace

void CodePageEvidence::add_line(std::string_view line, std::string_view file) {
    if (valid_utf8(line)) return;
    const std::size_t at = file_index(files, file);
    if (at == files.size()) {
        file.remove_prefix(file.find_last_of('/') + 1);
        files.emplace_back(file);
        lines.push_back(0);
        of_file.emplace_back();
    }
    if (lines[at] >= kLinesScored) return;
    ++lines[at];
    PageReadings line_readings;
    add_reading(line_readings, line);
    for (PageReadings* r : {&all, &of_file[at]}) {
        r->bytes |= line_readings.bytes;
        for (std::size_t p = 0; p < kCodePageCount; ++p)
            for (std::size_t l = 0; l < kMostPageLanguages; ++l) r->score[p][l] += line_readings.score[p][l];
    }
}

bool CodePageEvidence::full(std::string_view file) const {
    const std::size_t at = file_index(files, file);
    return at < files.size() && lines[at] >= kLinesScored;
}

namespace {

// How well the page reads the lines: as text of the language of the page that reads them best.
double page_score(const PageReadings& readings, std::size_t page) {
    const PageLanguageScores& s = readings.score[page];
    const std::size_t n = page_language_count(static_cast<CodePage>(page));
    return *std::max_element(s.begin(), s.begin() + static_cast<std::ptrdiff_t>(n));
}

// Scores are sums of the same weights in another order: equal within rounding.
bool same_score(double a, double b) {
    return std::fabs(a - b) <= 1e-9 * std::max({1.0, std::fabs(a), std::fabs(b)});
}

// Whether two pages give every byte of the lines scored the same character.
bool read_alike(const PageReadings& readings, std::size_t p, std::size_t q) {
    for (std::size_t b = 0; b < readings.bytes.size(); ++b)
        if (readings.bytes[b] && kCodePageTables[p][b] != kCodePageTables[q][b]) return false;
    return true;
}

// Windows-1252 is the page of one-byte text unless the lines read better in another by this
// many bits (the odds of 16 to 1 for the common page): a letter or two that read as well in
// both, or nearly, are no evidence.
constexpr double kWindows1252Margin = 4.0;
// A file of a run is said to be in another page than the run's where its own lines read better
// in it by this many bits: a few letters of codes or keys read in any Cyrillic page.
constexpr double kOtherPageMargin = 4 * kWindows1252Margin;

}  // namespace

PageDecision decide_code_page(const PageReadings& readings) {
    std::size_t best = 0;
    for (std::size_t p = 1; p < kCodePageCount; ++p)
        if (page_score(readings, p) > page_score(readings, best) &&
            !same_score(page_score(readings, p), page_score(readings, best)))
            best = p;
    // A page before it in the order that reads the lines alike is as good: the lines cannot tell
    // them apart (José is José in Windows-1252 and -1250).
    for (std::size_t p = 0; p < best; ++p)
        if (read_alike(readings, p, best)) best = p;
    if (best != 0 && page_score(readings, best) - page_score(readings, 0) <= kWindows1252Margin)
        return {CodePage::Windows1252, static_cast<CodePage>(best)};
    const auto chosen = static_cast<CodePage>(best);
    for (std::size_t p = 0; p < kCodePageCount; ++p)
        if (p != best && same_score(page_score(readings, p), page_score(readings, best)) &&
            !read_alike(readings, p, best))
            return {chosen, static_cast<CodePage>(p)};
    return {chosen, chosen};
}

CodePage CodePageEvidence::guess() const { return decide_code_page(all).page; }

CodePage CodePageEvidence::tied_page() const { return decide_code_page(all).close; }

std::vector<std::pair<std::string, CodePage>> CodePageEvidence::files_elsewhere(CodePage run_page) const {
    std::vector<std::pair<std::string, CodePage>> elsewhere;
    if (files.size() < 2) return elsewhere;
    for (std::size_t k = 0; k < files.size(); ++k) {
        const PageDecision own = decide_code_page(of_file[k]);
        const auto page = static_cast<std::size_t>(own.page), run = static_cast<std::size_t>(run_page);
        if (own.page == own.close && !read_alike(of_file[k], page, run) &&
            page_score(of_file[k], page) - page_score(of_file[k], run) > kOtherPageMargin)
            elsewhere.emplace_back(files[k], own.page);
    }
    return elsewhere;
}

std::string utf8_line(std::string_view line, CodePage page) {
    if (valid_utf8(line)) return std::string(line);
    std::string out;
    out.reserve(line.size() * 2);
    TextCharacters chars(line);
    for (std::size_t at = 0; at < line.size();) {
        const std::size_t n = chars.size(at);
        const auto byte = static_cast<unsigned char>(line[at]);
        if (n == 1 && byte >= 0x80)
            append_utf8(out, code_page_character(page, byte));
        else
            out.append(line.substr(at, n));
        at += n;
    }
    return out;
}

}  // namespace korvelan
