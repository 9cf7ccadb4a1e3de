// How plausible the bytes of a line are as text of each language a one-byte code page serves:
// the letters of one script in runs, in the case shapes words take, each letter weighed by how
// often it stands in running text of the language (a letter the language does not write counts
// against it); undefined bytes, control and box characters, signs against letters and case
// changes inside a word count against every language of the page. Blanks, digits and ASCII tell
// nothing on their own.
#pragma once

#include <array>
#include <cstddef>
#include <string_view>

#include "engine/run/code_pages.h"

namespace korvelan {

// How many languages the page is weighed for (at most kMostPageLanguages): those it serves and,
// where it serves several, their mixture, in which each word is of any one of them (a list of
// names of several of its languages).
std::size_t page_language_count(CodePage page);

// Adds the plausibility of the line's bytes of 0x80 and above, read in the page, as text of
// each of the page's languages to score[0 .. page_language_count(page) - 1].
void add_code_page_plausibility(std::string_view line, CodePage page, PageLanguageScores& score);

}  // namespace korvelan
