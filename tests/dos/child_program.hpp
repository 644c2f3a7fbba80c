// What the test programs that run another program share: their own memory
// given back, their command tail taken word by word, and the child run
// through DOS function 4Bh with the rest of the tail as its own.
#pragma once

#include "platform/platform.hpp"

struct ExecParameters {
    uint16_t environment; // 0: a copy of ours
    uint16_t tail_offset, tail_segment;
    uint16_t first_fcb_offset, first_fcb_segment;
    uint16_t second_fcb_offset, second_fcb_segment;
};

extern "C" {
// run_child.S. Arguments on the stack, whatever the calling convention of the rest.
__attribute__((regparm(0))) bool run_child(const char *name, ExecParameters *parameters);
}

// Shrinks our block to the image and its stack, so that DOS has memory for the child.
void release_unused_memory();

uint16_t code_segment();
uint16_t offset_of(const void *object);

// Copies the next word of the tail (after blanks) into word; returns the rest.
const char *take_word(const char *p, const char *end, char *word);

// The parameters that give the child the text from rest to end as its command
// tail, with our environment and our FCBs.
ExecParameters *parameters_for_tail(const char *rest, const char *end);

// Function 4Dh: the return code of the child that ended last.
uint8_t child_return_code();
