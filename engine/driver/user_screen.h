// The host as the run sees it: every call goes to the host the program started with, and the
// lines and prompts for the screen go in UTF-8 (text of a one-byte code page read in the run's
// code page). Characters sent one at a time pass as they are: they are the program's own marks.
#pragma once

#include "engine/run/run.h"

namespace korvelan {

class UserScreenHost final : public HostServices {
  public:
    UserScreenHost(Run& run, HostServices& host) : run_(run), host_(host) {}
    HostServices& host() { return host_; }

    void write_text_window_line(std::string_view text) override;
    void send_char_to_text_window(char c) override { host_.send_char_to_text_window(c); }
    std::optional<std::string> console_read_line() override { return host_.console_read_line(); }
    ConsoleAnswer console_answer() const override { return host_.console_answer(); }
    void console_write_prompt(std::string_view text) override;
    bool finish_iterating_requested() override { return host_.finish_iterating_requested(); }
    void clear_finish_iterating() override { host_.clear_finish_iterating(); }
    void pump_messages() override { host_.pump_messages(); }
    bool keep_idling() override { return host_.keep_idling(); }
    void submit_pending_input() override { host_.submit_pending_input(); }

    int create_output_file(const std::string& path) override {
        return host_.create_output_file(path);
    }
    int write_file_line(std::string_view text) override { return host_.write_file_line(text); }
    int open_input_file(const std::string& path) override { return host_.open_input_file(path); }
    int read_file_line(std::string& line, int& count, int capacity) override {
        return host_.read_file_line(line, count, capacity);
    }
    void close_file_handle() override { host_.close_file_handle(); }

    int run_program_with_argument(std::string_view program, std::string_view argument) override {
        return host_.run_program_with_argument(program, argument);
    }
    bool show_help_topic(int context) override { return host_.show_help_topic(context); }
    [[noreturn]] void end_program(int exit_status) override;

    std::string prompt_for_file_name(std::string_view title, std::string_view filter,
                                     FilePromptMode mode) override {
        return host_.prompt_for_file_name(title, filter, mode);
    }
    void show_welcome_dialog() override { host_.show_welcome_dialog(); }

    void insert_menu_item(int menu, int position, std::string_view text, MenuHandler h) override {
        host_.insert_menu_item(menu, position, text, h);
    }
    void append_menu_item(int menu, std::string_view text, MenuHandler h) override {
        host_.append_menu_item(menu, text, h);
    }
    void add_system_menu_item(std::string_view text) override { host_.add_system_menu_item(text); }
    void delete_menu_item(int menu, int position) override {
        host_.delete_menu_item(menu, position);
    }
    void set_file_prompt_menu_enabled(bool enabled) override {
        host_.set_file_prompt_menu_enabled(enabled);
    }
    void build_result_menus(int state) override { host_.build_result_menus(state); }
    void set_result_menus_enabled(int state) override { host_.set_result_menus_enabled(state); }
    void add_edit_menu_entry(std::string_view label, std::string_view path) override {
        host_.add_edit_menu_entry(label, path);
    }
    const InitialSettings& initial_settings() override { return host_.initial_settings(); }

  private:
    Run& run_;
    HostServices& host_;
};

// Puts the wrapper between the run and its host, once for each host the run is given.
void install_user_screen(Run& run);

}  // namespace korvelan
