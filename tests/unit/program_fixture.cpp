/*
 * Puts the program's globals and the fake platform back to a fixed starting state before each
 * test, so that no test sees what another left.
 */
#include "tests/unit/program_fixture.hpp"

#include <cstring>

#include "pager/pager.hpp"
#include "runtime/runtime.hpp"

const char *SharedEmptyText;

void ProgramTest::SetUp() {
    // Closing comes before the reset, while the platform that opened the file still knows it.
    close_line_file();
    fake::reset();
    // An empty tail leaves every entry at the shared empty text.
    tokenize_command_tail();
    SharedEmptyText = ArgumentTable[0];
    OutputMode = BiosOutput;
    SavedOutputMode = 0;
    TextAttribute = 7;
    EofFlag = 0;
    EndOfFileSeen = 0;
    SavedBreakVector = {0, 0};
    PathBuffer[0] = 0;
    NamePart = PathBuffer;
    std::memset(&SearchDta, 0, sizeof SearchDta);
    std::memset(FileNameBuffer, 0, sizeof FileNameBuffer);
    std::memset(LineBuffer, 0, sizeof LineBuffer);
}
