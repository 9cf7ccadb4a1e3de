// The files of one grid case: a simulated Rasch data set of 48 persons and 12 items, its labels
// (a name padded to 16 columns of the file's unit, a gender letter in column 17 and a tail in
// column 18), written in the case's layout, script, padding and codes.
#include <iconv.h>

#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <random>
#include <string>
#include <vector>

#include "engine/run/text_columns.h"
#include "tests/shell/invariance_grid.h"

namespace korvelan::testing {

namespace {

// The control file writes NI=12, I1-12 in mf.txt and twelve A1 fields in FORMAT= as literals, so
// these counts cannot change on their own.
constexpr int kPersons = 48, kItems = 12;
// Each label is 16 name columns, the gender letter in column 17 and the tail in column 18, which
// is why NAMLEN=18, ITEM1=19, DIF=$S17W1 and the sixteen '?' of PSELECT= are written in the
// control file.
constexpr std::size_t kNameColumns = 16;
// The blank record goes after person index 19, the twentieth record, so persons 20 to 47 are one
// line further down.
constexpr int kBlankRecordAfter = 20;

// Right answers of a dichotomous Rasch model: abilities spread over -2.5..2.5, difficulties
// evenly over -2..2, a fixed seed.
const std::vector<std::vector<bool>>& right_answers() {
    // Built once on first use, so every case, run kind and twin scores the same answers and
    // differs only in how they are written.
    static const std::vector<std::vector<bool>> right = [] {
        std::mt19937 rng(75);
        // A 32-bit draw shifted right by 8 leaves 24 bits; dividing by 2^24 gives a value in [0,
        // 1).
        auto uniform = [&rng] { return static_cast<double>(rng() >> 8) / 16777216.0; };
        std::vector<std::vector<bool>> r(kPersons, std::vector<bool>(kItems));
        for (int p = 0; p < kPersons; ++p) {
            const double ability = -2.5 + 5.0 * uniform();
            for (int i = 0; i < kItems; ++i) {
                // Item 0 gets -2, item 11 gets 2, in steps of 4/11.
                const double difficulty = -2.0 + 4.0 * i / (kItems - 1);
                // A right answer when the draw falls below the logistic probability: an ability
                // equal to the difficulty gives 0.5.
                r[p][i] = uniform() < 1.0 / (1.0 + std::exp(difficulty - ability));
            }
        }
        return r;
    }();
    return right;
}

// Some names are bytes of a code page that read as UTF-8 pairs as well (ZIÓŁKO in Windows-1250,
// Пётр in Windows-1251, Семён and Алёна in KOI8-R, ЮЛИЯ in ISO-8859-5, ΚΏΣΤΑΣ in the Greek pages).
const std::vector<std::string>& names_of(Script s, bool twin) {
    // Eight names, as in every script row, so p % size picks the same slot for a case and its
    // twin.
    static const std::vector<std::string> ascii = {"Viktor", "Nina", "Lidia", "Petr",
                                                   "Fedor",  "Anna", "Olga",  "Sergei"};
    // Rows follow the order of Script (Latin, Cyrillic, Greek, Cjk, Emoji, Mixed) and are indexed
    // by its value, so a new Script value needs a row here.
    static const std::vector<std::vector<std::string>> scripts = {
        {"Tomáš", "Jiří", "Łukasz", "Zofia", "Dušan", "Réka", "ZIÓŁKO", "Čeněk"},
        {"Виктор", "Нина", "ЮЛИЯ", "Пётр", "Семён", "Алёна", "Ольга", "Сергей"},
        {"Κώστας", "Γιώργος", "Ελένη", "ΚΏΣΤΑΣ", "Σοφία", "Άννα", "Δήμητρα", "Ηλίας"},
        {"王伟", "李娜", "张敏", "刘洋", "陈静", "杨勇", "黄丽华", "周杰"},
        {"Ana😀", "Bo🎉", "Cy🌟", "Di🍀", "Ed🚀", "Fa🎈", "Gil", "Hu🎉"},
        {"Anna", "Tomáš", "Виктор", "Ελένη", "王伟", "Bo🎉", "Ольга", "李娜"},
    };
    return twin ? ascii : scripts[static_cast<std::size_t>(s)];
}

// The four options of a multiple-choice scoring (digits: the two codes of a right/wrong test).
std::vector<std::string> options_of(Codes c, bool twin) {
    switch (c) {
        case Codes::Digits:
            return {"0", "1"};
        case Codes::Cyrillic:
            return twin ? std::vector<std::string>{"A", "B", "C", "D"}
                        : std::vector<std::string>{"А", "Б", "В", "Г"};
        case Codes::Greek:
            return twin ? std::vector<std::string>{"A", "B", "C", "D"}
                        : std::vector<std::string>{"Α", "Β", "Γ", "Δ"};
        case Codes::Katakana:
            return twin ? std::vector<std::string>{"A", "B", "C", "D"}
                        : std::vector<std::string>{"ア", "イ", "ウ", "エ"};
        case Codes::FullWidth:
            return twin ? std::vector<std::string>{"A", "B", "C", "D"}
                        : std::vector<std::string>{"Ａ", "Ｂ", "Ｃ", "Ｄ"};
    }
    // Reached only for a value outside the listed ones.
    return {};
}

// The name padded with blanks to 16 columns of the padding's unit (a code page: characters, which
// are its bytes once the file is saved in it).
std::string padded_name(const std::string& name, Padding padding) {
    // Characters, and every code page, count characters; each takes one byte once saved in the
    // page.
    std::size_t used = character_count(name);
    // For example "Нина05" is 10 UTF-8 bytes, so it gets 6 blanks here against 10 when padded by
    // characters.
    if (padding == Padding::Bytes) used = name.size();
    // Sums display_width_at over each character, so a character the function counts as two columns
    // takes two of the 16.
    if (padding == Padding::Screen) {
        used = 0;
        for (std::size_t at = 0; at < name.size(); at += utf8_character_size(name, at))
            used += static_cast<std::size_t>(display_width_at(name, at));
    }
    // The name must not exceed 16 units: "Γιώργος" plus two digits is exactly 16 bytes under Bytes
    // padding and gets no blank.
    return name + std::string(kNameColumns - used, ' ');
}

// Characters, Bytes and Screen give nullptr: those files stay in UTF-8.
const char* code_page(Padding p) {
    switch (p) {
        case Padding::Cp1250:
            return "CP1250";
        case Padding::Cp1251:
            return "CP1251";
        case Padding::Cp1253:
            return "CP1253";
        case Padding::Koi8R:
            return "KOI8-R";
        case Padding::Iso88595:
            return "ISO-8859-5";
        case Padding::Iso88597:
            return "ISO-8859-7";
        default:
            return nullptr;
    }
}

// The text saved in the code page; a character the page lacks is a fault of the grid itself.
std::string in_code_page(const std::string& utf8, const char* page) {
    iconv_t cd = ::iconv_open(page, "UTF-8");
    if (cd == reinterpret_cast<iconv_t>(-1)) {
        std::fprintf(stderr, "no converter to %s\n", page);
        std::abort();
    }
    // Every UTF-8 character is at least one byte and becomes one byte in a one-byte page, so an
    // output as long as the input always has room.
    std::string in = utf8, out(utf8.size(), '\0');
    char* from = in.data();
    char* to = out.data();
    std::size_t left = in.size(), room = out.size();
    // A character the page lacks stops the grid instead of writing a file that would not match its
    // twin.
    if (::iconv(cd, &from, &left, &to, &room) == static_cast<std::size_t>(-1)) {
        std::fprintf(stderr, "%s lacks a character of: %s\n", page,
                     in.substr(in.size() - left, 16).c_str());
        std::abort();
    }
    ::iconv_close(cd);
    // room is what is left unwritten, so this trims the output to the bytes iconv wrote.
    out.resize(out.size() - room);
    return out;
}

bool blank_response(Missing m, int p, int i) {
    // For example p = 17 misses item 8 (17 % 5 == 2, 20 % 12) and item 10 (17 % 7 == 3, 34 % 12).
    if (m == Missing::Scattered)
        return (p % 5 == 2 && i == (p + 3) % kItems) || (p % 7 == 3 && i == (2 * p) % kItems);
    if (m != Missing::TrailingBlanks && m != Missing::CutLines) return false;
    // Person 4 answered item 1 only; every sixth person left the last one to four items.
    const int answered = p == 4 ? 1 : p % 6 == 1 ? kItems - 1 - (p / 6) % 4 : kItems;
    // For example p = 19: 19 % 6 == 1 and (19 / 6) % 4 == 3, so it answers items 0 to 7 and leaves
    // the last four blank.
    return i >= answered;
}

std::string response(const GridCase& c, bool twin, int p, int i) {
    const bool xwide = c.layout == Layout::Xwide2;
    // A blank is as wide as an answer: an empty CSV field, two columns under XWIDE=2, one
    // otherwise.
    if (blank_response(c.missing, p, i)) return c.layout == Layout::Csv ? "" : xwide ? "  " : " ";
    const bool right = right_answers()[static_cast<std::size_t>(p)][static_cast<std::size_t>(i)];
    const std::vector<std::string> o = options_of(c.codes, twin);
    // Under XWIDE=2 the digits become "00" and "01", matching CODES=0001.
    if (c.codes == Codes::Digits) return (xwide ? "0" : "") + o[right ? 1 : 0];
    // The right option of item i is i % 4, as in KEY1=; a wrong one is shifted 1 to 3 places, e.g.
    // p = 2, i = 5 wrong gives (1 + 1 + 7 % 3) % 4 = 3, the fourth option.
    return o[static_cast<std::size_t>((i % 4 + (right ? 0 : 1 + (p + i) % 3)) % 4)];
}

std::string label(const GridCase& c, bool twin, int p) {
    const std::vector<std::string>& names = names_of(c.script, twin);
    // Names repeat every eight persons; the two digits of p keep labels apart, e.g. p = 13 gives
    // names[5] followed by "13".
    std::string name = names[static_cast<std::size_t>(p) % names.size()];
    name += static_cast<char>('0' + p / 10);
    name += static_cast<char>('0' + p % 10);
    // Since 7 and 5 share no factor, two in each five consecutive persons are F: p = 0 and 3 are
    // F, p = 1 and 2 are M.
    const char gender = (p * 7) % 5 < 2 ? 'F' : 'M';
    const std::vector<std::string> o = options_of(c.codes, twin);
    const std::string tail = c.tail == Tail::Letter ? std::string(1, static_cast<char>('a' + p % 3))
                                                    : o[static_cast<std::size_t>(p) % o.size()];
    // The twin's names are ASCII, so it is padded by characters whatever the case's unit; with
    // Tail::Code the tail is one character but may be several bytes.
    return padded_name(name, twin ? Padding::Characters : c.padding) + gender + tail;
}

std::string record(const GridCase& c, bool twin, int p) {
    std::vector<std::string> r;
    for (int i = 0; i < kItems; ++i) r.push_back(response(c, twin, p, i));
    std::string line;
    if (c.layout == Layout::Csv) {
        line = label(c, twin, p);
        for (const std::string& f : r) line += "," + f;
        // Trailing empty fields lose their commas too, so a line may hold fewer than 12 response
        // fields.
        if (c.missing == Missing::CutLines) line.erase(line.find_last_not_of(',') + 1);
        return line;
    }
    std::string responses;
    for (const std::string& f : r) responses += f;
    // NamesLast puts 12 one-column responses, a blank, then the label, which starts in column 14
    // as NAME1=14 says.
    line = c.layout == Layout::NamesLast ? responses + " " + label(c, twin, p)
                                         : label(c, twin, p) + responses;
    // Only blank responses at the end are cut, e.g. person 4's line ends after its first response;
    // a NamesLast line ends with its tail, so nothing is cut there.
    if (c.missing == Missing::CutLines) line.erase(line.find_last_not_of(' ') + 1);
    return line;
}

std::string data_records(const GridCase& c, bool twin) {
    std::string text;
    for (int p = 0; p < kPersons; ++p) {
        text += record(c, twin, p) + "\n";
        // Thirty blanks, wider than the 18 label columns.
        if (c.missing == Missing::BlankRecord && p + 1 == kBlankRecordAfter)
            text += std::string(30, ' ') + "\n";
    }
    return text;
}

std::string scoring(const GridCase& c, bool twin) {
    const std::vector<std::string> o = options_of(c.codes, twin);
    // Digit responses are scored by their codes alone, so no KEY1= is written.
    if (c.codes == Codes::Digits) return c.layout == Layout::Xwide2 ? "CODES=0001\n" : "CODES=01\n";
    std::string key;
    // The key repeats the four options, the same i % 4 that response() treats as right.
    for (int i = 0; i < kItems; ++i) key += o[static_cast<std::size_t>(i % 4)];
    return "CODES=" + o[0] + o[1] + o[2] + o[3] + "\nKEY1=" + key + "\n";
}

std::string control_file(const GridCase& c, RunKind kind, bool twin, const std::string& data) {
    const bool last = c.layout == Layout::NamesLast, csv = c.layout == Layout::Csv;
    std::string t = "TITLE=Grid\nNI=12\nNAMLEN=18\n";
    // CSV reads the label as field 1 and the items from field 2 on; the other layouts read the
    // label first and items from column 19.
    t += last  ? "ITEM1=1\nNAME1=14\n"
         : csv ? "NAME1=1\nITEM1=2\nDELIMITER=,\n"
               : "NAME1=1\nITEM1=19\n";
    if (c.layout == Layout::Xwide2) t += "XWIDE=2\n";
    t += scoring(c, twin) + "PFILE=p.txt\nIFILE=i.txt\n";
    // Sixteen '?' cover the name columns, so the 'M' stands on column 17, the gender letter.
    if (kind == RunKind::Pselect) t += "PSELECT=" + std::string(16, '?') + "M*\n";
    // TABLES= has a 1 only in its thirtieth position.
    if (kind == RunKind::Dif) t += "DIF=$S17W1\nTABLES=" + std::string(29, '0') + "1\n";
    if (c.layout == Layout::Mforms)
        t += "MFORMS=mf.txt\n";
    else if (c.layout != Layout::InLine)
        t += "DATA=d.txt\n";
    // Eighteen one-column label fields, then a tab to column 19 and twelve one-column responses.
    if (c.layout == Layout::Format) t += "FORMAT=(18A1,T19,12A1)\n";
    t += "&END\n";
    for (int i = 1; i <= kItems; ++i) t += "I" + std::to_string(i) + "\n";
    t += "END LABELS\n";
    // The records follow END LABELS in the control file itself, so case_files writes no d.txt for
    // InLine.
    if (c.layout == Layout::InLine) t += data;
    return t;
}

}  // namespace

RunFiles case_files(const GridCase& c, RunKind kind, bool ascii_twin) {
    // A twin is never saved in a code page.
    const char* page = ascii_twin ? nullptr : code_page(c.padding);
    // The control file is saved in the page as well as the data, since in-line data and its own
    // text share that page.
    auto saved = [page](const std::string& text) { return page ? in_code_page(text, page) : text; };
    const std::string data = data_records(c, ascii_twin);
    RunFiles f;
    f.files.push_back({"c.txt", saved(control_file(c, kind, ascii_twin, data))});
    if (c.layout != Layout::InLine) f.files.push_back({"d.txt", saved(data)});
    if (c.layout == Layout::Mforms)
        f.files.push_back({"mf.txt", "D=d.txt\nL=1\nP1-18=1\nI1-12=19\n"});
    return f;
}

}  // namespace korvelan::testing
