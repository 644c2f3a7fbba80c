// The pager: entry, argument table, page loop, main sequence and the
// not-found screen.
#pragma once

#include <stdint.h>

enum : uint8_t { ArgumentCount = 20 };
extern const char *ArgumentTable[ArgumentCount];
extern char FileNameBuffer[128];
extern char LineBuffer[128];

// Entry and start-up
bool is_separator(char c);
void tokenize_command_tail();
void start_up();

// Main sequence
bool check_file_argument();
[[noreturn]] void show_not_found();

// Page loop
[[noreturn]] void show_page();
void pause_silently();
[[noreturn]] void finish();

// Screen texts shared by the page loop and the not-found screen
extern const char ClearScreen[];
extern const char LineEnd[];
