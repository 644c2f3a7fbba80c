// The run-time library: console output, line reading, decimal conversion and
// the numeric commands, file-spec search and Ctrl-Break control.
//
// Texts are NUL-terminated byte strings; positions are pointers into them.
#pragma once

#include <stdint.h>

#include "platform/platform.hpp"

// Copies source with its NUL; the result is the position just after that NUL.
char *copy_text(const char *source, char *destination);

// Console output
enum : uint8_t { BiosOutput = 1, DosOutput = 2 };
extern uint8_t OutputMode; // BiosOutput selects BIOS mode, any other value DOS mode
extern uint8_t SavedOutputMode;
extern uint8_t TextAttribute;

void print_text(const char *text);
void select_bios_output();
void select_dos_output();
void save_output_mode();
void restore_output_mode();
const char *parse_small_number(const char *position, uint16_t *value);

// Line reading
enum : uint16_t { LineLimit = 127 }; // bytes of a row; a buffer holds LineLimit + 1
extern uint16_t EofFlag;
extern uint16_t EndOfFileSeen; // the copy of EofFlag that the page loop tests

void read_line(const char *name, char *buffer);
void close_line_file();
void copy_end_of_file();

// Decimal conversion and the numeric commands
const char *parse_long(const char *text, uint32_t *value);
uint32_t negate_long(uint32_t value);
char *format_long(uint32_t value, char *destination);
void position_cursor(const char *row_text, const char *column_text);
void set_text_attribute(const char *text);
[[noreturn]] void exit_with_text_code(const char *text);

// File-spec search
extern char PathBuffer[];
extern char *NamePart;
extern DiskTransferArea SearchDta;

bool find_first_file(const char *spec);
bool find_next_file();

// Ctrl-Break control
extern InterruptVector SavedBreakVector;

void break_command(const char *argument);
void ignore_ctrl_c();
bool text_equal_nocase(const char *a, const char *b);
