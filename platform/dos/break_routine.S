// The interrupt routine that runs RegisteredHandler, a plain C++ function,
// as an interrupt handler (vector 23h): it keeps every register the handler
// may change, gives it the program's DS and ES and a clear direction flag,
// and returns from the interrupt, so that the interrupted program carries on.
// DOS calls interrupt 23h on the program's own stack, so SS is already the
// program's segment.
        .code16gcc
        .text
        .globl break_routine
break_routine:
        pushal
        pushw %ds
        pushw %es
        movw %cs, %ax
        movw %ax, %ds
        movw %ax, %es
        cld
        calll *RegisteredHandler
        popw %es
        popw %ds
        popal
        iretw

        .section .note.GNU-stack, "", @progbits
