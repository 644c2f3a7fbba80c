#include "platform/posix/terminal/hooks.hpp"

namespace {

void serve_no_break() {}
void ignore_write_failure(int) {}

} // namespace

// Until start_terminal, as for a piece of the terminal tested on its own.
TerminalHooks Hooks = {serve_no_break, ignore_write_failure};
