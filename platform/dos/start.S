// Entry of the .COM program. DOS starts it at offset 100h with CS, DS, ES and
// SS all holding the program segment prefix, which they keep for the whole
// run. The C++ code addresses its stack through the full ESP, so ESP gets a
// clean 32-bit value before anything else runs.
        .code16gcc
        .section .start, "ax"
        .globl _start
_start:
        movl $stack_top, %esp
        cld
        // DOS does not clear memory: .bss is zeroed here.
        movw $bss_start, %di
        movw $image_end, %cx
        subw %di, %cx
        xorb %al, %al
        rep stosb
        calll _Z12main_routinev   // main_routine(); it ends through terminate

        .section .note.GNU-stack, "", @progbits
