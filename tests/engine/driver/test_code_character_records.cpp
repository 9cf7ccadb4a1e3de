// Response codes that are letters of several bytes. One data set in delimited records (comma and
// tab) coded with Latin, Cyrillic, Greek, katakana and full-width letters, and with Latin A beside
// Cyrillic А as two codes, measures as its Latin twin, and its first record is shown with its
// letters. A FORMAT= record shows its letters too, and the entity words keep their characters.
#include <gtest/gtest.h>

#include <ctime>
#include <string>
#include <vector>

#include "engine/driver/run_analysis.h"
#include "engine/run/messages.h"
#include "tests/support/analysis_run.h"
#include "tests/support/test_files.h"
#include "tests/support/test_host.h"

using namespace korvelan;
using namespace korvelan::testing;

namespace {

// The three codes of a script, scored 0, 1 and 2.
struct Codes {
    const char* what;
    std::vector<std::string> letters;
};

const std::vector<Codes> kCodes = {
    {"Latin", {"A", "B", "C"}},
    {"Cyrillic", {"\u0410", "\u0411", "\u0412"}},
    {"Greek", {"\u0391", "\u0392", "\u0393"}},
    {"katakana", {"\u30a2", "\u30a4", "\u30a6"}},
    {"full-width", {"\uff21", "\uff22", "\uff23"}},
    {"Latin A and Cyrillic A", {"A", "\u0410", "B"}},
};

// The code number (0 to 2) of person p's response to item i; -1 for the one empty field.
int code_of(int p, int i) {
    if (p == 5 && i == 3) return -1;
    const int s = (p * 7 + i * 5) % 11;
    return s > i + 3 ? 2 : s > i ? 1 : 0;
}

std::string responses_of(int p, const Codes& codes, const std::string& separator) {
    std::string r;
    for (int i = 0; i < 8; ++i) {
        const int c = code_of(p, i);
        r += separator + (c < 0 ? "" : codes.letters[static_cast<std::size_t>(c)]);
    }
    return r;
}

std::string person(int p) { return std::string("P") + char('0' + p / 10) + char('0' + p % 10); }

struct Measures {
    std::string pfile, ifile, screen;
};

Measures delimited_run(const Codes& codes, char delimiter) {
    const std::string separator = delimiter == 'T' ? "\t" : ",";
    std::string control = "TITLE=Letters\nNI=8\nNAME1=1\nNAMLEN=3\nITEM1=2\nDELIMITER=" +
                          std::string(1, delimiter) + "\nCODES=";
    for (const std::string& letter : codes.letters) control += letter;
    control += "\nNEWSCR=012\nRESCORE=2\nPFILE=p.txt\nIFILE=i.txt\n&END\n";
    for (int i = 1; i <= 8; ++i) control += "I" + std::to_string(i) + "\n";
    control += "END LABELS\n";
    for (int p = 0; p < 40; ++p) control += person(p) + responses_of(p, codes, separator) + "\n";
    AnalysisRun a;
    EXPECT_EQ(a.run_whole(control), 0) << a.host.screen();
    return {read_file(a.dir.file("p.txt")), read_file(a.dir.file("i.txt")), a.host.screen()};
}

}  // namespace

TEST(CodeCharacterRecords, DelimitedLettersOfEveryScriptMeasureAsTheLatinTwin) {
    for (char delimiter : {'Y', 'T'}) {
        const Measures twin = delimited_run(kCodes[0], delimiter);
        ASSERT_NE(twin.pfile, "");
        for (const Codes& codes : kCodes) {
            SCOPED_TRACE(std::string(codes.what) + " delimiter " + delimiter);
            const Measures m = delimited_run(codes, delimiter);
            EXPECT_EQ(m.pfile, twin.pfile);
            EXPECT_EQ(m.ifile, twin.ifile);
            // The echo of the first record: its responses as letters, then its label.
            const std::string echo = responses_of(0, codes, "").append(person(0));
            EXPECT_NE(m.screen.find("\n" + echo + "\n"), std::string::npos) << m.screen;
        }
    }
}

TEST(CodeCharacterRecords, FormatEchoShowsTheLettersAndEntityWordsKeepTheirCharacters) {
    std::string control =
        "TITLE=Words\nNI=8\nNAME1=1\nNAMLEN=8\nITEM1=9\nCODES=\u0410\u0411\u0412\nNEWSCR=012\n"
        "RESCORE=2\nFORMAT=(8A1,8A1)\nPERSON=\u0421\u0442\u0443\u0434\u0435\u043d\u0442\u044b\n"
        "ITEM=\u0417\u0430\u0434\u0430\u043d\u0438\u0435\nDATA=d.txt\n&END\n";
    for (int i = 1; i <= 8; ++i) control += "I" + std::to_string(i) + "\n";
    control += "END LABELS\n";
    const Codes& cyrillic = kCodes[1];
    std::string data;
    for (int p = 0; p < 40; ++p) {
        std::string responses = responses_of(p, cyrillic, "");
        if (p == 5) responses.insert(6, " ");  // the empty field is a blank column
        data += "\u0418\u0432\u0430\u043d" + person(p) + " " + responses + "\n";
    }
    AnalysisRun a;
    write_file(a.dir.file("d.txt"), data);
    EXPECT_EQ(a.run_whole(control), 0) << a.host.screen();
    const std::string screen = a.host.screen();
    const std::string first = data.substr(0, data.find('\n'));
    // The ruler counts the record's 16 columns, and both echoes show its letters.
    EXPECT_NE(screen.find("Input Data Record before FORMAT=:\n         1\n1234567890123456\n" +
                          std::string(16, '-') + "\n" + first + "\nInput Data Record after FORMAT=:\n" +
                          first + "\n"),
              std::string::npos)
        << screen;
    const std::string report = read_file(a.dir.file("out.txt"));
    EXPECT_NE(report.find("INPUT: 40 \u0421\u0442\u0443\u0434\u0435\u043d\u0442\u044b"), std::string::npos);
    EXPECT_NE(report.find(", 8 \u0417\u0430\u0434\u0430\u043d\u0438\u0435"), std::string::npos);
}
