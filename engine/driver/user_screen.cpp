/*
 * Wraps the run's host so that screen lines and prompts that are not valid UTF-8 pass through
 * user_text with the run before reaching it; install_user_screen makes run.host point at a wrapper
 * that run.user_screen owns.
 */
#include "engine/driver/user_screen.h"

#include <cstdlib>

#include "engine/run/text_columns.h"
#include "engine/run/user_text.h"

namespace korvelan {

void UserScreenHost::write_text_window_line(std::string_view text) {
    if (valid_utf8(text))
        host_.write_text_window_line(text);
    else
        host_.write_text_window_line(user_text(run_, text));
}

void UserScreenHost::console_write_prompt(std::string_view text) {
    if (valid_utf8(text))
        host_.console_write_prompt(text);
    else
        host_.console_write_prompt(user_text(run_, text));
}

void UserScreenHost::end_program(int exit_status) {
    host_.end_program(exit_status);
    // A host's end_program does not return; should one, the program ends here all the same.
    std::exit(exit_status);
}

void install_user_screen(Run& run) {
    // With no host, or with the wrapper already installed, returning here keeps the wrapper from
    // wrapping itself.
    if (!run.host || run.host == run.user_screen.get()) return;
    run.user_screen = std::make_shared<UserScreenHost>(run, *run.host);
    run.host = run.user_screen.get();
}

}  // namespace korvelan
