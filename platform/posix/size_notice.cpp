#include "platform/posix/size_notice.hpp"

#include "platform/posix/screen.hpp"

namespace {

struct Text {
    char *bytes;
    size_t length;

    void add(const char *text) {
        while (*text != 0 && length < SizeNoticeMaxBytes) {
            bytes[length++] = *text++;
        }
    }
    void add(unsigned number) {
        char digits[12];
        size_t count = 0;
        do {
            digits[count++] = static_cast<char>('0' + number % 10);
            number /= 10;
        } while (number > 0);
        while (count > 0 && length < SizeNoticeMaxBytes) {
            bytes[length++] = digits[--count];
        }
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

// The notice as one line per paragraph, each ended by LF.
size_t notice_paragraphs(TerminalSize size, char *out) {
    Text text{out, 0};
    text.add("leaf shows a DOS screen of ");
    text.add(unsigned{ScreenColumns});
    text.add(" columns and ");
    text.add(unsigned{ScreenRows});
    text.add(" rows; this terminal has ");
    text.add(size.columns);
    text.add(" columns and ");
    text.add(size.rows);
    text.add(" rows.\nMake the terminal larger to see the whole screen, or press a key to see it "
             "cut: ");
    add_cut(text, size);
    text.add("\n");
    return text.length;
}

struct Lines {
    Text text;
    unsigned width, column;

    void end_line() {
        text.add("\r\n");
        column = 0;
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

// Breaks each paragraph into lines of at most width characters at blanks
// (all of the notice is ASCII).
size_t wrap(const char *paragraphs, size_t length, unsigned width, char *out) {
    Lines lines{{out, 0}, width, 0};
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
    return lines.text.length;
}

} // namespace

bool holds_screen(TerminalSize size) {
    return size.rows >= ScreenRows && size.columns >= ScreenColumns;
}

size_t size_notice(TerminalSize size, char *out) {
    char paragraphs[SizeNoticeMaxBytes];
    size_t length = notice_paragraphs(size, paragraphs);
    return wrap(paragraphs, length, size.columns > 0 ? size.columns : 1, out);
}
