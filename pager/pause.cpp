// pause_silently: one key, awaited with standard output sent to the null
// device, so that nothing of the wait shows. In build/leaf that change of
// handle 1 hands the screen's bytes to the console, and the screen is drawn
// inside the key wait (CODE-MAP.md, "How a byte and a key travel").
#include "pager/pager.hpp"
#include "runtime/runtime.hpp"

namespace {

const char NullDevice[] = "nul";
const char HiddenPrompt[] = "Strike a key when ready . . .";
const char MessageEnd[] = "\r\n";

enum : uint16_t { Keyboard = DeviceIsCharacterDevice | DeviceIsConsoleInput };

// A key that gives two characters, 00h and its scan code (an arrow, a
// function key), is read whole from the keyboard, so that it ends one pause.
// From a file or a pipe each byte is a key of its own, 00h too. Both bits
// are asked for: a file's information holds its drive number, bit 0 included.
// The answer is kept in static data, not on the stack: in 16-bit code that
// takes fewer bytes.
uint16_t InputInformation;

void read_whole_key() {
    if (read_key_without_echo() == 0 && get_device_information(StandardInput, &InputInformation) &&
        (InputInformation & Keyboard) == Keyboard) {
        read_key_without_echo();
    }
}

} // namespace

// When standard output cannot be sent to the null device, the hidden prompt
// is left out rather than shown on the screen.
void pause_silently() {
    Handle null_device, saved_output;
    bool have_null = create_file(NullDevice, AttributeOrdinary, &null_device);
    bool have_saved = duplicate_handle(StandardOutput, &saved_output);
    bool silenced = have_null && have_saved && force_duplicate_handle(null_device, StandardOutput);
    save_output_mode();
    select_dos_output();
    if (silenced) {
        print_text(HiddenPrompt);
        print_text(MessageEnd);
    }
    read_whole_key();
    restore_output_mode();
    if (silenced) {
        force_duplicate_handle(saved_output, StandardOutput);
    }
    if (have_saved) {
        close_file(saved_output);
    }
    if (have_null) {
        close_file(null_device);
    }
}
