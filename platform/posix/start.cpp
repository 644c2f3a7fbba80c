#include "platform/posix/console.hpp"
#include "platform/posix/layer.hpp"
#include "platform/posix/screen.hpp"

// The terminal settings are read before any signal handler could restore them.
void start_posix_layer() {
    save_terminal_settings();
    start_handles();
    start_interrupts();
    reset_screen(TextMode);
    reset_console();
    install_signal_handlers();
    enter_key_mode();
}
