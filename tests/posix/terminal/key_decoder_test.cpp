#include "platform/posix/terminal/key_decoder.hpp"

#include <gtest/gtest.h>

#include <string>

using namespace std::string_literals;

namespace {

// What the terminal sends for a key, and what DOS gives for it.
struct KeyCase {
    const char *key;
    std::string sent;
    std::string dos;
};

const KeyCase KeyCases[] = {
    {"a letter", "a", "a"},
    {"Enter", "\r", "\r"},
    {"Backspace as DEL", "\x7f", "\b"},
    {"Backspace as BS", "\b", "\b"},
    {"Tab", "\t", "\t"},
    {"Ctrl+A", "\x01", "\x01"},
    {"Ctrl+S", "\x13", "\x13"},
    {"Ctrl+Space", "\0"s, "\0\x03"s},
    {"é is 82h", "\xc3\xa9", "\x82"},
    {"ñ is A4h", "\xc3\xb1", "\xa4"},
    {"a character the code page lacks", "\xd0\x96", "?"},
    {"an emoji", "\xf0\x9f\x98\x80", "?"},
    {"a byte that is not UTF-8", "\xff", "?"},
    {"Up", "\x1b[A", "\0\x48"s},
    {"Down, application mode", "\x1bOB", "\0\x50"s},
    {"Left", "\x1b[D", "\0\x4b"s},
    {"Right", "\x1b[C", "\0\x4d"s},
    {"Home, xterm", "\x1b[H", "\0\x47"s},
    {"Home, tmux and the Linux console", "\x1b[1~", "\0\x47"s},
    {"Home, rxvt", "\x1b[7~", "\0\x47"s},
    {"End, xterm", "\x1b[F", "\0\x4f"s},
    {"End, tmux", "\x1b[4~", "\0\x4f"s},
    {"End, rxvt", "\x1b[8~", "\0\x4f"s},
    {"Page Up", "\x1b[5~", "\0\x49"s},
    {"Page Down", "\x1b[6~", "\0\x51"s},
    {"Insert", "\x1b[2~", "\0\x52"s},
    {"Delete", "\x1b[3~", "\0\x53"s},
    {"F1, xterm", "\x1bOP", "\0\x3b"s},
    {"F4, xterm", "\x1bOS", "\0\x3e"s},
    {"F1, rxvt", "\x1b[11~", "\0\x3b"s},
    {"F1, Linux console", "\x1b[[A", "\0\x3b"s},
    {"F5, Linux console", "\x1b[[E", "\0\x3f"s},
    {"F5", "\x1b[15~", "\0\x3f"s},
    {"F10", "\x1b[21~", "\0\x44"s},
    {"F11", "\x1b[23~", "\0\x85"s},
    {"F12", "\x1b[24~", "\0\x86"s},
    {"Shift+Tab", "\x1b[Z", "\0\x0f"s},
    {"Ctrl+Up, xterm", "\x1b[1;5A", "\0\x8d"s},
    {"Alt+Left, xterm", "\x1b[1;3D", "\0\x9b"s},
    {"Shift+Up is Up", "\x1b[1;2A", "\0\x48"s},
    {"Shift+F1, xterm", "\x1b[1;2P", "\0\x54"s},
    {"Ctrl+F5, xterm", "\x1b[15;5~", "\0\x62"s},
    {"Alt+F12, xterm", "\x1b[24;3~", "\0\x8c"s},
    {"Ctrl+Delete, rxvt", "\x1b[3^", "\0\x93"s},
    {"Shift+Insert, rxvt", "\x1b[2$", "\0\x52"s},
    {"Ctrl+Left, rxvt", "\x1bOd", "\0\x73"s},
    {"Alt+A",
     "\x1b"
     "a",
     "\0\x1e"s},
    {"Alt+Shift+Z", "\x1bZ", "\0\x2c"s},
    {"Alt+1",
     "\x1b"
     "1",
     "\0\x78"s},
    {"Alt+0",
     "\x1b"
     "0",
     "\0\x81"s},
    {"Alt+Backspace", "\x1b\x7f", "\0\x0e"s},
    {"Alt+Enter", "\x1b\r", "\0\x1c"s},
    {"a sequence no row knows", "\x1b[99~", "\0\0"s},
    {"another", "\x1b[1;5X", "\0\0"s},
};

std::string decode_all(const std::string &sent) {
    std::string dos;
    const auto *bytes = reinterpret_cast<const unsigned char *>(sent.data());
    size_t at = 0;
    while (at < sent.size()) {
        DosKey key;
        size_t used = 0;
        EXPECT_EQ(decode_key(bytes + at, sent.size() - at, false, &key, &used), KeyDecoding::Key);
        EXPECT_GT(used, 0u);
        dos.append(reinterpret_cast<const char *>(key.bytes), key.count);
        at += used;
    }
    return dos;
}

TEST(KeyDecoderTest, KeysAsDosGivesThem) {
    for (const KeyCase &c : KeyCases) {
        EXPECT_EQ(decode_all(c.sent), c.dos) << c.key;
    }
}

TEST(KeyDecoderTest, EachKeyIsTakenWhole) {
    std::string sent, dos;
    for (const KeyCase &c : KeyCases) {
        sent += c.sent;
        dos += c.dos;
    }
    EXPECT_EQ(decode_all(sent), dos);
}

TEST(KeyDecoderTest, BeginningsWaitForTheRest) {
    for (const KeyCase &c : KeyCases) {
        const auto *bytes = reinterpret_cast<const unsigned char *>(c.sent.data());
        for (size_t size = 1; size < c.sent.size(); ++size) {
            DosKey key;
            size_t used = 0;
            EXPECT_EQ(decode_key(bytes, size, true, &key, &used), KeyDecoding::NeedMore)
                << c.key << ", " << size << " bytes";
        }
    }
}

TEST(KeyDecoderTest, WhatCameAloneIsTakenAsItStands) {
    EXPECT_EQ(decode_all("\x1b"), "\x1b") << "Esc";
    EXPECT_EQ(decode_all("\x1b["), "\0\x1a"s) << "Alt+[";
    EXPECT_EQ(decode_all("\x1b[1;"), "\0\0"s) << "a sequence cut short";
    EXPECT_EQ(decode_all("\x1b\x1b[A"), "\x1b\0\x48"s) << "Esc, then Up";
    EXPECT_EQ(decode_all("\x1b[1\x1b[B"), "\0\0\0\x50"s) << "a broken sequence, then Down";
    EXPECT_EQ(decode_all("\xc3"), "?") << "half a character";
}

} // namespace
