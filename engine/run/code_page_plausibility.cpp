#include "engine/run/code_page_plausibility.h"

#include <algorithm>
#include <bitset>
#include <cmath>
#include <span>
#include <string_view>
#include <vector>

#include "engine/run/text_columns.h"

namespace korvelan {

namespace {

enum class Script : std::uint8_t { None, Latin, Greek, Cyrillic };
enum class Kind : std::uint8_t { Neutral, Symbol, Bad, Letter };

struct CharacterClass {
    Kind kind = Kind::Neutral;
    Script script = Script::None;
    bool upper = false;
    char32_t small = 0;  // of a letter: its small form
};

// ---- what a character is

CharacterClass letter(Script script, bool upper, char32_t small) {
    return {Kind::Letter, script, upper, small};
}

// The Latin letters with accents of Latin-1 and Latin Extended-A: in Latin-1 the capitals stand
// 0x20 below their small letters; in Latin Extended-A capitals and small letters alternate in
// pairs, with the runs that start on an odd code point.
CharacterClass latin_letter(char32_t c) {
    if (c < 0x100) {
        const bool upper = c < 0xDF;
        return letter(Script::Latin, upper, upper ? c + 0x20 : c);
    }
    if (c == 0x138 || c == 0x149 || c == 0x17F) return letter(Script::Latin, false, c);
    if (c == 0x178) return letter(Script::Latin, true, 0xFF);  // Ÿ
    const bool odd_capitals = (c >= 0x139 && c <= 0x148) || (c >= 0x179 && c <= 0x17E);
    const bool upper = (c % 2 == 1) == odd_capitals;
    return letter(Script::Latin, upper, upper ? c + 1 : c);
}

CharacterClass greek_letter(char32_t c) {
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
    return letter(Script::Greek, upper, small);
}

CharacterClass cyrillic_letter(char32_t c) {
    const bool upper = c < 0x430 || c == 0x490;
    char32_t small = c;
    if (c >= 0x410 && c < 0x430)
        small = c + 0x20;
    else if (c < 0x410)
        small = c + 0x50;
    else if (c == 0x490)
        small = 0x491;
    return letter(Script::Cyrillic, upper, small);
}

CharacterClass classify(char32_t c) {
    if (c < 0x80) {
        if (c >= 'A' && c <= 'Z') return letter(Script::Latin, true, c + 0x20);
        if (c >= 'a' && c <= 'z') return letter(Script::Latin, false, c);
        return {};
    }
    if (c == 0xFFFD || (c >= 0x2500 && c <= 0x25FF) || c == 0x2320 || c == 0x2321)
        return {Kind::Bad};
    if (c == 0xA0 || c == 0xAD) return {};  // a blank and a soft hyphen
    if (c >= 0xC0 && c <= 0x17F && c != 0xD7 && c != 0xF7) return latin_letter(c);
    if (c >= 0x386 && c <= 0x3CE && c != 0x387) return greek_letter(c);
    if ((c >= 0x400 && c <= 0x45F) || c == 0x490 || c == 0x491) return cyrillic_letter(c);
    // Quotation marks, apostrophes and dashes stand next to letters, inside words or around
    // them; Spanish opens a question and an exclamation with ¿ and ¡.
    if ((c >= 0x2013 && c <= 0x201E) || c == 0x2026 || c == 0x2039 || c == 0x203A || c == 0xAB ||
        c == 0xBB || c == 0xB4 || c == 0xBF || c == 0xA1)
        return {};
    return {Kind::Symbol};
}

// ---- how often the letters stand in the languages of each page (per thousand letters)

struct LetterShare {
    char32_t small;
    double per_thousand;
    // Where set, the letters that follow it in the language's words (a blank: the word's end);
    // followed by any other it is a letter the language does not write there.
    const char* followed_by = nullptr;
    bool starts_words = true;  // false: it never stands first in a word
    // Where set, the letters that stand before it where it ends a word (a blank: it is a word of
    // its own); at a word's end after any other it is a letter the language does not write there.
    const char* ends_words_after = nullptr;
};

// A consonant, or a blank: the end of a word after the letter, or its start before it.
constexpr char kConsonantOrBlank[] = "bcdfghjklmnpqrstvwxz ";

struct Language {
    Script script;
    std::span<const LetterShare> shares;
    double other;  // the share of a letter of its script not listed
};

// A letter the language does not write.
constexpr double kForeignShare = 0.05;

// Russian, with the letters of Ukrainian and Belarusian after я; those of Serbian and
// Macedonian are rare.
constexpr LetterShare kCyrillic[] = {
    {U'а', 80},  {U'б', 16}, {U'в', 45}, {U'г', 17}, {U'д', 30}, {U'е', 85}, {U'ж', 9},
    {U'з', 16},  {U'и', 74}, {U'й', 12}, {U'к', 35}, {U'л', 44}, {U'м', 32}, {U'н', 67},
    {U'о', 110}, {U'п', 28}, {U'р', 47}, {U'с', 55}, {U'т', 63}, {U'у', 26}, {U'ф', 3},
    {U'х', 10},  {U'ц', 5},  {U'ч', 14}, {U'ш', 7},  {U'щ', 4},  {U'ъ', 1},  {U'ы', 19},
    {U'ь', 17},  {U'э', 3},  {U'ю', 6},  {U'я', 20}, {U'ё', 2},  {U'і', 20}, {U'ї', 5},
    {U'є', 4},   {U'ў', 3}};
constexpr LetterShare kGreek[] = {
    {U'α', 120}, {U'β', 7},  {U'γ', 18}, {U'δ', 17}, {U'ε', 80}, {U'ζ', 4},  {U'η', 50},
    {U'θ', 13},  {U'ι', 85}, {U'κ', 40}, {U'λ', 30}, {U'μ', 35}, {U'ν', 65}, {U'ξ', 5},
    {U'ο', 98},  {U'π', 40}, {U'ρ', 45}, {U'ς', 30}, {U'σ', 45}, {U'τ', 80}, {U'υ', 43},
    {U'φ', 8},   {U'χ', 12}, {U'ψ', 2},  {U'ω', 20}, {U'ά', 15}, {U'έ', 15}, {U'ή', 15},
    {U'ί', 15},  {U'ό', 15}, {U'ύ', 15}, {U'ώ', 15}};

// The letters with accents of the Latin languages (ASCII letters weigh nothing).
// French and Italian as their names and labels write them: ï and ô (Loïs, Anaïs, Côté), ì (Sì,
// Forlì) stand there more often than in running text. French ê never ends a word (tête, forêt).
constexpr LetterShare kFrench[] = {{U'é', 15}, {U'è', 2.7}, {U'ê', 2.2, nullptr, true, ""}, {U'à', 4.9},
                                   {U'â', 0.5}, {U'ç', 0.9}, {U'î', 0.5}, {U'ï', 0.6},
                                   {U'ô', 0.7}, {U'ù', 0.6}, {U'û', 0.6}, {U'ë', 0.1},
                                   {U'œ', 1}};
constexpr LetterShare kGerman[] = {{U'ä', 5.8}, {U'ö', 4.4}, {U'ü', 10}, {U'ß', 3.1}};
constexpr LetterShare kSpanish[] = {{U'á', 5},   {U'é', 4.3}, {U'í', 7.3}, {U'ó', 8.3},
                                    {U'ú', 1.7}, {U'ñ', 3.1}, {U'ü', 0.1}};
// Portuguese writes ã before o, e, s or at a word's end (João, mães, irmã), õ before e (ões), and
// ends a word with ê only after a consonant (você, lê, bebê).
constexpr LetterShare kPortuguese[] = {{U'á', 3},   {U'â', 2},   {U'ã', 7.3, "oes "}, {U'à', 0.7},
                                       {U'ç', 5.3}, {U'é', 3.4}, {U'ê', 4.5, nullptr, true, kConsonantOrBlank}, {U'í', 1.3},
                                       {U'ó', 3},   {U'ô', 2},   {U'õ', 2, "e"},      {U'ú', 1},
                                       {U'ü', 0.3}};
constexpr LetterShare kItalian[] = {{U'à', 6}, {U'è', 3},   {U'é', 1},
                                    {U'ì', 1}, {U'ò', 1}, {U'ù', 1.7}};
constexpr LetterShare kCatalan[] = {{U'à', 3}, {U'è', 3},   {U'é', 3}, {U'í', 2.5}, {U'ï', 0.3},
                                    {U'ò', 2}, {U'ó', 2.5}, {U'ú', 1}, {U'ü', 0.2}, {U'ç', 1}};
constexpr LetterShare kDutch[] = {{U'é', 0.6}, {U'ë', 0.4}, {U'ï', 0.2}, {U'è', 0.1},
                                  {U'ö', 0.05}, {U'ü', 0.05}};
// Danish and Norwegian ø stands before a consonant or at a word's end (Søren, Bjørn, Kjø).
constexpr LetterShare kDanish[] = {{U'æ', 8.7}, {U'ø', 9.4, kConsonantOrBlank}, {U'å', 11.9}, {U'é', 0.1}};
constexpr LetterShare kNorwegian[] = {{U'æ', 3}, {U'ø', 9, kConsonantOrBlank}, {U'å', 8}};
constexpr LetterShare kSwedish[] = {{U'å', 13.4}, {U'ä', 18}, {U'ö', 13}, {U'é', 0.2}};
constexpr LetterShare kFinnish[] = {{U'ä', 36}, {U'ö', 4.4}, {U'å', 0.1}};
// Icelandic ð never begins a word.
constexpr LetterShare kIcelandic[] = {{U'á', 18},  {U'ð', 44, nullptr, false},   {U'é', 6.5}, {U'í', 15.7},
                                      {U'ó', 9.9}, {U'ú', 6.1},  {U'ý', 2.3}, {U'þ', 14.6},
                                      {U'æ', 8.7}, {U'ö', 7.8}};
constexpr LetterShare kCzech[] = {{U'á', 8.7}, {U'č', 4.6}, {U'ď', 0.2}, {U'é', 6.3},
                                  {U'ě', 12},  {U'í', 16.4}, {U'ň', 0.8}, {U'ó', 0.3},
                                  {U'ř', 3.8}, {U'š', 6.9}, {U'ť', 0.4}, {U'ú', 0.5},
                                  {U'ů', 2},   {U'ý', 10},  {U'ž', 7.2}};
constexpr LetterShare kSlovak[] = {{U'á', 15}, {U'ä', 0.8}, {U'č', 9},   {U'ď', 1.5}, {U'é', 7},
                                   {U'í', 16}, {U'ĺ', 0.2}, {U'ľ', 3},   {U'ň', 1},   {U'ó', 1.5},
                                   {U'ô', 2},  {U'ŕ', 0.1}, {U'š', 7},   {U'ť', 4},   {U'ú', 6},
                                   {U'ý', 10}, {U'ž', 7}};
constexpr LetterShare kHungarian[] = {{U'á', 34}, {U'é', 40}, {U'í', 6}, {U'ó', 10}, {U'ö', 10},
                                      {U'ő', 9},  {U'ú', 3},  {U'ü', 6}, {U'ű', 1}};
constexpr LetterShare kPolish[] = {{U'ą', 9.9}, {U'ć', 4}, {U'ę', 11.1}, {U'ł', 18.2}, {U'ń', 3.6},
                                   {U'ó', 8.5}, {U'ś', 6.6}, {U'ź', 0.8}, {U'ż', 8.3}};
constexpr LetterShare kSlovenian[] = {{U'č', 15}, {U'š', 10}, {U'ž', 8}};
constexpr LetterShare kCroatian[] = {{U'č', 11}, {U'ć', 9}, {U'đ', 3}, {U'š', 10}, {U'ž', 8}};
constexpr LetterShare kRomanian[] = {{U'ă', 30}, {U'â', 6}, {U'î', 10}, {U'ş', 11}, {U'ţ', 9}};

constexpr Language latin(std::span<const LetterShare> shares) {
    return {Script::Latin, shares, kForeignShare};
}

constexpr Language kWestern[] = {latin(kFrench),  latin(kGerman),    latin(kSpanish),
                                 latin(kPortuguese), latin(kItalian), latin(kCatalan),
                                 latin(kDanish),  latin(kNorwegian), latin(kSwedish),
                                 latin(kFinnish), latin(kIcelandic), latin(kDutch)};
constexpr Language kCentral[] = {latin(kCzech),     latin(kSlovak),   latin(kHungarian),
                                 latin(kPolish),    latin(kSlovenian), latin(kCroatian),
                                 latin(kRomanian)};
constexpr Language kCyrillicLanguages[] = {{Script::Cyrillic, kCyrillic, 0.5}};
constexpr Language kGreekLanguages[] = {{Script::Greek, kGreek, 1}};
static_assert(std::size(kWestern) + 1 <= kMostPageLanguages);

std::span<const Language> languages_of(CodePage page) {
    switch (page) {
        case CodePage::Windows1252: return kWestern;
        case CodePage::Windows1250: return kCentral;
        case CodePage::Windows1253:
        case CodePage::Iso8859_7: return kGreekLanguages;
        default: return kCyrillicLanguages;
    }
}

// A letter's weight from its share in running text, per thousand letters: the bits by which it
// is more likely than a letter of one in eight hundred. A letter the language does not write
// weighs far less than its rare ones, so that a reading that needs letters of several languages
// loses to one whose letters are those of one language.
double weight_of_share(double per_thousand) {
    return std::log2(per_thousand) - 3.0;
}

// The weight of the letter in the language: other letters of its script have the language's
// other share, letters of another script and Latin letters it does not write the foreign one.
double letter_weight(const Language& language, const CharacterClass& c) {
    if (c.script != language.script) return weight_of_share(kForeignShare);
    for (const LetterShare& s : language.shares)
        if (s.small == c.small) return weight_of_share(s.per_thousand);
    return weight_of_share(language.script == Script::Latin ? kForeignShare : language.other);
}

// What each byte of 0x80 and above is in each page, and its weight as a letter of each of the
// page's languages: worked out once.
struct PageBytes {
    std::array<CharacterClass, 128> classes{};
    std::array<std::array<double, 128>, kMostPageLanguages> weights{};
    std::array<std::array<const char*, 128>, kMostPageLanguages> followed_by{};
    std::array<std::bitset<128>, kMostPageLanguages> never_first{};
    std::array<std::array<const char*, 128>, kMostPageLanguages> ends_after{};
    // Of an ASCII letter in a Latin language: the bits the language's letters with accents take
    // from the plain ones, so that a language that writes many accents is not the likelier for
    // the few of a text that holds them now and then.
    std::array<double, kMostPageLanguages> plain{};
    bool latin = false;  // the page's languages are written in Latin letters
};

const PageBytes& page_bytes(CodePage page) {
    static const std::array<PageBytes, kCodePageCount> all = [] {
        std::array<PageBytes, kCodePageCount> t{};
        for (std::size_t p = 0; p < kCodePageCount; ++p) {
            const auto page = static_cast<CodePage>(p);
            const std::span<const Language> languages = languages_of(page);
            t[p].latin = languages[0].script == Script::Latin;
            for (std::size_t l = 0; l < languages.size(); ++l) {
                double accented = 0;
                for (const LetterShare& share : languages[l].shares) accented += share.per_thousand;
                if (languages[l].script == Script::Latin) t[p].plain[l] = std::log2(1.0 - accented / 1000.0);
            }
            for (std::size_t b = 0; b < 128; ++b) {
                const CharacterClass c =
                    classify(code_page_character(page, static_cast<unsigned char>(b + 0x80)));
                t[p].classes[b] = c;
                if (c.kind != Kind::Letter) continue;
                for (std::size_t l = 0; l < languages.size(); ++l) {
                    t[p].weights[l][b] = letter_weight(languages[l], c);
                    for (const LetterShare& share : languages[l].shares)
                        if (share.small == c.small) {
                            t[p].followed_by[l][b] = share.followed_by;
                            t[p].never_first[l][b] = !share.starts_words;
                            t[p].ends_after[l][b] = share.ends_words_after;
                        }
                }
            }
        }
        return t;
    }();
    return all[static_cast<std::size_t>(page)];
}

// The bytes that Windows-1252 or -1250 reads as a Latin letter.
const std::bitset<128>& latin_letter_bytes() {
    static const std::bitset<128> bytes = [] {
        std::bitset<128> b;
        for (std::size_t k = 0; k < 128; ++k)
            for (CodePage page : {CodePage::Windows1252, CodePage::Windows1250}) {
                const CharacterClass c = classify(code_page_character(page, static_cast<unsigned char>(k + 0x80)));
                if (c.kind == Kind::Letter && c.script == Script::Latin) b.set(k);
            }
        return b;
    }();
    return bytes;
}

// Whether the letter `c` (a blank where it is no letter) is one of `letters`.
bool one_of(const char* letters, const CharacterClass& c) {
    const char32_t small = c.kind == Kind::Letter ? c.small : U' ';
    for (const char* f = letters; *f != 0; ++f)
        if (static_cast<unsigned char>(*f) == small) return true;
    return false;
}

// The weight of the byte's letter in the language between the characters `previous` and `next`.
double weight_between(const PageBytes& bytes, std::size_t language, std::size_t byte, const CharacterClass& previous,
                      const CharacterClass& next) {
    const double foreign = weight_of_share(kForeignShare);
    if (previous.kind != Kind::Letter && bytes.never_first[language][byte]) return foreign;
    const char* followers = bytes.followed_by[language][byte];
    if (followers != nullptr && !one_of(followers, next)) return foreign;
    const char* enders = bytes.ends_after[language][byte];
    if (enders != nullptr && next.kind != Kind::Letter && !one_of(enders, previous)) return foreign;
    return bytes.weights[language][byte];
}

// Whether a blank, a dash or a sign of the page beside letters stands where a Latin page reads a
// letter of the word (Uroš, Żaneta, Grażyna read as "Uro  ", "―aneta", "Gra¿yna"): inside a word
// always; beside a Latin word in a page of another script; beside one letter in a Latin page
// unless it is a sign that stands so (Nº, m³ after a letter, ¿Qué before one).
bool sign_for_a_letter(const PageBytes& bytes, char32_t sign, std::size_t byte, const CharacterClass& before,
                       const CharacterClass& after) {
    if (!latin_letter_bytes()[byte]) return false;
    const bool left = before.kind == Kind::Letter, right = after.kind == Kind::Letter;
    if (left && right) return true;
    if (!left && !right) return false;
    if (!bytes.latin) return (left ? before : after).script == Script::Latin;
    return std::u32string_view(left ? U"ºª¹²³°" : U"¿¡").find(sign) == std::u32string_view::npos;
}

constexpr double kBadCharacter = -6;
constexpr double kSymbolAtLetter = -3;  // a sign such as ¶, §, ©, ° against a letter
constexpr double kScriptChange = -10;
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

std::size_t page_language_count(CodePage page) {
    const std::size_t n = languages_of(page).size();
    return n > 1 ? n + 1 : n;
}

void add_code_page_plausibility(std::string_view line, CodePage page, PageLanguageScores& score) {
    if (all_ascii(line)) return;
    const PageBytes& bytes = page_bytes(page);
    const std::size_t languages = languages_of(page).size();
    // The line a character at a time, as utf8_line reads it: a byte that is a character of its
    // own is one of the page; a UTF-8 character in the line (a word of another program, the
    // rest of a line spoiled by stray bytes) stays itself and tells nothing of the page.
    struct Character {
        CharacterClass c;
        int page_byte = -1;  // 0..127: the byte of 0x80 and above read in the page
    };
    std::vector<Character> chars;
    chars.reserve(line.size());
    TextCharacters reading(line);
    for (std::size_t at = 0; at < line.size();) {
        const std::size_t n = reading.size(at);
        const auto b = static_cast<unsigned char>(line[at]);
        if (n > 1) chars.push_back({});
        else if (b < 0x80) chars.push_back({classify(b)});
        else chars.push_back({bytes.classes[b - 0x80u], static_cast<int>(b - 0x80u)});
        at += n;
    }
    // The letters of each word weighed in each language; in the mixture of the languages, each
    // word is of any one of them: the mean of its likelihoods in them.
    PageLanguageScores word{}, total{};
    double shape = 0, mixture = 0;
    bool in_word = false;
    auto end_word = [&] {
        if (!in_word) return;
        double best = word[0], sum = 0;
        for (std::size_t l = 0; l < languages; ++l) total[l] += word[l], best = std::max(best, word[l]);
        for (std::size_t l = 0; l < languages; ++l) sum += std::exp2(word[l] - best);
        mixture += best + std::log2(sum / static_cast<double>(languages));
        word = PageLanguageScores{};
        in_word = false;
    };
    const Character none;
    for (std::size_t k = 0; k < chars.size(); ++k) {
        const Character& c = chars[k];
        const Character& before = k > 0 ? chars[k - 1] : none;
        const Character& after = k + 1 < chars.size() ? chars[k + 1] : none;
        const bool high = c.page_byte >= 0;
        if (c.c.kind != Kind::Letter) end_word();
        if (c.c.kind == Kind::Letter) {
            in_word = true;
            for (std::size_t l = 0; l < languages; ++l)
                word[l] += high ? weight_between(bytes, l, static_cast<std::size_t>(c.page_byte), before.c, after.c) : bytes.plain[l];
        }
        if (high && c.c.kind != Kind::Letter && c.c.kind != Kind::Bad &&
            sign_for_a_letter(bytes, code_page_character(page, static_cast<unsigned char>(c.page_byte + 0x80)),
                              static_cast<std::size_t>(c.page_byte), before.c, after.c))
            shape += kBadCharacter;
        if (high && c.c.kind == Kind::Bad) shape += kBadCharacter;
        if (high && c.c.kind == Kind::Symbol && (before.c.kind == Kind::Letter || after.c.kind == Kind::Letter))
            shape += kSymbolAtLetter;
        if (c.c.kind == Kind::Letter && after.c.kind == Kind::Letter && (high || after.page_byte >= 0))
            shape += letter_pair(before.c, c.c, high, after.c, after.page_byte >= 0);
    }
    end_word();
    for (std::size_t l = 0; l < languages; ++l) score[l] += shape + total[l];
    if (languages > 1) score[languages] += shape + mixture;
}

}  // namespace korvelan
