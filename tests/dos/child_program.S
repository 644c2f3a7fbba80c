// Running a child program (DOS function 4Bh) and watching its key waits.
        .section .note.GNU-stack, "", @progbits

// The interrupt 21h hook: on function 08h (a key wait) it saves the text
// screen and the cursor into the next free ScreenImage, if there is one, and
// then goes on to DOS. It runs on the child's stack with the child's DS, so
// everything of ours is reached through CS.
        .code16
        .text
        .globl child_dos_hook
child_dos_hook:
        cmpb $0x08, %ah
        jne 1f
        pushf
        pusha
        pushw %ds
        pushw %es
        movw %cs:NextImage, %di
        cmpw %cs:ImagesEnd, %di
        jae 2f
        movw %cs, %ax
        movw %ax, %es
        movw $0xB800, %ax
        movw %ax, %ds
        xorw %si, %si
        movw $80 * 25, %cx
        cld
        rep movsw
        movw $0x40, %ax             // the BIOS data area: cursor of page 0 at 50h
        movw %ax, %ds
        movw $0x50, %si
        movsw
        movw %di, %cs:NextImage
2:      popw %es
        popw %ds
        popa
        popf
1:      ljmpw *%cs:PreviousDosVector

// bool run_child(const char *name, ExecParameters *parameters): function
// 4Bh, sub-function 0. DOS may return from it with any register changed, the
// stack pointer included; they are all put back from CS.
        .code16gcc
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
