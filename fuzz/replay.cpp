// A fuzz target's inputs replayed without libFuzzer, for the normal build's
// tests: the empty input, then every file of each folder named (in the order
// of their names) or each file named, each once through the target's
// LLVMFuzzerTestOneInput. A finding aborts the replay as it ends a fuzzing
// run, with the name of the input that found it on standard error. No file
// at all is a failure: a corpus moved away must not pass unseen.
#include <signal.h>
#include <stdint.h>
#include <stdio.h>
#include <string.h>
#include <unistd.h>

#include <algorithm>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <string>
#include <vector>

extern "C" int LLVMFuzzerTestOneInput(const uint8_t *data, size_t size);

namespace {

std::string Current = "the empty input";

void tell_input(int number) {
    const char prefix[] = "fuzz replay: the input that failed: ";
    ssize_t written = write(STDERR_FILENO, prefix, sizeof prefix - 1);
    written = write(STDERR_FILENO, Current.data(), Current.size());
    written = write(STDERR_FILENO, "\n", 1);
    (void)written; // nothing is left to do if standard error takes nothing
    signal(number, SIG_DFL);
    raise(number);
}

std::vector<std::filesystem::path> inputs(int count, char **names) {
    std::vector<std::filesystem::path> files;
    for (int i = 0; i < count; ++i) {
        std::filesystem::path name = names[i];
        if (!std::filesystem::is_directory(name)) {
            files.push_back(name);
            continue;
        }
        std::vector<std::filesystem::path> folder;
        for (const auto &entry : std::filesystem::directory_iterator(name)) {
            if (entry.is_regular_file()) {
                folder.push_back(entry.path());
            }
        }
        std::sort(folder.begin(), folder.end());
        files.insert(files.end(), folder.begin(), folder.end());
    }
    return files;
}

void replay(const std::vector<uint8_t> &data) {
    // A copy of its own, as libFuzzer gives: a read past the end is one past it.
    std::vector<uint8_t> input(data);
    LLVMFuzzerTestOneInput(input.data(), input.size());
}

} // namespace

int main(int argc, char **argv) {
    for (int number : {SIGABRT, SIGSEGV, SIGBUS, SIGFPE, SIGILL}) {
        signal(number, tell_input);
    }
    std::vector<std::filesystem::path> files = inputs(argc - 1, argv + 1);
    if (files.empty()) {
        fprintf(stderr, "fuzz replay: no inputs\n");
        return 1;
    }
    replay({});
    for (const std::filesystem::path &file : files) {
        Current = file.string();
        std::ifstream stream(file, std::ios::binary);
        std::vector<uint8_t> data((std::istreambuf_iterator<char>(stream)),
                                  std::istreambuf_iterator<char>());
        if (!stream.good() && !stream.eof()) {
            fprintf(stderr, "fuzz replay: cannot read %s\n", Current.c_str());
            return 1;
        }
        replay(data);
    }
    printf("%zu inputs replayed\n", files.size() + 1);
    return 0;
}
