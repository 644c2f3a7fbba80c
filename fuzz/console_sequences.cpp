// The two builds' consoles against each other: whatever bytes are written,
// what the POSIX console's reader shows and carries out is what LEAF.COM's
// console filter passes to the DOS console device, byte for byte.
#include <stddef.h>
#include <stdint.h>
#include <stdio.h>
#include <stdlib.h>

#include <string>

#include "tests/dos/both_consoles.hpp"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t *data, size_t size) {
    std::string written(reinterpret_cast<const char *>(data), size);
    if (through_posix_reader(written) != through_dos_filter(written)) {
        fprintf(stderr, "the builds disagree\n");
        abort();
    }
    return 0;
}
