// The terminal taken for the run, and the screen shown on it.
#include "platform/posix/terminal/terminal.hpp"

#include "platform/posix/terminal/hooks.hpp"
#include "platform/posix/terminal/settings.hpp"
#include "platform/posix/terminal/signals.hpp"
#include "platform/posix/terminal/view.hpp"

// The settings are read before any signal handler could restore them; key
// mode waits until the program may change them.
void start_terminal(bool output_at_terminal, TerminalHooks hooks) {
    Hooks = hooks;
    save_terminal_settings();
    install_signal_handlers(output_at_terminal);
    wait_for_keys_terminal();
    enter_key_mode();
}

void show_screen() {
    wait_for_keys_terminal();
    draw_screen();
}
