// Upper case of text by characters: ASCII, Latin with its accents, Greek and Cyrillic.

#include <string>

#include "engine/run/text_columns.h"

namespace korvelan {

namespace {

// Pairs where the capital is the even code point and the small letter the odd one after it.
bool even_capital_block(char32_t c) {
    return (c >= 0x0100 && c <= 0x012F) || (c >= 0x0132 && c <= 0x0137) ||
           (c >= 0x014A && c <= 0x0177) || (c >= 0x01DE && c <= 0x01EF) ||
           (c >= 0x01F8 && c <= 0x021F) || (c >= 0x0222 && c <= 0x0233) ||
           (c >= 0x0460 && c <= 0x0481) || (c >= 0x048A && c <= 0x04BF) ||
           (c >= 0x04D0 && c <= 0x052F) || (c >= 0x1E00 && c <= 0x1E95) ||
           (c >= 0x1EA0 && c <= 0x1EFF);
}

// Pairs where the capital is the odd code point and the small letter the even one after it.
bool odd_capital_block(char32_t c) {
    return (c >= 0x0139 && c <= 0x0148) || (c >= 0x0179 && c <= 0x017E) ||
           (c >= 0x01CD && c <= 0x01DC) || (c >= 0x04C1 && c <= 0x04CE);
}

char32_t greek_capital(char32_t c) {
    switch (c) {
        case 0x03AC:
            return 0x0386;  // ά
        case 0x03AD:
            return 0x0388;  // έ
        case 0x03AE:
            return 0x0389;  // ή
        case 0x03AF:
            return 0x038A;  // ί
        case 0x03CC:
            return 0x038C;  // ό
        case 0x03CD:
            return 0x038E;  // ύ
        case 0x03CE:
            return 0x038F;  // ώ
        case 0x03C2:
            return 0x03A3;  // final sigma
        default:
            break;
    }
    if ((c >= 0x03B1 && c <= 0x03C1) || (c >= 0x03C3 && c <= 0x03CB)) return c - 0x20;
    return c;
}

char32_t capital(char32_t c) {
    if (c < 0x80) return c >= 'a' && c <= 'z' ? c - 0x20 : c;
    if (c < 0x100) {
        if (c == 0xFF) return 0x0178;  // ÿ
        return (c >= 0xE0 && c <= 0xFE && c != 0xF7) ? c - 0x20 : c;
    }
    if (c == 0x0131) return 'I';  // dotless i
    if (c == 0x017F) return 'S';  // long s
    if (c >= 0x0370 && c < 0x0400) return greek_capital(c);
    if (c >= 0x0430 && c <= 0x044F) return c - 0x20;
    if (c >= 0x0450 && c <= 0x045F) return c - 0x50;
    if (c == 0x04CF) return 0x04C0;
    if (c >= 0xFF41 && c <= 0xFF5A) return c - 0x20;  // fullwidth a..z
    if (even_capital_block(c)) return c & ~char32_t{1};
    if (odd_capital_block(c)) return (c & 1) ? c : c - 1;
    return c;
}

void append_utf8(std::string& out, char32_t c) {
    if (c < 0x80) {
        out += static_cast<char>(c);
    } else if (c < 0x800) {
        out += static_cast<char>(0xC0 | (c >> 6));
        out += static_cast<char>(0x80 | (c & 0x3F));
    } else if (c < 0x10000) {
        out += static_cast<char>(0xE0 | (c >> 12));
        out += static_cast<char>(0x80 | ((c >> 6) & 0x3F));
        out += static_cast<char>(0x80 | (c & 0x3F));
    } else {
        out += static_cast<char>(0xF0 | (c >> 18));
        out += static_cast<char>(0x80 | ((c >> 12) & 0x3F));
        out += static_cast<char>(0x80 | ((c >> 6) & 0x3F));
        out += static_cast<char>(0x80 | (c & 0x3F));
    }
}

}  // namespace

std::string upper_case(std::string_view s) {
    std::string out;
    out.reserve(s.size());
    TextCharacters chars(s);
    for (std::size_t at = 0; at < s.size();) {
        const std::size_t n = chars.size(at);
        if (n == 1) {
            // ASCII, or a byte that is a character of its own: a letter of a one-byte code page,
            // upper-cased in that code page as its Latin-1 meaning is (the small letters of
            // Latin-1, Windows-1252, -1251 and -1253 lie 0x20 above their capitals).
            const auto b = static_cast<unsigned char>(s[at]);
            const bool small = (b >= 'a' && b <= 'z') || (b >= 0xE0 && b <= 0xFE && b != 0xF7);
            out += static_cast<char>(small ? b - 0x20 : b);
        } else {
            append_utf8(out, capital(character_code(s, at)));
        }
        at += n;
    }
    return out;
}

}  // namespace korvelan
