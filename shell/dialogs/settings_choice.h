// What the Initial Settings dialog shows and what its OK does: the settings are changed, the
// settings file rewritten, and a console prompt that waits gets its Enter.
#pragma once

#include <string>
#include <vector>

#include "engine/run/host_services.h"

namespace korvelan {

// The texts of the four boxes and the two Yes/No choices.
struct SettingsChoice {
    std::string editor;
    std::string spreadsheet;
    std::string filter;
    std::string temp_directory;
    bool report_prompt = true;
    bool welcome = true;
};

// The dialog on opening: each setting without trailing blanks.
SettingsChoice settings_shown(const InitialSettings& settings);

// A box whose text is longer than its setting holds: which box, and the message that names it
// and the limit.
struct SettingsRefusal {
    std::string SettingsChoice::*box;
    std::string message;
};
// The boxes of the choice whose text (up to a NUL character) does not fit, in the dialog's order.
std::vector<SettingsRefusal> refused_settings(const SettingsChoice& choice);

// OK: a non-empty box (cut at a NUL character) that fits its setting replaces it whole; an empty
// one, or one refused_settings names, leaves the old value; the file at settings_path is rewritten (stopping at the first
// failing write) with the chosen temporary directory, which the running program only takes at
// its next start; the running filter becomes a usable description with its pattern ("All Files
// (*.*)" when the text names none). Then the console's waiting prompt gets its Enter. Returns 0
// or the status of the failing write.
int apply_settings_choice(InitialSettings& running, const SettingsChoice& choice,
                          const std::string& settings_path, ConsoleWindowServices& console);

// The Welcome dialog's end at start-up: when "Don't ask again" was ticked, "Welcome=No" is
// appended to the settings file and the Welcome setting turned off.
void finish_welcome(bool dont_ask_again, const std::string& settings_path, InitialSettings& settings);

}  // namespace korvelan
