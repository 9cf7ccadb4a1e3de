// Entity words, titles and labels in the scripts of real surveys (accented Latin, Cyrillic, Greek,
// CJK, emoji), each at its length limit, one character under and one over, in UTF-8 and in a
// one-byte code page, through every Table, CHART=Y and the output files: the files are valid
// UTF-8, the separation caption keeps both reliabilities, the heading words keep whole
// characters, the fit graphs' boxes line up by screen columns, a wide response code stands whole
// after its row of Table 3.2, and the plural of each word follows the case of its letters.
#include <gtest/gtest.h>

#include <algorithm>
#include <map>
#include <regex>

#include "engine/run/code_pages.h"
#include "engine/run/numtext.h"
#include "tests/shell/batch_folder.h"

using namespace korvelan;
using namespace korvelan::testing;

namespace {

struct Script {
    const char* name;
    std::string letters;  // 13 characters or more: words and labels are cut from them
    const char* plural;   // the ending of the plural of a word cut from them
};

const Script kScripts[] = {
    {"latin", "Tanulóéàçüöñõåøß", "s"},
    {"cyrillic", "Респондентыйжё", "s"},
    {"capitals", "УЧЕНИКИШКОЛЫЁЖ", "S"},
    {"greek", "Ερωτηματολόγιον", "s"},
    {"cjk", "学生問題回答者調査対象集団", "S"},
    {"emoji", "😀😃😄😁😆😅🤣😂🙂🙃😉😊😇", "S"},
};

std::string first_characters(const std::string& s, std::size_t n) {
    return std::string(character_prefix(s, n));
}

// Six items of four categories, eighteen persons whose labels of `namlen` - 1, `namlen` and
// `namlen` + 1 characters follow their answers.
std::string control(const std::string& person, const std::string& item, const std::string& title,
                    const std::string& letters, int namlen, const std::string& codes) {
    std::string c =
        "TITLE=" + title + "\nNI=6\nITEM1=1\nNAME1=8\nNAMLEN=" + std::to_string(namlen) +
        "\nITLEN=" + std::to_string(namlen) + "\nCODES=" + codes +
        (codes == "0123" ? "" : "\nNEWSCORE=0123") + "\nPERSON=" + person + "\nITEM=" + item +
        "\nCHART=Y\nTABLES=11111111111111111111111111111111111\n"
        "PFILE=pf.txt\nIFILE=if.txt\nSFILE=sf.txt\nISFILE=is.txt\nXFILE=xf.txt\n"
        "GRFILE=gr.txt\n&END\n";
    for (int i = 0; i < 6; ++i)
        c += std::to_string(i + 1) + first_characters(letters, namlen - 2 + i % 3) + "\n";
    c += "END LABELS\n";
    const char* const answers[] = {"012312", "123021", "231230", "302103", "011223", "332110",
                                   "120312", "213201", "322013", "001122", "112233", "221100",
                                   "130231", "203310", "321021", "010203", "232323", "101010"};
    std::vector<std::string> code(4);
    for (int k = 0; k < 4; ++k) code[k] = std::string(character_span(codes, k, 1));
    for (int p = 0; p < 18; ++p) {
        for (const char* a = answers[p]; *a; ++a) c += code[*a - '0'];
        c += " " + first_characters(letters, namlen - 1 + p % 3) + "\n";
    }
    return c;
}

// The lines of each fit graph (Tables 6.2 and 10.2) that start with a frame piece.
std::vector<std::vector<std::string>> fit_graphs(const std::vector<std::string>& lines) {
    std::vector<std::vector<std::string>> out;
    bool in = false;
    for (const std::string& l : lines) {
        if (l.find("TABLE ") != std::string::npos) {
            in = l.find("TABLE 6.2") != std::string::npos ||
                 l.find("TABLE 10.2") != std::string::npos;
            if (in) out.emplace_back();
        }
        if (in && !l.empty() && l[0] == '|') out.back().push_back(l);
    }
    return out;
}

void check_run(BatchFolder& f, const std::string& person, const std::string& item,
               const std::string& tag) {
    const std::vector<std::string> lines = f.lines("out.txt");
    int captions = 0;
    const std::regex caption(
        ": REAL SEP\\.: +[0-9.]+  REL\\.: +-?[0-9]*\\.[0-9]+ \\.\\.\\. .*"
        ": REAL SEP\\.: +[0-9.]+  REL\\.: +-?[0-9]*\\.[0-9]+ *");
    for (const std::string& l : lines) {
        if (l.find(" ... ") == std::string::npos || l.find("REAL SEP.:") == std::string::npos)
            continue;
        ++captions;
        EXPECT_TRUE(std::regex_search(l, caption)) << tag << ": " << l;
    }
    EXPECT_GE(captions, 8) << tag;
    // Rows of a fit graph end in the same screen column as its heading.
    const std::vector<std::vector<std::string>> graphs = fit_graphs(lines);
    EXPECT_EQ(graphs.size(), 2u) << tag;
    for (const std::vector<std::string>& graph : graphs) {
        ASSERT_GE(graph.size(), 8u) << tag;
        for (const std::string& l : graph)
            EXPECT_EQ(frame_columns(l).back(), frame_columns(graph.front()).back())
                << tag << ": " << l;
    }
    const std::string report = f.bytes("out.txt");
    EXPECT_NE(report.find(plural_word(person)), std::string::npos)
        << tag << " " << plural_word(person);
    EXPECT_NE(report.find(plural_word(item)), std::string::npos) << tag << " " << plural_word(item);
}

}  // namespace

TEST(ScriptTextRuns, WordsTitlesAndLabelsOfEveryScriptAtTheirLimits) {
    for (std::size_t s = 0; s < std::size(kScripts); ++s) {
        const Script& script = kScripts[s];
        const Script& other = kScripts[(s + 1) % std::size(kScripts)];
        for (std::size_t length : {11u, 12u, 13u}) {
            const std::string tag = std::string(script.name) + " " + std::to_string(length);
            BatchFolder f;
            const std::string person = first_characters(script.letters, length);
            const std::string item = first_characters(other.letters, length);
            const std::string title =
                first_characters(script.letters + other.letters + script.letters, 59 + length - 11);
            const ProgramResult r = f.run(
                control(person, item, title, script.letters, static_cast<int>(length), "0123"));
            ASSERT_EQ(r.exit_status, 0) << tag << r.screen;
            for (const std::string& name : list_dir(f.dir.path))
                EXPECT_TRUE(valid_utf8(f.bytes(name))) << tag << ": " << name;
            // The words are kept to 12 characters; the plural's ending follows their case.
            const std::string word = first_characters(person, 12);
            EXPECT_EQ(plural_word(word), word + script.plural) << tag;
            check_run(f, word, first_characters(item, 12), tag);
            // The XFILE= heading: the first six characters of each word, as many as fit its field.
            const std::string heading(display_prefix(first_characters(person, 6), 6));
            EXPECT_NE(f.bytes("xf.txt").find(" " + heading + " "), std::string::npos)
                << tag << heading;
        }
    }
}

// A wide response code stands whole after its row, as the code of the A-D twin does.
TEST(ScriptTextRuns, WideCodesStandWholeAfterTheirRows) {
    BatchFolder f;
    const std::string codes = "アイウエ";
    ASSERT_EQ(f.run(control("Person", "Item", "Codes", "Abcdefghijklmn", 8, codes)).exit_status, 0);
    int rows = 0;
    bool in = false;
    for (const std::string& l : f.lines("out.txt")) {
        in = in || l.find("TABLE 3.2") != std::string::npos;
        const std::size_t bar = l.rfind("%|");
        if (!in || bar == std::string::npos || l.find("LABEL") != std::string::npos) continue;
        ++rows;
        EXPECT_EQ(std::string(trim(l.substr(bar + 2))),
                  std::string(character_span(codes, rows - 1, 1)))
            << l;
        if (rows == 4) break;
    }
    EXPECT_EQ(rows, 4);
}

// The bytes of a UTF-8 text in a one-byte code page (each of its characters is one of the page's).
std::string in_page(const std::string& utf8, CodePage page) {
    std::string out;
    for (std::size_t at = 0; at < utf8.size(); at += utf8_character_size(utf8, at)) {
        const char32_t c = character_code(utf8, at);
        int byte = c < 0x80 ? static_cast<int>(c) : 0x80;
        while (c >= 0x80 && byte < 0x100 &&
               code_page_character(page, static_cast<unsigned char>(byte)) != c)
            ++byte;
        out += static_cast<char>(byte);
    }
    return out;
}

// The report and output files of a run with the given words, title and labels, the folder's
// paths and the run's date made alike.
std::map<std::string, std::string> run_files(const std::string& person, const std::string& item,
                                             const std::string& title, const std::string& letters) {
    BatchFolder f;
    const ProgramResult r = f.run(control(person, item, title, letters, 12, "0123"));
    EXPECT_EQ(r.exit_status, 0) << r.screen;
    std::map<std::string, std::string> files;
    for (const std::string& name : list_dir(f.dir.path)) {
        if (name == "ctl.txt") continue;
        files[name] = normalise_report(normalise_report(f.bytes(name), f.dir.path, "DIR"),
                                       f.temp.path, "TMP");
    }
    return files;
}

// In a one-byte code page the words, title and labels keep their bytes inside the run, a byte a
// column, and leave it in UTF-8: the report and every output file are those of the UTF-8 twin but
// for the line that names the code page; an ASCII run says nothing of code pages.
TEST(ScriptTextRuns, TextOfAOneByteCodePageLeavesAsItsUtf8Twin) {
    struct Twin {
        CodePage page;
        std::string person, item, title, letters;
    };
    const Twin twins[] = {
        {CodePage::Windows1251, "Обучающийся", "Утверждение", "Опрос студентов",
         "Ответыбудутжизни"},
        // Names whose first letters form a UTF-8 character by chance ("Ві" is "³").
        {CodePage::Windows1251, "Віктор", "Ніна", "Пётр ВІКТОР", "Ніна Віктор Пётр ВІКТОР"},
        {CodePage::Koi8R, "Обучающийся", "Утверждение", "Опрос студентов", "Ответыбудутжизни"},
        {CodePage::Windows1252, "Élève", "Réponse", "Enquête française", "Élèvesàlécolefrançaise"},
        {CodePage::Windows1253, "Μαθητής", "Ερώτηση", "Ερωτηματολόγιο μαθητών",
         "Απαντήσειςτωνμαθητών"},
    };
    const std::string ascii_letters = "Abcdefghijklmnop";
    const auto ascii = run_files("Student", "Question", "Plain survey", ascii_letters);
    for (const auto& [name, text] : ascii)
        EXPECT_EQ(text.find("NOT UTF-8"), std::string::npos) << name;
    for (const Twin& t : twins) {
        const std::string tag(code_page_name(t.page));
        const auto utf8 = run_files(t.person, t.item, t.title, t.letters);
        const auto coded = run_files(in_page(t.person, t.page), in_page(t.item, t.page),
                                     in_page(t.title, t.page), in_page(t.letters, t.page));
        ASSERT_EQ(coded.size(), utf8.size()) << tag;
        for (const auto& [name, text] : coded) {
            EXPECT_TRUE(valid_utf8(text)) << tag << ": " << name;
            std::vector<std::string> lines = crlf_lines(text);
            const std::string said = "TEXT THAT IS NOT UTF-8 READ AS " + tag + ": ctl.txt";
            const auto message = std::find(lines.begin(), lines.end(), said);
            if (name == "out.txt") {
                ASSERT_NE(message, lines.end()) << tag;
                lines.erase(message);
            }
            EXPECT_EQ(lines, crlf_lines(utf8.at(name))) << tag << ": " << name;
        }
    }
}
