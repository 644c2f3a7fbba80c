// File search through the disk transfer area.
#include "platform/dos/dos_call.hpp"
#include "platform/platform.hpp"

// DOS keeps this address and writes each match there, so the area must outlive the searches.
void set_transfer_area(DiskTransferArea *area) {
    asm volatile("int $0x21" : : "a"(function_code(0x1A)), "d"(offset_of(area)) : "memory");
}

bool find_first_match(const char *pattern, uint16_t attribute) {
    return call_dos(function_code(0x4E), 0, attribute, offset_of(pattern));
}

// Continues from the search state that find_first_match left in the transfer area.
bool find_next_match() {
    return call_dos(function_code(0x4F));
}
