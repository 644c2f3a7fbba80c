#include "platform/posix/layer.hpp"

// The terminal settings are read before any signal handler could restore them.
void start_posix_layer() {
    save_terminal_settings();
    start_handles();
    start_interrupts();
    install_signal_handlers();
    enter_key_mode();
}
