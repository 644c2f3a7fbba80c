// Files and handles: create, open, close, read, device information and
// duplication. Every call that may change what handle 1 refers to tells the
// console check.
#include "platform/dos/dos_call.hpp"
#include "platform/dos/standard_output.hpp"

namespace {

// A call that gives a new handle in AX, or sets carry.
bool new_handle(uint16_t ax, uint16_t bx, uint16_t cx, uint16_t dx, Handle *handle) {
    bool ok;
    asm volatile("int $0x21" : "=@ccnc"(ok), "+a"(ax) : "b"(bx), "c"(cx), "d"(dx) : "memory");
    if (ok) {
        *handle = ax;
        handle_changed(ax);
    }
    return ok;
}

} // namespace

bool create_file(const char *name, uint16_t attribute, Handle *handle) {
    return new_handle(function_code(0x3C), 0, attribute, offset_of(name), handle);
}

bool open_file(const char *name, uint8_t access, Handle *handle) {
    return new_handle(function_code(0x3D, access), 0, 0, offset_of(name), handle);
}

bool duplicate_handle(Handle handle, Handle *copy) {
    return new_handle(function_code(0x45), handle, 0, 0, copy);
}

bool close_file(Handle handle) {
    handle_changed(handle);
    return call_dos(function_code(0x3E), handle);
}

bool force_duplicate_handle(Handle source, Handle target) {
    handle_changed(target);
    return call_dos(function_code(0x46), source, target);
}

bool read_file(Handle handle, void *buffer, uint16_t count, uint16_t *transferred) {
    bool ok;
    uint16_t ax = function_code(0x3F);
    asm volatile("int $0x21"
                 : "=@ccnc"(ok), "+a"(ax)
                 : "b"(handle), "c"(count), "d"(offset_of(buffer))
                 : "memory");
    *transferred = ok ? ax : 0;
    return ok;
}

bool get_device_information(Handle handle, uint16_t *information) {
    return query_device_information(handle, information);
}
