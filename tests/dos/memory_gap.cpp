// MEMGAP REPORT ERRORS PARAGRAPHS PROGRAM [ARGUMENTS]: runs PROGRAM (a full
// file name, a .COM program) in a free block of PARAGRAPHS (decimal) that a
// block of ours follows, with handle 2 sent to the new file ERRORS, and then
// walks the memory chain. REPORT receives a MemoryReport.
//
// From our own block upwards, memory before the run is
//   a hole (free) | a separator (ours) | the gap (free) | the following block
// (ours, to the end of memory). DOS copies the environment into the first
// free block that holds it, the hole, and gives a .COM program the largest
// free block whole, the gap: so the program's own block is the gap, whatever
// the size of the environment.
#include "tests/dos/child_program.hpp"
#include "tests/dos/screen_image.hpp"

#include "runtime/runtime.hpp"

namespace {

enum : uint16_t {
    HoleParagraphs = 256, // room for an environment (DOSBox-X's passes 1 KiB), less than any gap
    ChainLimit = 32,
    IntTwenty = 0x20CD, // the first word of every PSP
};
enum : uint8_t { MiddleHeader = 'M' }; // any header but the last, which is 'Z'

// A memory control block: the paragraph before each block of the chain.
struct [[gnu::packed]] ArenaHeader {
    uint8_t type;   // MiddleHeader, or 'Z' for the last
    uint16_t owner; // the owner's PSP segment, 0 when free
    uint16_t size;  // paragraphs
};

// The start of a PSP.
struct ProgramPrefix {
    uint16_t int_twenty;
    uint16_t block_end; // the segment after the program's block
};

struct BlockHeader {
    uint16_t segment; // of the header; the block starts a paragraph above it
    uint16_t type, owner, size;
};

struct MemoryReport {
    uint16_t ran; // 1 when EXEC ran the program
    uint16_t return_code;
    uint16_t break_check;   // after the run; it is on before
    uint16_t program_block; // paragraphs, by the PSP at the gap; 0 if none is there
    BlockHeader following;  // the block after the gap, before the run
    uint16_t headers;       // in chain: the walk after the run, from the first header
    BlockHeader chain[ChainLimit];
};

char ReportName[64];
char ErrorsName[64];
char ParagraphsText[8];
char ChildName[64];
MemoryReport Report;

// Copies count bytes from segment:0 to destination.
void read_segment(uint16_t segment, void *destination, uint16_t count) {
    asm volatile("pushw %%ds\n\t"
                 "movw %w2, %%ds\n\t"
                 "xorw %%si, %%si\n\t"
                 "rep movsb\n\t"
                 "popw %%ds"
                 : "+D"(destination), "+c"(count)
                 : "r"(segment)
                 : "si", "memory");
}

// Zeroes count bytes from segment:0.
void clear_segment(uint16_t segment, uint16_t count) {
    asm volatile("pushw %%es\n\t"
                 "movw %w1, %%es\n\t"
                 "xorw %%di, %%di\n\t"
                 "rep stosb\n\t"
                 "popw %%es"
                 : "+c"(count)
                 : "r"(segment), "a"(0)
                 : "di", "memory");
}

// Function 52h: the list of lists, whose word before it is the first header's segment.
uint16_t first_header() {
    uint16_t segment;
    asm volatile("pushw %%es\n\t"
                 "movb $0x52, %%ah\n\t"
                 "int $0x21\n\t"
                 "movw %%es:-2(%%bx), %0\n\t"
                 "popw %%es"
                 : "=d"(segment)
                 :
                 : "ax", "bx", "memory");
    return segment;
}

BlockHeader header_at(uint16_t segment) {
    ArenaHeader arena;
    read_segment(segment, &arena, sizeof arena);
    return {segment, arena.type, arena.owner, arena.size};
}

// Function 48h: the largest free block, whole. Asking for FFFFh paragraphs
// fails and gives its size.
uint16_t allocate_largest() {
    bool ok;
    uint16_t ax = 0x4800, bx = 0xFFFF;
    asm volatile("int $0x21" : "+a"(ax), "+b"(bx) : : "cc", "memory");
    ax = 0x4800;
    asm volatile("int $0x21" : "=@ccnc"(ok), "+a"(ax) : "b"(bx) : "memory");
    if (!ok) {
        terminate(2);
    }
    return ax;
}

// Function 4Ah on the block at segment.
void resize_block(uint16_t segment, uint16_t paragraphs) {
    uint16_t ax = 0x4A00;
    asm volatile("pushw %%es\n\t"
                 "movw %w1, %%es\n\t"
                 "int $0x21\n\t"
                 "popw %%es"
                 : "+a"(ax)
                 : "r"(segment), "b"(paragraphs)
                 : "memory");
}

// Function 49h.
void free_block(uint16_t segment) {
    uint16_t ax = 0x4900;
    asm volatile("pushw %%es\n\t"
                 "movw %w1, %%es\n\t"
                 "int $0x21\n\t"
                 "popw %%es"
                 : "+a"(ax)
                 : "r"(segment)
                 : "memory");
}

// A block of paragraphs at the start of the free memory above ours: that
// memory is the largest free block, taken whole and then cut down.
uint16_t allocate_next(uint16_t paragraphs) {
    uint16_t segment = allocate_largest();
    resize_block(segment, paragraphs);
    return segment;
}

// Lays memory out as above; the result is the gap's segment.
uint16_t make_gap(uint16_t paragraphs) {
    uint16_t hole = allocate_next(HoleParagraphs);
    allocate_next(1);
    uint16_t gap = allocate_next(paragraphs);
    uint16_t following = allocate_largest();
    clear_segment(gap, sizeof(ProgramPrefix));
    free_block(gap);
    free_block(hole);
    Report.following = header_at(following - 1);
    return gap;
}

void send_errors_to_file() {
    Handle errors;
    if (!create_file(ErrorsName, AttributeOrdinary, &errors) ||
        !force_duplicate_handle(errors, StandardError)) {
        terminate(3);
    }
    close_file(errors);
}

// The headers from the first up to one that is not MiddleHeader (the last, or
// a broken one), or as many as Report holds.
void walk_chain() {
    uint16_t segment = first_header();
    uint16_t count = 0;
    while (count < ChainLimit) {
        BlockHeader header = header_at(segment);
        Report.chain[count++] = header;
        if (header.type != MiddleHeader) {
            break;
        }
        segment = static_cast<uint16_t>(segment + header.size + 1);
    }
    Report.headers = count;
}

void write_report() {
    Handle report;
    if (!create_file(ReportName, AttributeOrdinary, &report) ||
        !write_bytes(report, &Report, sizeof Report)) {
        terminate(4);
    }
    close_file(report);
}

} // namespace

void main_routine() {
    release_unused_memory();
    CommandTail *tail = command_tail();
    const char *end = tail->text + tail->length;
    const char *rest = take_word(tail->text, end, ReportName);
    rest = take_word(rest, end, ErrorsName);
    rest = take_word(rest, end, ParagraphsText);
    rest = take_word(rest, end, ChildName);
    uint32_t paragraphs;
    parse_long(ParagraphsText, &paragraphs);

    ExecParameters *parameters = parameters_for_tail(rest, end);
    send_errors_to_file();
    uint8_t break_check = get_break_check();
    set_break_check(1);
    uint16_t gap = make_gap(static_cast<uint16_t>(paragraphs));

    Report.ran = run_child(ChildName, parameters);
    if (Report.ran) {
        Report.return_code = child_return_code();
    }
    Report.break_check = get_break_check();
    ProgramPrefix prefix;
    read_segment(gap, &prefix, sizeof prefix);
    if (prefix.int_twenty == IntTwenty) {
        Report.program_block = static_cast<uint16_t>(prefix.block_end - gap);
    }
    walk_chain();
    set_break_check(break_check);
    write_report();
    terminate(0);
}
