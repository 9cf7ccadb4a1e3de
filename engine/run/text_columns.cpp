/*
 * Splits text into characters, counts and cuts it by characters, by display columns or by bytes,
 * and pads or overwrites it to a width. Most routines first test all_ascii and, on ASCII, treat
 * bytes as characters and columns directly. Otherwise they build a TextCharacters over the whole
 * text and walk it forward from byte 0, so each run of high bytes is classified once. A run is
 * classified as UTF-8 or as one-byte code-page letters, and that decides its character sizes.
 * character_code and wide_character then turn a character of several bytes into a width.
 */
#include "engine/run/text_columns.h"

#include <algorithm>

namespace korvelan {

namespace {
// A continuation byte has the bit pattern 10xxxxxx.
bool continues(unsigned char b) {
    return (b & 0xC0) == 0x80;
}
unsigned char byte_at(std::string_view s, std::size_t k) {
    return static_cast<unsigned char>(s[k]);
}
}  // namespace

std::size_t utf8_character_size(std::string_view s, std::size_t at) {
    if (at >= s.size()) return 0;
    const unsigned char lead = byte_at(s, at);
    if (lead < 0x80) return 1;
    // The second byte's range excludes the overlong forms, the surrogates and what lies
    // beyond U+10FFFF.
    std::size_t n = 0;
    unsigned char low = 0x80, high = 0xBF;
    // Leads 0xC0 and 0xC1 would only give overlong forms, and 0xF5 and above or a bare
    // continuation byte start nothing, so these all fall to the one-byte case.
    if (lead >= 0xC2 && lead <= 0xDF) {
        n = 2;
    } else if (lead >= 0xE0 && lead <= 0xEF) {
        n = 3;
        if (lead == 0xE0) low = 0xA0;
        if (lead == 0xED) high = 0x9F;
    } else if (lead >= 0xF0 && lead <= 0xF4) {
        n = 4;
        if (lead == 0xF0) low = 0x90;
        if (lead == 0xF4) high = 0x8F;
    } else {
        return 1;
    }
    // A character cut off by the end of s leaves each of its bytes a character of its own.
    if (s.size() - at < n) return 1;
    const unsigned char second = byte_at(s, at + 1);
    if (second < low || second > high) return 1;
    for (std::size_t k = 2; k < n; ++k)
        if (!continues(byte_at(s, at + k))) return 1;
    return n;
}

bool valid_utf8(std::string_view s) {
    if (all_ascii(s)) return true;
    for (std::size_t at = 0; at < s.size();) {
        const std::size_t n = utf8_character_size(s, at);
        // One high byte that belongs to no character is enough to make the whole text invalid.
        if (n == 1 && byte_at(s, at) >= 0x80) return false;
        at += n;
    }
    return true;
}

char32_t character_code(std::string_view s, std::size_t at) {
    const std::size_t n = utf8_character_size(s, at);
    if (n == 0) return 0;
    const unsigned char lead = byte_at(s, at);
    if (n == 1) return lead;
    // The shift keeps the payload bits of the lead: 0x1F for two bytes, 0x0F for three, 0x07 for
    // four. For C3 A9 this gives (0x03 << 6) | 0x29 = 0xE9.
    char32_t c = lead & (0x7F >> n);
    for (std::size_t k = 1; k < n; ++k) c = (c << 6) | (byte_at(s, at + k) & 0x3F);
    return c;
}

bool wide_character(char32_t c) {
    struct Range {
        char32_t first, last;
    };
    static constexpr Range kWide[] = {
        {0x1100, 0x115F},   {0x231A, 0x231B},   {0x2329, 0x232A},   {0x23E9, 0x23EC},
        {0x23F0, 0x23F0},   {0x23F3, 0x23F3},   {0x25FD, 0x25FE},   {0x2614, 0x2615},
        {0x2648, 0x2653},   {0x267F, 0x267F},   {0x2693, 0x2693},   {0x26A1, 0x26A1},
        {0x26AA, 0x26AB},   {0x26BD, 0x26BE},   {0x26C4, 0x26C5},   {0x26CE, 0x26CE},
        {0x26D4, 0x26D4},   {0x26EA, 0x26EA},   {0x26F2, 0x26F5},   {0x26FA, 0x26FD},
        {0x2705, 0x2705},   {0x270A, 0x270B},   {0x2728, 0x2728},   {0x274C, 0x274C},
        {0x2753, 0x2755},   {0x2757, 0x2757},   {0x2795, 0x2797},   {0x27B0, 0x27B0},
        {0x27BF, 0x27BF},   {0x2B1B, 0x2B1C},   {0x2B50, 0x2B50},   {0x2B55, 0x2B55},
        {0x2E80, 0x303E},   {0x3041, 0x33FF},   {0x3400, 0x4DBF},   {0x4E00, 0x9FFF},
        {0xA000, 0xA4CF},   {0xA960, 0xA97F},   {0xAC00, 0xD7A3},   {0xF900, 0xFAFF},
        {0xFE10, 0xFE19},   {0xFE30, 0xFE6F},   {0xFF00, 0xFF60},   {0xFFE0, 0xFFE6},
        {0x16FE0, 0x16FE4}, {0x17000, 0x18CFF}, {0x1B000, 0x1B2FF}, {0x1F004, 0x1F004},
        {0x1F0CF, 0x1F0CF}, {0x1F18E, 0x1F18E}, {0x1F191, 0x1F19A}, {0x1F200, 0x1F251},
        {0x1F300, 0x1F64F}, {0x1F680, 0x1F6FF}, {0x1F7E0, 0x1F7EB}, {0x1F90C, 0x1F9FF},
        {0x1FA70, 0x1FAFF}, {0x20000, 0x2FFFD}, {0x30000, 0x3FFFD}};
    // Every range in the table starts at 0x1100 or above, so smaller code points skip the linear
    // scan.
    if (c < 0x1100) return false;
    for (const Range& r : kWide)
        if (c >= r.first && c <= r.last) return true;
    return false;
}

std::size_t TextCharacters::size(std::size_t at) {
    if (at >= s_.size()) return 0;
    // A valid text, or an ASCII byte, needs no run; otherwise the run holding `at` is classified
    // and cached in run_start_ and run_end_.
    if (utf8_ || byte_at(s_, at) < 0x80) return utf8_character_size(s_, at);
    // Both bounds start at 0, so the first high byte always triggers a classification.
    if (at < run_start_ || at >= run_end_) classify_run(at);
    return run_utf8_ ? utf8_character_size(s_, at) : 1;
}

std::size_t TextCharacters::width(std::size_t at) {
    const std::size_t n = size(at);
    // A one-byte character is never wide, so its code is not read.
    return n > 1 && wide_character(character_code(s_, at)) ? 2 : 1;
}

void TextCharacters::classify_run(std::size_t at) {
    run_start_ = at;
    while (run_start_ > 0 && byte_at(s_, run_start_ - 1) >= 0x80) --run_start_;
    run_end_ = at;
    while (run_end_ < s_.size() && byte_at(s_, run_end_) >= 0x80) ++run_end_;
    run_utf8_ = reads_as_utf8(s_.substr(run_start_, run_end_ - run_start_));
}

bool reads_as_utf8(std::string_view s) {
    std::size_t several = 0, stray = 0;
    for (std::size_t at = 0; at < s.size();) {
        const std::size_t n = utf8_character_size(s, at);
        several += n > 1;
        stray += n == 1 && byte_at(s, at) >= 0x80;
        at += n;
    }
    // Two valid characters against one stray byte read as UTF-8. A tie, such as one valid
    // character and one stray byte, reads as a code page.
    return several > stray;
}

// ---- characters ---------------------------------------------------------------------------------

std::size_t character_count(std::string_view s) {
    if (all_ascii(s)) return s.size();
    TextCharacters chars(s);
    std::size_t n = 0;
    // Inside s, size is at least 1, so the walk always advances.
    for (std::size_t at = 0; at < s.size(); at += chars.size(at)) ++n;
    return n;
}

namespace {
// The byte where character k starts, and how many characters lie before it (k, or fewer at
// the end of s).
struct CharacterCut {
    std::size_t at;
    std::size_t characters;
};
CharacterCut character_cut(std::string_view s, std::size_t k) {
    // On an ASCII start, byte m is character m. For example, k = 10 on "abc" gives {3, 3}.
    if (const std::size_t m = std::min(k, s.size()); all_ascii(s.substr(0, m))) return {m, m};
    TextCharacters chars(s);
    std::size_t at = 0, n = 0;
    // The loop stops at the end of s, leaving n below k when s is shorter.
    for (; n < k && at < s.size(); ++n) at += chars.size(at);
    return {at, n};
}
}  // namespace

std::size_t character_offset(std::string_view s, std::size_t k) {
    return character_cut(s, k).at;
}

std::string_view character_span(std::string_view s, std::size_t first, std::size_t count) {
    // Both ends are counted in the whole text: letters of a code page at the start of the rest
    // may form a UTF-8 character by chance that they form in no reading of the whole.
    const std::size_t from = character_offset(s, first);
    // Testing count against the bytes left keeps first + count from overflowing, and
    // character_offset clamps a last that lies past the end anyway.
    const std::size_t last = count > s.size() - std::min(first, s.size()) ? s.size() : first + count;
    return s.substr(from, character_offset(s, last) - from);
}

std::string pad_characters(std::string_view s, std::size_t n) {
    const CharacterCut cut = character_cut(s, n);
    std::string r(s.substr(0, cut.at));
    // cut.characters never exceeds n, so the blank count cannot wrap.
    r.append(n - cut.characters, ' ');
    return r;
}

// ---- display columns ----------------------------------------------------------------------------

std::size_t display_width(std::string_view s) {
    if (all_ascii(s)) return s.size();
    TextCharacters chars(s);
    std::size_t w = 0;
    for (std::size_t at = 0; at < s.size(); at += chars.size(at)) w += chars.width(at);
    return w;
}

std::size_t display_width_before(std::string_view s, std::size_t n) {
    n = std::min(n, s.size());
    if (all_ascii(s.substr(0, n))) return n;
    TextCharacters chars(s);
    std::size_t w = 0;
    // The second condition stops before a character that crosses byte n, so only whole characters
    // are counted.
    for (std::size_t at = 0; at < n && at + chars.size(at) <= n; at += chars.size(at))
        w += chars.width(at);
    return w;
}

namespace {
// The longest start of s that takes at most n display columns, and the columns it takes.
struct DisplayCut {
    std::size_t at;
    std::size_t width;
};
DisplayCut display_cut(std::string_view s, std::size_t n) {
    if (all_ascii(s)) {
        const std::size_t m = std::min(n, s.size());
        return {m, m};
    }
    TextCharacters chars(s);
    std::size_t at = 0, w = 0;
    while (at < s.size()) {
        const std::size_t cw = chars.width(at);
        // A wide character that would pass n ends the cut, so the width may stay one below n.
        if (w + cw > n) break;
        w += cw;
        at += chars.size(at);
    }
    return {at, w};
}
}  // namespace

std::string_view display_prefix(std::string_view s, std::size_t n) {
    return s.substr(0, display_cut(s, n).at);
}

std::string pad_right(std::string_view s, std::size_t n) {
    const DisplayCut cut = display_cut(s, n);
    std::string r(s.substr(0, cut.at));
    r.append(n - cut.width, ' ');
    return r;
}

std::string pad_left(std::string_view s, std::size_t n) {
    std::size_t w = display_width(s);
    std::size_t from = 0;
    TextCharacters chars(s);
    // The characters at the front that do not fit are left out.
    while (w > n) {
        w -= chars.width(from);
        from += chars.size(from);
    }
    return std::string(n - w, ' ') + std::string(s.substr(from));
}

void place_text(std::string& line, std::size_t column, std::string_view text) {
    // column counts from 1, so start is the 0-based column where the text begins.
    const std::size_t start = column - 1, end = start + display_width(text),
                      have = display_width(line);
    // The line is padded until it reaches every column the text takes.
    if (have < end) line.append(end - have, ' ');
    if (all_ascii(line)) {
        // In an ASCII line, columns are bytes, so a plain replace is enough.
        line.replace(start, end - start, text);
        return;
    }
    // The characters the text covers go, and blanks stand in for what is left of a wide one.
    const DisplayCut from = display_cut(line, start);
    DisplayCut to = display_cut(line, end);
    std::string filler(start - from.width, ' ');
    std::size_t after = 0;
    // A wide character crossing end is removed, and blanks fill its columns beyond end. For
    // example, with to.width = end - 1 and width 2, after = 1.
    if (to.at < line.size() && to.width < end) {
        TextCharacters chars(line);
        after = to.width + chars.width(to.at) - end;
        to.at += chars.size(to.at);
    }
    line.replace(from.at, to.at - from.at, filler + std::string(text) + std::string(after, ' '));
}

// ---- bytes
// ----------------------------------------------------------------------------------------

std::size_t utf8_character_start(std::string_view s, std::size_t n) {
    // Only a continuation byte is inside a character: the one of the nearest byte before it that
    // does not continue one, when that byte opens a valid character reaching n.
    if (n == 0 || n >= s.size() || !continues(byte_at(s, n))) return n;
    // A lead byte lies at most three bytes before n. The result backs up to that lead only when
    // its character really reaches past n; a stray continuation byte keeps n.
    for (std::size_t k = n; k > 0 && n - k < 3; --k) {
        if (continues(byte_at(s, k - 1))) continue;
        return k - 1 + utf8_character_size(s, k - 1) > n ? k - 1 : n;
    }
    return n;
}

std::size_t utf8_character_end(std::string_view s, std::size_t n) {
    const std::size_t start = utf8_character_start(s, n);
    // n is not inside a character of several bytes, so there is no end to move to.
    if (start == n) return n;
    return start + utf8_character_size(s, start);
}

std::size_t length_without_cut_character(std::string_view line, std::size_t limit) {
    // A line shorter than the limit was not cut.
    if (line.size() < limit) return line.size();
    // The last character's lead byte lies at most three bytes back.
    for (std::size_t back = 1; back <= 3 && back <= line.size(); ++back) {
        const auto b = static_cast<unsigned char>(line[line.size() - back]);
        if ((b & 0xC0) == 0x80) continue;
        // The expected length comes from the lead alone; the second byte's range is not checked
        // here.
        const std::size_t need = b >= 0xF0 && b <= 0xF4   ? 4
                                 : b >= 0xE0 && b <= 0xEF ? 3
                                 : b >= 0xC2 && b <= 0xDF ? 2
                                                          : 1;
        // A line ending E2 82 finds lead E2 at back = 2, and need = 3 > 2 drops both bytes.
        return need > back ? line.size() - back : line.size();
    }
    // Three continuation bytes in a row at the end leave the line whole.
    return line.size();
}

std::string_view utf8_prefix(std::string_view s, std::size_t n) {
    // n is clamped to s, and a cut inside a character backs up to that character's start.
    return s.substr(0, utf8_character_start(s, std::min(n, s.size())));
}

std::string pad_bytes(std::string_view s, std::size_t n) {
    std::string r(utf8_prefix(s, n));
    // resize fills the bytes left by backing up, and any past the end of s, with blanks.
    r.resize(n, ' ');
    return r;
}

}  // namespace korvelan
