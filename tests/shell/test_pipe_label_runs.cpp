// CFILE= and CLFILE= that come through a pipe (a FIFO, standard input fed by a pipe, a process
// substitution) read as the same files on disk, through the one copy the run keeps of every
// input pipe; Windows-1251 labels among them tell the run's code page. A copy that cannot be made
// whole (a file-size limit, a full temporary folder) stops the run naming the file, and the pipe
// is never opened a second time (a FIFO would wait for ever, standard input give the rest).
#include <gtest/gtest.h>
#include <sys/mount.h>

#include <filesystem>
#include <string>
#include <vector>

#include "tests/shell/fifo_writer.h"
#include "tests/shell/program_pool.h"
#include "tests/support/run_binary.h"
#include "tests/support/test_files.h"

using namespace korvelan::testing;

namespace {

// "Нет" and "Да" (no, yes) in Windows-1251 as category labels, "Пропуск" (skipped) as the label
// of code 1 of item 2.
const std::string kCategoryLabels = "0 \xcd\xe5\xf2\n1 \xc4\xe0\n";
const std::string kCodeLabels = "2+1 \xcf\xf0\xee\xef\xf3\xf1\xea\n";
const char* const kShown[] = {"Нет", "Да", "Пропуск"};

std::string control(const std::string& labels) {
    std::string text = "TITLE=Labels\nNI=4\nITEM1=1\nNAME1=6\nCODES=01\nGROUPS=0\nTABLES=001\n" + labels +
                       "\n&END\nI1\nI2\nI3\nI4\nEND LABELS\n";
    const char* const answers[] = {"0110", "1011", "0101", "1100", "0011", "1001", "0111", "1000"};
    for (int p = 0; p < 16; ++p) text += std::string(answers[p % 8]) + " P" + std::to_string(p) + "\n";
    return text;
}

// The lines of the report that hold a label, in order.
std::vector<std::string> label_lines(const std::string& report) {
    std::vector<std::string> lines;
    for (const std::string& line : crlf_lines(report))
        for (const char* label : kShown)
            if (line.find(label) != std::string::npos) {
                lines.push_back(line);
                break;
            }
    return lines;
}

struct PipeLabels : ::testing::Test {
    ScratchDir dir;
    ScratchDir temp;
    std::vector<std::string> on_disk;

    void SetUp() override {
        write_file(dir.file("cf.txt"), kCategoryLabels);
        write_file(dir.file("cl.txt"), kCodeLabels);
        write_file(dir.file("ctl.txt"), control("CFILE=cf.txt\nCLFILE=cl.txt"));
        const ProgramResult r = run_korvelan(dir.path, {"ctl.txt", "out.txt", "BATCH=Y"}, temp.path, 30);
        ASSERT_EQ(r.exit_status, 0) << r.screen;
        EXPECT_NE(r.screen.find(" TEXT THAT IS NOT UTF-8 READ AS WINDOWS-1251: cf.txt, cl.txt"), std::string::npos)
            << r.screen;
        on_disk = label_lines(read_file(dir.file("out.txt")));
        ASSERT_EQ(on_disk.size(), 8u);  // each item's two categories
    }
    void expect_as_on_disk(const ProgramResult& r, const std::string& how) {
        ASSERT_EQ(r.exit_status, 0) << how << ": " << r.screen;
        EXPECT_EQ(label_lines(read_file(dir.file("out.txt"))), on_disk) << how;
        EXPECT_NE(r.screen.find(" TEXT THAT IS NOT UTF-8 READ AS WINDOWS-1251"), std::string::npos) << how;
        EXPECT_EQ(list_dir(temp.path), std::vector<std::string>{}) << how;
    }
};

}  // namespace

TEST_F(PipeLabels, FifosStandardInputAndProcessSubstitutionsReadAsTheFilesOnDisk) {
    {
        write_file(dir.file("ctl.txt"), control("CFILE=cf.fifo\nCLFILE=cl.fifo"));
        FifoWriter categories(dir.file("cf.fifo"), kCategoryLabels, temp.path);
        FifoWriter codes(dir.file("cl.fifo"), kCodeLabels, temp.path);
        expect_as_on_disk(run_korvelan(dir.path, {"ctl.txt", "out.txt", "BATCH=Y"}, temp.path, 30), "FIFOs");
    }
    for (const char* keyword : {"CFILE", "CLFILE"}) {
        const bool cfile = std::string(keyword) == "CFILE";
        write_file(dir.file("ctl.txt"),
                   control(cfile ? "CFILE=/dev/stdin\nCLFILE=cl.txt" : "CFILE=cf.txt\nCLFILE=/dev/stdin"));
        expect_as_on_disk(run_korvelan_fed(dir.path, {"ctl.txt", "out.txt", "BATCH=Y"}, temp.path,
                                           cfile ? kCategoryLabels : kCodeLabels, 30),
                          std::string(keyword) + "=/dev/stdin");
    }
    // bash's <(...) names a pipe of its own (/dev/fd/63).
    if (!std::filesystem::exists("/bin/bash")) return;
    write_file(dir.file("ctl.txt"), control(""));
    ProgramJob job;
    job.program = "/bin/bash";
    job.folder = dir.path;
    job.temp_dir = temp.path;
    job.args = {"-c", "exec \"$0\" ctl.txt out.txt BATCH=Y CFILE=<(cat cf.txt) CLFILE=<(cat cl.txt)", KORVELAN_BINARY};
    const JobResult r = run_jobs({job}, 1)[0];
    expect_as_on_disk(ProgramResult{r.exit_status, r.screen}, "<(...)");
}

// 60,000 label lines, more than the file-size limit lets the copy hold: the run stops, naming the
// pipe, within its time limit (a FIFO opened again would wait for a writer that has gone).
TEST_F(PipeLabels, ACopyThatFailsStopsTheRunAndThePipeIsNotOpenedAgain) {
    std::string many;
    while (many.size() < 600000) many += kCategoryLabels;
    write_file(dir.file("many.txt"), many);
    write_file(dir.file("ctl.txt"), control("CFILE=cf.fifo"));
    write_file(dir.file("stdin.txt"), control("CFILE=/dev/stdin"));
    FifoWriter writer(dir.file("cf.fifo"), many, temp.path);
    ProgramJob fifo;
    fifo.folder = dir.path;
    fifo.temp_dir = temp.path;
    fifo.args = {"ctl.txt", "out.txt", "BATCH=Y"};
    fifo.file_size_limit = 200000;
    std::vector<ProgramJob> jobs = {fifo};
    // Standard input fed by a pipe (bash's <(...), so that the program is the process run).
    if (std::filesystem::exists("/bin/bash")) {
        jobs.push_back(fifo);
        jobs.back().program = "/bin/bash";
        jobs.back().args = {"-c", "exec \"$0\" stdin.txt out.txt BATCH=Y < <(cat many.txt)", KORVELAN_BINARY};
    }
    const std::vector<JobResult> results = run_jobs(jobs, 1);
    for (std::size_t k = 0; k < results.size(); ++k) {
        const std::string name = k == 0 ? "cf.fifo" : "/dev/stdin";
        SCOPED_TRACE(name);
        EXPECT_EQ(results[k].exit_status, 1) << results[k].screen;
        EXPECT_NE(results[k].screen.find(" INPUT FROM A PIPE NOT KEPT WHOLE: " + name), std::string::npos)
            << results[k].screen;
        EXPECT_EQ(results[k].screen.find("Measures constructed"), std::string::npos) << results[k].screen;
        EXPECT_EQ(list_dir(temp.path), std::vector<std::string>{});
    }
}

// A temporary folder on a small file system of its own: the failed copy names its disk. Mounting
// needs the administrator's rights; elsewhere the test is skipped.
TEST_F(PipeLabels, ACopyIntoAFullTemporaryFolderNamesTheDisk) {
    const std::string small = temp.path + "small/";
    std::filesystem::create_directories(small);
    if (::mount("tmpfs", small.c_str(), "tmpfs", 0, "size=64k") != 0)
        GTEST_SKIP() << "a small file system cannot be mounted here";
    std::string many;
    while (many.size() < 200000) many += kCategoryLabels;
    write_file(dir.file("ctl.txt"), control("CFILE=/dev/stdin"));
    const ProgramResult r = run_korvelan_fed(dir.path, {"ctl.txt", "out.txt", "BATCH=Y"}, small, many, 30);
    EXPECT_EQ(r.exit_status, 1) << r.screen;
    EXPECT_NE(r.screen.find(" INPUT FROM A PIPE NOT KEPT WHOLE: /dev/stdin"), std::string::npos) << r.screen;
    EXPECT_NE(r.screen.find("failed: no space left on the disk of " + small), std::string::npos) << r.screen;
    EXPECT_EQ(list_dir(small), std::vector<std::string>{});
    ::umount(small.c_str());
}
