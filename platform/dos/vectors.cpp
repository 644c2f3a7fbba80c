// Interrupt vectors, and the interrupt routine under which a handler runs.
#include "platform/dos/dos_call.hpp"
#include "platform/platform.hpp"

// break_routine.S: saves the registers, sets DS and ES, calls
// RegisteredHandler and returns from the interrupt. There is one routine and
// so one handler: the last one asked about.
extern "C" void break_routine();
extern "C" InterruptHandler RegisteredHandler;
InterruptHandler RegisteredHandler;

InterruptVector get_interrupt_vector(uint8_t number) {
    InterruptVector vector;
    asm volatile("pushw %%es\n\t"
                 "int $0x21\n\t"
                 "movw %%es, %1\n\t"
                 "popw %%es"
                 : "=b"(vector.offset), "=r"(vector.segment)
                 : "a"(function_code(0x35, number))
                 : "memory");
    return vector;
}

void set_interrupt_vector(uint8_t number, InterruptVector vector) {
    asm volatile("pushw %%ds\n\t"
                 "movw %%cx, %%ds\n\t"
                 "int $0x21\n\t"
                 "popw %%ds"
                 :
                 : "a"(function_code(0x25, number)), "c"(vector.segment), "d"(vector.offset)
                 : "memory");
}

InterruptVector vector_of_handler(InterruptHandler handler) {
    RegisteredHandler = handler;
    uint16_t code_segment;
    asm("movw %%cs, %0" : "=r"(code_segment));
    return {offset_of(reinterpret_cast<const void *>(break_routine)), code_segment};
}
