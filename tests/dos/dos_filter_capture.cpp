#include "dos_filter_capture.hpp"

#include "platform/dos/console_filter.hpp"

namespace {

std::string DosConsole;

} // namespace

void start_dos_capture() {
    reset_console_filter();
    DosConsole.clear();
}

const std::string &feed_dos_filter(const std::string &bytes) {
    for (char byte : bytes) {
        filter_console_byte(byte);
    }
    return DosConsole;
}

std::string through_dos_filter(const std::string &bytes) {
    start_dos_capture();
    return feed_dos_filter(bytes);
}

void pass_to_console(char byte) {
    DosConsole += byte;
}
