// SNAPSHOT OUTPUT PROGRAM [ARGUMENTS]: runs PROGRAM (a full file name) with
// the rest of the command tail as its own, and saves the text screen each
// time it waits for a key through DOS function 08h, up to ImageLimit times.
// OUTPUT receives the header (images saved, PROGRAM's return code) and the
// images. The screen is taken as the program left it for the key wait.
#include "tests/dos/child_program.hpp"
#include "tests/dos/screen_image.hpp"

extern "C" {
void child_dos_hook();         // key_wait_hook.S
uint16_t NextImage, ImagesEnd; // offsets of the next free image and past the last
InterruptVector PreviousDosVector;
}

namespace {

enum : uint16_t { ImageLimit = 3 };

ScreenImage Images[ImageLimit];
char OutputName[64];
char ChildName[64];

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
    release_unused_memory();
    CommandTail *tail = command_tail();
    const char *end = tail->text + tail->length;
    const char *rest = take_word(take_word(tail->text, end, OutputName), end, ChildName);

    ExecParameters *parameters = parameters_for_tail(rest, end);
    NextImage = offset_of(Images);
    ImagesEnd = offset_of(Images + ImageLimit);
    if (!run_watched(parameters)) {
        terminate(1);
    }
    write_images(child_return_code());
    terminate(0);
}
