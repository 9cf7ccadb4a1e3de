// The word lists of tests/fixtures/code_page_words: real words, names and titles of each language
// a one-byte code page serves, as iconv wrote them in each such page, beside their UTF-8 twins.
#pragma once

#include <string>
#include <vector>

#include "engine/run/code_pages.h"

namespace korvelan::testing {

struct CodePageWords {
    std::string language;  // "cs", "fr", "ru", ...
    CodePage page;
    std::vector<std::string> coded;  // the lines in the page
    std::vector<std::string> utf8;   // the same lines in UTF-8
};

// Every list in every page that serves its language, in the order of their file names.
const std::vector<CodePageWords>& code_page_words();

}  // namespace korvelan::testing
