// The fixture of every unit test: the program's state and the fake platform
// as they are when the program has just been loaded.
#pragma once

#include <gtest/gtest.h>

#include <string>

#include "tests/unit/fake_platform.hpp"

class ProgramTest : public ::testing::Test {
  protected:
    void SetUp() override;
};

// The text that every ArgumentTable entry without a token points at.
extern const char *SharedEmptyText;

// Bytes spelled out, NULs included: bytes("a\0b") is three bytes.
template <size_t N> std::string bytes(const char (&text)[N]) {
    return std::string(text, N - 1);
}
