// SNAPSHOT OUTPUT PROGRAM [ARGUMENTS]: runs PROGRAM (a full file name) with
// the rest of the command tail as its own, and saves the text screen each
// time it waits for a key through DOS function 08h, up to ImageLimit times.
// OUTPUT receives the header (images saved, PROGRAM's return code) and the
// images. The screen is taken as the program left it for the key wait.
#include "tests/dos/screen_image.hpp"

struct ExecParameters {
    uint16_t environment; // 0: a copy of ours
    uint16_t tail_offset, tail_segment;
    uint16_t first_fcb_offset, first_fcb_segment;
    uint16_t second_fcb_offset, second_fcb_segment;
};

extern "C" {
void child_dos_hook();
// Arguments on the stack, whatever the calling convention of the rest.
__attribute__((regparm(0))) bool run_child(const char *name, ExecParameters *parameters);
uint16_t NextImage, ImagesEnd; // offsets of the next free image and past the last
InterruptVector PreviousDosVector;
}

namespace {

enum : uint16_t { ImageLimit = 3, StackParagraphs = 96, FirstFcb = 0x5C, SecondFcb = 0x6C };
enum : uint8_t { Cr = 13 };

ScreenImage Images[ImageLimit];
char OutputName[64];
char ChildName[64];
CommandTail ChildTail;

uint16_t offset_of(const void *object) {
    return static_cast<uint16_t>(reinterpret_cast<uintptr_t>(object));
}

uint16_t code_segment() {
    uint16_t segment;
    asm("movw %%cs, %0" : "=r"(segment));
    return segment;
}

// Copies the next word of the tail (after blanks) into word; returns the rest.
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

uint8_t child_return_code() {
    uint16_t ax = 0x4D00;
    asm volatile("int $0x21" : "+a"(ax) : : "memory");
    return static_cast<uint8_t>(ax);
}

bool run_watched(ExecParameters *parameters) {
    PreviousDosVector = get_interrupt_vector(0x21);
    set_interrupt_vector(
        0x21, {offset_of(reinterpret_cast<const void *>(child_dos_hook)), code_segment()});
    bool ran = run_child(ChildName, parameters);
    set_interrupt_vector(0x21, PreviousDosVector);
    return ran;
}

void write_images(uint8_t return_code) {
    Handle output;
    if (!create_file(OutputName, AttributeOrdinary, &output)) {
        terminate(2);
    }
    uint16_t bytes = static_cast<uint16_t>(NextImage - offset_of(Images));
    ScreenFileHeader header = {static_cast<uint8_t>(bytes / sizeof(ScreenImage)), return_code};
    bool written =
        write_bytes(output, &header, sizeof header) && write_bytes(output, Images, bytes);
    close_file(output);
    if (!written) {
        terminate(3);
    }
}

} // namespace

void main_routine() {
    resize_memory_block(program_paragraphs() + StackParagraphs);
    CommandTail *tail = command_tail();
    const char *end = tail->text + tail->length;
    const char *rest = take_word(take_word(tail->text, end, OutputName), end, ChildName);

    uint8_t length = 0;
    while (rest < end) {
        ChildTail.text[length++] = *rest++;
    }
    ChildTail.length = length;
    ChildTail.text[length] = Cr;

    uint16_t segment = code_segment();
    ExecParameters parameters = {
        0, offset_of(&ChildTail), segment, FirstFcb, segment, SecondFcb, segment};
    NextImage = offset_of(Images);
    ImagesEnd = offset_of(Images + ImageLimit);
    if (!run_watched(&parameters)) {
        terminate(1);
    }
    write_images(child_return_code());
    terminate(0);
}
