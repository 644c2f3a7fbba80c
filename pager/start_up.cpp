/*
 * Resizes the program's block to its image plus 1536 bytes of stack, then points file searches at
 * SearchDta.
 */
#include "pager/pager.hpp"
#include "runtime/runtime.hpp"

namespace {

enum : uint16_t { StackParagraphs = 96 };

} // namespace

void start_up() {
    resize_memory_block(program_paragraphs() + StackParagraphs);
    set_transfer_area(&SearchDta);
}
