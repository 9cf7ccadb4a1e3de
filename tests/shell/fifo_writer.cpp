/*
 * Makes a FIFO, then on its own thread waits for a reader to open it, records the permission bits
 * of the files the temporary folder holds at that moment, and writes the whole text before
 * closing. finish joins the thread; until then, opened and modes_when_opened may still change.
 */
#include "tests/shell/fifo_writer.h"

#include <fcntl.h>
#include <gtest/gtest.h>
#include <sys/stat.h>
#include <unistd.h>

#include <chrono>
#include <csignal>

#include "tests/support/test_files.h"

namespace korvelan::testing {

FifoWriter::FifoWriter(const std::string& fifo, const std::string& text, const std::string& temp) {
    EXPECT_EQ(::mkfifo(fifo.c_str(), 0600), 0);
    thread = std::thread([this, fifo, text, temp] {
        const auto deadline = std::chrono::steady_clock::now() + std::chrono::seconds(20);
        int fd = -1;
        while (fd < 0 && std::chrono::steady_clock::now() < deadline) {
            // With O_NONBLOCK, a write-only open fails while no reader has the FIFO open, so this
            // polls every 5 ms until the deadline instead of blocking.
            fd = ::open(fifo.c_str(), O_WRONLY | O_NONBLOCK);
            if (fd < 0) std::this_thread::sleep_for(std::chrono::milliseconds(5));
        }
        if (fd < 0) return;
        opened = true;
        for (const std::string& name : list_dir(temp)) {
            struct stat st {};
            if (::stat((temp + name).c_str(), &st) == 0) modes_when_opened.push_back(st.st_mode & 0777);
        }
        ::fcntl(fd, F_SETFL, 0);
        // A reader that stops early (a failed copy) must not end the test.
        std::signal(SIGPIPE, SIG_IGN);
        // write may take only part of the text, so this loops until all of it is written; an error
        // or zero ends it.
        for (std::size_t done = 0; done < text.size();) {
            const ssize_t n = ::write(fd, text.data() + done, text.size() - done);
            if (n <= 0) break;
            done += static_cast<std::size_t>(n);
        }
        ::close(fd);
    });
}

void FifoWriter::finish() {
    if (thread.joinable()) thread.join();
}

}  // namespace korvelan::testing
