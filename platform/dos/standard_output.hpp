// Whether handle 1 is the console device: asked once, and asked again after
// every change of what handle 1 refers to.
#pragma once

#include "platform/platform.hpp"

enum : uint8_t { OutputUnknown, OutputConsole, OutputOther };
extern uint8_t StandardOutputKind; // OutputUnknown at load

// Called by every service that may have changed what handle refers to.
inline void handle_changed(Handle handle) {
    if (handle == StandardOutput) {
        StandardOutputKind = OutputUnknown;
    }
}
