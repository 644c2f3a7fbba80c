// Start-up of the POSIX layer (start.cpp).
#pragma once

// Everything the layer needs before main_routine runs.
void start_posix_layer();
