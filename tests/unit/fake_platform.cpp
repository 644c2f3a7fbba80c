// The fake's state, its log, the program segment prefix, the console calls
// and the interrupt vectors.
#include <csetjmp>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <map>

#include "tests/unit/fake_shared.hpp"

namespace fake {

Platform platform;

namespace {

std::map<std::string, std::string> DeviceOutput;

struct TailArea {
    CommandTail tail;
    uint8_t guard[16];
} Tail;
constexpr uint8_t GuardByte = 0xA5;

std::jmp_buf *TerminateTarget = nullptr;
int ReturnCode = 0;

char upper(char c) {
    return c >= 'a' && c <= 'z' ? static_cast<char>(c - 'a' + 'A') : c;
}

} // namespace

void record(const std::string &entry) {
    platform.log.push_back(entry);
}

std::string decimal(unsigned value) {
    return std::to_string(value);
}

std::string hex4(uint16_t value) {
    char text[5];
    std::snprintf(text, sizeof text, "%04X", value);
    return text;
}

std::string normal_path(const std::string &path) {
    std::string out;
    for (char c : path) {
        out += c == '/' ? '\\' : upper(c);
    }
    return out;
}

void reset() {
    platform = Platform{};
    DeviceOutput.clear();
    reset_handles();
    reset_search();
    set_tail(0, "");
    fill_screen('.', 0x70);
}

void set_tail(uint8_t length, const std::string &text) {
    std::memset(&Tail, GuardByte, sizeof Tail);
    Tail.tail.length = length;
    std::memcpy(Tail.tail.text, text.data(), std::min(text.size(), sizeof Tail.tail.text));
    if (text.size() < sizeof Tail.tail.text) {
        Tail.tail.text[text.size()] = '\r';
    }
}

const CommandTail &tail() {
    return Tail.tail;
}

bool tail_guard_intact() {
    for (uint8_t byte : Tail.guard) {
        if (byte != GuardByte) {
            return false;
        }
    }
    return true;
}

std::string output(const std::string &device) {
    return DeviceOutput[device];
}

std::string row_text(int row, int column, int length) {
    std::string text;
    for (int i = 0; i < length; ++i) {
        text += platform.screen.cells[row][column + i].character;
    }
    return text;
}

std::vector<std::string> log_entries_starting(const std::string &prefix) {
    std::vector<std::string> entries;
    for (const std::string &entry : platform.log) {
        if (entry.rfind(prefix, 0) == 0) {
            entries.push_back(entry);
        }
    }
    return entries;
}

std::optional<int> run_to_terminate(const std::function<void()> &body) {
    std::jmp_buf target;
    TerminateTarget = &target;
    if (setjmp(target) != 0) {
        TerminateTarget = nullptr;
        return ReturnCode;
    }
    body();
    TerminateTarget = nullptr;
    return std::nullopt;
}

} // namespace fake

using namespace fake;

// Program segment prefix and memory

CommandTail *command_tail() {
    return &Tail.tail;
}

uint16_t program_paragraphs() {
    return 0x1000;
}

bool resize_memory_block(uint16_t paragraphs) {
    record("4Ah " + hex4(paragraphs));
    return true;
}

void terminate(uint8_t return_code) {
    record("4Ch " + decimal(return_code));
    if (TerminateTarget == nullptr) {
        std::abort();
    }
    ReturnCode = return_code;
    std::longjmp(*TerminateTarget, 1);
}

// Console: 02h output is logged in runs, one entry per run to one device.

void display_output(char byte) {
    std::string device = target_of(StandardOutput);
    DeviceOutput[device] += byte;
    std::string prefix = "02h>" + device + " ";
    if (platform.log.empty() || platform.log.back().rfind(prefix, 0) != 0) {
        record(prefix);
    }
    platform.log.back() += byte;
}

char read_key_without_echo() {
    if (platform.keys_read >= platform.keys.size()) {
        record("08h no key");
        return 0;
    }
    record("08h");
    return platform.keys[platform.keys_read++];
}

uint8_t get_break_check() {
    record("33h get");
    return platform.break_check;
}

void set_break_check(uint8_t on) {
    record("33h set " + decimal(on));
    platform.break_check = on;
}

// Interrupt vectors

InterruptVector get_interrupt_vector(uint8_t number) {
    record("35h " + hex4(number).substr(2));
    return number == BreakVectorNumber ? platform.break_vector : InterruptVector{0, 0};
}

void set_interrupt_vector(uint8_t number, InterruptVector vector) {
    record("25h " + hex4(number).substr(2) + " " + hex4(vector.segment) + ":" +
           hex4(vector.offset));
    if (number == BreakVectorNumber) {
        platform.break_vector = vector;
    }
}

InterruptVector vector_of_handler(InterruptHandler handler) {
    platform.handler = handler;
    return HandlerVector;
}
