// Standard input as the text to page (standard_input.cpp).
#pragma once

bool standard_input_is_terminal();
// Chosen before the layer starts; the start then moves the text's descriptor
// off descriptor 0 and puts the keys' terminal there.
void choose_standard_input_as_text();
void move_text_off_standard_input();
// A descriptor of its own for the text, sharing its place; -1 with errno set
// when there is none.
int open_standard_input_text();
