// The entry point of the POSIX program: the layer is set up in place of DOS,
// then the program runs as it would there. Before that, a first argument of
// exactly "--help" or "--version" is answered here, and a first "--" is
// dropped, so that the next argument is the file spec whatever it is. No
// argument, or "-", with standard input not a terminal, pages standard input.
#include <string.h>

#include "platform/platform.hpp"
#include "platform/posix/services/command_tail.hpp"
#include "platform/posix/services/console.hpp"
#include "platform/posix/services/messages.hpp"
#include "platform/posix/services/outcome.hpp"
#include "platform/posix/services/standard_input.hpp"
#include "platform/posix/services/start.hpp"

namespace {

const char UsageText[] =
    "Usage: leaf FILE\n"
    "       leaf [-]      pages standard input: ls | leaf, leaf < FILE\n"
    "       leaf --help | --version\n"
    "Show FILE one screen at a time on the 80x25 screen of DOS: 24 rows, then\n"
    "\"Press any key to continue . . . \" on row 25. One key, one screen; the key\n"
    "after the last one ends leaf. No going back, no search, no quit key: Ctrl-C\n"
    "is ignored; Ctrl-Z, then kill %1, ends it. Status 1 when FILE is not shown.\n"
    "A NUL ends what shows of a line; a line over 80 columns pushes rows off the\n"
    "top: leaf <(fold -s -w 80 FILE), MANWIDTH=80 for man; leaf <(zcat FILE.gz).\n"
    "The manual: man leaf\n";

const char VersionText[] = "leaf " LEAF_VERSION "\n";

struct Option {
    const char *name;
    const char *text;
    size_t size;
};

const Option Options[] = {
    {"--help", UsageText, sizeof UsageText - 1},
    {"--version", VersionText, sizeof VersionText - 1},
};

const Option *find_option(const char *argument) {
    for (const Option &option : Options) {
        if (strcmp(argument, option.name) == 0) {
            return &option;
        }
    }
    return nullptr;
}

// The command tail of the arguments, or of the alias of standard input when
// that is the text; false for "-" at a terminal, where the keys would be
// the text.
bool build_tail(int count, const char *const *arguments) {
    bool from_input = count == 0 || strcmp(arguments[0], "-") == 0;
    if (from_input && !standard_input_is_terminal()) {
        set_file_argument("standard input");
        choose_standard_input_as_text();
        build_standard_input_tail(command_tail());
        return true;
    }
    if (from_input && count > 0) {
        tell("-", "standard input is a terminal");
        return false;
    }
    set_file_argument(count > 0 ? arguments[0] : nullptr);
    build_command_tail(count, arguments, command_tail());
    return true;
}

} // namespace

int main(int argc, char **argv) {
    int count = argc - 1;
    const char *const *arguments = argv + 1;
    if (count > 0) {
        if (const Option *option = find_option(arguments[0])) {
            write_output(StandardOutput, option->text, option->size);
            return 0;
        }
        if (strcmp(arguments[0], "--") == 0) {
            --count;
            ++arguments;
        }
    }
    if (!build_tail(count, arguments)) {
        return 1;
    }
    start_posix_layer();
    main_routine();
}
