// The least a pager does for each screen on a terminal: write the screen in
// one call, read one key. The screens come ready made: STREAM holds what the
// pager writes for some file, and each screen ends with MARKER (what the
// pager writes last before it waits for a key); what follows the last marker
// is written at the end.
//
//     key_loop STREAM MARKER
//
// When standard input is a terminal it is set, as the pager sets it, to hand
// over every byte at once without echo, and set back at the end.
#define _GNU_SOURCE 1 // memmem
#include <errno.h>
#include <fcntl.h>
#include <string.h>
#include <sys/mman.h>
#include <sys/stat.h>
#include <termios.h>
#include <unistd.h>

#include "standard_io.h"

int main(int argc, char **argv) {
    int fd;
    struct stat status;
    if (argc != 3 || (fd = open(argv[1], O_RDONLY)) < 0 || fstat(fd, &status) != 0 ||
        status.st_size == 0) {
        return 2;
    }
    const char *marker = argv[2];
    size_t marker_size = strlen(marker);
    size_t size = (size_t)status.st_size;
    const char *stream = mmap(NULL, size, PROT_READ, MAP_PRIVATE, fd, 0);
    if (stream == MAP_FAILED) {
        return 2;
    }
    struct termios found, keys;
    int terminal = isatty(STDIN_FILENO) && tcgetattr(STDIN_FILENO, &found) == 0;
    if (terminal) {
        keys = found;
        keys.c_lflag &= ~(tcflag_t)(ICANON | ECHO | ECHONL | IEXTEN);
        keys.c_cc[VMIN] = 1;
        keys.c_cc[VTIME] = 0;
        tcsetattr(STDIN_FILENO, TCSANOW, &keys);
    }
    const char *screen = stream, *end = stream + size;
    const char *found_marker;
    while ((found_marker = memmem(screen, (size_t)(end - screen), marker, marker_size)) != NULL) {
        const char *screen_end = found_marker + marker_size;
        write_all(screen, (size_t)(screen_end - screen));
        read_key();
        screen = screen_end;
    }
    write_all(screen, (size_t)(end - screen));
    if (terminal) {
        tcsetattr(STDIN_FILENO, TCSANOW, &found);
    }
    return 0;
}
