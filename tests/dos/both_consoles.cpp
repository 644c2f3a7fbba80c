#include "both_consoles.hpp"

#include "platform/posix/console/sequence_parser.hpp"

// A sequence is carried out at its final byte, the byte being read.
std::string through_posix_reader(const std::string &bytes) {
    SequenceParser parser = {};
    std::string shown;
    size_t sequence_start = 0;
    for (size_t at = 0; at < bytes.size(); ++at) {
        if (bytes[at] == '\x1b') {
            sequence_start = at;
        }
        switch (parse_console_byte(parser, static_cast<unsigned char>(bytes[at]))) {
        case Found::Text:
        case Found::Control:
            shown += bytes[at];
            break;
        case Found::Sequence:
            shown += bytes.substr(sequence_start, at + 1 - sequence_start);
            break;
        case Found::Nothing:
            break;
        }
    }
    return shown;
}
