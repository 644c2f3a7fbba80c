// Console output and input, and the Ctrl-Break checking state.
#include "platform/dos/console_filter.hpp"
#include "platform/dos/dos_call.hpp"
#include "platform/dos/standard_output.hpp"

uint8_t StandardOutputKind;

namespace {

enum : uint16_t { ConsoleDevice = DeviceIsCharacterDevice | DeviceIsConsoleOutput };

// IOCTL 4400h on handle 1: a character device with the console-output bit.
uint8_t kind_of_standard_output() {
    bool ok;
    uint16_t information;
    asm volatile("int $0x21"
                 : "=@ccnc"(ok), "=d"(information)
                 : "a"(function_code(0x44, 0)), "b"(StandardOutput)
                 : "memory");
    return ok && (information & ConsoleDevice) == ConsoleDevice ? OutputConsole : OutputOther;
}

} // namespace

bool standard_output_is_console() {
    if (StandardOutputKind == OutputUnknown) {
        StandardOutputKind = kind_of_standard_output();
    }
    return StandardOutputKind == OutputConsole;
}

void pass_to_console(char byte) {
    asm volatile("int $0x21" : : "a"(function_code(0x02)), "d"(byte) : "memory");
}

void display_output(char byte) {
    if (standard_output_is_console()) {
        filter_console_byte(byte);
    } else {
        pass_to_console(byte);
    }
}

char read_key_without_echo() {
    uint16_t ax = function_code(0x08);
    asm volatile("int $0x21" : "+a"(ax) : : "memory");
    return static_cast<char>(ax);
}

uint8_t get_break_check() {
    uint16_t dx;
    asm volatile("int $0x21" : "=d"(dx) : "a"(function_code(0x33, 0)) : "memory");
    return static_cast<uint8_t>(dx);
}

void set_break_check(uint8_t on) {
    asm volatile("int $0x21" : : "a"(function_code(0x33, 1)), "d"(on) : "memory");
}
