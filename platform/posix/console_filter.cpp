// The console filter: a state machine over the bytes written to the console.
// Text passes, as UTF-8 or as code page 437; escape sequences are held back
// until they are complete and then passed, translated or dropped whole.
#include "platform/posix/console_filter.hpp"

#include "platform/posix/cp437.hpp"
#include "platform/posix/csi_translation.hpp"

#include <stdint.h>

namespace {

enum : unsigned char { Bel = 7, Esc = 27, Del = 127 };

// How long a sequence may grow before it is given up. A sequence given up is
// dropped, and the byte that outgrew it and all that follows are text again:
// a runaway sequence costs at most this many bytes of the file, and passes
// nothing to the terminal.
enum : uint16_t {
    EscapeMaxIntermediates = 8,
    CsiMaxLength = 256,    // between "[" and the final byte, quoted key strings included
    StringMaxLength = 512, // OSC, DCS, APC, PM and SOS contents
};

static_assert(CsiMaxTranslation + 3 * Cp437MaxBytes <= ConsoleFilterMaxOutput);

// BEL, BS, TAB, LF and CR act as controls on the DOS console; it shows the
// other control bytes, and DEL, as characters.
const uint32_t RawControls = 1u << 7 | 1u << 8 | 1u << 9 | 1u << 10 | 1u << 13;

// The bytes from 80h up that begin a UTF-8 sequence the terminal is given as it
// stands, and the range of the byte after each. The ranges leave out overlong
// forms, surrogates, code points above U+10FFFF and the C1 controls (C2 80 to
// C2 9F, which some terminals obey, C2 9B as CSI).
struct Utf8Lead {
    unsigned char first, last;
    uint8_t length;
    unsigned char second_low, second_high;
};

const Utf8Lead Utf8Leads[] = {
    {0xC2, 0xC2, 2, 0xA0, 0xBF}, {0xC3, 0xDF, 2, 0x80, 0xBF}, {0xE0, 0xE0, 3, 0xA0, 0xBF},
    {0xE1, 0xEC, 3, 0x80, 0xBF}, {0xED, 0xED, 3, 0x80, 0x9F}, {0xEE, 0xEF, 3, 0x80, 0xBF},
    {0xF0, 0xF0, 4, 0x90, 0xBF}, {0xF1, 0xF3, 4, 0x80, 0xBF}, {0xF4, 0xF4, 4, 0x80, 0x8F},
};

// The order of Handlers below.
enum class State : uint8_t { Text, Escape, EscapeIntermediate, Csi, CsiQuote, String };

struct ConsoleFilter {
    State state;
    uint16_t length; // bytes of the sequence so far
    // A CSI sequence: its bytes before the final, while it may still pass.
    char text[CsiMaxParameterText];
    uint8_t text_length;
    bool passable;
    bool at_parameter_start;
    unsigned char quote;
    // An incomplete UTF-8 sequence, in the Text state only.
    const Utf8Lead *utf8_lead;
    unsigned char utf8[3];
    uint8_t utf8_count;
    // Whether the run of bytes from 80h up that is being written has shown a
    // byte as code page 437.
    bool code_page_run;
};

ConsoleFilter Filter;

struct Output {
    char *bytes;
    size_t length;

    void put(unsigned char byte) {
        bytes[length++] = static_cast<char>(byte);
    }
    void put_cp437(unsigned char byte) {
        length += encode_cp437(byte, bytes + length);
    }
};

bool is_control(unsigned char byte) {
    return byte < 0x20 || byte == Del;
}

bool is_intermediate(unsigned char byte) {
    return byte >= 0x20 && byte <= 0x2F;
}

bool is_final(unsigned char byte) {
    return byte >= 0x40 && byte <= 0x7E;
}

bool opens_string(unsigned char byte) {
    return byte == ']' || byte == 'P' || byte == '_' || byte == '^' || byte == 'X';
}

void begin(State state) {
    Filter.state = state;
    Filter.length = 0;
}

// The sequence is dropped; the byte is to be taken afresh as text.
bool give_up() {
    Filter.state = State::Text;
    return false;
}

const Utf8Lead *find_utf8_lead(unsigned char byte) {
    for (const Utf8Lead &lead : Utf8Leads) {
        if (byte >= lead.first && byte <= lead.last) {
            return &lead;
        }
    }
    return nullptr;
}

void put_code_page_byte(unsigned char byte, Output &out) {
    out.put_cp437(byte);
    Filter.code_page_run = true;
}

void put_pending_utf8_as_cp437(Output &out) {
    for (uint8_t i = 0; i < Filter.utf8_count; ++i) {
        put_code_page_byte(Filter.utf8[i], out);
    }
    Filter.utf8_count = 0;
}

// Once a byte of a run of bytes from 80h up is not UTF-8, the rest of the run
// is code page 437 as well: code page 437 text holds byte pairs that happen to
// be UTF-8, such as the CD BB that ends a double line at its corner.
void begin_utf8(unsigned char byte, Output &out) {
    Filter.utf8_lead = Filter.code_page_run ? nullptr : find_utf8_lead(byte);
    if (Filter.utf8_lead == nullptr) {
        put_code_page_byte(byte, out);
        return;
    }
    Filter.utf8[0] = byte;
    Filter.utf8_count = 1;
}

// A byte that does not continue the pending sequence breaks it off: its bytes
// are shown as code page 437 and the byte is taken afresh.
bool continue_utf8(unsigned char byte, Output &out) {
    const Utf8Lead &lead = *Filter.utf8_lead;
    bool second = Filter.utf8_count == 1;
    unsigned char low = second ? lead.second_low : 0x80;
    unsigned char high = second ? lead.second_high : 0xBF;
    if (byte < low || byte > high) {
        put_pending_utf8_as_cp437(out);
        return false;
    }
    if (Filter.utf8_count + 1 < lead.length) {
        Filter.utf8[Filter.utf8_count++] = byte;
        return true;
    }
    for (uint8_t i = 0; i < Filter.utf8_count; ++i) {
        out.put(Filter.utf8[i]);
    }
    out.put(byte);
    Filter.utf8_count = 0;
    return true;
}

bool take_text(unsigned char byte, Output &out) {
    if (Filter.utf8_count > 0) {
        return continue_utf8(byte, out);
    }
    if (byte >= 0x80) {
        begin_utf8(byte, out);
        return true;
    }
    Filter.code_page_run = false;
    if (byte == Esc) {
        begin(State::Escape);
    } else if (is_control(byte) && !(byte < 0x20 && RawControls >> byte & 1)) {
        out.put_cp437(byte);
    } else {
        out.put(byte);
    }
    return true;
}

void begin_csi() {
    begin(State::Csi);
    Filter.text_length = 0;
    Filter.passable = true;
    Filter.at_parameter_start = true;
}

// After ESC, a final byte is swallowed with it. A control or a byte from 80h
// up cannot belong to the sequence: the ESC alone is dropped, so that a line
// end or a character is never lost with it.
bool take_escape(unsigned char byte, Output &) {
    if (byte == '[') {
        begin_csi();
        return true;
    }
    if (opens_string(byte)) {
        begin(State::String);
        return true;
    }
    if (is_intermediate(byte)) {
        begin(State::EscapeIntermediate);
        return true;
    }
    Filter.state = State::Text;
    return byte >= 0x30 && byte <= 0x7E;
}

// ESC, intermediates such as "(" or "#", and a final byte, swallowed whole.
bool take_escape_intermediate(unsigned char byte, Output &) {
    if (is_intermediate(byte) && ++Filter.length < EscapeMaxIntermediates) {
        return true;
    }
    Filter.state = State::Text;
    return byte >= 0x30 && byte <= 0x7E;
}

void keep_csi_byte(unsigned char byte) {
    if (Filter.text_length < CsiMaxParameterText) {
        Filter.text[Filter.text_length++] = static_cast<char>(byte);
    } else {
        Filter.passable = false;
    }
    Filter.at_parameter_start = byte == ';';
}

// A quote that begins a parameter opens a key reassignment string, which may
// hold any byte but a control, final bytes included.
bool take_csi(unsigned char byte, Output &out) {
    if (is_control(byte) || byte >= 0x80) {
        return give_up();
    }
    if (is_final(byte)) {
        if (Filter.passable) {
            out.length += translate_csi(Filter.text, Filter.text_length, static_cast<char>(byte),
                                        out.bytes + out.length);
        }
        Filter.state = State::Text;
        return true;
    }
    if (++Filter.length > CsiMaxLength) {
        return give_up();
    }
    if ((byte == '"' || byte == '\'') && Filter.at_parameter_start) {
        Filter.quote = byte;
        Filter.passable = false;
        Filter.state = State::CsiQuote;
        return true;
    }
    keep_csi_byte(byte);
    return true;
}

bool take_csi_quote(unsigned char byte, Output &) {
    if (is_control(byte) || ++Filter.length > CsiMaxLength) {
        return give_up();
    }
    if (byte == Filter.quote) {
        Filter.state = State::Csi;
        Filter.at_parameter_start = false;
    }
    return true;
}

// A string ends at BEL or at ESC: ESC "\" is its terminator, and ESC with
// anything else ends it as well and begins what that begins.
bool take_string(unsigned char byte, Output &) {
    if (byte == Bel) {
        Filter.state = State::Text;
        return true;
    }
    if (byte == Esc) {
        begin(State::Escape);
        return true;
    }
    if (++Filter.length > StringMaxLength) {
        return give_up();
    }
    return true;
}

using Handler = bool (*)(unsigned char byte, Output &out);

const Handler Handlers[] = {take_text, take_escape,    take_escape_intermediate,
                            take_csi,  take_csi_quote, take_string};

} // namespace

size_t filter_console_byte(unsigned char byte, char *out) {
    Output output{out, 0};
    // A handler that cannot take the byte has ended its sequence; the byte is
    // then taken afresh, at the latest as text.
    while (!Handlers[static_cast<uint8_t>(Filter.state)](byte, output)) {
    }
    return output.length;
}

size_t flush_console_filter(char *out) {
    Output output{out, 0};
    put_pending_utf8_as_cp437(output);
    reset_console_filter();
    return output.length;
}

void reset_console_filter() {
    Filter = ConsoleFilter{};
}
