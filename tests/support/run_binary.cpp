#include "tests/support/run_binary.h"

#include <gtest/gtest.h>
#include <poll.h>
#include <sys/wait.h>
#include <unistd.h>

#include <atomic>
#include <chrono>
#include <csignal>
#include <cstdlib>
#include <regex>
#include <thread>

#include "tests/support/test_files.h"

namespace korvelan::testing {

namespace {

// A run's time limit only guards against a run that hangs. A build with sanitizers runs several
// times slower, and slower still on a loaded machine, so there the limit is ten times as long.
#if defined(__SANITIZE_ADDRESS__)
constexpr int kTimeLimitScale = 10;
#else
constexpr int kTimeLimitScale = 1;
#endif

// The time zone of the n-th run of the program: each of 24 runs in a row tells the time of a
// zone of its own (none of them UTC), so two runs of the program never show the same date line.
// A test that compares the files or reports of two runs without masking their dates fails at
// once, not only when the runs straddle a minute.
std::string time_zone_of_run(int n) {
    int hours = (n * 7) % 24 - 12;
    if (hours == 0) hours = 12;  // -12 and +12 a day apart
    return "KVT" + std::string(hours < 0 ? "-" : "+") + std::to_string(hours < 0 ? -hours : hours);
}

ProgramResult run_program(const std::string& folder, const std::vector<std::string>& args,
                          const std::string& temp_dir, int timeout_seconds, bool input_closed,
                          const std::string* input) {
    static std::atomic<int> runs{0};
    const std::string zone = time_zone_of_run(++runs);
    ProgramResult r;
    int in[2], out[2];
    if (::pipe(in) != 0 || ::pipe(out) != 0) return r;
    pid_t pid = ::fork();
    if (pid == 0) {
        ::dup2(in[0], 0);
        ::dup2(out[1], 1);
        ::dup2(out[1], 2);
        ::close(in[0]);
        ::close(in[1]);
        ::close(out[0]);
        ::close(out[1]);
        if (::chdir(folder.c_str()) != 0) ::_exit(127);
        ::setenv("TMPDIR", temp_dir.c_str(), 1);
        ::setenv("TZ", zone.c_str(), 1);
        // The program talks to the test through its console: no display, so no window opens.
        for (const char* name : {"DISPLAY", "WAYLAND_DISPLAY", "QT_QPA_PLATFORM"}) ::unsetenv(name);
        std::vector<char*> argv;
        std::string program = KORVELAN_BINARY;
        argv.push_back(program.data());
        std::vector<std::string> copies(args);
        for (auto& a : copies) argv.push_back(a.data());
        argv.push_back(nullptr);
        ::execv(program.c_str(), argv.data());
        ::_exit(127);
    }
    ::close(in[0]);
    ::close(out[1]);
    if (input_closed) ::close(in[1]);
    // The input goes in beside the reading of the output, so that neither pipe fills up.
    std::thread feeder;
    if (input) {
        feeder = std::thread([fd = in[1], input] {
            std::signal(SIGPIPE, SIG_IGN);
            for (std::size_t done = 0; done < input->size();) {
                const ssize_t n = ::write(fd, input->data() + done, input->size() - done);
                if (n <= 0) break;
                done += static_cast<std::size_t>(n);
            }
            ::close(fd);
        });
    }
    auto deadline = std::chrono::steady_clock::now() + std::chrono::seconds(timeout_seconds * kTimeLimitScale);
    bool timed_out = false;
    char buf[4096];
    for (;;) {
        auto left = std::chrono::duration_cast<std::chrono::milliseconds>(deadline - std::chrono::steady_clock::now());
        if (left.count() <= 0) {
            timed_out = true;
            break;
        }
        pollfd pfd{out[0], POLLIN, 0};
        int ready = ::poll(&pfd, 1, static_cast<int>(left.count()));
        if (ready <= 0) continue;
        ssize_t n = ::read(out[0], buf, sizeof buf);
        if (n <= 0) break;
        r.screen.append(buf, static_cast<std::size_t>(n));
    }
    if (timed_out) ::kill(pid, SIGKILL);
    int status = 0;
    ::waitpid(pid, &status, 0);
    ::close(out[0]);
    if (feeder.joinable()) feeder.join();
    else if (!input_closed) ::close(in[1]);
    if (timed_out) r.exit_status = -2;
    else if (WIFEXITED(status)) r.exit_status = WEXITSTATUS(status);
    return r;
}

}  // namespace

ProgramResult run_korvelan(const std::string& folder, const std::vector<std::string>& args,
                           const std::string& temp_dir, int timeout_seconds, bool input_closed) {
    return run_program(folder, args, temp_dir, timeout_seconds, input_closed, nullptr);
}

ProgramResult run_korvelan_fed(const std::string& folder, const std::vector<std::string>& args,
                               const std::string& temp_dir, const std::string& input,
                               int timeout_seconds) {
    return run_program(folder, args, temp_dir, timeout_seconds, false, &input);
}

std::string normalise_report(std::string text, const std::string& path, const std::string& stand_in) {
    static const std::regex date("(Jan|Feb|Mar|Apr|May|Jun|Jul|Aug|Sep|Oct|Nov|Dec) [ 0-9]{2} [ 0-9]{2}:[0-9]{2} [0-9]{4}");
    text = std::regex_replace(text, date, "Dec  8  8:05 2026");
    if (!path.empty()) {
        for (std::size_t at = text.find(path); at != std::string::npos; at = text.find(path, at + stand_in.size()))
            text.replace(at, path.size(), stand_in);
    }
    return text;
}

void expect_golden(const std::string& name, const std::string& actual) {
    std::string path = std::string(KORVELAN_SOURCE_DIR) + "/tests/golden/" + name;
    const char* update = std::getenv("KORVELAN_UPDATE_GOLDEN");
    if (update && std::string(update) == "1") {
        write_file(path, actual);
        return;
    }
    std::string expected = read_file(path);
    EXPECT_EQ(actual, expected) << "golden file " << name
                                << " differs (KORVELAN_UPDATE_GOLDEN=1 rewrites it)";
}

}  // namespace korvelan::testing
