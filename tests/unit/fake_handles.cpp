// The fake's handle table: the console, the null device and files of the
// fake file system, opened, duplicated, read and closed.
#include <cstring>
#include <map>
#include <memory>

#include "tests/unit/fake_shared.hpp"

namespace fake {

namespace {

// What handles refer to; duplicates share it.
struct OpenObject {
    std::string name; // "con", "nul" or the file's path
    const std::string *contents = nullptr;
    size_t position = 0;
};

std::map<Handle, std::shared_ptr<OpenObject>> Handles;

std::shared_ptr<OpenObject> object_of(Handle handle, const std::string &call) {
    auto found = Handles.find(handle);
    if (found == Handles.end()) {
        record(call + " " + decimal(handle) + " bad handle");
        return nullptr;
    }
    return found->second;
}

Handle open_object(std::shared_ptr<OpenObject> object) {
    Handle handle = FirstFreeHandle;
    while (Handles.count(handle) != 0) {
        ++handle;
    }
    Handles[handle] = std::move(object);
    return handle;
}

bool opened(const std::string &call, std::shared_ptr<OpenObject> object, Handle *handle) {
    *handle = open_object(std::move(object));
    record(call + " = " + decimal(*handle));
    return true;
}

bool fail(const std::string &call, Handle *handle) {
    record(call + " failed");
    *handle = ErrorCode;
    return false;
}

// A file's device information is its drive number (A: 0, B: 1): the drive
// its path names, else the current drive C:.
uint16_t drive_number(const std::string &path) {
    bool has_drive = path.size() >= 2 && path[1] == ':';
    return has_drive ? static_cast<uint16_t>(normal_path(path)[0] - 'A') : 2;
}

const Entry *file_named(const std::string &name) {
    for (const Entry &entry : platform.entries) {
        if (!entry.directory && normal_path(entry.path) == normal_path(name)) {
            return &entry;
        }
    }
    return nullptr;
}

} // namespace

void reset_handles() {
    Handles.clear();
    for (Handle handle : {StandardInput, StandardOutput, StandardError}) {
        Handles[handle] = std::make_shared<OpenObject>(OpenObject{"con"});
    }
}

std::string target_of(Handle handle) {
    auto found = Handles.find(handle);
    return found == Handles.end() ? "" : found->second->name;
}

std::vector<Handle> open_handles() {
    std::vector<Handle> handles;
    for (const auto &[handle, object] : Handles) {
        handles.push_back(handle);
    }
    return handles;
}

} // namespace fake

using namespace fake;

bool create_file(const char *name, uint16_t attribute, Handle *handle) {
    std::string call = "3Ch " + std::string(name);
    if (platform.failures.create || normal_path(name) != "NUL" || attribute != 0) {
        return fail(call, handle);
    }
    return opened(call, std::make_shared<OpenObject>(OpenObject{"nul"}), handle);
}

bool open_file(const char *name, uint8_t access, Handle *handle) {
    std::string call = "3Dh " + std::string(name);
    const Entry *file = file_named(name);
    if (file == nullptr || access != AccessRead) {
        return fail(call, handle);
    }
    return opened(call, std::make_shared<OpenObject>(OpenObject{file->path, &file->contents}),
                  handle);
}

bool close_file(Handle handle) {
    if (object_of(handle, "3Eh") == nullptr) {
        return false;
    }
    Handles.erase(handle);
    record("3Eh " + decimal(handle));
    return true;
}

bool read_file(Handle handle, void *buffer, uint16_t count, uint16_t *transferred) {
    ++platform.reads;
    auto object = object_of(handle, "3Fh");
    int &good_reads = platform.failures.reads_before_failure;
    if (object == nullptr || good_reads == 0 || object->contents == nullptr) {
        record("3Fh " + decimal(handle) + " failed");
        return false;
    }
    if (good_reads > 0) {
        --good_reads;
    }
    const std::string &contents = *object->contents;
    uint16_t n = static_cast<uint16_t>(std::min<size_t>(count, contents.size() - object->position));
    std::memcpy(buffer, contents.data() + object->position, n);
    object->position += n;
    *transferred = n;
    return true;
}

bool get_device_information(Handle handle, uint16_t *information) {
    auto object = object_of(handle, "4400h");
    if (object == nullptr) {
        return false;
    }
    record("4400h " + decimal(handle));
    if (object->name == "con") {
        *information = DeviceIsCharacterDevice | DeviceIsConsoleInput | DeviceIsConsoleOutput;
    } else if (object->name == "nul") {
        *information = DeviceIsCharacterDevice | DeviceIsNull;
    } else {
        *information = drive_number(object->name);
    }
    return true;
}

bool duplicate_handle(Handle handle, Handle *copy) {
    std::string call = "45h " + decimal(handle);
    auto object = object_of(handle, "45h");
    if (object == nullptr || platform.failures.duplicate) {
        return fail(call, copy);
    }
    return opened(call, object, copy);
}

bool force_duplicate_handle(Handle source, Handle target) {
    std::string call = "46h " + decimal(source) + " " + decimal(target);
    auto object = object_of(source, "46h");
    if (object == nullptr || platform.failures.force) {
        record(call + " failed");
        return false;
    }
    Handles[target] = object;
    record(call);
    return true;
}
