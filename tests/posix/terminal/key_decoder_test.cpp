#include "platform/posix/terminal/key_decoder.hpp"

#include <gtest/gtest.h>

#include <string>
#include <vector>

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
    {"Ctrl+F3, xterm", "\x1b[1;5R", "\0\x60"s},
    {"Shift+Up, rxvt", "\x1b[a", "\0\x48"s},
    {"Shift+Left, rxvt", "\x1b[d", "\0\x4b"s},
    {"Shift+Delete, rxvt", "\x1b[3$", "\0\x53"s},
    {"Ctrl+Shift+Delete, rxvt", "\x1b[3@", "\0\x93"s},
    {"Ctrl+Up pressed, kitty", "\x1b[1;5:1A", "\0\x8d"s},
    {"Ctrl+Up repeated, kitty", "\x1b[1;5:2A", "\0\x8d"s},
    {"a sequence no row knows", "\x1b[99~", "\0\0"s},
    {"another", "\x1b[1;5X", "\0\0"s},
    {"a key kitty sends by its code", "\x1b[97;5u", "\0\0"s},
    {"a sequence longer than the decoder holds", "\x1b[" + std::string(40, '1') + "~", "\0\0"s},
};

// What a terminal sends that no key press made: none is a key.
struct NoKeyCase {
    const char *what;
    std::string sent;
};

const NoKeyCase NoKeyCases[] = {
    {"an X10 mouse press", "\x1b[M !!"},
    {"an X10 mouse press far right", "\x1b[M \xff\x1b"},
    {"an SGR mouse press and release", "\x1b[<0;12;5M\x1b[<0;12;5m"},
    {"a mouse wheel notch", "\x1b[<65;12;5M"},
    {"a urxvt mouse press", "\x1b[32;12;5M"},
    {"primary device attributes", "\x1b[?62;22c"},
    {"secondary device attributes", "\x1b[>41;320;0c"},
    {"tertiary device attributes", "\x1bP!|00000000\x1b\\"},
    {"a private mode report", "\x1b[?2004;2$y"},
    {"an ANSI mode report", "\x1b[4;2$y"},
    {"focus in", "\x1b[I"},
    {"focus out", "\x1b[O"},
    {"a colour answer ended by ST", "\x1b]11;rgb:0000/0000/0000\x1b\\"},
    {"a title ended by BEL", "\x1b]l title\x07"},
    {"an answer of settings", "\x1bP1$r0m\x1b\\"},
    {"an APC answer", "\x1b_Gi=1;OK\x1b\\"},
    {"a PM string", "\x1b^private\x1b\\"},
    {"an SOS string", "\x1bXstart\x07"},
    {"a string with controls and UTF-8", "\x1b]2;\xc3\xa9\r\n\x7f\0\x07"s},
    {"a string longer than the decoder holds", "\x1b]" + std::string(300, 'x') + "\x07"},
    {"a kitty key release", "\x1b[97;1:3u"},
    {"a kitty release of Up", "\x1b[1;1:3A"},
    {"an answer longer than the decoder holds", "\x1b[?" + std::string(40, '1') + "c"},
};

// The DOS bytes of the keys of reads, which come one after another; a pause
// longer than the wait for the rest of a key follows the last, and each one
// where pauses.
std::string decode_reads(const std::vector<std::string> &reads, bool pauses) {
    KeyDecoder decoder = KeyDecoder::BetweenKeys;
    std::string held, dos;
    for (size_t i = 0; i < reads.size(); ++i) {
        held += reads[i];
        bool pause = pauses || i + 1 == reads.size();
        const auto *bytes = reinterpret_cast<const unsigned char *>(held.data());
        size_t at = 0;
        while (at < held.size()) {
            DosKey key;
            size_t used = 0, size = held.size() - at;
            KeyDecoding decoding = decode_key(decoder, bytes + at, size, true, &key, &used);
            if (decoding == KeyDecoding::NeedMore) {
                EXPECT_LT(size, size_t{KeyBytesHeld});
                if (!pause) {
                    break;
                }
                decoding = decode_key(decoder, bytes + at, size, false, &key, &used);
                EXPECT_NE(decoding, KeyDecoding::NeedMore);
            }
            EXPECT_GT(used, 0u);
            if (decoding == KeyDecoding::Key) {
                dos.append(reinterpret_cast<const char *>(key.bytes), key.count);
            }
            at += used;
        }
        held.erase(0, at);
    }
    return dos;
}

std::string decode_all(const std::string &sent) {
    return decode_reads({sent}, false);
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
        for (size_t size = 1; size < c.sent.size() && size < KeyBytesHeld; ++size) {
            DosKey key;
            size_t used = 0;
            KeyDecoder decoder = KeyDecoder::BetweenKeys;
            EXPECT_EQ(decode_key(decoder, bytes, size, true, &key, &used), KeyDecoding::NeedMore)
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
    EXPECT_EQ(decode_all("\x1b]"), "\0\x1b"s) << "Alt+]";
    EXPECT_EQ(decode_all("\x1bP"), "\0\x19"s) << "Alt+Shift+P";
    EXPECT_EQ(decode_all("\x1b_"), "\0\x82"s) << "Alt+Shift+-";
    EXPECT_EQ(decode_all("\x1b^"), "\0\x7d"s) << "Alt+Shift+6";
    EXPECT_EQ(decode_all("\x1bX"), "\0\x2d"s) << "Alt+Shift+X";
}

TEST(KeyDecoderTest, ReportsAnswersAndStringsAreNoKeys) {
    for (const NoKeyCase &c : NoKeyCases) {
        EXPECT_EQ(decode_all(c.sent), "") << c.what;
        EXPECT_EQ(decode_all("a" + c.sent + "b"), "ab") << c.what;
    }
}

TEST(KeyDecoderTest, ReportsSplitAnywhereAreNoKeys) {
    for (const NoKeyCase &c : NoKeyCases) {
        std::string sent = "a" + c.sent + "\x1b[A";
        for (size_t cut = 1; cut < sent.size(); ++cut) {
            EXPECT_EQ(decode_reads({sent.substr(0, cut), sent.substr(cut)}, false), "a\0\x48"s)
                << c.what << ", cut at " << cut;
        }
        std::vector<std::string> bytes;
        for (char byte : sent) {
            bytes.emplace_back(1, byte);
        }
        EXPECT_EQ(decode_reads(bytes, false), "a\0\x48"s) << c.what << ", a byte a read";
    }
}

// Reads with a pause after each: what a pause cuts short.
struct PauseCase {
    const char *what;
    std::vector<std::string> reads;
    std::string dos;
};

const PauseCase PauseCases[] = {
    {"a string cut short", {"\x1b]11;rgb:00", "a"}, "a"},
    {"a string of one byte cut short", {"\x1b]1", "a"}, "a"},
    {"a string cut short at its ST", {"\x1b]11;rgb:00\x1b", "a"}, "a"},
    {"a string cut short by a key", {"\x1b]11;rgb:00\x1b[A"}, "\0\x48"s},
    {"a long string cut short", {"\x1b]" + std::string(100, 'x'), "ab"}, "ab"},
    {"an X10 mouse report cut short", {"\x1b[M ", "a"}, "a"},
    {"a report cut short", {"\x1b[?62;", "a"}, "a"},
    {"a long sequence cut short", {"\x1b[" + std::string(40, '1'), "~a"}, "\0\0~a"s},
    {"a sequence cut short",
     {"\x1b[1;", "5A"},
     "\0\0"
     "5A"s},
};

TEST(KeyDecoderTest, APauseEndsWhatItCuts) {
    for (const PauseCase &c : PauseCases) {
        EXPECT_EQ(decode_reads(c.reads, true), c.dos) << c.what;
    }
}

} // namespace
