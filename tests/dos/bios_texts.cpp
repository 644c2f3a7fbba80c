// BIOSTEXT: prints texts in the BIOS output mode on the real BIOS screen and
// saves the screen after each. CASES.BIN holds the cases one after another:
// the TextAttribute byte, then the text and its NUL. Before each case the
// screen is filled with '.' in attribute 70h and the cursor set to the top
// left. SCREENS.BIN receives the header and one image per case.
#include "runtime/runtime.hpp"
#include "tests/dos/screen_image.hpp"

namespace {

enum : uint16_t { DotOnGrey = 0x702E };
enum : uint8_t { ImageLimit = 255 };

char Text[512];
ScreenImage Image;

bool read_byte(Handle handle, char *byte) {
    uint16_t transferred;
    return read_file(handle, byte, 1, &transferred) && transferred == 1;
}

// The next case: its attribute into TextAttribute and its text into Text.
bool read_case(Handle cases) {
    char attribute;
    if (!read_byte(cases, &attribute)) {
        return false;
    }
    for (uint16_t i = 0; i < sizeof Text; ++i) {
        if (!read_byte(cases, &Text[i])) {
            return false;
        }
        if (Text[i] == 0) {
            TextAttribute = static_cast<uint8_t>(attribute);
            return true;
        }
    }
    return false;
}

// DOS function 42h: back to the start of the file.
void rewind(Handle handle) {
    uint16_t ax = 0x4200, dx = 0;
    asm volatile("int $0x21" : "+a"(ax), "+d"(dx) : "b"(handle), "c"(0) : "memory");
}

} // namespace

void main_routine() {
    Handle cases, screens;
    if (!open_file("CASES.BIN", AccessRead, &cases) ||
        !create_file("SCREENS.BIN", AttributeOrdinary, &screens)) {
        terminate(1);
    }
    ScreenFileHeader header = {0, 0};
    write_bytes(screens, &header, sizeof header); // the count is filled in at the end
    select_bios_output();
    while (header.images < ImageLimit && read_case(cases)) {
        fill_screen(DotOnGrey);
        set_cursor_position(0, 0);
        print_text(Text);
        save_screen(&Image);
        write_bytes(screens, &Image, sizeof Image);
        ++header.images;
    }
    rewind(screens);
    write_bytes(screens, &header, sizeof header);
    close_file(screens);
    terminate(0);
}
