/*
 * Reads the fixture word lists. It scans a fixture folder in sorted file-name order and pairs each
 * LANGUAGE.PAGE.txt with LANGUAGE.txt, splitting both into lines. It sets the list's page when
 * PAGE equals the name of a known code page.
 */
#include "tests/engine/run/code_page_words.h"

#include <algorithm>
#include <filesystem>

#include "tests/support/test_files.h"

namespace korvelan::testing {

namespace {

// Splits on '\n' only, so any '\r' stays in the line. A trailing newline adds no empty last line,
// while "a\n\nb" gives "a", "", "b".
std::vector<std::string> lines_of(const std::string& path) {
    std::vector<std::string> lines;
    std::string text = read_file(path);
    for (std::size_t at = 0; at < text.size();) {
        // With no newline left, find returns npos, and min clamps it so the last line ends at the
        // text's end.
        const std::size_t end = std::min(text.find('\n', at), text.size());
        lines.push_back(text.substr(at, end - at));
        at = end + 1;
    }
    return lines;
}

}  // namespace

std::vector<CodePageWords> code_page_lists(const std::string& folder, bool all_pages) {
    const std::string dir = std::string(KORVELAN_SOURCE_DIR) + "/tests/fixtures/" + folder + "/";
    std::vector<std::string> names;
    for (const auto& entry : std::filesystem::directory_iterator(dir)) names.push_back(entry.path().filename());
    std::sort(names.begin(), names.end());
    std::vector<CodePageWords> lists;
    for (const std::string& name : names) {
        // LANGUAGE.PAGE.txt beside LANGUAGE.txt
        const std::size_t dot = name.find('.'), last = name.rfind('.');
        // Skips files with one dot, such as the UTF-8 twins LANGUAGE.txt, and any file not ending
        // in ".txt".
        if (dot == last || name.substr(last) != ".txt") continue;
        const std::string page_name = name.substr(dot + 1, last - dot - 1);
        // Starts as Windows-1252 and unknown, until a page name below matches.
        CodePageWords list{name.substr(0, dot), CodePage::Windows1252, false, lines_of(dir + name),
                           lines_of(dir + name.substr(0, dot) + ".txt")};
        for (std::size_t p = 0; p < kCodePageCount; ++p)
            if (code_page_name(static_cast<CodePage>(p)) == page_name) {
                list.page = static_cast<CodePage>(p);
                list.known = true;
            }
        if (list.known || all_pages) lists.push_back(std::move(list));
    }
    return lists;
}

const std::vector<CodePageWords>& code_page_words() {
    // Built once, on the first call, then shared by every caller.
    static const std::vector<CodePageWords> all = code_page_lists("code_page_words", false);
    return all;
}

}  // namespace korvelan::testing
