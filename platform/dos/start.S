// Entry of the .COM program. DOS starts it at offset 100h with CS, DS, ES and
// SS all holding the program segment prefix, which they keep for the whole
// run. The C++ code addresses its stack through the full ESP, so ESP gets a
// clean 32-bit value before anything else runs.
//
// DOS loads the program into a free block that may be smaller than the
// image, its data and its stack, and another program's memory may follow
// that block. So the block is measured before anything is written above the
// stack DOS gave: a block too small ends the program at once, with return
// code 8 (insufficient memory) and a message on standard error.
        .code16gcc
        .section .start, "ax"
        .globl _start
_start:
        movw 2, %ax                     // PSP offset 2: the segment after the block
        movw %cs, %dx
        subw %dx, %ax                   // the block's paragraphs
        cmpw $program_block_paragraphs, %ax
        jb not_enough_memory
        movl $stack_top, %esp
        cld
        // DOS does not clear memory: .bss is zeroed here.
        movw $bss_start, %di
        movw $image_end, %cx
        subw %di, %cx
        xorb %al, %al
        rep stosb
        calll _Z12main_routinev   // main_routine(); it ends through terminate

// The stack DOS gave may lie past the end of a small block: the calls take
// the top of the block instead, where the stack would be, as DOS places it.
not_enough_memory:
        shlw $4, %ax
        xchgw %ax, %sp
        movb $0x40, %ah                 // write to a handle
        movw $2, %bx                    // standard error
        movw $message_end - message, %cx
        movw $message, %dx
        int $0x21
        movw $0x4C08, %ax               // terminate, return code 8
        int $0x21
message:
        .ascii "Not enough memory\r\n"
message_end:

        .section .note.GNU-stack, "", @progbits
