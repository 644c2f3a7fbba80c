// INT23: checks the interrupt routine under which a C++ handler runs.
// Installs a handler through vector_of_handler and interrupt 23h, raises the
// interrupt with known values in every register (and DS and ES pointing
// elsewhere), and prints one line per check: "ok NAME" or "failed NAME".
// Then does the same through BREAK OFF and the pager's ignore_ctrl_c.
#include "runtime/runtime.hpp"

namespace {

enum : uint16_t { ForeignSegment = 0x40 };

uint16_t HandlerCalls;

// A handler that changes what a C++ function may change, and returns with
// the direction flag set, which the interrupt return must undo.
void count_call() {
    ++HandlerCalls;
    asm volatile("movl $-1, %%eax\n\t"
                 "movl $-1, %%ecx\n\t"
                 "movl $-1, %%edx\n\t"
                 "std"
                 :
                 :
                 : "eax", "ecx", "edx", "cc");
}

// Raises interrupt 23h; true when every register, DS, ES and the direction
// flag came back as they were.
bool registers_survive_interrupt() {
    uint8_t kept;
    asm volatile("pushw %%ds\n\t"
                 "pushw %%es\n\t"
                 "movl $0x12345678, %%eax\n\t"
                 "movl $0x23456789, %%ebx\n\t"
                 "movl $0x3456789A, %%ecx\n\t"
                 "movl $0x456789AB, %%edx\n\t"
                 "movl $0x56789ABC, %%esi\n\t"
                 "movl $0x6789ABCD, %%edi\n\t"
                 "pushw %%ax\n\t"
                 "movw %[foreign], %%ax\n\t"
                 "movw %%ax, %%ds\n\t"
                 "movw %%ax, %%es\n\t"
                 "popw %%ax\n\t"
                 "int $0x23\n\t"
                 "movb $0, %%cs:1f\n\t"
                 "pushw %%ax\n\t"
                 "movw %%ds, %%ax\n\t"
                 "cmpw %[foreign], %%ax\n\t"
                 "jne 2f\n\t"
                 "movw %%es, %%ax\n\t"
                 "cmpw %[foreign], %%ax\n\t"
                 "jne 2f\n\t"
                 "popw %%ax\n\t"
                 "cmpl $0x12345678, %%eax\n\t"
                 "jne 3f\n\t"
                 "cmpl $0x23456789, %%ebx\n\t"
                 "jne 3f\n\t"
                 "cmpl $0x3456789A, %%ecx\n\t"
                 "jne 3f\n\t"
                 "cmpl $0x456789AB, %%edx\n\t"
                 "jne 3f\n\t"
                 "cmpl $0x56789ABC, %%esi\n\t"
                 "jne 3f\n\t"
                 "cmpl $0x6789ABCD, %%edi\n\t"
                 "jne 3f\n\t"
                 "pushfw\n\t"
                 "popw %%ax\n\t"
                 "testw $0x400, %%ax\n\t"
                 "jnz 3f\n\t"
                 "movb $1, %%cs:1f\n\t"
                 "jmp 3f\n"
                 "1: .byte 0\n"
                 "2: popw %%ax\n"
                 "3: popw %%es\n\t"
                 "popw %%ds\n\t"
                 "movb 1b, %%al\n\t"
                 "movb %%al, %[kept]"
                 : [kept] "=m"(kept)
                 : [foreign] "i"(ForeignSegment)
                 : "eax", "ebx", "ecx", "edx", "esi", "edi", "cc", "memory");
    return kept != 0;
}

bool same_vector(InterruptVector a, InterruptVector b) {
    return a.offset == b.offset && a.segment == b.segment;
}

void report(bool passed, const char *name) {
    print_text(passed ? "ok " : "failed ");
    print_text(name);
    print_text("\r\n");
}

} // namespace

void main_routine() {
    select_dos_output();
    InterruptVector original = get_interrupt_vector(BreakVectorNumber);

    InterruptVector handler = vector_of_handler(count_call);
    set_interrupt_vector(BreakVectorNumber, handler);
    report(same_vector(get_interrupt_vector(BreakVectorNumber), handler), "vector installed");
    report(registers_survive_interrupt(), "registers kept");
    report(HandlerCalls == 1, "handler ran once");

    break_command("OFF");
    report(same_vector(get_interrupt_vector(BreakVectorNumber), vector_of_handler(ignore_ctrl_c)),
           "break off installs ignore_ctrl_c");
    report(same_vector(SavedBreakVector, handler), "break off saves the vector");
    report(registers_survive_interrupt(), "ignore_ctrl_c returns");
    report(HandlerCalls == 1, "count_call not run again");

    set_interrupt_vector(BreakVectorNumber, original);
    terminate(0);
}
