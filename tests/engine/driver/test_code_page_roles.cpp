// Real words, names and titles of every language a one-byte code page serves (tests/fixtures/
// code_page_words), written in each such page, in every role a text file has in a run: the
// title and entity words and item labels of the control file, the person names of the data
// file, ILFILE=, CFILE=, CLFILE= and an edit file. Each run's report (every Table), PFILE=,
// IFILE=, SFILE=, screen and graphs work file equal its UTF-8 twin's but for the one line that
// names the code page, and that line names the files the text came from. The words go in every
// role at once for every language and page, and in one role alone for a language of each page.
#include <gtest/gtest.h>

#include <algorithm>
#include <map>
#include <string>
#include <vector>

#include "engine/outfiles/graphs_file.h"
#include "engine/outfiles/output_wiring.h"
#include "engine/outfiles/run_output_services.h"
#include "engine/run/text_columns.h"
#include "tests/engine/run/code_page_words.h"
#include "tests/support/analysis_run.h"
#include "tests/support/test_files.h"

using namespace korvelan;
using namespace korvelan::testing;

namespace {

enum Role { kControl, kData, kIlfile, kCfile, kClfile, kEdit, kRoles };
constexpr const char* kRoleNames[kRoles] = {"control", "data", "ILFILE=", "CFILE=", "CLFILE=", "edit"};
// The file each role's words stand in.
constexpr const char* kRoleFiles[kRoles] = {"ctl.txt", "data.txt", "il.txt", "cf.txt", "cl.txt", "pa.txt"};

// Eight rating scales of items 1-8, 9-16, ... in turn: 32 category labels, each a word.
constexpr std::size_t kGroups = 8;

// The first word from `from` on without a blank and of at most 12 characters (an entity word),
// told by the UTF-8 list so that both twins take the same.
std::size_t entity_word(const std::vector<std::string>& utf8, std::size_t from) {
    for (std::size_t k = from; k < utf8.size(); ++k)
        if (utf8[k].find(' ') == std::string::npos && character_count(utf8[k]) <= 12) return k;
    return from;
}

// The files of a run whose words stand in the roles chosen (ASCII text elsewhere): n items and
// 1.5 n persons of the n words, in eight rating scales of four categories labelled by CFILE=,
// each code of each item labelled by CLFILE=.
std::map<std::string, std::string> run_files(const std::vector<std::string>& words,
                                             const std::vector<std::string>& utf8, const bool (&roles)[kRoles],
                                             const std::string& tables) {
    const std::size_t n = words.size();
    auto word = [&](Role role, std::size_t k, const std::string& plain) {
        return roles[role] ? words[k % n] : plain + std::to_string(k % n + 1);
    };
    std::map<std::string, std::string> f;
    std::string& ctl = f["ctl.txt"];
    ctl = "TITLE=" + (roles[kControl] ? words[0] + " " + words[1] : std::string("Survey")) + "\n";
    ctl += "PERSON=" + (roles[kControl] ? words[entity_word(utf8, 2)] : std::string("PUPIL")) + "\n";
    ctl += "ITEM=" + (roles[kControl] ? words[entity_word(utf8, entity_word(utf8, 2) + 1)] : std::string("TASK")) + "\n";
    std::string groups;
    for (std::size_t i = 0; i < n; ++i) groups += static_cast<char>('1' + i % kGroups);
    ctl += "NI=" + std::to_string(n) + "\nITEM1=1\nNAME1=" + std::to_string(n + 2) +
           "\nNAMLEN=50\nCODES=0123\nGROUPS=" + groups + "\nDATA=data.txt\nCFILE=cf.txt\nCLFILE=cl.txt\n"
           "PAFILE=pa.txt\nPFILE=p.txt\nIFILE=i.txt\nSFILE=s.txt\nCHART=Y\nTABLES=" + tables + "\n";
    if (roles[kIlfile]) ctl += "ILFILE=il.txt\n";
    ctl += "&END\n";
    std::string& il = roles[kIlfile] ? f["il.txt"] : ctl;
    for (std::size_t i = 0; i < n; ++i) il += word(roles[kIlfile] ? kIlfile : kControl, i, "Item") + "\n";
    ctl += "END LABELS\n";
    // Persons and items spread over the measures, so that the maps show their labels wide.
    for (std::size_t p = 0; p < n + n / 2; ++p) {
        std::string record;
        for (std::size_t i = 0; i < n; ++i) {
            const long step = static_cast<long>(p * 6 / n) - static_cast<long>(i * 6 / n) + static_cast<long>((p * 7 + i * 3) % 5) - 2;
            record += static_cast<char>('0' + std::clamp(step / 2 + 2, 0L, 3L));
        }
        f["data.txt"] += record + " " + word(kData, p, "Person") + "\n";
    }
    // A category label for each category of each group (of its first item, the group's number),
    // a code label for each code of each item.
    for (std::size_t i = 1; i <= n; ++i)
        for (std::size_t c = 0; c < 4; ++c) {
            if (i <= kGroups)
                f["cf.txt"] += std::to_string(i) + "+" + std::to_string(c) + " " + word(kCfile, 4 * (i - 1) + c, "Category") + "\n";
            f["cl.txt"] += std::to_string(i) + "+'" + std::to_string(c) + "' " + word(kClfile, i + 11 * c, "Code") + "\n";
        }
    // An anchor file that anchors nothing: its lines are comments.
    for (std::size_t k = 0; k < n; ++k) f["pa.txt"] += "; " + word(kEdit, k, "Note") + "\n";
    return f;
}

struct Outputs {
    int status = -1;
    std::map<std::string, std::vector<std::string>> files;  // report, screen, output files, graphs file
};

// The lines of a file of the run, its folders' names made alike (the runs keep a fixed clock).
std::vector<std::string> normalised_lines(std::string t, const AnalysisRun& r) {
    for (const std::string* path : {&r.dir.path, &r.temp.path})
        for (std::size_t at = t.find(*path); at != std::string::npos; at = t.find(*path, at))
            t.replace(at, path->size(), path == &r.dir.path ? "DIR" : "TMP");
    std::vector<std::string> lines;
    for (std::size_t at = 0; at < t.size();) {
        std::size_t end = t.find('\n', at);
        if (end == std::string::npos) end = t.size();
        std::string line = t.substr(at, end - at);
        if (!line.empty() && line.back() == '\r') line.pop_back();
        lines.push_back(line);
        at = end + 1;
    }
    return lines;
}

Outputs run_twin(const std::map<std::string, std::string>& files) {
    AnalysisRun r;
    for (const auto& [name, text] : files)
        if (name != "ctl.txt") write_file(r.dir.file(name), text);
    Outputs o;
    o.status = r.run_whole(files.at("ctl.txt"));
    if (o.status != 0) {
        o.files["screen"] = normalised_lines(r.host.screen(), r);
        return o;
    }
    OutputSettings s = output_settings_from_controls(r.run);
    RunEntryRecords records(r.run);
    EXPECT_TRUE(write_graphs_work_file(r.run, s, r.run.arrays, records));
    o.files["graphs"] = normalised_lines(read_file(graphs_work_file_path(r.run)), r);
    o.files["screen"] = normalised_lines(r.host.screen(), r);
    for (const char* name : {"out.txt", "p.txt", "i.txt", "s.txt"})
        o.files[name] = normalised_lines(read_file(r.dir.file(name)), r);
    return o;
}

// Runs the words of the list in the page and in UTF-8 with the words in the roles chosen: the
// outputs are equal but for the page line, which names the page and the files of the roles.
void expect_twins(const CodePageWords& words, const bool (&roles)[kRoles], const std::string& tables,
                  const std::string& tag) {
    SCOPED_TRACE(tag);
    const Outputs coded = run_twin(run_files(words.coded, words.utf8, roles, tables));
    // Of a language in several pages, the UTF-8 twin runs once.
    static std::map<std::string, Outputs> twins;
    std::string key = words.language + tables;
    for (bool role : roles) key += role ? '1' : '0';
    if (twins.count(key) == 0) twins[key] = run_twin(run_files(words.utf8, words.utf8, roles, tables));
    const Outputs& twin = twins[key];
    ASSERT_EQ(coded.status, 0) << ::testing::PrintToString(coded.files.at("screen"));
    ASSERT_EQ(twin.status, 0);
    std::string files;
    for (int role = 0; role < kRoles; ++role)
        if (roles[role]) files += std::string(files.empty() ? " " : ", ") + kRoleFiles[role];
    const std::string said =
        " TEXT THAT IS NOT UTF-8 READ AS " + std::string(code_page_name(words.page)) + ":" + files;
    for (const auto& [name, lines] : coded.files) {
        std::vector<std::string> kept;
        int page_lines = 0;
        for (const std::string& line : lines) {
            if (line.find("TEXT THAT IS NOT UTF-8") == std::string::npos) {
                kept.push_back(line);
                continue;
            }
            ++page_lines;
            EXPECT_EQ(trim(line), trim(said)) << name;
        }
        EXPECT_EQ(page_lines, name == "out.txt" || name == "screen" ? 1 : 0) << name;
        const std::vector<std::string>& other = twin.files.at(name);
        EXPECT_EQ(kept.size(), other.size()) << name;
        for (std::size_t k = 0; k < std::min(kept.size(), other.size()); ++k)
            if (kept[k] != other[k]) {
                ADD_FAILURE() << name << " line " << k + 1 << ":\n" << kept[k] << "\nUTF-8 twin:\n" << other[k];
                break;
            }
    }
}

}  // namespace

// The Tables that show the text of each role: the maps (title, entity words, labels), the
// category structure (CFILE= and CLFILE= labels), the items and the persons by entry.
constexpr const char* kTextTables = "101000000000010001";
// Every Table but the scalograms, which show no text of these files and take longest.
constexpr const char* kEveryTable = "1111111111111111111110111111111";

TEST(CodePageRoles, TheWordsOfEveryLanguageInEveryRoleAtOnce) {
    const bool all[kRoles] = {true, true, true, true, true, true};
    std::map<CodePage, int> pages;
    for (const CodePageWords& words : code_page_words()) {
        const std::string tag = words.language + " in " + std::string(code_page_name(words.page));
        expect_twins(words, all, kTextTables, tag);
        // Every Table, for the first language of each page.
        if (pages[words.page]++ == 0) expect_twins(words, all, kEveryTable, tag + ", every Table");
    }
}

// Each role alone holds the text of a one-byte code page (the rest is ASCII): each role in every
// page, the languages of a page taken in turn.
TEST(CodePageRoles, EachRoleAloneTellsThePage) {
    std::map<CodePage, std::vector<const CodePageWords*>> by_page;
    for (const CodePageWords& words : code_page_words()) by_page[words.page].push_back(&words);
    for (const auto& [page, lists] : by_page)
        for (int role = 0; role < kEdit; ++role) {
            const CodePageWords& words = *lists[static_cast<std::size_t>(role) % lists.size()];
            bool roles[kRoles] = {};
            roles[role] = true;
            expect_twins(words, roles, kTextTables,
                         words.language + " in " + std::string(code_page_name(page)) + ", " + kRoleNames[role]);
        }
}
