// A batch file run from the Batch menu while the window's own run waits at a prompt: what the
// batch writes is shown, above the prompt and the half-typed answer, and is never taken for an
// answer, whatever it holds: names of files that exist, blank lines, and the screens of
// korvelan's own batch runs, a finished one's echo of its files and a failed one's lines.
#include "tests/shell/frame/batch_window.h"

#include <gtest/gtest.h>

#include <unistd.h>

#include <algorithm>
#include <map>

#include "tests/support/data_sets.h"

namespace korvelan {
namespace {

using testing::batch_line;

// Every file of the folder with its contents, but the batch file's log.
std::map<std::string, std::string> folder_files(const std::string& dir) {
    std::map<std::string, std::string> files;
    for (const std::string& name : testing::list_dir(dir))
        if (name != "Taskroll.log") files[name] = testing::read_file(dir + name);
    return files;
}

// The lines of a log (LF line ends, as the screen of a batch run).
std::vector<std::string> log_lines(const std::string& text) {
    std::vector<std::string> lines;
    for (std::size_t at = 0, eol; (eol = text.find('\n', at)) != std::string::npos; at = eol + 1)
        lines.push_back(text.substr(at, eol - at));
    return lines;
}

TEST(BatchBesidePrompts, ItsLinesAreShownAboveTheWaitingPromptAndAnswerNothing) {
    testing::BatchWindow f;
    const std::string ctl = testing::dichotomous_set("");
    testing::write_file(f.dir.file("tiny.txt"), ctl);
    testing::write_file(f.dir.file("victim.txt"), ctl);
    const std::string batch = f.dir.file("Taskroll.bat");
    // A run of the batch's own echoes the names of an existing control file and of its report,
    // which it writes elsewhere.
    testing::ScratchDir elsewhere;
    testing::write_file(batch,
                        "echo tiny.txt\n"
                        "echo victim.txt\n"
                        "echo\n"
                        "\"$KORVELAN_PROGRAM\" missing.con victim.txt BATCH=YES\n"
                        "\"$KORVELAN_PROGRAM\" tiny.txt " + elsewhere.file("batch.out") + " BATCH=YES\n"
                        "echo ' RUN FAILED: victim.txt'\n"
                        "echo 'Oops! Use \"Edit\" menu to make corrections, then restart'\n"
                        "echo ''\n");
    const std::string log = f.dir.file("Taskroll.log");
    const std::string ended = batch_line("Taskroll.bat", msg::kBatchEnded + batch);
    ASSERT_EQ(::chdir(f.dir.path.c_str()), 0);

    // Runs the batch with the half-typed answer in the window: afterwards the same prompt still
    // waits with that answer under it, every line the batch added to its log stands in the window
    // above them in its order, no file dialog opened and no file changed but the log.
    std::size_t logged = 0;
    auto batch_beside = [&](const std::string& prompt, const std::string& half) {
        const std::map<std::string, std::string> before = folder_files(f.dir.path);
        const std::size_t earlier = f.lines().size() - 1;  // the lines above the prompt
        f.window->text_window().type_text(half);
        f.run_batch(batch);
        ASSERT_TRUE(f.wait_for(ended, earlier + 1)) << "the batch did not end";
        EXPECT_TRUE(f.window->host().read_waiting());
        const std::vector<std::string> lines = f.lines();
        ASSERT_GE(lines.size(), earlier + 2);
        EXPECT_EQ(lines.back(), half);
        EXPECT_EQ(lines[lines.size() - 2], prompt);
        EXPECT_EQ(lines[earlier], msg::kBatchLog + log);
        const std::string record = testing::read_file(log);
        auto at = lines.begin() + static_cast<std::ptrdiff_t>(earlier);
        for (const std::string& written : log_lines(record.substr(logged))) {
            at = std::find(at, lines.end(), batch_line("Taskroll.bat", written));
            ASSERT_LT(at, lines.end() - 2) << "not shown above the prompt in its order: " << written;
            ++at;
        }
        logged = record.size();
        EXPECT_EQ(folder_files(f.dir.path), before);
        EXPECT_TRUE(f.prompter.requests.size() == 1 && f.prompter.requests[0].title == "Batch file to run")
            << "a file dialog opened";
        f.prompter.requests.clear();
        // Only the batch's own lines tell of missing files and failed runs.
        for (const std::string& line : lines) {
            if (line.find("Not Found") != std::string::npos || line.find("RUN FAILED") != std::string::npos ||
                line.find("Oops!") != std::string::npos) {
                EXPECT_EQ(line.rfind("[Taskroll.bat] ", 0), 0u) << line;
            }
        }
        for (std::size_t n = half.size(); n > 0; --n) f.window->text_window().type_char(8);
    };
    auto type = [&](const std::string& answer) { f.window->text_window().type_text(answer + "\r"); };
    const int status = f.analyse(
        {}, {[&] {
                 batch_beside(std::string(msg::kControlPrompt1) + msg::kControlPrompt2, "half");
                 type(f.dir.file("tiny.txt"));
             },
             [&] { type(f.dir.file("out.txt")); },
             [&] {
                 batch_beside(msg::kExtraSpecifications, "TITLE=");
                 type("");
             }});
    EXPECT_EQ(status, 0);
    EXPECT_NE(testing::read_file(elsewhere.file("batch.out")).find("TABLE"), std::string::npos);
    EXPECT_EQ(f.run.rs.control_file, f.dir.file("tiny.txt"));
    EXPECT_EQ(testing::read_file(f.dir.file("victim.txt")), ctl);
    EXPECT_NE(testing::read_file(f.dir.file("out.txt")).find("TABLE"), std::string::npos);
}

}  // namespace
}  // namespace korvelan
