/*
 * Starts other programs through a Launcher and reports in the window when they cannot be started.
 * A program setting is split into words, the argument is added, and the first word is started
 * detached. A batch file instead runs under /bin/sh with a small recorder script; its output goes
 * to a log and, tagged, to the window through BatchFileOutput, which both launcher callbacks
 * share. The menu helpers take the file or program from an entry's text after '='. GraphsLauncher
 * remembers its last process and asks before starting another while that one still runs.
 */
#include "shell/services/launcher.h"

#include <cerrno>
#include <filesystem>
#include <fstream>
#include <memory>
#include <optional>

#include "engine/run/file_units.h"
#include "engine/run/message_texts.h"
#include "engine/run/numtext.h"

namespace korvelan {

namespace {
constexpr std::size_t kCommandPart = 1024;

// Trimmed and cut to 1024 characters, so every command part has the same bounds.
std::string part(std::string_view text) {
    std::string_view t = trim(text);
    return std::string(t.substr(0, std::min(t.size(), kCommandPart)));
}

void start_editor(Launcher& launcher, const WindowLine& window, const InitialSettings& settings,
                  std::string_view file) {
    run_program_with_argument(launcher, window, settings.editor, file);
}

// xdg-open opens a file with the program the desktop associates with it; given nothing it
// opens nothing.
bool needs_a_file(std::string_view editor) {
    const std::vector<std::string> words = split_program_setting(editor);
    if (words.empty()) return false;
    const std::string& program = words.front();
    // True only for xdg-open with no further words: "xdg-open" or "/usr/bin/xdg-open", but not
    // "xdg-open -x".
    return std::filesystem::path(program).filename() == "xdg-open" && words.size() == 1;
}
}  // namespace

std::string command_line_text(std::string_view program, std::string_view argument) {
    std::string arg = part(argument);
    // Used for the warning text: program "ed" with argument "my notes" shows as ed "my notes".
    if (arg.find(' ') != std::string::npos) arg = "\"" + arg + "\"";
    return part(program) + " " + arg;
}

std::vector<std::string> split_program_setting(std::string_view program) {
    const std::string whole = part(program);
    std::error_code ec;
    // A setting that names an existing regular file is one word, so a path with spaces is not
    // split.
    if (whole.empty() || std::filesystem::is_regular_file(whole, ec)) return {whole};
    std::vector<std::string> words;
    std::string word;
    bool quoted = false, in_word = false;
    for (char c : whole) {
        // Quotes group words and are dropped: "/opt/my ed" -w gives /opt/my ed and -w; an empty
        // pair "" still gives an empty word.
        if (c == '"') {
            quoted = !quoted;
            in_word = true;
        } else if (c == ' ' && !quoted) {
            if (in_word) words.push_back(word);
            word.clear();
            in_word = false;
        } else {
            word += c;
            in_word = true;
        }
    }
    if (in_word) words.push_back(word);
    return words;
}

int run_program_with_argument(Launcher& launcher, const WindowLine& window, std::string_view program,
                              std::string_view argument) {
    std::vector<std::string> argv = split_program_setting(program);
    const std::string arg = part(argument);
    // A blank argument such as " " trims to nothing and is not passed.
    if (!arg.empty()) argv.push_back(arg);
    std::optional<long long> pid;
    if (!argv.empty() && !argv[0].empty()) {
        const std::string name = argv[0];
        argv.erase(argv.begin());
        pid = launcher.start_detached(name, argv);
    }
    if (pid) return 0;
    if (window) {
        window(kStartWarning);
        window(command_line_text(program, argument));
    }
    // Every failure, whatever its cause, is reported as ENOENT.
    return status_from_errno(ENOENT);
}

namespace {

// The output of a running batch file, shown in the window a line at a time in the order it came,
// each after the batch file's name in brackets, so that the batch's own lines (a run's failure
// among them) are not taken for the window's. Showing a line may let the window take events,
// among them more output or the end: those only queue behind the lines not yet shown.
class BatchFileOutput {
public:
    BatchFileOutput(WindowLine window, std::string file, std::string log)
        : window_(std::move(window)), file_(std::move(file)), log_(std::move(log)),
          tag_("[" + std::filesystem::path(file_).filename().string() + "] ") {}
    void add(std::string_view bytes) {
        pending_.append(bytes);
        show();
    }
    void end(int status) {
        status_ = status;
        show();
    }

private:
    void show() {
        // showing_ stops a nested call made during the window's event handling: that call only
        // queues, and the loop already running shows what it queued.
        if (showing_ || !window_) return;
        showing_ = true;
        for (;;) {
            const std::size_t eol = pending_.find('\n');
            // Once the end is known, a last line with no newline is shown as well.
            if (eol != std::string::npos || (status_ && !pending_.empty())) {
                std::string line = pending_.substr(0, eol);
                pending_.erase(0, eol == std::string::npos ? pending_.size() : eol + 1);
                // A line ending in CR LF shows without the CR.
                if (!line.empty() && line.back() == '\r') line.pop_back();
                window_(tag_ + line);
            } else if (status_) {
                // The shell that records the ending was stopped itself: the window says so, and
                // so does the log.
                if (*status_ < 0) {
                    const std::string stopped = msg::kBatchStopped + file_;
                    window_(stopped);
                    std::ofstream(log_, std::ios::binary | std::ios::app) << stopped << '\n';
                }
                // Cleared so that the end is handled only once.
                status_.reset();
                break;
            } else {
                break;
            }
        }
        showing_ = false;
    }

    WindowLine window_;
    std::string file_;
    std::string log_;
    std::string tag_;
    std::string pending_;
    std::optional<int> status_;
    bool showing_ = false;
};

// Runs the batch file ($1) and adds how it ended to its output: $2 (exit status 0), $3 with the
// status (another status), $4 (a signal, which the shell gives as a status above 128), each
// followed by the file.
constexpr const char* kBatchRecorder =
    "/bin/sh \"$1\"\n"
    "s=$?\n"
    "if [ \"$s\" -eq 0 ]; then printf '%s%s\\n' \"$2\" \"$1\"\n"
    "elif [ \"$s\" -gt 128 ]; then printf '%s%s\\n' \"$4\" \"$1\"\n"
    "else printf '%s%s: %s\\n' \"$3\" \"$s\" \"$1\"; fi\n"
    "exit \"$s\"\n";

bool can_append_to(const std::string& path) {
    return static_cast<bool>(std::ofstream(path, std::ios::binary | std::ios::app));
}

}  // namespace

std::string batch_log_path(std::string_view batch_file, std::string_view fallback_folder) {
    const std::filesystem::path file(std::string(trim(batch_file)));
    std::filesystem::path beside = file;
    // run.sh gives run.log beside it.
    beside.replace_extension(".log");
    // A batch file named *.log is not overwritten by its own log.
    if (beside == file) beside += ".log";
    // Opening to append creates the file if it is absent, so a returned log path already exists.
    if (can_append_to(beside.string())) return beside.string();
    const std::string_view folder = trim(fallback_folder);
    if (folder.empty()) return {};
    // Otherwise the log goes under the same name in the fallback folder, with a '/' added when
    // missing; the result is empty when neither place can be written.
    const std::string other = std::string(folder) + (folder.back() == '/' ? "" : "/") + beside.filename().string();
    return can_append_to(other) ? other : std::string();
}

bool run_batch_file(Launcher& launcher, const WindowLine& window, std::string_view name,
                    std::string_view program_path, std::string_view fallback_folder) {
    const std::string file = part(name);
    if (file.empty()) return false;
    const std::string log = batch_log_path(file, fallback_folder);
    if (log.empty()) {
        if (window) window(msg::kBatchLogNotWritable + file);
        return false;
    }
    // Shared by both callbacks, so the output lives as long as either can still be called.
    auto shown = std::make_shared<BatchFileOutput>(window, file, log);
    // With -c the word after the script becomes $0, so the file and the three messages are $1 to
    // $4 of kBatchRecorder.
    const std::vector<std::string> arguments = {"-c", kBatchRecorder, "sh", file,
                                                msg::kBatchEnded, msg::kBatchFailed, msg::kBatchStopped};
    // The program's path is passed to the child in kProgramVariable.
    if (launcher.start_watched("/bin/sh", arguments, {{kProgramVariable, std::string(program_path)}}, log,
                               [shown](std::string_view bytes) { shown->add(bytes); },
                               [shown](int status) { shown->end(status); })) {
        if (window) window(msg::kBatchLog + log);
        return true;
    }
    if (window) {
        window(kStartWarning);
        window(command_line_text("/bin/sh", file));
    }
    return false;
}

void edit_file_from_menu(Launcher& launcher, const WindowLine& window, const InitialSettings& settings,
                         std::string_view temp_directory, std::string_view entry,
                         std::string_view base_directory) {
    const std::size_t eq = entry.find('=');
    // No '=' or nothing after it: the editor starts without a file, unless it is xdg-open alone,
    // which needs one and so only gets the warning.
    if (eq == std::string_view::npos || eq + 1 >= entry.size()) {
        if (needs_a_file(settings.editor)) {
            if (window) {
                window(kStartWarning);
                window(command_line_text(settings.editor, ""));
            }
            return;
        }
        // " " trims to no argument.
        start_editor(launcher, window, settings, " ");
    } else if (entry[eq + 1] == '=') {
        start_editor(launcher, window, settings,
                     std::string(trim(temp_directory)) + std::string(entry.substr(eq + 2)));
    } else {
        const std::string_view name = trim(entry.substr(eq + 1));
        // A name not starting with '/' is taken from base_directory, joined without adding a
        // separator.
        const bool relative = !name.empty() && name.front() != '/';
        start_editor(launcher, window, settings,
                     relative ? std::string(base_directory) + std::string(name) : std::string(name));
    }
}

void start_spreadsheet_from_menu(Launcher& launcher, const WindowLine& window, std::string_view entry) {
    const std::size_t eq = entry.find('=');
    // Nothing after '=' starts nothing, with no warning.
    if (eq == std::string_view::npos || trim(entry.substr(eq + 1)).empty()) return;
    // The text after '=' is the program setting itself, started with no argument.
    run_program_with_argument(launcher, window, entry.substr(eq + 1), " ");
}

bool GraphsLauncher::launch(int graph_type, std::string_view work_file, std::string_view run_id) {
    // Only the last started copy is checked; with no ask callback or a No answer, nothing starts.
    if (previous_ && launcher_.is_running(*previous_)) {
        const std::string question = "\"Graphs " + std::string(run_id) +
                                     "\" may already be on Task Bar.  Load new copy?";
        if (!ask_ || !ask_(question, "Graphs requested:")) return false;
    }
    const std::optional<long long> pid = launcher_.start_detached(
        program_dir_ + "talvorin", {std::to_string(graph_type), part(work_file)});
    if (!pid) return false;
    previous_ = pid;
    return true;
}

}  // namespace korvelan
