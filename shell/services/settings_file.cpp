/*
 * Reads, writes and amends the korvelan.ini settings file over an InitialSettings record. Reading
 * goes line by line through apply_settings_line, which routes each key to set_name or set_text, so
 * a value that is blank or too long for its field keeps the value already there (the defaults,
 * when load_initial_settings starts from them). Writing builds the lines in a fixed order, quotes
 * names so that a read turns the quotes back into blanks that trimming drops, and writes through
 * LineFile. end_last_line runs before reading and before appending so that an unterminated last
 * line stands on its own.
 */
#include "shell/services/settings_file.h"

#include <algorithm>
#include <cstdlib>
#include <filesystem>
#include <fstream>

#include "engine/run/numtext.h"
#include "engine/run/text_columns.h"
#include "engine/run/text_lines.h"
#include "shell/services/line_file.h"

namespace korvelan {

namespace {

// Any "N" or "n" in the line counts, and neither key word holds one, so "Welcome=No" and
// "Report=none" turn the setting off while "Welcome=Yes" leaves it as it is.
bool with_n(std::string_view line) { return line.find_first_of("Nn") != std::string_view::npos; }

// The value of a text setting: after the first "=" (the whole line without one), left-adjusted,
// cut to the field's characters; a blank value keeps the old one.
void set_text(std::string& field, std::string_view line, std::size_t width) {
    const std::size_t eq = line.find('=');
    // Example: "Filter= *.txt " gives "*.txt"; "Filter=" alone gives an empty value, so the old
    // filter stays.
    std::string_view value = trim(eq == std::string_view::npos ? line : line.substr(eq + 1));
    if (value.empty()) return;
    // character_prefix cuts at width characters; trimming again drops blanks the cut left at the
    // end.
    field = std::string(trim_right(character_prefix(value, width)));
}

// A program or folder name: one longer than its field would name another, so it is not taken
// and the old one stays.
void set_name(std::string& field, std::string_view line, std::size_t width) {
    const std::size_t eq = line.find('=');
    // The check counts the trimmed value as set_text will take it, so blanks around a name never
    // make it too long.
    if (!fits_setting(eq == std::string_view::npos ? line : line.substr(eq + 1), width)) return;
    set_text(field, line, width);
}

// The reader turns each '"' into a blank and trims, so a quoted name reads back as the name
// itself.
std::string in_quotes(std::string_view text) { return "\"" + std::string(trim_right(text)) + "\""; }

// Writes the lines in order, stopping at the first failure.
template <std::size_t N>
int write_lines(const std::string& path, const std::string (&lines)[N], bool with_excel) {
    std::error_code ec;
    // Making the folder lets a first start write the file into a configuration folder that does
    // not exist yet; an error here is not reported.
    std::filesystem::create_directories(std::filesystem::path(path).parent_path(), ec);
    LineFile file;
    int status = file.create_output_file(path);
    for (std::size_t i = 0; status == 0 && i < N; ++i) {
        // Only the Excel slot can be empty, and it is skipped when no spreadsheet is set, so no
        // blank line is written.
        if (lines[i].empty() && !with_excel) continue;
        status = file.write_file_line(lines[i]);
    }
    const int closed = file.close();
    // A write failure wins over a close failure; with no write failure the close status is the
    // result.
    return status != 0 ? status : closed;
}

std::string yes_no(bool yes) { return yes ? "Yes" : "No"; }

// Makes sure the file's last line ends, so that an appended line stands on its own.
void end_last_line(const std::string& path) {
    std::fstream f(path, std::ios::in | std::ios::out | std::ios::binary | std::ios::ate);
    // Opening for reading and writing never creates the file, so a missing or empty file is left
    // untouched.
    if (!f || f.tellg() <= 0) return;
    f.seekg(-1, std::ios::end);
    char last = 0;
    if (!f.get(last) || last == '\n') return;
    f.seekp(0, std::ios::end);
    f.write("\r\n", 2);
}

}  // namespace

bool fits_setting(std::string_view value, std::size_t width) { return character_count(trim(value)) <= width; }

std::string settings_file_path(const char* xdg_config_home, const char* home) {
    auto given = [](const char* v) { return v && !trim(v).empty(); };
    std::string dir;
    if (given(xdg_config_home)) dir = xdg_config_home;
    else if (given(home)) dir = std::string(home) + (std::string_view(home).back() == '/' ? ".config" : "/.config");
    else return {};
    // Example: HOME "/h/" gives "/h/.config/korvelan.ini"; XDG_CONFIG_HOME "/c" gives
    // "/c/korvelan.ini".
    if (dir.back() != '/') dir += '/';
    return dir + "korvelan.ini";
}

InitialSettings default_initial_settings(std::string editor, std::string spreadsheet) {
    InitialSettings s;
    s.editor = std::move(editor);
    s.spreadsheet = std::move(spreadsheet);
    const char* tmp = std::getenv("TMPDIR");
    // An unset or empty TMPDIR falls back to "/tmp"; either way the folder ends in "/", so
    // "/var/tmp" gives "/var/tmp/korvelan/".
    std::string dir = tmp && *tmp ? tmp : "/tmp";
    if (dir.back() != '/') dir += '/';
    s.temp_directory = dir + "korvelan/";
    s.filter = "All Files (*.*)";
    s.report_prompt = 'Y';
    s.welcome = 'Y';
    return s;
}

// Welcome and Report are only ever turned off here: a later line without an "N" does not turn them
// on again, so one "Welcome=No" anywhere in the file wins.
void apply_settings_line(InitialSettings& s, std::string_view raw) {
    // A ';' cuts the line even inside double quotes, since quotes become blanks only after the
    // cut.
    std::string line(raw.substr(0, raw.find(';')));
    std::replace(line.begin(), line.end(), '"', ' ');
    const std::string_view text = trim_left(line);
    // Keys match by prefix and the first match wins, so "Temporary directory" is read by "Temp",
    // "Reportprompt" by "Report", and any longer word beginning with a key counts as that key.
    auto starts = [&](std::string_view key) { return text.substr(0, key.size()) == key; };
    if (starts("Editor")) set_name(s.editor, text, settings_width::kEditor);
    else if (starts("Excel")) set_name(s.spreadsheet, text, settings_width::kPath);
    else if (starts("Temp")) set_name(s.temp_directory, text, settings_width::kPath);
    else if (starts("Filter")) set_text(s.filter, text, settings_width::kFilter);
    else if (starts("Welcome")) { if (with_n(text)) s.welcome = 'N'; }
    else if (starts("Report")) { if (with_n(text)) s.report_prompt = 'N'; }
}

bool read_settings_file(const std::string& path, InitialSettings& settings) {
    TextLineFile in;
    if (!in.open(path)) return false;
    std::string line;
    int status = 0;
    while ((status = in.next(line)) == 0) apply_settings_line(settings, line);
    // True only when the loop stops with -1; any other status gives false, though the lines read
    // before it are already applied.
    return status == -1;
}

int write_settings_file(const std::string& path, const InitialSettings& s) {
    // A blank spreadsheet leaves the Excel slot empty, which write_lines then skips.
    const bool excel = !trim(s.spreadsheet).empty();
    const std::string lines[] = {
        "Editor=" + in_quotes(s.editor),
        excel ? "Excel=" + in_quotes(s.spreadsheet) : std::string(),
        "Filter=" + std::string(trim_right(s.filter)),
        "Temporary directory=" + in_quotes(s.temp_directory),
        "Reportprompt=" + yes_no(s.report_prompt != 'N'),
        "Welcome=" + yes_no(s.welcome != 'N')};
    return write_lines(path, lines, excel);
}

int construct_settings_file(const std::string& path, const InitialSettings& s) {
    const bool excel = !trim(s.spreadsheet).empty();
    const std::string lines[] = {
        "Editor=" + in_quotes(s.editor),
        "Temporary directory=" + in_quotes(s.temp_directory),
        "Filter=" + std::string(trim_right(s.filter)),
        excel ? "Excel=" + in_quotes(s.spreadsheet) : std::string(),
        "Reportprompt=Yes",
        "Welcome=Yes"};
    return write_lines(path, lines, excel);
}

bool append_welcome_off(const std::string& path) {
    {
        // The check is closed before the append and makes a missing file fail here, where the
        // append stream would create it.
        std::ifstream exists(path);
        if (!exists) return false;
    }
    // Without this an unterminated last line would run into "Welcome=No" and both would be read as
    // one line.
    end_last_line(path);
    std::ofstream out(path, std::ios::binary | std::ios::app);
    if (!out) return false;
    out << "Welcome=No\r\n";
    return static_cast<bool>(out);
}

InitialSettings load_initial_settings(const std::string& path, const InitialSettings& defaults,
                                      const WindowLine& window) {
    InitialSettings settings = defaults;
    // For a missing file this does nothing and the read below fails.
    end_last_line(path);
    if (read_settings_file(path, settings)) return settings;
    // On failure the settings read so far are dropped: the defaults are returned and written as
    // the new file, whose write status is not checked.
    if (window) window(kConstructingSettings);
    construct_settings_file(path, defaults);
    return defaults;
}

std::string editor_display_name(std::string_view editor_path) {
    std::string_view path = trim(editor_path);
    // A blank path stands for xdg-open.
    if (path.empty()) path = "xdg-open";
    const std::size_t sep = path.find_last_of("/\\");
    std::string name(sep == std::string_view::npos ? path : path.substr(sep + 1));
    if (!name.empty() && name.back() == '"') name.pop_back();
    // Example: `C:\Tools\EDIT.EXE"` gives `EDIT.EXE"` after the last separator, `EDIT.EXE` without
    // the quote and `EDIT` without the extension; a lower-case ".exe" stays.
    if (name.size() >= 4 && name.compare(name.size() - 4, 4, ".EXE") == 0) name.resize(name.size() - 4);
    return name;
}

}  // namespace korvelan
