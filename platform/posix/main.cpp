// The entry point of the POSIX program: the layer is set up in place of DOS,
// then the program runs as it would there.
#include "platform/posix/layer.hpp"

int main(int argc, char **argv) {
    build_command_tail(argc - 1, argv + 1, command_tail());
    start_posix_layer();
    main_routine();
}
