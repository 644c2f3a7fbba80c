// The DOS and BIOS services the program uses, one function each.
//
// The interface keeps the shape of the MS-DOS function interrupt (21h) and the
// PC BIOS video interrupt (10h): 16-bit handles, a disk transfer area that the
// file search fills, interrupt vectors as segment and offset, the command tail
// of the program segment prefix. Each backend (platform/dos, platform/posix)
// provides all of it; which one is used is decided at link time.
#pragma once

#include <stdint.h>

using Handle = uint16_t;

enum : Handle { StandardInput = 0, StandardOutput = 1, StandardError = 2 };

// An interrupt vector, far address of a handler. Both halves zero: none.
struct InterruptVector {
    uint16_t offset;
    uint16_t segment;
};

using InterruptHandler = void (*)();

// The 43-byte disk transfer area that find first / find next fill.
struct DiskTransferArea {
    uint8_t search_state[21];
    uint8_t attribute;
    uint8_t time[2];
    uint8_t date[2];
    uint8_t size[4];
    char name[13]; // the matched name, at most 12 characters and a NUL
};
static_assert(sizeof(DiskTransferArea) == 43);
static_assert(__builtin_offsetof(DiskTransferArea, name) == 0x1E);

// The command tail: the length byte at PSP offset 80h, the text from 81h,
// ended by CR; the area ends at offset FFh.
struct CommandTail {
    uint8_t length;
    char text[127];
};
static_assert(sizeof(CommandTail) == 128);

// Bits of the device information word (IOCTL 4400h).
enum : uint16_t {
    DeviceIsConsoleInput = 0x01,
    DeviceIsConsoleOutput = 0x02,
    DeviceIsNull = 0x04,
    DeviceIsCharacterDevice = 0x80,
};

enum : uint8_t { BreakVectorNumber = 0x23 };
enum : uint8_t { AccessRead = 0 };
enum : uint16_t { AttributeOrdinary = 0 };

// The program itself; the start-up code of the backend calls it once.
[[noreturn]] void main_routine();

// Program segment prefix and memory
CommandTail *command_tail();
uint16_t program_paragraphs(); // from the PSP to the end of the image, where the stack begins
bool resize_memory_block(uint16_t paragraphs);    // 4Ah, on the program's own block
[[noreturn]] void terminate(uint8_t return_code); // 4Ch

// Console
void display_output(char byte);   // 02h: one byte to whatever handle 1 refers to
char read_key_without_echo();     // 08h: one byte of standard input, not echoed
uint8_t get_break_check();        // 33h, sub-function 0: 0 off, else on
void set_break_check(uint8_t on); // 33h, sub-function 1

// Interrupt vectors
InterruptVector get_interrupt_vector(uint8_t number);              // 35h
void set_interrupt_vector(uint8_t number, InterruptVector vector); // 25h
// The vector under which handler is run as an interrupt handler: when it
// returns, the interrupted program carries on.
InterruptVector vector_of_handler(InterruptHandler handler);

// Handles
bool create_file(const char *name, uint16_t attribute, Handle *handle);             // 3Ch
bool open_file(const char *name, uint8_t access, Handle *handle);                   // 3Dh
bool close_file(Handle handle);                                                     // 3Eh
bool read_file(Handle handle, void *buffer, uint16_t count, uint16_t *transferred); // 3Fh
bool get_device_information(Handle handle, uint16_t *information);                  // 4400h
bool duplicate_handle(Handle handle, Handle *copy);                                 // 45h
bool force_duplicate_handle(Handle source, Handle target);                          // 46h

// File search through the current disk transfer area
void set_transfer_area(DiskTransferArea *area);                 // 1Ah
bool find_first_match(const char *pattern, uint16_t attribute); // 4Eh
bool find_next_match();                                         // 4Fh

// BIOS video, display page 0
uint8_t get_video_mode();                                          // 0Fh
void set_video_mode(uint8_t mode);                                 // 00h
void set_cursor_position(uint8_t row, uint8_t column);             // 02h, counted from 0
void write_character_with_attribute(char byte, uint8_t attribute); // 09h, cursor stays
void write_teletype(char byte, uint8_t attribute);                 // 0Eh, cursor advances
