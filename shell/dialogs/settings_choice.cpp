/*
 * Converts between the stored InitialSettings and the dialog's SettingsChoice, refuses box texts
 * too long for their setting, and applies an accepted choice. kBoxes ties each box to its setting,
 * message name and width. Both refused_settings and apply_settings_choice walk it, so refusals
 * come in its order.
 */
#include "shell/dialogs/settings_choice.h"

#include <string_view>

#include "engine/run/message_texts.h"
#include "engine/run/numtext.h"
#include "engine/run/text_columns.h"
#include "shell/services/file_filters.h"
#include "shell/services/settings_file.h"

namespace korvelan {

namespace {

// The text up to the first NUL; text without a NUL is kept whole, since find then gives npos.
std::string_view box_text(std::string_view text) { return text.substr(0, text.find('\0')); }

// The four boxes: the setting each fills, its name in messages and its width.
struct SettingsBox {
    std::string SettingsChoice::*box;
    std::string InitialSettings::*setting;
    const char* name;
    std::size_t width;
};
constexpr SettingsBox kBoxes[] = {
    {&SettingsChoice::editor, &InitialSettings::editor, "Editor path", settings_width::kEditor},
    {&SettingsChoice::spreadsheet, &InitialSettings::spreadsheet, "Excel path", settings_width::kPath},
    {&SettingsChoice::filter, &InitialSettings::filter, "Filter for file selection", settings_width::kFilter},
    {&SettingsChoice::temp_directory, &InitialSettings::temp_directory, "Temporary directory for work files",
     settings_width::kPath},
};

// A box's text replaces the setting whole unless it is empty or does not fit: a shorter name
// would name another program or folder, a shorter filter lose its pattern.
void take_text(std::string& setting, std::string_view text, std::size_t width) {
    text = box_text(text);
    if (text.empty() || !fits_setting(text, width)) return;
    setting = std::string(text);
}

}  // namespace

SettingsChoice settings_shown(const InitialSettings& s) {
    SettingsChoice c;
    c.editor = std::string(trim_right(s.editor));
    c.spreadsheet = std::string(trim_right(s.spreadsheet));
    c.filter = std::string(trim_right(s.filter));
    c.temp_directory = std::string(trim_right(s.temp_directory));
    // Only 'Y' turns the prompt on, but anything except 'N' turns Welcome on, so a blank stored
    // value means No for one and Yes for the other.
    c.report_prompt = s.report_prompt == 'Y';
    c.welcome = s.welcome != 'N';
    return c;
}

std::vector<SettingsRefusal> refused_settings(const SettingsChoice& choice) {
    std::vector<SettingsRefusal> refused;
    for (const SettingsBox& b : kBoxes)
        if (!fits_setting(box_text(choice.*b.box), b.width))
            refused.push_back({b.box, std::string(b.name) + msg::kSettingTooLong + std::to_string(b.width) +
                                          msg::kSettingTooLongTail});
    return refused;
}

int apply_settings_choice(InitialSettings& running, const SettingsChoice& choice,
                          const std::string& settings_path, ConsoleWindowServices& console) {
    // The changes go into a copy, and running is replaced only after the file has been written.
    InitialSettings written = running;
    for (const SettingsBox& b : kBoxes) take_text(written.*b.setting, choice.*b.box, b.width);
    written.report_prompt = choice.report_prompt ? 'Y' : 'N';
    written.welcome = choice.welcome ? 'Y' : 'N';
    const int status = write_settings_file(settings_path, written);

    // Everything but the temporary directory takes effect at once.
    written.temp_directory = running.temp_directory;
    // The running filter keeps only the description that filter_pair derives.
    written.filter = filter_pair(written.filter).description;
    running = written;
    console.submit_pending_input();
    return status;
}

void finish_welcome(bool dont_ask_again, const std::string& settings_path, InitialSettings& settings) {
    // When the box is not ticked, neither the file nor the setting changes.
    if (!dont_ask_again) return;
    append_welcome_off(settings_path);
    settings.welcome = 'N';
}

}  // namespace korvelan
