// Text of one-byte code pages: the guess of the page from lines that are not UTF-8, and the one
// conversion of a line to UTF-8 that every way out of the program uses.
#include <gtest/gtest.h>

#include "engine/run/code_pages.h"
#include "engine/run/numtext.h"
#include "engine/run/run.h"
#include "engine/run/text_columns.h"
#include "engine/run/user_text.h"
#include "tests/engine/run/code_page_words.h"

using namespace korvelan;
using korvelan::testing::CodePageWords;
using korvelan::testing::code_page_words;

namespace {

// The bytes of a UTF-8 text in the page (every character of the text is one of the page's).
std::string in_page(std::string_view utf8, CodePage page) {
    std::string out;
    for (std::size_t at = 0; at < utf8.size(); at += utf8_character_size(utf8, at)) {
        const char32_t c = character_code(utf8, at);
        if (c < 0x80) {
            out += static_cast<char>(c);
            continue;
        }
        int byte = 0x80;
        while (byte < 0x100 && code_page_character(page, static_cast<unsigned char>(byte)) != c)
            ++byte;
        EXPECT_LT(byte, 0x100) << "not in the page: " << static_cast<unsigned>(c);
        out += static_cast<char>(byte);
    }
    return out;
}

CodePage guessed(const std::vector<std::string>& lines) {
    CodePageEvidence evidence;
    for (const std::string& l : lines) evidence.add_line(l, "d.txt");
    return evidence.guess();
}

const std::vector<std::string> kRussian = {"Респондент 1 Иванов Иван",
                                           "Утверждение: ответ студента", "ОПРОС ОБУЧАЮЩИХСЯ",
                                           "шкала оценки знаний"};
const std::vector<std::string> kGreek = {"Ερώτηση 1 Παπαδόπουλος", "Απάντηση του μαθητή",
                                         "ΕΡΩΤΗΜΑΤΟΛΟΓΙΟ ΣΧΟΛΕΙΟΥ", "Άλγεβρα"};
const std::vector<std::string> kFrench = {"Élève 1 Hélène Dupré", "Réponse à la question",
                                          "très bien noté"};
const std::vector<std::string> kPolish = {"Uczeń 1 Łukasz Wójcik", "Odpowiedź na pytanie",
                                          "źródło zażółć"};

std::vector<std::string> in_page(const std::vector<std::string>& lines, CodePage page) {
    std::vector<std::string> out;
    for (const std::string& l : lines) out.push_back(in_page(l, page));
    return out;
}

}  // namespace

TEST(CodePages, ValidUtf8AndAsciiLinesPassByteForByte) {
    for (const char* line : {"", "ITEM 1  |  0.52", "Ответ 😀 学生", "\x11\x10\x13 drawing codes"})
        EXPECT_EQ(utf8_line(line, CodePage::Windows1251), line);
}

TEST(CodePages, EachByteOutsideAUtf8CharacterIsOneCharacterOfThePage) {
    EXPECT_EQ(utf8_line("\xCF\xF0\xE8\xE2\xE5\xF2 1", CodePage::Windows1251), "Привет 1");
    EXPECT_EQ(utf8_line("\xF0\xD2\xC9\xD7\xC5\xD4", CodePage::Koi8R), "Привет");
    EXPECT_EQ(utf8_line("\xC1\xE2\xE3", CodePage::Windows1253), "Αβγ");
    EXPECT_EQ(utf8_line("\xB6\xEB\xF6\xE1", CodePage::Iso8859_7), "Άλφα");
    EXPECT_EQ(utf8_line("caf\xE9 \x80", CodePage::Windows1252), "café €");
    EXPECT_EQ(utf8_line("\xB3\xF3k", CodePage::Windows1250), "łók");
    EXPECT_EQ(utf8_line("\xBF\xE0", CodePage::Iso8859_5), "Пр");
    // Undefined bytes, and the control codes of the ISO pages, become the replacement character.
    EXPECT_EQ(utf8_line("\x98", CodePage::Windows1251), "\uFFFD");
    EXPECT_EQ(utf8_line("\x81", CodePage::Windows1252), "\uFFFD");
    EXPECT_EQ(utf8_line("\x85", CodePage::Iso8859_5), "\uFFFD");
    // A UTF-8 character in a line that is not UTF-8 stays whole: one character, as counted.
    const std::string mixed = "\xCE\xF2 Ответ \xE2";
    EXPECT_EQ(utf8_line(mixed, CodePage::Windows1251), "От Ответ в");
    EXPECT_EQ(character_count(utf8_line(mixed, CodePage::Windows1251)), character_count(mixed));
    EXPECT_TRUE(valid_utf8(utf8_line(mixed, CodePage::Koi8R)));
}

TEST(CodePages, TheGuessReadsEachPageOfItsOwnText) {
    const std::pair<const std::vector<std::string>*, CodePage> cases[] = {
        {&kRussian, CodePage::Windows1251}, {&kRussian, CodePage::Koi8R},
        {&kRussian, CodePage::Iso8859_5},   {&kGreek, CodePage::Windows1253},
        {&kFrench, CodePage::Windows1252},  {&kPolish, CodePage::Windows1250}};
    for (const auto& [lines, page] : cases)
        EXPECT_EQ(guessed(in_page(*lines, page)), page)
            << code_page_name(page) << " " << lines->front();
    // Greek text holding a letter with tonos where the two Greek pages differ.
    EXPECT_EQ(guessed(in_page(kGreek, CodePage::Iso8859_7)), CodePage::Iso8859_7);
}

TEST(CodePages, NothingToTellReadsWindows1252) {
    // No line that is not UTF-8; then only marks that read alike in several pages.
    EXPECT_EQ(guessed({"ASCII only 123", "Ответ"}), CodePage::Windows1252);
    EXPECT_EQ(guessed({"\xA0\xA0 1 2 3"}), CodePage::Windows1252);
    CodePageEvidence evidence;
    evidence.add_line("plain", "c.txt");
    EXPECT_FALSE(evidence.any());
}

TEST(CodePages, EachFileIsNamedOnceByItsBareName) {
    CodePageEvidence evidence;
    evidence.add_line("\xCE\xF2\xE2\xE5\xF2", "/data/survey/c.txt");
    evidence.add_line("\xC8\xE2\xE0\xED", "d.txt");
    evidence.add_line("\xCF\xE5\xF2\xF0", "/data/survey/c.txt");
    EXPECT_EQ(evidence.files, (std::vector<std::string>{"c.txt", "d.txt"}));
}

// Letters of a code page that form a UTF-8 character by chance ("Ві" of Windows-1251 forms "³")
// stay two characters where the program counts, cuts and pads them, and the conversion reads
// them so: the names come out whole and the columns after them keep.
TEST(CodePages, LettersThatFormAUtf8CharacterByChanceStayLettersOfThePage) {
    for (const char* utf8 : {"Віктор", "Ніна", "Пётр", "ВІКТОР"}) {
        const std::string name = in_page(utf8, CodePage::Windows1251);
        ASSERT_FALSE(valid_utf8(name)) << utf8;
        EXPECT_EQ(character_count(name), name.size()) << utf8;
        EXPECT_EQ(display_width(name), name.size()) << utf8;
        EXPECT_EQ(utf8_line(name, CodePage::Windows1251), utf8);
        // Upper-cased a letter at a time: the word keeps its letters (і and ё have no capital
        // in the Latin-1 rule), none read as the UTF-8 character they form by chance.
        EXPECT_EQ(character_count(utf8_line(upper_case(name), CodePage::Windows1251)),
                  character_count(utf8))
            << utf8;
        // Padded, cut and placed in the middle of a row, as a Table and an output file lay it.
        const std::string field = pad_characters(name, 7) + "|" + pad_left(name, 8) + "|";
        EXPECT_EQ(utf8_line(field, CodePage::Windows1251),
                  pad_characters(utf8, 7) + "|" + pad_left(utf8, 8) + "|");
        EXPECT_EQ(utf8_line(pad_right(name, 3), CodePage::Windows1251),
                  std::string(character_prefix(utf8, 3)));
        std::string row = "12 " + std::string(10, '.') + " 34";
        place_text(row, 4, name);
        std::string twin = "12 " + std::string(10, '.') + " 34";
        place_text(twin, 4, utf8);
        EXPECT_EQ(utf8_line(row, CodePage::Windows1251), twin) << utf8;
    }
    // The columns before a byte of a record are counted in the record as a whole: the start of a
    // name cut after its first two letters would read as the one character they form.
    const std::string record = in_page("Віктор W1", CodePage::Windows1251);
    EXPECT_EQ(display_width_before(record, 2), 2u);
    EXPECT_EQ(display_width(std::string_view(record).substr(0, 2)), 1u);
    EXPECT_EQ(display_width_before(record, 8), 8u);
    EXPECT_EQ(display_width_before("学生 ü", 4), 2u);  // a cut inside a character leaves it out
    // Two names in one line: each word is read on its own.
    const std::string line = in_page("Ніна Віктор", CodePage::Windows1251) + " 3";
    EXPECT_EQ(display_prefix(line, 6).size(), 6u);
    EXPECT_EQ(utf8_line(line, CodePage::Windows1251), "Ніна Віктор 3");
}

// A UTF-8 word with a stray byte after it keeps its characters, the stray byte one column; a
// text whose runs are all valid is read as it stands, a lone pair among ASCII words too.
TEST(CodePages, AUtf8WordKeepsItsCharactersBesideAStrayByte) {
    const std::string word = "Привет\xE9 ok";
    EXPECT_EQ(character_count(word), 10u);
    EXPECT_EQ(display_width(word), 10u);
    EXPECT_EQ(pad_right(word, 11), word + " ");
    EXPECT_EQ(utf8_line(word, CodePage::Windows1251), "Приветй ok");
    for (const std::string valid : {"Привет мир", "x ³ y", "学生 ü"})
        EXPECT_EQ(utf8_line(valid, CodePage::Windows1251), valid);
    EXPECT_EQ(display_width("学生 ü"), 6u);
    // A stray byte beside a lone pair in another word leaves that word in UTF-8.
    EXPECT_EQ(utf8_line("\xE9 x ³", CodePage::Windows1251), "й x ³");
}

// "СТ" of ISO-8859-5 forms "ô" by chance: the plural is told by the words of the pages that make
// no such character.
TEST(CodePages, ThePluralFollowsTheCaseOfTheLettersInThePage) {
    for (CodePage page : {CodePage::Windows1251, CodePage::Koi8R}) {
        const std::string small = in_page("Студенты", page), capitals = in_page("СТУДЕНТЫ", page);
        EXPECT_EQ(plural_word(small, page), small + "s") << code_page_name(page);
        EXPECT_EQ(plural_word(capitals, page), capitals + "S") << code_page_name(page);
    }
    EXPECT_EQ(plural_word(in_page("Ερώτηση", CodePage::Windows1253), CodePage::Windows1253).back(),
              's');
    EXPECT_EQ(plural_word("Studenten"), "Studentens");
}

// A line as long as the readers keep, cut inside a UTF-8 character, is no text of a code page;
// a line of that length that is one is.
TEST(CodePages, ALineCutInsideACharacterTellsNothing) {
    korvelan::Run run;
    std::string cut(kLongestTextLine - 1, 'a');
    cut += "\xD0";  // the first byte of "Р"
    note_code_page_evidence(run, cut, "d.txt");
    EXPECT_FALSE(run.rs.code_page_evidence.any());
    std::string coded(kLongestTextLine - 6, ' ');
    coded += "\xCE\xF2\xE2\xE5\xF2\xFB";  // "Ответы" in Windows-1251
    note_code_page_evidence(run, coded, "d.txt");
    EXPECT_TRUE(run.rs.code_page_evidence.any());
    EXPECT_EQ(run.rs.code_page, CodePage::Windows1251);
    EXPECT_EQ(user_text(run, "\xCE\xF2\xE2\xE5\xF2 \xE2"), "Ответ в");
}

// Real words, names and titles of every language each page serves (tests/fixtures/
// code_page_words, written in each page by iconv): the lines of a language tell its page, and
// every line comes out as its UTF-8 twin. Czech and Hungarian are no more Windows-1252 text for
// lack of letters that only the Central European languages write often.
TEST(CodePages, TheWordsOfEveryLanguageTellThePageTheyAreWrittenIn) {
    std::size_t lists = 0;
    for (const CodePageWords& words : code_page_words()) {
        const std::string tag = words.language + " in " + std::string(code_page_name(words.page));
        ASSERT_GE(words.utf8.size(), 30u) << tag;
        ASSERT_EQ(words.coded.size(), words.utf8.size()) << tag;
        CodePageEvidence evidence;
        for (const std::string& line : words.coded) evidence.add_line(line, "words.txt");
        EXPECT_EQ(code_page_name(evidence.guess()), code_page_name(words.page)) << tag;
        EXPECT_EQ(evidence.tied_page(), evidence.guess()) << tag;
        for (std::size_t k = 0; k < words.coded.size(); ++k)
            EXPECT_EQ(utf8_line(words.coded[k], evidence.guess()), words.utf8[k]) << tag;
        ++lists;
    }
    EXPECT_EQ(lists, 33u);  // 7 + 10 languages in one page each, 6 Cyrillic in 2 or 3, Greek in 2
}

TEST(CodePages, TheWordsOfTheIssueReadInTheirPages) {
    const std::pair<const char*, CodePage> cases[] = {
        {"Antonín Dvořák", CodePage::Windows1250}, {"Erdős Pál", CodePage::Windows1250},
        {"źródło", CodePage::Windows1250},         {"Άσκηση", CodePage::Iso8859_7},
        {"Άσκηση", CodePage::Windows1253},         {"Вопрос", CodePage::Windows1251},
        {"Нет", CodePage::Windows1251},            {"Größe und Gewicht", CodePage::Windows1252},
        {"très", CodePage::Windows1252},           {"São Paulo", CodePage::Windows1252},
        {"København", CodePage::Windows1252},
        // Polish ends words with ę after any letter; Windows-1252 reads it as ê, which Portuguese
        // ends a word with only after a consonant (você, bebê) and French never: "się" is no "siê".
        {"Raczej się zgadzam", CodePage::Windows1250}, {"Zdecydowanie się nie zgadzam", CodePage::Windows1250},
        {"Você concorda?", CodePage::Windows1252},     {"O ê de bebê", CodePage::Windows1252},
        {"Une fête en forêt", CodePage::Windows1252}};
    for (const auto& [utf8, page] : cases)
        EXPECT_EQ(guessed({in_page(utf8, page)}), page) << utf8 << " " << code_page_name(page);
    // One letter that Windows-1252 reads as a letter of its languages too (Ètení, satisfacþie) is
    // no evidence: the common page stays, and the line names the page that reads it otherwise.
    for (const char* utf8 : {"Čtení", "satisfacţie"}) {
        CodePageEvidence evidence;
        evidence.add_line(in_page(utf8, CodePage::Windows1250), "d.txt");
        EXPECT_EQ(evidence.guess(), CodePage::Windows1252) << utf8;
        EXPECT_EQ(evidence.tied_page(), CodePage::Windows1250) << utf8;
    }
}

// A blank, a dash or a sign where a Latin page reads a letter of the word is no reading of it:
// Uroš is no "Uro " of KOI8-R, Żaneta no "―aneta" of Windows-1253, Grażyna no "Gra¿yna"; signs
// that stand beside words keep their reading (Nº, ¿Qué, m³).
TEST(CodePages, ASignWhereALatinPageReadsALetterCountsAgainstItsPage) {
    const std::pair<const char*, CodePage> cases[] = {
        {"Uroš Horvat", CodePage::Windows1250},   {"Żaneta Nowak", CodePage::Windows1250},
        {"Grażyna Nowak", CodePage::Windows1250}, {"Nº 5, 3ª fila", CodePage::Windows1252},
        {"¿Qué tal?", CodePage::Windows1252},     {"5 m³ de água", CodePage::Windows1252}};
    for (const auto& [utf8, page] : cases) {
        CodePageEvidence evidence;
        evidence.add_line(in_page(utf8, page), "d.txt");
        EXPECT_EQ(utf8_line(in_page(utf8, page), evidence.guess()), utf8) << utf8;
        EXPECT_NE(evidence.guess(), CodePage::Koi8R) << utf8;
        EXPECT_NE(evidence.guess(), CodePage::Windows1253) << utf8;
    }
}

// Files of one run in two pages: the run reads one, and the line names the files whose own lines
// read surely in another; files that read alike in the run's page, or tell too little, are not.
TEST(CodePages, TheLineNamesTheFilesWhoseOwnLinesReadInAnotherPage) {
    korvelan::Run run;
    for (const std::string& line : kRussian) note_code_page_evidence(run, in_page(line, CodePage::Windows1251), "/w/labels.txt");
    for (const char* name : {"Jürgen Müller", "Grete Weiß", "Björn Köhler"})
        note_code_page_evidence(run, in_page(name, CodePage::Windows1252), "names.txt");
    note_code_page_evidence(run, "1 \xA0 2", "blank.txt");
    EXPECT_EQ(run.rs.code_page, CodePage::Windows1251);
    EXPECT_EQ(code_page_line(run), " TEXT THAT IS NOT UTF-8 READ AS WINDOWS-1251: labels.txt, names.txt, "
                                   "blank.txt; ON THEIR OWN IN ANOTHER PAGE: names.txt (WINDOWS-1252)");
    // One file, or files that agree, name none.
    korvelan::Run one;
    for (const std::string& line : kRussian) note_code_page_evidence(one, in_page(line, CodePage::Windows1251), "a.txt");
    for (const std::string& line : kRussian) note_code_page_evidence(one, in_page(line, CodePage::Windows1251), "b.txt");
    EXPECT_TRUE(one.rs.code_page_evidence.files_elsewhere(one.rs.code_page).empty());
    // Codes and a key of a few capitals read in any Cyrillic page: they tell no page of their own.
    korvelan::Run codes;
    for (const char* line : {"CODES=АБВГ", "KEY1=ВГБВАБААГГ"})
        note_code_page_evidence(codes, in_page(line, CodePage::Windows1251), "c.txt");
    for (const std::string& line : kRussian) note_code_page_evidence(codes, in_page(line, CodePage::Windows1251), "d.txt");
    EXPECT_EQ(codes.rs.code_page, CodePage::Windows1251);
    EXPECT_TRUE(codes.rs.code_page_evidence.files_elsewhere(codes.rs.code_page).empty());
}

// A tie: pages that read the bytes alike are no tie (German reads the same in Windows-1250); two
// that read them equally well but otherwise are, and the line says so.
TEST(CodePages, ATieReadsWindows1252AndTheLineSaysSo) {
    korvelan::Run run;
    note_code_page_evidence(run, in_page("Größe", CodePage::Windows1252), "de.txt");
    EXPECT_EQ(run.rs.code_page, CodePage::Windows1252);
    EXPECT_EQ(code_page_line(run), " TEXT THAT IS NOT UTF-8 READ AS WINDOWS-1252: de.txt");
    korvelan::Run tie;
    note_code_page_evidence(tie, "1 \xA1 2", "t.txt");  // "¡" in Windows-1252, "ˇ" in -1250
    EXPECT_EQ(tie.rs.code_page, CodePage::Windows1252);
    EXPECT_EQ(tie.rs.code_page_evidence.tied_page(), CodePage::Windows1250);
    EXPECT_EQ(code_page_line(tie), " TEXT THAT IS NOT UTF-8 READ AS WINDOWS-1252: t.txt; A TIE WITH "
                                   "WINDOWS-1250, WHICH READS SOME BYTES OTHERWISE: SAVE THE FILES "
                                   "AS UTF-8 TO BE SURE");
    EXPECT_EQ(code_page_line(korvelan::Run{}), "");
}

// Once settled (text of the page has left), later lines change the decision no more; without
// evidence nothing is settled, so the first file that holds such text decides.
TEST(CodePages, ASettledDecisionStays) {
    korvelan::Run run;
    EXPECT_FALSE(settle_code_page(run));
    note_code_page_evidence(run, in_page("Dvořák", CodePage::Windows1250), "a.txt");
    EXPECT_TRUE(settle_code_page(run));
    EXPECT_FALSE(settle_code_page(run));
    for (const std::string& line : kRussian) note_code_page_evidence(run, in_page(line, CodePage::Windows1251), "b.txt");
    EXPECT_EQ(run.rs.code_page, CodePage::Windows1250);
    EXPECT_EQ(run.rs.code_page_evidence.files, std::vector<std::string>{"a.txt"});
}

// A character of a text is counted in the whole text: the last letters of a Windows-1251 word may
// form a UTF-8 character by chance ("лёў" of "Магілёў" is "븢"), which no reading of the word
// holds, and an axis word standing down the margin a letter a line keeps its letters.
TEST(CodePages, ACharacterOfAWordIsCountedInTheWholeWord) {
    const std::string word = in_page("Магілёў", CodePage::Windows1251);
    ASSERT_EQ(character_count(word), 7u);
    std::string letters;
    for (std::size_t k = 0; k < 7; ++k) {
        const std::string_view c = character_span(word, k, 1);
        EXPECT_EQ(c.size(), 1u) << k;
        letters += utf8_line(c, CodePage::Windows1251);
    }
    EXPECT_EQ(letters, "Магілёў");
    EXPECT_EQ(character_span(word, 4, 100), word.substr(4));
    EXPECT_EQ(character_span(word, 9, 2), "");
    EXPECT_EQ(character_span("学生 ü", 1, 2), "生 ");
}

// Labels of a code page sort as their UTF-8 twins: by the characters the bytes stand for, not by
// the bytes (ě is 0xEC and í 0xED in Windows-1250, but í comes before ě).
TEST(CodePages, TextsOfACodePageCompareAsTheirUtf8Twins) {
    korvelan::Run run;
    run.rs.code_page = CodePage::Windows1250;
    const std::vector<std::string> words = {"dívka", "děkuji", "Čtení", "Zeman", "zelený", "Žena", "ábc"};
    for (const std::string& a : words)
        for (const std::string& b : words) {
            const int twin = a.compare(b), coded =
                compare_user_text(run, in_page(a, CodePage::Windows1250), in_page(b, CodePage::Windows1250));
            EXPECT_EQ(twin < 0, coded < 0) << a << " " << b;
            EXPECT_EQ(twin == 0, coded == 0) << a << " " << b;
        }
    EXPECT_LT(compare_user_text(run, "abc", "abd"), 0);
    EXPECT_GT(compare_user_text(run, "abc d", "abc"), 0);
}

// A list of names of several languages of one page reads in that page, though no one language
// writes all their letters: Central European first names saved as ISO-8859-2 (which the program
// reads as the nearest page it knows, Windows-1250), and Western ones in Windows-1252.
TEST(CodePages, NamesOfSeveralLanguagesOfAPageReadInThatPage) {
    // Ďuro, Šárka, Ödön, Ágnes, Żaneta, Ľudo, ŤAŽKÝ, Łukasz, Jiří, Őrs, Ňaňa, Čeněk, as often
    // as they stand in a list of 90.
    const std::pair<const char*, int> names[] = {
        {"\xcfuro", 13},       {"\xa9\xe1rka", 10}, {"\xd6" "d\xf6n", 9},       {"\xc1gnes", 9},
        {"\xaf" "aneta", 8},   {"\xa5udo", 8},       {"\xab" "A\xaeK\xdd", 6}, {"\xa3ukasz", 6},
        {"Ji\xf8\xed", 6},     {"\xd5rs", 5},         {"\xd2" "a\xf2" "a", 5},  {"\xc8" "en\xeck", 5}};
    std::vector<std::string> lines;
    for (const auto& [name, count] : names) lines.insert(lines.end(), static_cast<std::size_t>(count), name);
    EXPECT_EQ(guessed(lines), CodePage::Windows1250);
    // Its mirror: first names of the Western languages in Windows-1252, which read in -1250 as
    // Inęs, Sřren, Ćgir, Ńúńez.
    const std::pair<const char*, int> western[] = {
        {"ÉLODIE", 13}, {"Søren", 10}, {"José", 9}, {"Ñúñez", 9}, {"François", 8}, {"Jürgen", 8},
        {"Müller", 6},  {"Zoë", 6},    {"Ólafur", 6}, {"Gaëlle", 5}, {"Inês", 5},    {"Ægir", 5}};
    lines.clear();
    for (const auto& [name, count] : western)
        lines.insert(lines.end(), static_cast<std::size_t>(count), in_page(name, CodePage::Windows1252));
    EXPECT_EQ(guessed(lines), CodePage::Windows1252);
}

// In a UTF-8 line spoiled by a stray byte only that byte is text of a code page: the line's
// UTF-8 characters tell nothing of the page ("Жанна ... noteé" is Latin text with é).
TEST(CodePages, TheUtf8CharactersOfALineWithAStrayByteTellNothing) {
    CodePageEvidence evidence;
    evidence.add_line("\xd0\x96\xd0\xb0\xd0\xbd\xd0\xbd\xd0\xb0 2222221211 note\xe9", "d.txt");
    EXPECT_EQ(evidence.guess(), CodePage::Windows1252);
    EXPECT_EQ(utf8_line("\xd0\x96\xd0\xb0\xd0\xbd\xd0\xbd\xd0\xb0 note\xe9", evidence.guess()), "Жанна noteé");
}
