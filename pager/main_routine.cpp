// The program from its entry to the page loop or the not-found screen.
#include "pager/pager.hpp"
#include "runtime/runtime.hpp"

char FileNameBuffer[128];

void main_routine() {
    tokenize_command_tail();
    start_up();
    select_dos_output();
    break_command("off");
    if (check_file_argument()) {
        show_page();
    }
    show_not_found();
}

bool check_file_argument() {
    copy_text(ArgumentTable[0], FileNameBuffer);
    return find_first_file(FileNameBuffer);
}
