// An MFORMS= file of 150 blocks, each reading its data from a pipe of its own: as FIFOs and as
// a shell's process substitutions (/dev/fd/N). Each pipe's records are read from that pipe, so
// the run measures exactly as the same blocks read from files on disk.
#include <fcntl.h>
#include <gtest/gtest.h>
#include <sys/stat.h>
#include <unistd.h>

#include <atomic>
#include <csignal>
#include <cstdio>
#include <cstdlib>
#include <memory>
#include <string>
#include <thread>
#include <vector>

#include "tests/support/run_binary.h"
#include "tests/support/test_files.h"

using namespace korvelan::testing;

namespace {

constexpr int kPipes = 150;

std::string number(int n) {
    char buf[8];
    std::snprintf(buf, sizeof buf, "%03d", n);
    return buf;
}

// Two persons of pipe n, named after it, with responses of their own.
std::string records_of(int n) {
    std::string text;
    for (int p = 0; p < 2; ++p) {
        text += "P" + number(n) + (p == 0 ? "a" : "b") + "     ";
        for (int i = 0; i < 10; ++i) text += ((n * 7 + p * 3 + i * 5) % 11) > i ? '1' : '0';
        text += "\n";
    }
    return text;
}

std::string block(const std::string& name) { return "D=" + name + "\nL=1\nP1-10=1\nI1-10=11\n"; }

std::string control() {
    std::string text = "TITLE=Many pipes\nNI=10\nNAME1=1\nNAMLEN=10\nITEM1=11\nCODES=01\nPFILE=p.txt\n"
                       "MFORMS=mf.txt\n&END\n";
    for (int i = 1; i <= 10; ++i) text += "I" + std::to_string(i) + "\n";
    return text + "END LABELS\n";
}

// The person file without its date and file-name lines (those before the first record).
std::string records_of_pfile(const std::string& file) {
    std::string out;
    for (const std::string& line : crlf_lines(file))
        if (line.rfind(";", 0) != 0) out += line + "\n";
    return out;
}

// A writer for a FIFO that waits in open() for the run to read it, without polling: once the
// run is over, a writer still waiting is released by opening the FIFO for reading here.
struct BlockingFifoWriter {
    std::string fifo;
    std::atomic<bool> opened{false};
    std::thread thread;

    BlockingFifoWriter(std::string name, std::string text) : fifo(std::move(name)) {
        EXPECT_EQ(::mkfifo(fifo.c_str(), 0600), 0) << fifo;
        thread = std::thread([this, text = std::move(text)] {
            const int fd = ::open(fifo.c_str(), O_WRONLY | O_CLOEXEC);
            if (fd < 0) return;
            opened = true;
            for (std::size_t done = 0; done < text.size();) {
                const ssize_t n = ::write(fd, text.data() + done, text.size() - done);
                if (n <= 0) break;
                done += static_cast<std::size_t>(n);
            }
            ::close(fd);
        });
    }
    ~BlockingFifoWriter() {
        int release = -1;
        if (!opened) release = ::open(fifo.c_str(), O_RDONLY | O_NONBLOCK | O_CLOEXEC);
        thread.join();
        if (release >= 0) ::close(release);
    }
};

struct ManyPipes : ::testing::Test {
    ScratchDir dir;
    ScratchDir temp;
    std::string on_disk;

    void SetUp() override {
        std::signal(SIGPIPE, SIG_IGN);  // a writer released after the run finds no reader
        std::string mforms;
        for (int n = 0; n < kPipes; ++n) {
            write_file(dir.file("d" + number(n) + ".txt"), records_of(n));
            mforms += (n ? "#\n" : "") + block("d" + number(n) + ".txt");
        }
        write_file(dir.file("mf.txt"), mforms);
        write_file(dir.file("ctl.txt"), control());
        const ProgramResult r = run_korvelan(dir.path, {"ctl.txt", "out.txt", "BATCH=Y"}, temp.path, 60);
        ASSERT_EQ(r.exit_status, 0) << r.screen;
        on_disk = records_of_pfile(read_file(dir.file("p.txt")));
        std::remove(dir.file("p.txt").c_str());
        // Every person of every file, in the order of the blocks.
        ASSERT_NE(on_disk.find("P000a"), std::string::npos);
        ASSERT_LT(on_disk.find("P099b"), on_disk.find("P100a"));
        ASSERT_LT(on_disk.find("P100a"), on_disk.find("P149b"));
    }
};

}  // namespace

TEST_F(ManyPipes, EachFifoGivesItsOwnRecords) {
    std::string mforms;
    std::vector<std::unique_ptr<BlockingFifoWriter>> writers;
    for (int n = 0; n < kPipes; ++n) {
        writers.push_back(std::make_unique<BlockingFifoWriter>(dir.file("f" + number(n) + ".fifo"), records_of(n)));
        mforms += (n ? "#\n" : "") + block("f" + number(n) + ".fifo");
    }
    write_file(dir.file("mf.txt"), mforms);
    const ProgramResult r = run_korvelan(dir.path, {"ctl.txt", "out.txt", "BATCH=Y"}, temp.path, 120);
    writers.clear();
    ASSERT_EQ(r.exit_status, 0) << r.screen;
    EXPECT_EQ(records_of_pfile(read_file(dir.file("p.txt"))), on_disk);
    EXPECT_EQ(list_dir(temp.path), std::vector<std::string>{});  // no copy of a pipe is left
}

TEST_F(ManyPipes, EachProcessSubstitutionGivesItsOwnRecords) {
    // The shell names each pipe /dev/fd/N; the MFORMS= file is written from those names.
    std::string script = "run() {\n  sep=\n  for f in \"$@\"; do\n"
                         "    printf '%sD=%s\\nL=1\\nP1-10=1\\nI1-10=11\\n' \"$sep\" \"$f\"\n"
                         "    sep='#\n'\n  done > mf.txt\n"
                         "  exec \"" KORVELAN_BINARY "\" ctl.txt out.txt BATCH=Y </dev/null\n}\nrun";
    for (int n = 0; n < kPipes; ++n) script += " <(cat d" + number(n) + ".txt)";
    write_file(dir.file("substitutions.sh"), script + "\n");
    const std::string command = "cd '" + dir.path + "' && TMPDIR='" + temp.path +
                                "' env -u DISPLAY -u WAYLAND_DISPLAY -u QT_QPA_PLATFORM"
                                " bash substitutions.sh > screen.txt 2>&1";
    const int status = std::system(command.c_str());
    ASSERT_TRUE(WIFEXITED(status) && WEXITSTATUS(status) == 0) << read_file(dir.file("screen.txt"));
    EXPECT_NE(read_file(dir.file("mf.txt")).find("D=/dev/fd/"), std::string::npos);
    EXPECT_EQ(records_of_pfile(read_file(dir.file("p.txt"))), on_disk);
    EXPECT_EQ(list_dir(temp.path), std::vector<std::string>{});
}
