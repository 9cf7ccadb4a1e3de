// A test keyed in letters of several bytes (Cyrillic, Greek, katakana) whose records printf wrote:
// the fields before the answers padded by bytes, each answer one letter. Each file measures as
// its ASCII twin (the same persons and answers, A-D codes and ASCII names) in every layout, plain,
// with PSELECT= and with DIF= on the sex letter, or stops naming the record it cannot read; the
// same data padded by characters, and keyed in Latin letters, is the complement that read right
// before.
#include <gtest/gtest.h>

#include <cstdio>
#include <string>
#include <vector>

#include "tests/engine/driver/twin_outputs.h"
#include "tests/support/analysis_run.h"
#include "tests/support/test_files.h"

#ifndef KORVELAN_SOURCE_DIR
#define KORVELAN_SOURCE_DIR "."
#endif

using namespace korvelan::testing;

namespace {

constexpr int kItems = 10;
enum class Layout { Before, After, Format, Mforms, Xwide2 };
enum class Kind { Plain, Pselect, Dif };

struct Case {
    Layout layout = Layout::Before;
    int codes = 0;    // of kOptions
    int names = 0;    // of kNames
    int missing = 0;  // 0 none, 1 scattered, 2 the last answers (lines cut)
    bool slips = false;
    bool by_bytes = true;  // printf; else padded by characters
    int persons = 60;
};

const std::vector<std::vector<std::string>> kOptions = {
    {"А", "Б", "В", "Г"}, {"Α", "Β", "Γ", "Δ"}, {"ア", "イ", "ウ", "エ"}, {"A", "B", "C", "D"}};
const std::vector<std::vector<std::string>> kNames = {{"Ольга", "Пётр", "Сергей", "Лев Ли"},
                                                      {"Ελένη", "Κώστας", "Άννα", "Ηλίας"},
                                                      {"王伟", "李娜", "黄丽华", "周杰"},
                                                      {"Tomáš", "Réka", "Jiří", "Zofia"},
                                                      {"Olga", "Petr", "Sergei", "Nina Lis"}};
const std::vector<std::string> kTwinNames = {"Olga", "Petr", "Sergei", "Nina Lis"};

// The name padded to 16 columns: by bytes as printf's %-16s does, or by characters.
std::string padded(const std::string& name, bool by_bytes) {
    if (by_bytes) {
        char out[64];
        std::snprintf(out, sizeof out, "%-16s", name.c_str());
        return out;
    }
    std::size_t n = 0;
    for (char c : name) n += (static_cast<unsigned char>(c) & 0xC0) != 0x80;
    return name + std::string(16 - n, ' ');
}

int key_of(int i) {
    static const int key[kItems] = {0, 1, 2, 3, 3, 2, 1, 0, 0, 1};
    return key[i];
}

// The answer of person p to item i as an option, -1 missing, 4 a typing slip.
int answer(const Case& c, int p, int i) {
    if (c.missing == 1 && (p * 3 + i) % 11 == 4) return -1;
    if (c.missing == 2 && p % 4 == 1 && i >= kItems - 1 - p % 3) return -1;
    if (c.slips && p % 9 == 5 && i == (p + 2) % kItems) return 4;
    const bool right = (p * 7 + i * 5) % 13 > i % 10 + 1 - p % 5;
    return right ? key_of(i) : (key_of(i) + 1 + (p + i) % 3) % 4;
}

std::string answers(const Case& c, bool twin, int p) {
    const std::vector<std::string>& o =
        twin ? kOptions[3] : kOptions[static_cast<std::size_t>(c.codes)];
    const int x = c.layout == Layout::Xwide2 ? 2 : 1;
    std::string text;
    for (int i = 0; i < kItems; ++i) {
        const int a = answer(c, p, i);
        for (int k = 0; k < x; ++k)
            text += a < 0 ? " " : a == 4 ? "é" : o[static_cast<std::size_t>(a)];
    }
    return text;
}

std::string data_file(const Case& c, bool twin) {
    std::string text;
    for (int p = 0; p < c.persons; ++p) {
        const std::vector<std::string>& names =
            twin ? kTwinNames : kNames[static_cast<std::size_t>(c.names)];
        const std::string name =
            padded(names[static_cast<std::size_t>(p) % names.size()] + std::to_string(p % 100),
                   c.by_bytes || twin);
        char id[8];
        std::snprintf(id, sizeof id, "%03d", p % 1000);
        const std::string sex = (p * 7) % 5 < 2 ? "F" : "M";
        std::string line =
            c.layout == Layout::After
                ? std::string(id) + " " + answers(c, twin, p) + " " + name + " " + sex
                : std::string(id) + " " + name + " " + sex + " " + answers(c, twin, p);
        if (c.missing == 2) line.erase(line.find_last_not_of(' ') + 1);
        text += line + "\n";
    }
    return text;
}

std::string control_file(const Case& c, Kind kind, bool twin) {
    const std::vector<std::string>& o =
        twin ? kOptions[3] : kOptions[static_cast<std::size_t>(c.codes)];
    const int x = c.layout == Layout::Xwide2 ? 2 : 1;
    std::string codes, key;
    for (const std::string& code : o) codes += x == 2 ? code + code : code;
    for (int i = 0; i < kItems; ++i)
        for (int k = 0; k < x; ++k) key += o[static_cast<std::size_t>(key_of(i))];
    std::string t =
        "TITLE=Printf\nNI=10\nCODES=" + codes + "\nKEY1=" + key + "\nPFILE=p.txt\nIFILE=i.txt\n";
    // The sex letter is label column 22 (before the answers) or 18 (after them).
    std::size_t sex = 22;
    if (c.layout == Layout::After) {
        t += "ITEM1=5\nNAME1=16\nNAMLEN=18\n";
        sex = 18;
    } else if (c.layout == Layout::Format) {
        t += "FORMAT=(T24,10A1,T1,22A1)\nITEM1=1\nNAME1=11\nNAMLEN=22\n";
    } else {
        t += "ITEM1=24\nNAME1=1\nNAMLEN=22\n";
    }
    if (x == 2) t += "XWIDE=2\n";
    t += c.layout == Layout::Mforms ? "MFORMS=mf.txt\n" : "DATA=d.txt\n";
    if (kind == Kind::Pselect) t += "PSELECT=" + std::string(sex - 1, '?') + "M*\n";
    if (kind == Kind::Dif)
        t += "DIF=$S" + std::to_string(sex) + "W1\nTABLES=" + std::string(29, '0') + "1\n";
    t += "&END\n";
    for (int i = 1; i <= kItems; ++i) t += "Q" + std::to_string(i) + "\n";
    return t + "END LABELS\n";
}

TwinOutputs run_files(const Case& c, Kind kind, const std::string& data,
                      const std::string& control) {
    AnalysisRun a;
    write_file(a.dir.file("d.txt"), data);
    if (c.layout == Layout::Mforms)
        write_file(a.dir.file("mf.txt"), "D=d.txt\nL=1\nP1-23=1\nI1-10=24\n");
    return run_for_twin(a, control, kind == Kind::Dif);
}

TwinOutputs run_case(const Case& c, Kind kind, bool twin) {
    return run_files(c, kind, data_file(c, twin), control_file(c, kind, twin));
}

// The first line where two tables differ, both shown; empty when they agree.
std::string first_difference(const std::vector<std::string>& a, const std::vector<std::string>& b) {
    for (std::size_t k = 0; k < std::max(a.size(), b.size()); ++k) {
        const std::string x = k < a.size() ? a[k] : "(none)", y = k < b.size() ? b[k] : "(none)";
        if (x != y) return "line " + std::to_string(k + 1) + ":\n" + x + "\n" + y;
    }
    return "";
}

std::string describe(const Case& c) {
    static const char* const layouts[] = {"before", "after", "FORMAT=", "MFORMS=", "XWIDE=2"};
    return std::string(layouts[static_cast<int>(c.layout)]) + " codes " +
           kOptions[static_cast<std::size_t>(c.codes)][0] + " names " +
           kNames[static_cast<std::size_t>(c.names)][0] + " missing " + std::to_string(c.missing) +
           (c.slips ? " slips" : "") + (c.by_bytes ? " printf" : " characters") + " " +
           std::to_string(c.persons) + " records";
}

// Every layout with every code script, the names, missing answers, slips and file sizes turned
// through their values; each padded by bytes and by characters.
std::vector<Case> cases() {
    std::vector<Case> all;
    const int sizes[] = {60, 5, 300, 60};
    int n = 0;
    for (int layout = 0; layout < 5; ++layout)
        for (int codes = 0; codes < 4; ++codes, ++n)
            for (bool by_bytes : {true, false}) {
                Case c;
                c.layout = static_cast<Layout>(layout);
                c.codes = codes;
                c.names = n % 5;
                c.missing = n % 3;
                c.slips = n % 4 == 1;
                c.by_bytes = by_bytes;
                c.persons = sizes[n % 4];
                all.push_back(c);
            }
    return all;
}

}  // namespace

TEST(PrintfPaddedCodes, EveryFileMeasuresAsItsAsciiTwinOrStopsNamingTheRecord) {
    int equal = 0, stopped = 0;
    for (const Case& c : cases())
        for (Kind kind : {Kind::Plain, Kind::Pselect, Kind::Dif}) {
            const TwinOutputs twin = run_case(c, kind, true);
            ASSERT_EQ(twin.status, 0) << describe(c) << twin.screen;
            const TwinOutputs o = run_case(c, kind, false);
            const std::string what = describe(c) + " run " + std::to_string(static_cast<int>(kind));
            if (o.status != 0) {
                ++stopped;
                EXPECT_NE(o.screen.find("FITS NO COLUMN UNIT"), std::string::npos) << what << "\n"
                                                                                   << o.screen;
                continue;
            }
            ++equal;
            EXPECT_EQ(o.persons, twin.persons) << what;
            EXPECT_EQ(o.items, twin.items) << what;
            EXPECT_EQ(first_difference(o.dif, twin.dif), "") << what;
            // What the run says of the columns stands once in the report.
            const bool said = c.by_bytes && c.names != 4;
            EXPECT_EQ(count_of(o.report, "RECORDS ALIGNED IN BYTES: d.txt"), said ? 1u : 0u)
                << what;
            EXPECT_EQ(count_of(o.report, "RECORDS ALIGNED IN"), said ? 1u : 0u) << what;
        }
    EXPECT_EQ(stopped, 0) << "of " << equal + stopped;
}

TEST(PrintfPaddedCodes, ARecordNoUnitFitsStopsTheRunNamedOnce) {
    // Names lined up on the screen by an editor that draws a decomposed accent (e + U+0301) in
    // no column of its own, or a joined emoji family in two: every reading puts the sex letter
    // in an item column, and the readings show different responses.
    for (const std::string& mark :
         {std::string("e\xcc\x81"), std::string("\xf0\x9f\x91\xa8\xe2\x80\x8d\xf0\x9f\x91\xa9")}) {
        const std::size_t drawn = mark.size() == 3 ? 1 : 2;
        std::string data;
        for (int p = 0; p < 40; ++p) {
            const bool marked = p % 5 >= 2;
            const std::string name =
                "Jos" + (marked ? mark : std::string("e")) + std::to_string(p % 10);
            const std::size_t width = 3 + (marked ? drawn : 1) + 1;
            data += name + std::string(14 - width, ' ') + ((p * 7) % 5 < 2 ? "F" : "M");
            for (int i = 0; i < kItems; ++i)
                data += (p * 7 + i * 5) % 13 > i + 1 - p % 5 ? '1' : '0';
            data += "\n";
        }
        AnalysisRun a;
        write_file(a.dir.file("d.txt"), data);
        std::string control =
            "TITLE=Drawn\nNI=10\nITEM1=16\nNAME1=1\nNAMLEN=15\nCODES=01\nDATA=d.txt\n"
            "PFILE=p.txt\n&END\n";
        for (int i = 1; i <= kItems; ++i) control += "Q" + std::to_string(i) + "\n";
        EXPECT_NE(a.run_whole(control + "END LABELS\n"), 0) << a.host.screen();
        EXPECT_EQ(
            count_of(a.host.screen(),
                     " RECORD 3 (line 3) OF d.txt FITS NO COLUMN UNIT: read by characters, 1 item "
                     "columns hold no code; by bytes, "),
            1u)
            << a.host.screen();
        EXPECT_EQ(count_of(a.host.screen(), "FITS NO COLUMN UNIT"), 1u);
        EXPECT_FALSE(file_exists(a.dir.file("p.txt")));
    }
}

TEST(PrintfPaddedCodes, AFileWrittenByRsSprintfMeasuresAsItsTwin) {
    // Made by tests/golden/sprintf/make_sprintf_data.R: sprintf("%03d %-16s %s %s", ...), the
    // answers in Cyrillic letters, some missing.
    const std::string folder = std::string(KORVELAN_SOURCE_DIR) + "/tests/golden/sprintf/";
    const Case c;
    for (Kind kind : {Kind::Plain, Kind::Pselect, Kind::Dif}) {
        const TwinOutputs twin =
            run_files(c, kind, read_file(folder + "ascii.txt"), control_file(c, kind, true));
        const TwinOutputs o =
            run_files(c, kind, read_file(folder + "cyrillic.txt"), control_file(c, kind, false));
        ASSERT_EQ(twin.status, 0) << twin.screen;
        ASSERT_EQ(o.status, 0) << o.screen;
        EXPECT_EQ(o.persons.size(), kind == Kind::Plain ? 56u : twin.persons.size());
        EXPECT_EQ(o.persons, twin.persons);
        EXPECT_EQ(o.items, twin.items);
        EXPECT_EQ(first_difference(o.dif, twin.dif), "");
        EXPECT_EQ(count_of(o.report, "RECORDS ALIGNED IN BYTES: d.txt"), 1u);
    }
}
