// The services' functions that start_terminal registered (hooks.cpp).
#pragma once

#include "platform/posix/terminal/terminal.hpp"

extern TerminalHooks Hooks;
