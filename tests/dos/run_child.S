// bool run_child(const char *name, ExecParameters *parameters): runs a child
// program through DOS function 4Bh, sub-function 0. DOS may return from it
// with any register changed, the stack pointer included; they are all put
// back from CS.
        .section .note.GNU-stack, "", @progbits

        .code16gcc
        .text
        .globl run_child
run_child:
        pushal
        pushw %ds
        pushw %es
        movw %ss, %cs:saved_stack_segment
        movw %sp, %cs:saved_stack_pointer
        movl 40(%esp), %edx         // name: past 32 + 4 bytes of registers and the return address
        movl 44(%esp), %ebx         // parameters
        movw $0x4B00, %ax
        int $0x21
        setnc %cs:child_ran
        cli
        movw %cs:saved_stack_segment, %ss
        movzwl %cs:saved_stack_pointer, %esp
        sti
        popw %es
        popw %ds
        popal
        movzbl child_ran, %eax
        ret

        .bss
saved_stack_segment: .word 0
saved_stack_pointer: .word 0
child_ran: .byte 0
