// The key decoder with the terminal's bytes split across reads at random,
// taken as the keyboard takes them: the first key of what has come, and
// where it may go on, the next read first; at a pause in the bytes (after
// the last read, and where the input below asks for one), as it stands.
//
// Any bytes, read in pieces that each come within the sequence wait, give
// the keys of all the bytes read at once, each ending at the same byte; each
// key is one byte, or two with 00h first.
//
// The same input also draws keys from the key table (alone or with
// modifiers as xterm, rxvt and kitty send them), characters, Alt with a
// character and the Esc key, and puts mouse and focus reports, answers,
// key releases and strings (cut short by a pause, too) anywhere between
// them: they decode to exactly those keys, in order.
//
// Either way the decoder never waits for more bytes than KeyBytesHeld.
// The first byte gives the most bytes a read brings (1 to 16); the rest are
// the bytes, and also the choices of what to draw.
#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <cstring>
#include <string>
#include <vector>

#include "platform/posix/terminal/key_decoder.hpp"
#include "platform/posix/terminal/key_table.hpp"

namespace {

void require(bool property) {
    if (!property) {
        abort();
    }
}

// Where each read ends, and whether a pause follows it.
struct Read {
    size_t end;
    bool pause;
};

// The DOS bytes of each key, and after each the place its bytes end.
struct Decoded {
    std::string keys;
    std::vector<size_t> ends;
};

Decoded decode_reads(const std::string &sent, const std::vector<Read> &reads) {
    const auto *bytes = reinterpret_cast<const unsigned char *>(sent.data());
    KeyDecoder decoder = KeyDecoder::BetweenKeys;
    Decoded decoded;
    size_t at = 0;
    for (const Read &read : reads) {
        while (at < read.end) {
            size_t size = read.end - at, used = 0;
            DosKey key = {{0xEE, 0xEE}, 0};
            KeyDecoding result = decode_key(decoder, bytes + at, size, true, &key, &used);
            if (result == KeyDecoding::NeedMore) {
                require(size < KeyBytesHeld);
                if (!read.pause) {
                    break;
                }
                result = decode_key(decoder, bytes + at, size, false, &key, &used);
                require(result != KeyDecoding::NeedMore);
            }
            require(used >= 1 && used <= size);
            at += used;
            if (result == KeyDecoding::Key) {
                require(key.count == 1 || (key.count == 2 && key.bytes[0] == 0));
                decoded.keys.append(reinterpret_cast<const char *>(key.bytes), key.count);
                decoded.ends.push_back(at);
            }
        }
    }
    require(at == sent.size());
    return decoded;
}

// Reads of 1 to most bytes each, their lengths from a simple generator;
// pauses (sorted) are pauses too. The last read is followed by a pause.
std::vector<Read> reads_of(size_t size, size_t most, uint32_t seed,
                           const std::vector<size_t> &pauses) {
    std::vector<Read> reads;
    size_t pause = 0;
    for (size_t end = 0; end < size;) {
        seed = seed * 1103515245u + 12345u;
        size_t next = end + 1 + (seed >> 16) % most;
        while (pause < pauses.size() && pauses[pause] <= end) {
            ++pause;
        }
        bool paused = pause < pauses.size() && pauses[pause] <= next;
        end = paused ? pauses[pause] : next < size ? next : size;
        reads.push_back({end, paused || end == size});
    }
    return reads;
}

// The input's bytes, one at a time; zeros once they run out.
struct Choices {
    const uint8_t *data;
    size_t size, at;
    bool left() const {
        return at < size;
    }
    unsigned next() {
        return at < size ? data[at++] : 0;
    }
};

// What the terminal is to send, and the DOS bytes of its keys.
struct Script {
    std::string sent, keys;
    std::vector<size_t> pauses;
    void key(const std::string &bytes, const std::string &dos) {
        sent += bytes;
        keys += dos;
    }
    void pause() {
        pauses.push_back(sent.size());
    }
};

std::string special(uint8_t scan) {
    return std::string{'\0', static_cast<char>(scan)};
}

uint8_t dos_scan(const SpecialKey &key, uint8_t modifiers) {
    uint8_t scan = (modifiers & CtrlModifier)    ? key.ctrl
                   : (modifiers & AltModifier)   ? key.alt
                   : (modifiers & ShiftModifier) ? key.shift
                                                 : 0;
    return scan != 0 ? scan : key.plain;
}

// A row of the key table, as it stands or with a modifier: xterm's
// ESC [ n ; m ~ and ESC [ 1 ; m A (with kitty's event type of a press or a
// repeat), rxvt's ESC [ n $, ^ and @.
void table_key(Script &script, Choices &choices) {
    const KeySequence &row = KeySequences[choices.next() % KeySequenceCount];
    std::string sequence = row.sequence;
    unsigned form = choices.next() % 4, m = 1 + choices.next() % 8;
    bool numbered = sequence.back() == '~';
    if (form == 0 || row.modifiers != 0 || sequence.compare(0, 3, "\x1b[[") == 0) {
        script.key(sequence, special(dos_scan(row.key, row.modifiers)));
        return;
    }
    std::string number = numbered ? sequence.substr(2, sequence.size() - 3) : "1";
    std::string final(1, sequence.back());
    uint8_t modifiers = static_cast<uint8_t>((m - 1) & 7);
    if (form == 3 && numbered) {
        static const char RxvtFinals[] = {'$', '^', '@'};
        static const uint8_t RxvtModifiers[] = {ShiftModifier, CtrlModifier,
                                                ShiftModifier | CtrlModifier};
        script.key("\x1b[" + number + RxvtFinals[m % 3],
                   special(dos_scan(row.key, RxvtModifiers[m % 3])));
        return;
    }
    std::string event = form == 2 ? (m % 2 ? ":1" : ":2") : "";
    script.key("\x1b[" + number + ";" + std::to_string(m) + event + final,
               special(dos_scan(row.key, modifiers)));
}

void character(Script &script, Choices &choices) {
    char byte = static_cast<char>(choices.next() & 0x7F);
    if (byte == '\x1b') {
        script.key("\x1b", "\x1b"); // the Esc key: nothing may follow at once
        script.pause();
    } else {
        script.key(std::string(1, byte), byte == 0      ? special(0x03)
                                         : byte == 0x7F ? std::string("\b")
                                                        : std::string(1, byte));
    }
}

// Alt with a character; one that opens a sequence or a string is Alt only
// where a pause follows.
void alt_key(Script &script, Choices &choices) {
    char byte = static_cast<char>(0x21 + choices.next() % 94);
    uint8_t scan = alt_scan_code(byte);
    if (scan == 0) {
        return;
    }
    script.key(std::string{'\x1b', byte}, special(scan));
    if (strchr("[O]P_^X", byte) != nullptr) {
        script.pause();
    }
}

std::string number(Choices &choices) {
    unsigned value = choices.next();
    return std::to_string(value & 0x80 ? value * 37 : value);
}

// A sequence too long for the decoder to hold: one key no row knows.
void long_sequence(Script &script, Choices &choices) {
    size_t digits = KeyBytesHeld + choices.next();
    script.key("\x1b[" + std::string(digits, '1') + "~", special(0));
}

// A string's bytes: anything but BEL and ESC, which end it.
std::string string_text(Choices &choices) {
    std::string text;
    size_t length = choices.next() * (1 + choices.next() % 4);
    for (size_t i = 0; i < length; ++i) {
        char byte = static_cast<char>(choices.left() ? choices.next() : 'a' + i % 26);
        text += byte == '\x07' || byte == '\x1b' ? 'x' : byte;
    }
    return text;
}

void control_string(Script &script, Choices &choices) {
    static const char Openers[] = "]P_^X";
    unsigned choice = choices.next();
    std::string opener = {'\x1b', Openers[choice % 5]};
    std::string text = string_text(choices);
    if (choice / 5 % 3 == 2) {
        script.sent += opener + (text.empty() ? "0" : text); // cut short by a pause
        script.pause();
    } else {
        script.sent += opener + text + (choice / 5 % 3 == 0 ? "\x07" : "\x1b\\");
    }
}

void report(Script &script, Choices &choices) {
    unsigned choice = choices.next();
    std::string a = number(choices), b = number(choices), c = number(choices);
    std::string m = std::to_string(1 + choices.next() % 16);
    std::string x10 = "\x1b[M";
    for (int i = 0; i < 3; ++i) {
        x10 += static_cast<char>(choices.next()); // button, column and row: any bytes
    }
    const std::string Reports[] = {
        x10,
        "\x1b[<" + a + ";" + b + ";" + c + (choice & 0x80 ? "M" : "m"),
        "\x1b[" + a + ";" + b + ";" + c + "M",
        "\x1b[?" + a + ";" + b + "c",
        "\x1b[>" + a + ";" + b + ";" + c + "c",
        "\x1b[?" + a + ";" + b + "$y",
        "\x1b[" + a + ";" + b + "$y",
        choice & 0x80 ? "\x1b[I" : "\x1b[O",
        "\x1b[" + a + ";" + m + ":3u",
        "\x1b[1;" + m + ":3" + "ABCDHFPQRS"[choice % 10],
        "\x1b[" + a + ";" + m + ":3~",
    };
    script.sent += Reports[choice % (sizeof Reports / sizeof Reports[0])];
}

Script script_of(Choices &choices) {
    Script script;
    void (*const Draws[])(Script &, Choices &) = {table_key,     table_key,      character, alt_key,
                                                  long_sequence, control_string, report,    report};
    enum : unsigned { DrawCount = sizeof Draws / sizeof Draws[0] };
    while (choices.left()) {
        unsigned choice = choices.next();
        Draws[choice % DrawCount](script, choices);
        if (choice / DrawCount % 8 == 7) {
            script.pause();
        }
    }
    return script;
}

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t *data, size_t size) {
    if (size < 2) {
        return 0;
    }
    size_t most = 1 + data[0] % 16;
    uint32_t seed = data[0];
    std::string bytes(reinterpret_cast<const char *>(data + 1), size - 1);
    Decoded at_once = decode_reads(bytes, {{bytes.size(), true}});
    Decoded in_reads = decode_reads(bytes, reads_of(bytes.size(), most, seed, {}));
    require(in_reads.keys == at_once.keys && in_reads.ends == at_once.ends);

    Choices choices = {data + 1, size - 1, 0};
    Script script = script_of(choices);
    std::vector<Read> reads = reads_of(script.sent.size(), most, seed, script.pauses);
    require(decode_reads(script.sent, reads).keys == script.keys);
    return 0;
}
