// The page loop: the file named by argument 1, 24 rows to a screen, with a
// prompt on row 25 and one key per screen.
#include "pager/pager.hpp"
#include "runtime/runtime.hpp"

const char ClearScreen[] = "\x1b[2J";
const char LineEnd[] = "\n\r";

char LineBuffer[128];

namespace {

enum : uint8_t { RowsPerScreen = 24 };

const char Prompt[] = "Press any key to continue . . . ";
const char PromptRow[] = "25";
const char PromptColumn[] = "1";

void show_row() {
    print_text(LineBuffer);
    print_text(LineEnd);
}

// Shows the row read ahead and the 23 after it, then reads the first row of
// the next screen.
void show_screen() {
    print_text(ClearScreen);
    show_row();
    for (uint8_t row = 1; row < RowsPerScreen; ++row) {
        read_line("", LineBuffer);
        show_row();
    }
    read_line("", LineBuffer);
    position_cursor(PromptRow, PromptColumn);
    print_text(Prompt);
}

} // namespace

// A last row without a line end can be the one read ahead, and so arrive
// together with the end of the file: it still gets a screen of its own.
void show_page() {
    copy_text(ArgumentTable[0], FileNameBuffer);
    read_line(FileNameBuffer, LineBuffer);
    do {
        show_screen();
        pause_silently();
        copy_end_of_file();
    } while (EndOfFileSeen == 0 || LineBuffer[0] != 0);
    finish();
}

void finish() {
    print_text(ClearScreen);
    exit_with_text_code("");
}
