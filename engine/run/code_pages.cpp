#include "engine/run/code_pages.h"

#include <algorithm>
#include <cmath>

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

// ---- what a character is, for the plausibility of a reading

enum class Script { None, Latin, Greek, Cyrillic };
enum class Kind { Neutral, Symbol, Bad, Letter };

struct CharacterClass {
    Kind kind = Kind::Neutral;
    Script script = Script::None;
    bool upper = false;
    double weight = 0;  // of a letter: higher for a frequent one
};

// A letter's weight from its share in running text, per thousand letters.
double weight_of_share(double per_thousand) {
    return std::log2(1.0 + per_thousand) - 3.0;
}

// Shares of the Cyrillic small letters а..я (Russian text), and of those after я.
constexpr double kCyrillicShare[32] = {80, 16, 45, 17,  30, 85, 9,  16, 74, 12, 35,
                                       44, 32, 67, 110, 28, 47, 55, 63, 26, 3,  10,
                                       5,  14, 7,  4,   1,  19, 17, 3,  6,  20};
double cyrillic_share(char32_t small) {
    if (small >= 0x430 && small <= 0x44F) return kCyrillicShare[small - 0x430];
    switch (small) {
        case 0x451:
            return 2;  // ё
        case 0x456:
            return 20;  // і
        case 0x457:
            return 5;  // ї
        case 0x454:
            return 4;  // є
        case 0x45E:
            return 3;  // ў
        default:
            return 0.5;  // the letters of Serbian and Macedonian, ґ
    }
}

// Shares of the Greek small letters α..ω (ς among them), and of those with tonos.
constexpr double kGreekShare[25] = {120, 7,  18, 17, 80, 4,  50, 13, 85, 40, 30, 35, 65,
                                    5,   98, 40, 45, 30, 45, 80, 43, 8,  12, 2,  20};
double greek_share(char32_t small) {
    if (small >= 0x3B1 && small <= 0x3C9) return kGreekShare[small - 0x3B1];
    if ((small >= 0x3AC && small <= 0x3AF) || (small >= 0x3CC && small <= 0x3CE)) return 15;
    return 1;  // ΐ, ΰ, ϊ, ϋ
}

CharacterClass letter(Script script, bool upper, double weight) {
    return {Kind::Letter, script, upper, weight};
}

// The Latin letters with accents of Latin-1 and Latin Extended-A: capitals and small letters
// alternate in pairs, with the runs that start on an odd code point.
CharacterClass latin_letter(char32_t c) {
    constexpr double kAccented = 1.5;
    if (c < 0x100) return letter(Script::Latin, c < 0xDF, kAccented);
    if (c == 0x138 || c == 0x149 || c == 0x17F) return letter(Script::Latin, false, kAccented);
    if (c == 0x178) return letter(Script::Latin, true, kAccented);
    const bool odd_capitals = (c >= 0x139 && c <= 0x148) || (c >= 0x179 && c <= 0x17E);
    return letter(Script::Latin, (c % 2 == 1) == odd_capitals, kAccented);
}

CharacterClass classify(char32_t c) {
    if (c < 0x80) {
        if (c >= 'A' && c <= 'Z') return letter(Script::Latin, true, 0);
        if (c >= 'a' && c <= 'z') return letter(Script::Latin, false, 0);
        return {};
    }
    if (c == 0xFFFD || (c >= 0x2500 && c <= 0x25FF) || c == 0x2320 || c == 0x2321)
        return {Kind::Bad};
    if (c == 0xA0 || c == 0xAD) return {};  // a blank and a soft hyphen
    if (c >= 0xC0 && c <= 0x17F && c != 0xD7 && c != 0xF7) return latin_letter(c);
    if (c >= 0x386 && c <= 0x3CE && c != 0x387) {
        const bool upper = c < 0x3AC && c != 0x390;
        char32_t small = c;
        if (c >= 0x391 && c <= 0x3AB)
            small = c + 0x20;
        else if (c == 0x386)
            small = 0x3AC;
        else if (c >= 0x388 && c <= 0x38A)
            small = c + 0x25;
        else if (c == 0x38C)
            small = 0x3CC;
        else if (c == 0x38E || c == 0x38F)
            small = c + 0x3F;
        return letter(Script::Greek, upper, weight_of_share(greek_share(small)));
    }
    if ((c >= 0x400 && c <= 0x45F) || c == 0x490 || c == 0x491) {
        const bool upper = c < 0x430 || c == 0x490;
        char32_t small = c;
        if (c >= 0x410 && c < 0x430)
            small = c + 0x20;
        else if (c < 0x410)
            small = c + 0x50;
        else if (c == 0x490)
            small = 0x491;
        return letter(Script::Cyrillic, upper, weight_of_share(cyrillic_share(small)));
    }
    // Quotation marks, apostrophes and dashes stand next to letters, inside words or around them.
    if ((c >= 0x2013 && c <= 0x201E) || c == 0x2026 || c == 0x2039 || c == 0x203A || c == 0xAB ||
        c == 0xBB || c == 0xB4)
        return {};
    return {Kind::Symbol};
}

constexpr double kBadCharacter = -6;
constexpr double kSymbolAtLetter = -3;  // a sign such as ¶, §, ©, ° against a letter
constexpr double kScriptChange = -4;
constexpr double kAccentedPair = -1.5;
constexpr double kSmallThenCapital = -3;
constexpr double kCapitalsThenSmall = -2;

// What a pair of neighbouring letters tells, at least one of them read from a byte of the page.
double letter_pair(const CharacterClass& before_a, const CharacterClass& a, bool a_high,
                   const CharacterClass& b, bool b_high) {
    double s = 0;
    if (a.script != b.script) s += kScriptChange;
    if (a.script == Script::Latin && a_high && b_high) s += kAccentedPair;
    if (!a.upper && b.upper) s += kSmallThenCapital;
    if (a.upper && !b.upper && before_a.kind == Kind::Letter) s += kCapitalsThenSmall;
    return s;
}

}  // namespace

double code_page_plausibility(std::string_view line, CodePage page) {
    if (all_ascii(line)) return 0;
    std::vector<CharacterClass> classes(line.size());
    for (std::size_t k = 0; k < line.size(); ++k)
        classes[k] = classify(code_page_character(page, static_cast<unsigned char>(line[k])));
    auto high = [&](std::size_t k) { return static_cast<unsigned char>(line[k]) >= 0x80; };
    const CharacterClass none;
    double score = 0;
    for (std::size_t k = 0; k < line.size(); ++k) {
        const CharacterClass& c = classes[k];
        const CharacterClass& before = k > 0 ? classes[k - 1] : none;
        const CharacterClass& after = k + 1 < line.size() ? classes[k + 1] : none;
        if (high(k)) {
            if (c.kind == Kind::Bad) score += kBadCharacter;
            if (c.kind == Kind::Letter) score += c.weight;
            if (c.kind == Kind::Symbol &&
                (before.kind == Kind::Letter || after.kind == Kind::Letter))
                score += kSymbolAtLetter;
        }
        if (k + 1 < line.size() && c.kind == Kind::Letter && after.kind == Kind::Letter &&
            (high(k) || high(k + 1)))
            score += letter_pair(k > 0 ? before : none, c, high(k), after, high(k + 1));
    }
    return score;
}

void CodePageEvidence::add_line(std::string_view line, std::string_view file) {
    if (valid_utf8(line)) return;
    file.remove_prefix(file.find_last_of('/') + 1);
    const auto at =
        static_cast<std::size_t>(std::find(files.begin(), files.end(), file) - files.begin());
    if (at == files.size()) {
        files.emplace_back(file);
        lines.push_back(0);
    }
    if (lines[at] >= kLinesScored) return;
    ++lines[at];
    for (std::size_t p = 0; p < kCodePageCount; ++p)
        score[p] += code_page_plausibility(line, static_cast<CodePage>(p));
}

bool CodePageEvidence::full(std::string_view file) const {
    file.remove_prefix(file.find_last_of('/') + 1);
    const auto at =
        static_cast<std::size_t>(std::find(files.begin(), files.end(), file) - files.begin());
    return at < files.size() && lines[at] >= kLinesScored;
}

CodePage CodePageEvidence::guess() const {
    std::size_t best = 0;
    for (std::size_t p = 1; p < kCodePageCount; ++p)
        if (score[p] > score[best]) best = p;
    return static_cast<CodePage>(best);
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
