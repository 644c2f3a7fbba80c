// Watching a child program's key waits.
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
