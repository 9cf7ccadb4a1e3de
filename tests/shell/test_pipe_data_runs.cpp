// Data that come through a pipe: a DATA= file that is a FIFO, DATA=/dev/stdin fed by a pipe, and
// an MFORMS= data file that is either measure exactly as the same Windows-1251 file on disk. The
// copy the run reads them from is private to the user and gone when the run ends, also when it
// fails.
#include <fcntl.h>
#include <gtest/gtest.h>
#include <sys/stat.h>
#include <unistd.h>

#include <chrono>
#include <string>
#include <thread>
#include <vector>

#include "tests/shell/fifo_writer.h"
#include "tests/support/run_binary.h"
#include "tests/support/test_files.h"

using namespace korvelan::testing;

namespace {

// Cyrillic names in Windows-1251: Виктор, Нина, Лидия, Пётр, Фёдор, Анна.
const char* const kNames[] = {"\xc2\xe8\xea\xf2\xee\xf0", "\xcd\xe8\xed\xe0", "\xcb\xe8\xe4\xe8\xff",
                              "\xcf\xb8\xf2\xf0", "\xd4\xb8\xe4\xee\xf0", "\xc0\xed\xed\xe0"};

// 36 persons, their names padded to 10 bytes, then 10 responses.
std::string data_1251() {
    std::string text;
    for (int p = 0; p < 36; ++p) {
        std::string name = kNames[p % 6] + std::to_string(p);
        name.resize(10, ' ');
        text += name;
        for (int i = 0; i < 10; ++i) text += ((p * 5 + i * 7) % 13) > i + 1 ? '1' : '0';
        text += "\n";
    }
    return text;
}

std::string control(const std::string& source) {
    std::string text = "TITLE=Piped\nNI=10\nNAME1=1\nNAMLEN=10\nITEM1=11\nCODES=01\nPFILE=p.txt\n"
                       "IFILE=i.txt\n" + source + "\n&END\n";
    for (int i = 1; i <= 10; ++i) text += "I" + std::to_string(i) + "\n";
    return text + "END LABELS\n";
}

struct PipeRuns : ::testing::Test {
    ScratchDir dir;
    ScratchDir temp;
    std::string pfile, ifile;

    void SetUp() override {
        write_file(dir.file("d.txt"), data_1251());
        write_file(dir.file("ctl.txt"), control("DATA=d.txt"));
        const ProgramResult disk = run_korvelan(dir.path, {"ctl.txt", "out.txt", "BATCH=Y"}, temp.path, 30);
        ASSERT_EQ(disk.exit_status, 0) << disk.screen;
        pfile = read_file(dir.file("p.txt"));
        ifile = read_file(dir.file("i.txt"));
        std::remove(dir.file("p.txt").c_str());
        std::remove(dir.file("i.txt").c_str());
    }
    // The measure files of the run, each without its date line.
    static std::string undated(const std::string& file) {
        std::string out;
        for (const std::string& line : crlf_lines(file))
            if (line.rfind(";", 0) != 0 || line.find(':') == std::string::npos) out += line + "\n";
        return out;
    }
    void expect_measures_of_disk() {
        EXPECT_EQ(undated(read_file(dir.file("p.txt"))), undated(pfile));
        EXPECT_EQ(undated(read_file(dir.file("i.txt"))), undated(ifile));
        EXPECT_EQ(list_dir(temp.path), std::vector<std::string>{});
    }
};

}  // namespace

TEST_F(PipeRuns, AFifoAndStandardInputMeasureAsTheFileOnDisk) {
    write_file(dir.file("fifo.txt"), control("DATA=data.fifo"));
    {
        FifoWriter writer(dir.file("data.fifo"), data_1251(), temp.path);
        const ProgramResult r = run_korvelan(dir.path, {"fifo.txt", "out.txt", "BATCH=Y"}, temp.path, 30);
        ASSERT_EQ(r.exit_status, 0) << r.screen;
        EXPECT_NE(r.screen.find("Opening: data.fifo"), std::string::npos) << r.screen;
        writer.finish();
        ASSERT_TRUE(writer.opened);
        // The copy was there, private, as the run read the FIFO.
        for (mode_t m : writer.modes_when_opened) EXPECT_EQ(m, 0600u);
        EXPECT_FALSE(writer.modes_when_opened.empty());
    }
    expect_measures_of_disk();

    write_file(dir.file("stdin.txt"), control("DATA=/dev/stdin"));
    const ProgramResult r = run_korvelan_fed(dir.path, {"stdin.txt", "out.txt", "BATCH=Y"}, temp.path, data_1251(), 30);
    ASSERT_EQ(r.exit_status, 0) << r.screen;
    expect_measures_of_disk();
}

TEST_F(PipeRuns, MformsDataFromAFifoOrStandardInputAreReadOnceAndMeasureAsOnDisk) {
    write_file(dir.file("mf.txt"), "D=data.fifo\nL=1\nP1-10=1\nI1-10=11\n");
    write_file(dir.file("mforms.txt"), control("MFORMS=mf.txt"));
    FifoWriter writer(dir.file("data.fifo"), data_1251(), temp.path);
    const ProgramResult r = run_korvelan(dir.path, {"mforms.txt", "out.txt", "BATCH=Y"}, temp.path, 30);
    ASSERT_EQ(r.exit_status, 0) << r.screen;
    EXPECT_NE(r.screen.find("Records processed: 36"), std::string::npos) << r.screen;
    writer.finish();
    expect_measures_of_disk();

    write_file(dir.file("mf.txt"), "D=/dev/stdin\nL=1\nP1-10=1\nI1-10=11\n");
    const ProgramResult fed = run_korvelan_fed(dir.path, {"mforms.txt", "out.txt", "BATCH=Y"}, temp.path, data_1251(), 30);
    ASSERT_EQ(fed.exit_status, 0) << fed.screen;
    expect_measures_of_disk();
}

TEST_F(PipeRuns, AFailedRunLeavesNoCopyOfThePipe) {
    // A NUL byte in record 3 stops the run, naming the data and the line.
    std::string bad = data_1251();
    bad[bad.find('\n', bad.find('\n') + 1) + 4] = '\0';
    write_file(dir.file("stdin.txt"), control("DATA=/dev/stdin"));
    const ProgramResult r = run_korvelan_fed(dir.path, {"stdin.txt", "out.txt", "BATCH=Y"}, temp.path, bad, 30);
    EXPECT_EQ(r.exit_status, 1) << r.screen;
    EXPECT_NE(r.screen.find("line 3 of /dev/stdin holds NUL bytes"), std::string::npos) << r.screen;
    EXPECT_EQ(list_dir(temp.path), std::vector<std::string>{});
}

// Every edit and list file is read once, so that standard input fed by a pipe serves any file
// keyword as it serves the data: the file is read whole, and the run ends.
TEST_F(PipeRuns, EditFilesFromStandardInputAreReadOnce) {
    struct Case {
        const char* keyword;
        const char* text;
        const char* shown;  // "" : the run ends whole
    };
    const Case cases[] = {
        {"IAFILE", "1 0.5\n2 1\n", " 2 ITEMS ANCHORED FROM: /dev/stdin"},
        {"PAFILE", "1 0.5\n", " 1 PERSON ANCHORED FROM: /dev/stdin"},
        {"IWEIGHT", "1 2\n", " 1 ITEM WEIGHTED FROM: /dev/stdin"},
        {"PWEIGHT", "1 2\n", " 1 PERSON WEIGHTED FROM: /dev/stdin"},
        {"SAFILE", "1 0\n", " 1 STEP ANCHORED FROM: /dev/stdin"},
        {"PIVOT", "1 0.5\n", " 1 PIVOT SET FROM: /dev/stdin"},
        {"PDFILE", "3\n", ""},
        {"EDFILE", "1 1 0\n", ""},
        {"TFILE", "1\n", ""},
        {"ILFILE", "1 First\n", ""},
    };
    for (const Case& c : cases) {
        write_file(dir.file("edit.txt"), control("DATA=d.txt\n" + std::string(c.keyword) + "=/dev/stdin"));
        const ProgramResult r = run_korvelan_fed(dir.path, {"edit.txt", "out.txt", "BATCH=Y"}, temp.path, c.text, 30);
        EXPECT_EQ(r.exit_status, 0) << c.keyword << ": " << r.screen;
        EXPECT_NE(r.screen.find(c.shown), std::string::npos) << c.keyword << ": " << r.screen;
        EXPECT_EQ(list_dir(temp.path), std::vector<std::string>{}) << c.keyword;
    }
}
