// The command tail built from the program's arguments (command_tail.cpp).
#pragma once

#include "platform/platform.hpp"

// The arguments joined so that the tail tokenizer gives them back, one that
// starts with a quote and holds the other behind ".\\"; an argument that does
// not fit, or that holds both quotes and a separator, goes in as an alias,
// and the tail ends where not even that fits.
void build_command_tail(int count, const char *const *arguments, CommandTail *tail);
// The tail of one spec, the alias that stands for standard input.
void build_standard_input_tail(CommandTail *tail);
