// Console output and input, and the Ctrl-Break checking state.
#include "platform/dos/console_filter.hpp"
#include "platform/dos/dos_call.hpp"
#include "platform/dos/standard_output.hpp"

uint8_t StandardOutputKind;

namespace {

enum : uint16_t { ConsoleDevice = DeviceIsCharacterDevice | DeviceIsConsoleOutput };

// A character device with the console-output bit; a failed query leaves
// information 0, not the console. The query is the one get_device_information
// makes, inlined: the pager never calls that one, so the link leaves it out.
// Out of line, the byte path of display_output stays short.
__attribute__((noinline)) uint8_t kind_of_standard_output() {
    uint16_t information = 0;
    query_device_information(StandardOutput, &information);
    return (information & ConsoleDevice) == ConsoleDevice ? OutputConsole : OutputOther;
}

} // namespace

// Called from several places in the filter: one copy of the call is shorter.
__attribute__((noinline)) void pass_to_console(char byte) {
    asm volatile("int $0x21" : : "a"(function_code(0x02)), "d"(byte) : "memory");
}

// The console filter applies when handle 1 is the console; anything else gets
// every byte unchanged.
void display_output(char byte) {
    if (StandardOutputKind == OutputUnknown) {
        StandardOutputKind = kind_of_standard_output();
    }
    if (StandardOutputKind == OutputConsole) {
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
