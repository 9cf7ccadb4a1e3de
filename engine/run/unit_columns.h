// What a column of a data file is, and the columns of a text read in that unit: a record of
// the file, or a person or item label, which keeps the unit of the record or file it came from.
// Every selection over a label or a record (selection patterns, column selections, the label
// length cuts) counts columns in the text's unit through UnitColumns, so that one position means
// the same character whatever the file's coding.
#pragma once

#include <cstddef>
#include <cstdint>
#include <string_view>

namespace korvelan {

// What a column of a data file's records is. A file that is not valid UTF-8 throughout (a
// one-byte code page such as Windows-1251 or Latin-1) is read a byte a column; a UTF-8 file a
// character a column, unless its records line up their responses by bytes (as printf pads) or
// by screen columns (a wide character two, as an editor draws them). Where the responses are
// codes of several bytes, printf pads the columns before them by bytes and writes each response
// as one code character: the columns before and after the responses count bytes, a response is
// a character (Mixed). A label of such a record counts bytes. A file in a one-byte code page that
// holds records in UTF-8 (added by another program) is read a byte a column but for those, read
// a character a column each (CodePage): the unit of a whole file, never of a line (line_unit).
enum class ColumnUnit : std::uint8_t { Characters, Bytes, ScreenColumns, Mixed, CodePage };

// What a line is written in: ASCII; UTF-8; UTF-8 but for a few stray bytes of another coding
// (its characters of several bytes outnumber the bytes that are not UTF-8); or another coding.
enum class LineCoding : std::uint8_t { Ascii, Utf8, Utf8Stray, Other };
LineCoding line_coding(std::string_view text);

// The unit a line of coding `coding` is read in, in a file whose records are read in `file`:
// a line in another coding is read a byte a column whatever the file; in a code-page file a
// UTF-8 line (stray bytes and all) is read a character a column, an ASCII or code-page line a
// byte a column; otherwise a line keeps the file's unit, a stray byte taking one column.
ColumnUnit line_unit(ColumnUnit file, LineCoding coding);

// The unit the columns of a label read in unit `unit` count in.
inline ColumnUnit label_unit(ColumnUnit unit) {
    return unit == ColumnUnit::Mixed || unit == ColumnUnit::CodePage ? ColumnUnit::Bytes : unit;
}

// A text as columns of a unit. By characters a character is a column; by screen columns a wide
// character takes two; by bytes a byte is a column, and a UTF-8 character of several bytes takes
// as many columns as it has bytes, unless the text is in another coding (a one-byte
// code page): then every byte is a character of its own. A text takes the unit its coding gives
// it in the unit asked (line_unit); a stray byte in UTF-8 text is a character of its own. A
// character belongs to the first column it takes: columns from one inside it on leave it out,
// columns up to one inside it take it whole, so that a cut never splits a character.
class UnitColumns {
  public:
    UnitColumns(std::string_view text, ColumnUnit unit);

    std::string_view text() const { return text_; }
    ColumnUnit unit() const { return unit_; }
    // Bytes and columns of the character that starts at byte `at` (below text().size()).
    struct Character {
        std::size_t bytes;
        std::size_t columns;
    };
    Character character_at(std::size_t at) const;
    // The byte where the first character that starts at or after column `column` (counted from
    // 0) begins: the bytes of the text's first `column` columns. text().size() past the end.
    std::size_t offset(std::size_t column) const;
    // Columns of the whole text.
    std::size_t columns() const;
    // Whether every byte is a character of its own (ASCII, or not UTF-8 and read by bytes).
    bool byte_characters() const { return ascii_ || one_byte_; }
    // The bytes from..to of the text (both at starts of characters), read the same way.
    UnitColumns part(std::size_t from, std::size_t to) const;

  private:
    UnitColumns(std::string_view text, ColumnUnit unit, bool ascii, bool one_byte)
        : text_(text), unit_(unit), ascii_(ascii), one_byte_(one_byte) {}

    std::string_view text_;
    ColumnUnit unit_;
    bool ascii_;     // a byte a character a column, whatever the unit
    bool one_byte_;  // in another coding: a byte a character
};

}  // namespace korvelan
