// BRKSTATE [ON|OFF]: the run time's BREAK command with the word of the
// command tail: sets the Ctrl-Break checking state, or without a word prints
// "BREAK is on" or "BREAK is off" as the system keeps it.
#include "runtime/runtime.hpp"

void main_routine() {
    CommandTail *tail = command_tail();
    char *word = tail->text;
    tail->text[tail->length < sizeof tail->text ? tail->length : sizeof tail->text - 1] = 0;
    while (*word == ' ') {
        ++word;
    }
    select_dos_output();
    break_command(word);
    terminate(0);
}
