#include "platform/posix/services/handles.hpp"
#include "platform/posix/services/vectors.hpp"

#include <gtest/gtest.h>

#include <signal.h>

namespace {

int Calls = 0;

void count_call() {
    ++Calls;
}

void other_handler() {}

class InterruptsTest : public testing::Test {
  protected:
    void SetUp() override {
        start_handles();
        start_interrupts();
        Calls = 0;
    }
};

bool is_none(InterruptVector vector) {
    return vector.offset == 0 && vector.segment == 0;
}

TEST_F(InterruptsTest, HandlersGetDistinctVectorsThatAreNeverNone) {
    InterruptVector first = vector_of_handler(count_call);
    InterruptVector second = vector_of_handler(other_handler);
    InterruptVector initial = get_interrupt_vector(BreakVectorNumber);
    for (InterruptVector vector : {first, second, initial}) {
        EXPECT_FALSE(is_none(vector));
    }
    EXPECT_NE(first.offset, second.offset);
    EXPECT_NE(first.offset, initial.offset);
    InterruptVector again = vector_of_handler(count_call);
    EXPECT_EQ(again.offset, first.offset);
    EXPECT_EQ(again.segment, first.segment);
}

TEST_F(InterruptsTest, ABreakRunsTheHandlerInForce) {
    set_interrupt_vector(BreakVectorNumber, vector_of_handler(count_call));
    run_break_handler();
    run_break_handler();
    EXPECT_EQ(Calls, 2);
    InterruptVector vector = get_interrupt_vector(BreakVectorNumber);
    EXPECT_EQ(vector.offset, vector_of_handler(count_call).offset);
}

// The handler in force at start ends the program as Ctrl-C ends one; so does
// a vector that names no handler.
TEST_F(InterruptsTest, TheDefaultHandlerEndsTheProgram) {
    EXPECT_EXIT(run_break_handler(), testing::KilledBySignal(SIGINT), "");
    set_interrupt_vector(BreakVectorNumber, {0x1234, 0x5678});
    EXPECT_EXIT(run_break_handler(), testing::KilledBySignal(SIGINT), "");
}

TEST_F(InterruptsTest, BreakCheckingStartsOff) {
    EXPECT_EQ(get_break_check(), 0);
    set_break_check(1);
    EXPECT_NE(get_break_check(), 0);
    set_break_check(0);
    EXPECT_EQ(get_break_check(), 0);
}

} // namespace
