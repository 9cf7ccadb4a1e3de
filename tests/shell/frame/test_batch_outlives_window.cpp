// A batch file run from the Batch menu goes on when the window closes: the window's program ends
// in the middle of the batch's first, long run (waiting for its data), and both runs still finish
// with their reports whole, and the batch's log records their exit statuses and its own. The window lives in a
// process of its own here, so that its end is a real one.
#include "tests/shell/frame/batch_window.h"

#include <gtest/gtest.h>
#include <sys/wait.h>
#include <unistd.h>

#include <chrono>
#include <cmath>
#include <cstdlib>
#include <thread>

#include "tests/support/data_sets.h"

namespace korvelan {
namespace {

// The control file of a dichotomous data set read from DATA=slow.dat, and its records, the same
// on every run.
std::string long_control(int items) {
    std::string text = "TITLE=Long\nNI=" + std::to_string(items) + "\nITEM1=1\nNAME1=" + std::to_string(items + 2) +
                       "\nNAMLEN=6\nCODES=01\nDATA=slow.dat\n&END\n";
    for (int i = 0; i < items; ++i) text += "I" + std::to_string(1000 + i) + "\n";
    return text + "END LABELS\n";
}
std::string long_records(int persons, int items) {
    std::uint32_t state = 20261211;
    auto uniform = [&state] {
        state = state * 69069u + 1u;
        return static_cast<double>(state >> 8) / 16777216.0;
    };
    std::string text;
    for (int p = 0; p < persons; ++p) {
        const double ability = 3.0 * (uniform() - 0.5);
        for (int i = 0; i < items; ++i) {
            const double difficulty = 4.0 * i / items - 2.0;
            text += uniform() < 1.0 / (1.0 + std::exp(difficulty - ability)) ? '1' : '0';
        }
        text += "  P" + std::to_string(10000 + p) + "\n";
    }
    return text;
}

// Runs the batch in a window and closes the window a moment after the batch's first lines are
// shown; the process then ends as the program does. 0 when the batch's lines
// were shown and the batch had not ended by then.
[[noreturn]] void window_that_closes(const std::string& data, const std::string& batch) {
    int status = 1;
    if (::chdir(data.c_str()) == 0) {
        testing::BatchWindow f;
        f.analyse({}, {[&] {
                      f.run_batch(batch);
                      if (!f.wait_for("[Taskroll.bat] ")) return;
                      const auto close_at = std::chrono::steady_clock::now() + std::chrono::milliseconds(300);
                      while (std::chrono::steady_clock::now() < close_at) {
                          QApplication::processEvents();
                          std::this_thread::sleep_for(std::chrono::milliseconds(10));
                      }
                      status = f.shows(msg::kBatchEnded) ? 2 : 0;
                  }});
    }
    std::exit(status);
}

TEST(BatchOutlivesWindow, ClosingTheWindowLeavesTheBatchAndBothOfItsRunsGoingOn) {
    testing::ScratchDir data;
    testing::write_file(data.file("long.con"), long_control(40));
    testing::write_file(data.file("records.txt"), long_records(2000, 40));
    testing::write_file(data.file("short.con"), testing::dichotomous_set(""));
    const std::string batch = data.file("Taskroll.bat");
    // The long run's data come through a pipe, its second half three seconds after the first: the
    // run lasts that long on any machine, and writes its screen after the window has gone.
    testing::write_file(batch,
                        "rm -f slow.dat && mkfifo slow.dat\n"
                        "{ head -n 1000 records.txt; sleep 3; tail -n +1001 records.txt; } > slow.dat &\n"
                        "\"$KORVELAN_PROGRAM\" long.con long.out BATCH=YES; echo \"long run: $?\"\n"
                        "\"$KORVELAN_PROGRAM\" short.con short.out BATCH=YES; echo \"short run: $?\"\n");
    const pid_t window = ::fork();
    ASSERT_NE(window, -1);
    if (window == 0) window_that_closes(data.path, batch);
    int status = 0;
    ASSERT_EQ(::waitpid(window, &status, 0), window);
    ASSERT_TRUE(WIFEXITED(status));
    EXPECT_EQ(WEXITSTATUS(status), 0) << "1: the batch showed nothing; 2: it ended before the window closed";

    const std::string ended = msg::kBatchEnded + batch + "\n";
    std::string log;
    const auto deadline = std::chrono::steady_clock::now() + std::chrono::minutes(3);
    while ((log = testing::read_file(data.file("Taskroll.log"))).find(ended) == std::string::npos &&
           std::chrono::steady_clock::now() < deadline)
        std::this_thread::sleep_for(std::chrono::milliseconds(50));
    ASSERT_NE(log.find(ended), std::string::npos) << log;
    EXPECT_EQ(log.substr(log.size() - ended.size()), ended);
    EXPECT_NE(log.find("long run: 0\n"), std::string::npos) << log;
    EXPECT_NE(log.find("short run: 0\n"), std::string::npos) << log;
    // A report is named as written once it is closed whole; it ends with the control file's echo.
    for (const std::string name : {"long.out", "short.out"}) {
        EXPECT_NE(log.find(std::string(msg::kOutputWrittenTo) + data.file(name)), std::string::npos) << name;
        const std::string report = testing::read_file(data.file(name));
        ASSERT_GT(report.size(), 11u) << name;
        EXPECT_EQ(report.substr(report.size() - 11), "BATCH=YES\r\n") << name;
    }
}

}  // namespace
}  // namespace korvelan
