// Interrupt vectors, and the interrupt 23h handler that a break runs. A
// vector the layer hands out for a handler is a place in its own small table
// of handlers; the first place holds the default interrupt 23h handler,
// which ends the program.
#include <signal.h>

#include "platform/platform.hpp"
#include "platform/posix/services/vectors.hpp"
#include "platform/posix/terminal/terminal.hpp"

namespace {

// The segment of every vector the layer hands out; the offset is the place
// in Handlers counted from 1, so that a vector is never both halves zero.
enum : uint16_t { HandlerSegment = 0xF000 };
enum : uint8_t { HandlerRoom = 16 };

InterruptHandler Handlers[HandlerRoom];
uint8_t HandlerCount = 0;
InterruptVector Vectors[256];

void (*ShowOutput)() = nullptr; // what the default handler shows before the end

// As a shell expects of a program that Ctrl-C ends: it dies of SIGINT (130).
void end_program_on_break() {
    if (ShowOutput != nullptr) {
        ShowOutput();
    }
    end_by_signal(SIGINT);
}

} // namespace

void start_interrupts() {
    HandlerCount = 0;
    for (InterruptVector &vector : Vectors) {
        vector = {0, 0};
    }
    Vectors[BreakVectorNumber] = vector_of_handler(end_program_on_break);
}

void show_output_at_break(void (*show)()) {
    ShowOutput = show;
}

// With the table full, a new handler gets the default handler's vector.
InterruptVector vector_of_handler(InterruptHandler handler) {
    uint8_t place = 0;
    while (place < HandlerCount && Handlers[place] != handler) {
        ++place;
    }
    if (place == HandlerCount && HandlerCount < HandlerRoom) {
        Handlers[HandlerCount++] = handler;
    } else if (place == HandlerCount) {
        place = 0;
    }
    return {static_cast<uint16_t>(place + 1), HandlerSegment};
}

InterruptVector get_interrupt_vector(uint8_t number) {
    return Vectors[number];
}

void set_interrupt_vector(uint8_t number, InterruptVector vector) {
    Vectors[number] = vector;
}

// A vector that names no handler of the table ends the program, as the
// default handler does.
void run_break_handler() {
    InterruptVector vector = Vectors[BreakVectorNumber];
    bool known =
        vector.segment == HandlerSegment && vector.offset >= 1 && vector.offset <= HandlerCount;
    InterruptHandler handler = known ? Handlers[vector.offset - 1] : end_program_on_break;
    handler();
}

namespace {

// Asked for every byte of output: the break itself is out of the way.
__attribute__((noinline, cold)) void serve_break() {
    run_break_handler();
}

} // namespace

void serve_pending_break() {
    if (take_pending_break()) {
        serve_break();
    }
}
