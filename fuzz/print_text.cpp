// print_text in both output modes over the fake platform. The first byte
// picks the mode (even: DOS, odd: BIOS), the second is TextAttribute, the rest
// up to a NUL is the text. Whatever the text:
// - it is read up to its NUL and no further (it is an exact-size copy, so
//   AddressSanitizer sees any read beyond it), and the call ends;
// - DOS mode leaves the BIOS screen alone, writes no more bytes than the text
//   has, passes a text without a backslash unchanged, and gives back any
//   bytes written as byte escapes (two backslashes and the decimal value);
// - BIOS mode writes nothing through DOS; the cursor stays on the 80x25
//   screen unless the text holds an "H" (only a cursor sequence can place it
//   elsewhere); every cell holds what it held, a blank, or a byte that the
//   text stands for, in its own attribute, 7 or TextAttribute; and printable
//   bytes written as byte escapes stand on the first row in order.
#include <cstdint>
#include <cstdlib>
#include <cstring>
#include <memory>
#include <set>
#include <string>

#include "runtime/runtime.hpp"
#include "tests/unit/fake_platform.hpp"

namespace {

enum : uint8_t { StartCharacter = '.', StartAttribute = 0x70, BlankAttribute = 7 };

void require(bool property) {
    if (!property) {
        abort();
    }
}

// Prints an exact-size copy of text in the given mode, from the fake's start.
void print_in_mode(uint8_t mode, uint8_t attribute, const std::string &text) {
    fake::reset();
    OutputMode = mode;
    TextAttribute = attribute;
    std::unique_ptr<char[]> copy(new char[text.size() + 1]);
    memcpy(copy.get(), text.c_str(), text.size() + 1);
    print_text(copy.get());
}

std::string as_byte_escapes(const std::string &bytes) {
    std::string text;
    for (unsigned char byte : bytes) {
        text += "\\\\" + std::to_string(byte);
    }
    return text;
}

bool on_screen(const fake::Screen &screen) {
    return screen.row >= 0 && screen.row < fake::Rows && screen.column >= 0 &&
           screen.column < fake::Columns;
}

// The bytes text can stand for: its own, and the value of every digit run.
std::set<char> bytes_standing_in(const std::string &text) {
    std::set<char> bytes(text.begin(), text.end());
    unsigned value = 0;
    bool in_digits = false;
    for (char c : text + '\0') {
        if (c >= '0' && c <= '9') {
            value = (value * 10 + (c - '0')) % 256;
            in_digits = true;
        } else if (in_digits) {
            bytes.insert(static_cast<char>(value));
            value = 0;
            in_digits = false;
        }
    }
    return bytes;
}

void check_dos_mode(uint8_t attribute, const std::string &text, const std::string &bytes) {
    print_in_mode(DosOutput, attribute, text);
    const fake::Screen &screen = fake::platform.screen;
    require(screen.row == 0 && screen.column == 0);
    for (const auto &row : screen.cells) {
        for (const fake::Cell &cell : row) {
            require(cell.character == StartCharacter && cell.attribute == StartAttribute);
        }
    }
    std::string written = fake::output("con");
    require(written.size() <= text.size());
    require(text.find('\\') != std::string::npos || written == text);

    print_in_mode(DosOutput, attribute, as_byte_escapes(bytes));
    require(fake::output("con") == bytes);
}

void check_bios_mode(uint8_t attribute, const std::string &text, const std::string &bytes) {
    print_in_mode(BiosOutput, attribute, text);
    const fake::Screen &screen = fake::platform.screen;
    require(fake::output("con").empty());
    require(text.find('H') != std::string::npos || on_screen(screen));
    std::set<char> allowed = bytes_standing_in(text);
    allowed.insert(StartCharacter);
    allowed.insert(' ');
    for (const auto &row : screen.cells) {
        for (const fake::Cell &cell : row) {
            require(allowed.count(cell.character) != 0);
            require(cell.attribute == StartAttribute || cell.attribute == BlankAttribute ||
                    cell.attribute == attribute);
        }
    }

    std::string printable;
    for (size_t i = 0; i < bytes.size() && printable.size() < fake::Columns - 1; ++i) {
        printable += static_cast<char>(' ' + static_cast<unsigned char>(bytes[i]) % 95);
    }
    print_in_mode(BiosOutput, attribute, as_byte_escapes(printable));
    require(screen.row == 0 && screen.column == static_cast<int>(printable.size()));
    for (size_t i = 0; i < printable.size(); ++i) {
        require(screen.cells[0][i].character == printable[i]);
        require(screen.cells[0][i].attribute == attribute);
    }
}

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t *data, size_t size) {
    if (size < 2) {
        return 0;
    }
    uint8_t attribute = data[1];
    std::string bytes(reinterpret_cast<const char *>(data + 2), size - 2);
    std::string text = bytes.substr(0, bytes.find('\0'));
    if (data[0] % 2 == 0) {
        check_dos_mode(attribute, text, bytes);
    } else {
        check_bios_mode(attribute, text, bytes);
    }
    return 0;
}
