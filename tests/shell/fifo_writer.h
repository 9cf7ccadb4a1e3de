// A FIFO in a test folder and a thread that writes a text into it once a reader opens it: the
// program then reads the text through a pipe. A second opening by the program finds no writer.
#pragma once

#include <sys/types.h>

#include <string>
#include <thread>
#include <vector>

namespace korvelan::testing {

struct FifoWriter {
    std::vector<mode_t> modes_when_opened;  // of the files the temporary folder held then
    bool opened = false;
    std::thread thread;

    // Makes the FIFO and waits for its reader for up to 20 seconds.
    FifoWriter(const std::string& fifo, const std::string& text, const std::string& temp);
    void finish();
    ~FifoWriter() { finish(); }
};

}  // namespace korvelan::testing
