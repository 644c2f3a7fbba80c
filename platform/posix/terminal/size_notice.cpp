#include "platform/posix/terminal/size_notice.hpp"

#include "platform/posix/console/screen.hpp"
#include "platform/posix/terminal/decimal.hpp"

namespace {

struct Text {
    char *bytes;
    size_t length;

    void add(const char *text, size_t size) {
        for (size_t i = 0; i < size && length < SizeNoticeMaxBytes; ++i) {
            bytes[length++] = text[i];
        }
    }
    void add(const char *text) {
        while (*text != 0 && length < SizeNoticeMaxBytes) {
            bytes[length++] = *text++;
        }
    }
    void add(unsigned number) {
        Decimal digits = decimal(number);
        add(digits.digits(), digits.count);
    }
    // "1 row", "25 rows".
    void add(unsigned number, const char *one, const char *many) {
        add(number);
        add(number == 1 ? one : many);
    }
    // "80x25": columns by rows.
    void add(TerminalSize size) {
        add(size.columns);
        add("x");
        add(size.rows);
    }
};

// "row 25", "rows 21 to 25", "columns 61 to 80".
void add_range(Text &text, const char *one, const char *many, unsigned first, unsigned last) {
    text.add(first == last ? one : many);
    text.add(first);
    if (first != last) {
        text.add(" to ");
        text.add(last);
    }
}

void add_cut(Text &text, TerminalSize size) {
    bool rows_cut = size.rows < ScreenRows, columns_cut = size.columns < ScreenColumns;
    if (rows_cut) {
        add_range(text, "row ", "rows ", size.rows + 1, ScreenRows);
    }
    if (rows_cut && columns_cut) {
        text.add(" and ");
    }
    if (columns_cut) {
        add_range(text, "column ", "columns ", size.columns + 1, ScreenColumns);
    }
    bool one_row = rows_cut && size.rows + 1 == ScreenRows && !columns_cut;
    bool one_column = columns_cut && size.columns + 1 == ScreenColumns && !rows_cut;
    text.add(one_row || one_column ? " is not shown." : " are not shown.");
}

constexpr TerminalSize DosScreenSize = {ScreenRows, ScreenColumns};

// The notice in full: what leaf needs, what the terminal has, and what to do.
void say_in_full(Text &text, TerminalSize size) {
    text.add("leaf shows a DOS screen of ");
    text.add(ScreenColumns, " column", " columns");
    text.add(" and ");
    text.add(ScreenRows, " row", " rows");
    text.add("; this terminal has ");
    text.add(size.columns, " column", " columns");
    text.add(" and ");
    text.add(size.rows, " row", " rows");
    text.add(".\nMake the terminal larger to see the whole screen, or press a key to see it cut: ");
    add_cut(text, size);
}

void say_in_brief(Text &text, TerminalSize size) {
    text.add("leaf needs ");
    text.add(DosScreenSize);
    text.add("; this terminal is ");
    text.add(size);
    text.add(". Make it larger, or press a key to see the screen cut.");
}

void say_needs_has_and_key(Text &text, TerminalSize size) {
    text.add("leaf needs ");
    text.add(DosScreenSize);
    text.add(", has ");
    text.add(size);
    text.add("; a key shows it cut.");
}

void say_needs_and_has(Text &text, TerminalSize size) {
    text.add("leaf needs ");
    text.add(DosScreenSize);
    text.add(", has ");
    text.add(size);
}

void say_needs(Text &text, TerminalSize) {
    text.add("leaf needs ");
    text.add(DosScreenSize);
}

// The wordings, the fullest first: a terminal gets the first that it holds
// whole, or the start of the last.
using Wording = void (*)(Text &text, TerminalSize size);
const Wording Wordings[] = {say_in_full, say_in_brief, say_needs_has_and_key, say_needs_and_has,
                            say_needs};

struct Lines {
    Text text;
    unsigned width, column, count;

    void end_line() {
        text.add("\r\n");
        column = 0;
        ++count;
    }
    // A word goes on the line if it fits, else on the next; a word longer
    // than a line is broken inside.
    void add_word(const char *word, size_t length) {
        if (column > 0 && column + 1 + length > width) {
            end_line();
        } else if (column > 0) {
            text.add(" ");
            ++column;
        }
        for (size_t i = 0; i < length; ++i) {
            if (column == width) {
                end_line();
            }
            char letter[2] = {word[i], 0};
            text.add(letter);
            ++column;
        }
    }
};

// Breaks each paragraph (each line of the text) into lines of at most width
// characters at blanks, parted by CR LF; returns how many lines (all of the
// notice is ASCII).
unsigned wrap(const char *paragraphs, size_t length, unsigned width, Text &out) {
    Lines lines{out, width, 0, 1};
    for (size_t i = 0; i < length;) {
        size_t end = i;
        while (end < length && paragraphs[end] != ' ' && paragraphs[end] != '\n') {
            ++end;
        }
        lines.add_word(paragraphs + i, end - i);
        if (end < length && paragraphs[end] == '\n') {
            lines.end_line();
        }
        i = end + 1;
    }
    out = lines.text;
    return lines.count;
}

// The first lines of the wrapped notice, up to rows of them: no line end
// follows the last, so that nothing scrolls.
size_t first_lines(const Text &wrapped, unsigned rows) {
    size_t at = 0;
    for (unsigned row = 1; at < wrapped.length; ++at) {
        if (wrapped.bytes[at] == '\r' && ++row > rows) {
            break;
        }
    }
    return at;
}

} // namespace

bool holds_screen(TerminalSize size) {
    return size.rows >= ScreenRows && size.columns >= ScreenColumns;
}

size_t size_notice(TerminalSize size, char *out) {
    unsigned rows = size.rows > 0 ? size.rows : 1;
    unsigned width = size.columns > 0 ? size.columns : 1;
    Text wrapped{out, 0};
    for (Wording say : Wordings) {
        char paragraphs[SizeNoticeMaxBytes];
        Text text{paragraphs, 0};
        say(text, size);
        wrapped.length = 0;
        if (wrap(paragraphs, text.length, width, wrapped) <= rows) {
            break;
        }
    }
    return first_lines(wrapped, rows);
}
