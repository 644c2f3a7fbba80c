#include "tests/unit/program_fixture.hpp"

#include <cstring>

#include "pager/pager.hpp"
#include "runtime/runtime.hpp"

// ArgumentTable is constant-initialised, so this reads its load-time value.
const char *const SharedEmptyText = ArgumentTable[0];

void ProgramTest::SetUp() {
    close_line_file();
    fake::reset();
    for (const char *&entry : ArgumentTable) {
        entry = SharedEmptyText;
    }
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
