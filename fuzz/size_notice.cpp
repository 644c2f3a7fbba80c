// The size notice and the cut view with the terminal size injected: a
// terminal smaller than the screen shows the notice's start from its top
// left, at any size down to 1x1; a key at the notice is taken and brings the
// screen cut to the terminal, cell for cell; a new size asks anew
// (view_harness.hpp).
#include "view_harness.hpp"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t *data, size_t size) {
    run_view_steps(data, size, true);
    return 0;
}
