// The view against a model terminal: after every draw, at any size and after
// any resize, the terminal shows the DOS screen cell for cell, cut to its
// size, and the cursor where the screen has it (view_harness.hpp). Keys do
// not come from the terminal, so no size notice comes between.
#include "view_harness.hpp"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t *data, size_t size) {
    run_view_steps(data, size, false);
    return 0;
}
