// The word lists of tests/fixtures/code_page_words: real words, names and titles of each language
// a one-byte code page serves, as iconv wrote them in each such page, beside their UTF-8 twins;
// and those of tests/fixtures/code_page_names: class lists and label files as a user saves them.
#pragma once

#include <string>
#include <vector>

#include "engine/run/code_pages.h"

namespace korvelan::testing {

struct CodePageWords {
    std::string language;  // "cs", "fr", "ru", ...
    CodePage page;
    bool known = true;  // false: written in a page the program does not read (page is then 1252)
    std::vector<std::string> coded;  // the lines in the page
    std::vector<std::string> utf8;   // the same lines in UTF-8
};

// Every list in every page that serves its language, in the order of their file names.
const std::vector<CodePageWords>& code_page_words();
// Every list of a fixture folder (LANGUAGE.PAGE.txt beside LANGUAGE.txt); with `all_pages`, also
// those of pages the program does not read.
std::vector<CodePageWords> code_page_lists(const std::string& folder, bool all_pages);

}  // namespace korvelan::testing
