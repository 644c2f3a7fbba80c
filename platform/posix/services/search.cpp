// Find first / find next (4Eh / 4Fh). The pattern's name part is matched by
// DOS wildcard rules against the entries of its directory; a name without
// wildcards, or one that exists exactly as given, is looked up directly.
// Names starting with "." are hidden from wildcards. One search at a time
// goes on; the disk transfer area carries its number, so that find next on
// another area's search finds nothing.
#include <dirent.h>
#include <string.h>
#include <sys/stat.h>
#include <time.h>

#include "platform/platform.hpp"
#include "platform/posix/services/names.hpp"
#include "platform/posix/services/wildcard.hpp"

namespace {

enum : uint16_t { AttributeHidden = 0x02, AttributeDirectory = 0x10, AttributeDevice = 0x40 };
enum : size_t { DtaNameLimit = sizeof(DiskTransferArea::name) - 1 };

struct Search {
    DIR *directory; // open while a wildcard search goes on
    char pattern[PosixNameSize];
    uint16_t attribute;
    uint32_t number;
};

DiskTransferArea *TransferArea = nullptr;
Search Current = {};
uint32_t LastSearchNumber = 0;

void put_little_endian(uint8_t *bytes, uint32_t value, size_t size) {
    for (size_t i = 0; i < size; ++i) {
        bytes[i] = static_cast<uint8_t>(value >> (8 * i));
    }
}

uint32_t get_little_endian(const uint8_t *bytes, size_t size) {
    uint32_t value = 0;
    for (size_t i = size; i-- > 0;) {
        value = value << 8 | bytes[i];
    }
    return value;
}

// The modification time in DOS form; 0 before 1980.
void put_dos_time(const struct stat &status) {
    struct tm local;
    uint32_t time = 0, date = 0;
    if (localtime_r(&status.st_mtime, &local) != nullptr && local.tm_year >= 80) {
        time = local.tm_hour << 11 | local.tm_min << 5 | local.tm_sec / 2;
        date = (local.tm_year - 80) << 9 | (local.tm_mon + 1) << 5 | local.tm_mday;
    }
    put_little_endian(TransferArea->time, time, 2);
    put_little_endian(TransferArea->date, date, 2);
}

// The name is cut to the DTA's 12 characters.
void fill_transfer_area(const char *name, const struct stat &status, uint32_t search_number) {
    memset(TransferArea, 0, sizeof *TransferArea);
    put_little_endian(TransferArea->search_state, search_number, 4);
    TransferArea->attribute = S_ISDIR(status.st_mode) ? uint8_t{AttributeDirectory} : uint8_t{0};
    put_dos_time(status);
    uint64_t size = static_cast<uint64_t>(status.st_size);
    put_little_endian(TransferArea->size, size > UINT32_MAX ? UINT32_MAX : size, 4);
    strncpy(TransferArea->name, name, DtaNameLimit);
}

bool is_wanted(const struct stat &status, uint16_t attribute) {
    return !S_ISDIR(status.st_mode) || (attribute & AttributeDirectory) != 0;
}

void end_search() {
    if (Current.directory != nullptr) {
        closedir(Current.directory);
    }
    Current = {};
}

// As on DOS, the null device is found in every directory there is.
bool find_null_device(char *path, char *name) {
    struct stat status;
    *name = 0;
    if (name != path && (stat(path, &status) != 0 || !S_ISDIR(status.st_mode))) {
        return false;
    }
    memset(TransferArea, 0, sizeof *TransferArea);
    TransferArea->attribute = AttributeDevice;
    strcpy(TransferArea->name, "NUL");
    return true;
}

// Standard input is found whatever it is: its open tells what it is not.
bool find_standard_input(char *name) {
    memset(TransferArea, 0, sizeof *TransferArea);
    strcpy(TransferArea->name, name);
    return true;
}

bool find_named(char *path, char *name, uint16_t attribute, bool as_given) {
    if (names_standard_input(path)) {
        return find_standard_input(name);
    }
    if (!as_given && names_null_device(path)) {
        return find_null_device(path, name);
    }
    struct stat status;
    if (stat(path, &status) != 0 || !is_wanted(status, attribute)) {
        return false;
    }
    fill_transfer_area(name, status, 0);
    return true;
}

bool find_next_entry() {
    while (dirent *entry = readdir(Current.directory)) {
        const char *name = entry->d_name;
        struct stat status;
        bool visible = name[0] != '.' || (Current.attribute & AttributeHidden) != 0;
        if (visible && matches_dos_pattern(Current.pattern, name) &&
            fstatat(dirfd(Current.directory), name, &status, 0) == 0 &&
            is_wanted(status, Current.attribute)) {
            fill_transfer_area(name, status, Current.number);
            return true;
        }
    }
    end_search();
    return false;
}

} // namespace

void set_transfer_area(DiskTransferArea *area) {
    TransferArea = area;
}

bool find_first_match(const char *pattern, uint16_t attribute) {
    end_search();
    char path[PosixNameSize];
    NameReading reading = read_file_name(pattern, path);
    if (TransferArea == nullptr || reading == NameReading::Unfit) {
        return false;
    }
    bool as_given = reading == NameReading::AsGiven;
    char *slash = strrchr(path, '/');
    char *name = slash != nullptr ? slash + 1 : path;
    if (as_given || !holds_wildcard(name)) {
        return find_named(path, name, attribute, as_given);
    }
    strcpy(Current.pattern, name);
    *name = 0;
    if (slash != nullptr && slash != path) {
        *slash = 0; // without its "/", a directory of PATH_MAX - 1 bytes opens too
    }
    Current.directory = opendir(slash != nullptr ? path : ".");
    if (Current.directory == nullptr) {
        return false;
    }
    Current.attribute = attribute;
    Current.number = ++LastSearchNumber;
    return find_next_entry();
}

bool find_next_match() {
    if (TransferArea == nullptr || Current.directory == nullptr ||
        get_little_endian(TransferArea->search_state, 4) != Current.number) {
        return false;
    }
    return find_next_entry();
}
