// Reads and polls answered from a script of the fuzzer's bytes instead of the
// system, for targets linked with -Wl,--wrap=read,--wrap=poll: while a script
// runs, every read and poll of the program's code comes here, and the script
// says what each one meets: some bytes of the input, EAGAIN, EINTR, a failure
// (EIO, or the error the script was started with), the end; a poll, EINTR,
// the input ready, or (one with a timeout) the timeout.
// Outside a script the calls go to the system.
//
// A descriptor that failed with EAGAIN has nothing until a poll said it is
// ready: a read before that fails with EAGAIN again and takes no step of the
// script, and more than a few of those with no poll between are a finding (a
// wait that spins). When the script's steps are used up, a read gets all the input that
// is left, then the end; a poll finds the input ready.
#pragma once

#include <errno.h>
#include <stddef.h>
#include <stdint.h>

#include <string>
#include <vector>

namespace scripted {

struct Run {
    std::string input;        // what the reads hand out, in order
    size_t delivered = 0;     // how much of it they handed out
    bool failed = false;      // a read met the failure: every later one meets it too
    bool ended = false;       // a read met the end; it lasts when end_lasts
    std::vector<size_t> gaps; // delivered at each poll with a timeout that timed out
    size_t calls = 0;         // reads and polls
    size_t call_limit = -1;   // calls beyond it are a finding: a loop that does not end
    size_t steps_taken = 0;   // of the script
    size_t reads_after_failure = 0;
};

extern Run run;

// Starts a script: steps[0, step_count) are its steps, input what it reads,
// failure the error of a read that fails.
void start(const uint8_t *steps, size_t step_count, std::string input, bool end_lasts,
           int failure = EIO);
void stop();

// Before a call of the code under test: at most two reads or polls for each
// step of the script it uses (a poll and the read after it), and extra ones.
void limit_calls(size_t extra);
// After it: whether it kept within that.
bool kept_to_limit(size_t calls_before, size_t steps_before, size_t extra);

} // namespace scripted
