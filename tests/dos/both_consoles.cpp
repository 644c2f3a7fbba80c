#include "both_consoles.hpp"

#include "platform/dos/console_filter.hpp"
#include "platform/posix/console_sequences.hpp"

namespace {

std::string DosConsole;

std::string Written;
size_t At, SequenceStart;
std::string PosixShown;

} // namespace

std::string through_dos_filter(const std::string &bytes) {
    reset_console_filter();
    DosConsole.clear();
    for (char byte : bytes) {
        filter_console_byte(byte);
    }
    return DosConsole;
}

std::string through_posix_reader(const std::string &bytes) {
    reset_console_sequences();
    Written = bytes;
    PosixShown.clear();
    SequenceStart = 0;
    for (At = 0; At < bytes.size(); ++At) {
        if (bytes[At] == '\x1b') {
            SequenceStart = At;
        }
        parse_console_byte(static_cast<unsigned char>(bytes[At]));
    }
    return PosixShown;
}

void pass_to_console(char byte) {
    DosConsole += byte;
}

void put_console_text(unsigned char byte) {
    PosixShown += static_cast<char>(byte);
}

// A sequence is carried out at its final byte, the byte being read.
bool carry_out_sequence(const ConsoleSequence &) {
    PosixShown += Written.substr(SequenceStart, At + 1 - SequenceStart);
    return true;
}

void reset_console_commands() {}
