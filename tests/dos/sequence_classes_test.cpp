// Both builds decide alike on every sequence: each input gets the same class
// from LEAF.COM's console filter and from the POSIX console, carried out,
// dropped whole, or shown as text from some byte on, over every final byte,
// every first parameter byte and the limits of length and parameters.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "both_consoles.hpp"
#include "platform/passed_sequences.hpp"

#define ESC "\x1b"

namespace {

struct Outcome {
    enum Kind { CarriedOut, Dropped, TextFrom, Other } kind;
    size_t from; // of TextFrom
    bool operator==(const Outcome &) const = default;
};

void PrintTo(const Outcome &outcome, std::ostream *os) {
    const char *const names[] = {"carried out", "dropped whole", "text from byte ", "other"};
    *os << names[outcome.kind];
    if (outcome.kind == Outcome::TextFrom) {
        *os << outcome.from;
    }
}

// What a console received of one sequence that was written.
Outcome outcome(const std::string &written, const std::string &received) {
    size_t from = written.size() - received.size();
    if (received == written) {
        return {Outcome::CarriedOut, 0};
    }
    if (received.empty()) {
        return {Outcome::Dropped, 0};
    }
    if (received.size() < written.size() && written.compare(from, received.size(), received) == 0) {
        return {Outcome::TextFrom, from};
    }
    return {Outcome::Other, 0};
}

Outcome on_dos(const std::string &written) {
    return outcome(written, through_dos_filter(written));
}

Outcome at_a_terminal(const std::string &written) {
    return outcome(written, through_posix_reader(written));
}

std::string repeated(const std::string &part, size_t count) {
    std::string text;
    while (count-- > 0) {
        text += part;
    }
    return text;
}

std::vector<std::string> walked_inputs() {
    std::vector<std::string> inputs;
    // Every byte after ESC, after the introducer, inside parameters, after a
    // mode prefix and inside a string.
    const char *const openings[][2] = {{ESC, "m"},      {ESC "[", "m"},  {ESC "[1", "m"},
                                       {ESC "[=", "h"}, {ESC "[?", "h"}, {ESC "[\"x", "\"m"}};
    for (const auto &[opening, ending] : openings) {
        for (int byte = 0; byte < 256; ++byte) {
            if (byte != 0x1B) {
                inputs.push_back(opening + std::string(1, char(byte)) + ending);
            }
        }
    }
    // Every final byte after nothing, after every parameter byte as the
    // first (the prefixes among them), and after a few parameters more.
    const char *const rests[] = {"", "7", "07", "1;2", "77", ";", "5"};
    for (int final = 0x40; final <= 0x7E; ++final) {
        for (int first = 0x1F; first <= 0x3F; ++first) {
            for (const char *rest : rests) {
                std::string prefix = first < 0x20 ? "" : std::string(1, char(first));
                inputs.push_back(ESC "[" + prefix + rest + char(final));
            }
        }
    }
    // The limits: parameter bytes, parameters, and the bytes a sequence may
    // hold, with and without strings, on both sides of each.
    for (size_t count = 0; count <= SequenceLimit + 2; ++count) {
        for (const char *final : {"H", "m", "h", "p"}) {
            inputs.push_back(ESC "[" + std::string(count, '1') + final);
            inputs.push_back(ESC "[=" + std::string(count, '3') + final);
            inputs.push_back(ESC "[" + std::string(count, ';') + final);
            inputs.push_back(ESC "[" + repeated("1;", count) + "2" + final);
            inputs.push_back(ESC "[" + repeated("0;", count) + "31" + final);
            inputs.push_back(ESC "[\"" + std::string(count, 'd') + "\"" + final);
            inputs.push_back(ESC "[0;68;'" + std::string(count, '\n') + "';13" + final);
            inputs.push_back(ESC "[" + std::string(count, '1') + "\"" + final + "\"" + final);
        }
    }
    return inputs;
}

TEST(SequenceClasses, BothBuildsDecideAlike) {
    int disagreements = 0, seen[Outcome::Other + 1] = {};
    for (const std::string &input : walked_inputs()) {
        Outcome dos = on_dos(input), terminal = at_a_terminal(input);
        ++seen[dos.kind];
        if (dos != terminal && ++disagreements <= 20) {
            ADD_FAILURE() << ::testing::PrintToString(input) << ": on DOS "
                          << ::testing::PrintToString(dos) << ", at a terminal "
                          << ::testing::PrintToString(terminal);
        }
        EXPECT_NE(dos.kind, Outcome::Other) << ::testing::PrintToString(input);
    }
    EXPECT_EQ(disagreements, 0);
    for (int kind : {Outcome::CarriedOut, Outcome::Dropped, Outcome::TextFrom}) {
        EXPECT_GT(seen[kind], 100) << "the walk reaches every class";
    }
}

// What the two builds used to decide apart, and the edges of the limits.
struct ClassCase {
    const char *name;
    std::string written;
    Outcome outcome;
};

const std::string FullSequence = ESC "[" + std::string(SequenceLimit - 2, '1');
const ClassCase ClassCases[] = {
    {"forty parameters", ESC "[" + repeated("0;", 40) + "31m", {Outcome::Dropped, 0}},
    {"twenty zeros", ESC "[" + std::string(20, '0') + "1m", {Outcome::Dropped, 0}},
    {"eleven parameters", ESC "[" + repeated("1;", 10) + "1H", {Outcome::Dropped, 0}},
    {"ten parameters in few bytes", ESC "[" + repeated(";", 9) + "5H", {Outcome::CarriedOut, 0}},
    {"eleven parameters in few bytes", ESC "[" + repeated(";", 10) + "5H", {Outcome::Dropped, 0}},
    {"a mode with two numbers", ESC "[=7;5h", {Outcome::Dropped, 0}},
    {"a colon in the parameters", ESC "[1:5H", {Outcome::Dropped, 0}},
    {"sixteen parameter bytes", ESC "[" + std::string(16, '1') + "H", {Outcome::CarriedOut, 0}},
    {"seventeen parameter bytes", ESC "[" + std::string(17, '1') + "H", {Outcome::Dropped, 0}},
    {"a final byte after a full sequence", FullSequence + "m", {Outcome::Dropped, 0}},
    {"a byte beyond a full sequence", FullSequence + "2m", {Outcome::TextFrom, SequenceLimit}},
    {"a line end in a string", ESC "[\"\n\r\"m", {Outcome::Dropped, 0}},
    {"a line end in parameters", ESC "[1\n\rm", {Outcome::TextFrom, 3}},
};

TEST(SequenceClasses, EachBuildGivesTheClass) {
    for (const ClassCase &c : ClassCases) {
        SCOPED_TRACE(c.name);
        EXPECT_EQ(on_dos(c.written), c.outcome);
        EXPECT_EQ(at_a_terminal(c.written), c.outcome);
    }
}

// More than a class: what shows of any mix of text and sequences is the same
// byte for byte, a carried-out sequence standing for itself.
TEST(SequenceClasses, BothBuildsShowTheSame) {
    const std::string written = "a" ESC "[1;31mb" ESC "[6n" ESC "[2" ESC "[Hc" ESC "[=3h" ESC
                                "[h" ESC "[0;68;\"di\nr\";13pd" ESC "]e" ESC "\n" ESC "[?7l" ESC
                                "[\xb0\xe4" ESC "[" +
                                std::string(SequenceLimit, '9') + "f";
    EXPECT_EQ(through_posix_reader(written), through_dos_filter(written));
}

} // namespace
