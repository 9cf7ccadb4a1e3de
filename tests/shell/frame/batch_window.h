// A frame window that runs batch files for real: its launcher starts them through QProcess, its
// program is the korvelan of this build, and Batch, Run batch file is one call.
#pragma once

#include "tests/shell/frame/frame_fixture.h"

#include <chrono>
#include <string>
#include <thread>

#include "engine/run/message_texts.h"
#include "shell/services/qprocess_launcher.h"
#include "shell/services/startup_menus.h"

namespace korvelan::testing {

struct BatchWindow : Frame {
    QProcessLauncher processes;

    explicit BatchWindow(const std::string& program = KORVELAN_BINARY) : Frame(KORVELAN_SOURCE_DIR "/shell/", program) {
        launcher.watch = [this](const std::string& program, const std::vector<std::string>& arguments,
                                const Launcher::Environment& environment, const std::string& log,
                                Launcher::Output output, Launcher::Ended ended) {
            return processes.start_watched(program, arguments, environment, log, output, ended);
        };
        window->menus().add_startup_entries();
    }

    // Chooses Batch, Run batch file and answers its prompt with the file.
    void run_batch(const std::string& file) {
        prompter.answers.push_back(file);
        for (QAction* a : window->menus().popup(menu_bar::kBatch)->actions())
            if (a->text() == "Run batch file") a->trigger();
    }

    // Serves the window's events until a line from the `from`th on shows the text (within two
    // minutes, for loaded machines). A second run of the same batch waits from the lines after the
    // first run's, whose end line is the same text.
    bool wait_for(const std::string& text, std::size_t from = 0) {
        const auto deadline = std::chrono::steady_clock::now() + std::chrono::seconds(120);
        while (!shows(text, from) && std::chrono::steady_clock::now() < deadline) {
            QApplication::processEvents();
            std::this_thread::sleep_for(std::chrono::milliseconds(10));
        }
        return shows(text, from);
    }
};

// The window's line for a line the batch file of that name wrote (shown, as every line, without
// trailing blanks).
inline std::string batch_line(const std::string& batch_name, const std::string& line) {
    std::string shown = "[" + batch_name + "] " + line;
    return shown.substr(0, shown.find_last_not_of(' ') + 1);
}

}  // namespace korvelan::testing
