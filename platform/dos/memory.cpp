// The program segment prefix, the program's memory block and its end.
#include "platform/dos/dos_call.hpp"
#include "platform/platform.hpp"

// Set by the linker script: the paragraphs from the start of the program
// segment prefix to the end of the image (.bss included), as the value of
// the symbol.
extern "C" char image_paragraphs[];

namespace {

enum : uint16_t { CommandTailOffset = 0x80 };

} // namespace

CommandTail *command_tail() {
    return reinterpret_cast<CommandTail *>(CommandTailOffset);
}

uint16_t program_paragraphs() {
    return offset_of(image_paragraphs);
}

// ES holds the program segment prefix, the segment of the program's block.
bool resize_memory_block(uint16_t paragraphs) {
    return call_dos(function_code(0x4A), paragraphs);
}

void terminate(uint8_t return_code) {
    asm volatile("int $0x21" : : "a"(function_code(0x4C, return_code)));
    __builtin_unreachable();
}
