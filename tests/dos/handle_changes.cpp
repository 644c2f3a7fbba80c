// HANDLES: the DOS layer's check of what handle 1 is, after each way that
// handle 1 can change. Started with standard output redirected to a file, it
// writes a key reassignment
//   1. to that file;
//   2. to the console, after forcing handle 1 there (46h);
//   3. to the console again, after closing handle 1 (3Eh), writing into the
//      void and opening the console anew, which DOS gives handle 1 (3Ch);
// saves the screen to SCREENS.BIN, and writes it
//   4. to HANDLE1.OUT, created after closing handle 1, so that it gets it.
// The files must get the sequence, the console must not.
#include "runtime/runtime.hpp"
#include "tests/dos/screen_image.hpp"

namespace {

const char Reassignment[] = "\x1b[0;68;\"dir\";13p";

ScreenImage Image;

void write_marked(const char *where) {
    print_text(where);
    print_text("|");
    print_text(Reassignment);
    print_text("|\r\n");
}

// Creates name, which must get handle 1, the lowest free handle.
void reopen_standard_output(const char *name) {
    Handle handle;
    if (!create_file(name, AttributeOrdinary, &handle) || handle != StandardOutput) {
        terminate(1);
    }
}

void save_screen_file() {
    Handle screens;
    if (!create_file("SCREENS.BIN", AttributeOrdinary, &screens)) {
        terminate(2);
    }
    ScreenFileHeader header = {1, 0};
    save_screen(&Image);
    write_bytes(screens, &header, sizeof header);
    write_bytes(screens, &Image, sizeof Image);
    close_file(screens);
}

} // namespace

void main_routine() {
    select_dos_output();
    write_marked("redirected ");

    Handle console;
    if (!create_file("CON", AttributeOrdinary, &console) ||
        !force_duplicate_handle(console, StandardOutput)) {
        terminate(3);
    }
    close_file(console);
    print_text("\x1b[2J");
    write_marked("forced ");

    close_file(StandardOutput);
    print_text("into the void\r\n");
    reopen_standard_output("CON");
    write_marked("reopened ");
    save_screen_file();

    close_file(StandardOutput);
    reopen_standard_output("HANDLE1.OUT");
    write_marked("new file ");
    terminate(0);
}
