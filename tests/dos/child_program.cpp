#include "tests/dos/child_program.hpp"

namespace {

enum : uint16_t { StackParagraphs = 96, FirstFcb = 0x5C, SecondFcb = 0x6C };
enum : uint8_t { Cr = 13 };

CommandTail ChildTail;
ExecParameters Parameters;

} // namespace

void release_unused_memory() {
    resize_memory_block(program_paragraphs() + StackParagraphs);
}

uint16_t code_segment() {
    uint16_t segment;
    asm("movw %%cs, %0" : "=r"(segment));
    return segment;
}

uint16_t offset_of(const void *object) {
    return static_cast<uint16_t>(reinterpret_cast<uintptr_t>(object));
}

const char *take_word(const char *p, const char *end, char *word) {
    while (p < end && *p == ' ') {
        ++p;
    }
    while (p < end && *p != ' ') {
        *word++ = *p++;
    }
    *word = 0;
    return p;
}

ExecParameters *parameters_for_tail(const char *rest, const char *end) {
    uint8_t length = 0;
    while (rest < end) {
        ChildTail.text[length++] = *rest++;
    }
    ChildTail.length = length;
    ChildTail.text[length] = Cr;

    uint16_t segment = code_segment();
    Parameters = {0, offset_of(&ChildTail), segment, FirstFcb, segment, SecondFcb, segment};
    return &Parameters;
}

uint8_t child_return_code() {
    uint16_t ax = 0x4D00;
    asm volatile("int $0x21" : "+a"(ax) : : "memory");
    return static_cast<uint8_t>(ax);
}
