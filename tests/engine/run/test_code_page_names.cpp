// Class lists and label files as users save them (tests/fixtures/code_page_names, written by its
// make_fixtures.py): 30 English names with one, two or three names of another language, label
// files of a few lines, and lists whose only letter beyond ASCII is one letter, each in the page
// its language is saved in. earlier_builds.tsv holds the pages two earlier builds read them in.
#include <gtest/gtest.h>

#include <map>
#include <set>
#include <sstream>

#include "engine/run/code_pages.h"
#include "tests/engine/run/code_page_words.h"
#include "tests/support/test_files.h"

using namespace korvelan;
using korvelan::testing::CodePageWords;

namespace {

bool reads_as_twin(const CodePageWords& list, CodePage page) {
    for (std::size_t k = 0; k < list.coded.size(); ++k)
        if (utf8_line(list.coded[k], page) != list.utf8[k]) return false;
    return true;
}

// Whether the page an earlier build named ("NONE": the list is ASCII) reads the list as its twin.
bool read_right_by(const CodePageWords& list, const std::string& name) {
    for (std::size_t p = 0; p < kCodePageCount; ++p)
        if (code_page_name(static_cast<CodePage>(p)) == name) return reads_as_twin(list, static_cast<CodePage>(p));
    return name == "NONE";
}

}  // namespace

// Each list reads as its twin, or stays Windows-1252 and names the page that reads it otherwise; a
// list of a page the program does not read (Turkish in Windows-1254) stays Windows-1252. No list
// that an earlier build read right reads otherwise.
TEST(CodePageNames, EveryListReadsAsItsTwinOrStaysWindows1252AndSaysSo) {
    std::map<std::string, std::pair<std::string, std::string>> earlier;
    std::istringstream table(korvelan::testing::read_file(std::string(KORVELAN_SOURCE_DIR) + "/tests/fixtures/code_page_names/earlier_builds.tsv"));
    for (std::string line; std::getline(table, line);) {
        std::istringstream fields(line);
        std::string c, a, b;
        if (line[0] != '#' && fields >> c >> a >> b) earlier[c] = {a, b};
    }
    std::size_t lists = 0, unsure = 0;
    for (const CodePageWords& list : korvelan::testing::code_page_lists("code_page_names", true)) {
        CodePageEvidence evidence;
        for (const std::string& line : list.coded) evidence.add_line(line, "names.txt");
        const CodePage page = evidence.guess();
        const bool right = list.known && reads_as_twin(list, page);
        const bool said = page == CodePage::Windows1252 && evidence.tied_page() != page;
        const std::string tag = list.language + " read as " + std::string(code_page_name(page));
        if (!list.known) {
            EXPECT_EQ(page, CodePage::Windows1252) << tag;
        } else {
            EXPECT_TRUE(right || said) << tag;
        }
        // A page other than the common one is chosen only when sure.
        if (page != CodePage::Windows1252) {
            EXPECT_EQ(evidence.tied_page(), page) << tag;
        }
        ASSERT_EQ(earlier.count(list.language), 1u) << list.language;
        const auto& [first, second] = earlier[list.language];
        if (read_right_by(list, first) || read_right_by(list, second)) {
            EXPECT_TRUE(right) << tag;
        }
        unsure += said;
        ++lists;
    }
    EXPECT_EQ(lists, 124u);  // 28 lists of names and labels of 4 each, 6 letters of 2 each
    EXPECT_LE(unsure, 15u);  // a short list of one or two letters, not every list
}
