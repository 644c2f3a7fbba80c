#include "platform/posix/console/utf8.hpp"

namespace {

// The bytes that begin a character, its length, and the range of the byte
// after each (the later ones are 80h to BFh).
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

const Utf8Lead *find_lead(unsigned char byte) {
    for (const Utf8Lead &lead : Utf8Leads) {
        if (byte >= lead.first && byte <= lead.last) {
            return &lead;
        }
    }
    return nullptr;
}

uint32_t decode(const Utf8Reader &reader) {
    static const unsigned char LeadBits[] = {0, 0, 0x1F, 0x0F, 0x07};
    uint32_t character = reader.bytes[0] & LeadBits[reader.length];
    for (uint8_t i = 1; i < reader.length; ++i) {
        character = character << 6 | (reader.bytes[i] & 0x3F);
    }
    return character;
}

} // namespace

Utf8Step read_utf8(Utf8Reader &reader, unsigned char byte, uint32_t *character) {
    if (reader.count == 0) {
        const Utf8Lead *lead = find_lead(byte);
        if (lead == nullptr) {
            return Utf8Step::Broken;
        }
        reader.bytes[0] = byte;
        reader.count = 1;
        reader.length = lead->length;
        return Utf8Step::Pending;
    }
    const Utf8Lead &lead = *find_lead(reader.bytes[0]);
    bool second = reader.count == 1;
    unsigned char low = second ? lead.second_low : 0x80;
    unsigned char high = second ? lead.second_high : 0xBF;
    if (byte < low || byte > high) {
        return Utf8Step::Broken;
    }
    reader.bytes[reader.count++] = byte;
    if (reader.count < reader.length) {
        return Utf8Step::Pending;
    }
    *character = decode(reader);
    reader.count = 0;
    return Utf8Step::Complete;
}

size_t encode_utf8(uint32_t character, char *out) {
    if (character < 0x80) {
        out[0] = static_cast<char>(character);
        return 1;
    }
    if (character < 0x800) {
        out[0] = static_cast<char>(0xC0 | character >> 6);
        out[1] = static_cast<char>(0x80 | (character & 0x3F));
        return 2;
    }
    if (character < 0x10000) {
        out[0] = static_cast<char>(0xE0 | character >> 12);
        out[1] = static_cast<char>(0x80 | (character >> 6 & 0x3F));
        out[2] = static_cast<char>(0x80 | (character & 0x3F));
        return 3;
    }
    out[0] = static_cast<char>(0xF0 | character >> 18);
    out[1] = static_cast<char>(0x80 | (character >> 12 & 0x3F));
    out[2] = static_cast<char>(0x80 | (character >> 6 & 0x3F));
    out[3] = static_cast<char>(0x80 | (character & 0x3F));
    return 4;
}
