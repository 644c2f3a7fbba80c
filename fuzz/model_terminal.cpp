/*
 * Turns the bytes sent to a terminal into a grid of cells, and ends the run at the first thing it
 * does not accept. feed joins new bytes to those left in pending and hands them one item at a time
 * to a Reader, which changes the terminal it refers to and returns how many bytes the item took.
 * Characters end in put_character or put_mark, sequences in carry_out. They share the cursor and
 * wrap_pending, so the order in which these are tested and cleared decides where the next
 * character lands.
 */
#include "model_terminal.hpp"

#include <stdio.h>
#include <stdlib.h>

#include "platform/posix/console/char_width.hpp"
#include "platform/posix/terminal/agreed_widths.hpp"

namespace {

// The colour card's colour of each ANSI colour number 0 to 7.
const uint8_t CardOfAnsi[8] = {0, 4, 2, 6, 1, 5, 3, 7};

// The limit has to be at least 1, as limit - 1 would wrap round for 0. A column of 80 on 80
// columns gives 79.
unsigned clamp(unsigned value, unsigned limit) {
    return value < limit ? value : limit - 1;
}

} // namespace

void model_failure(const char *what, unsigned row, unsigned column) {
    fprintf(stderr, "%s (row %u, column %u, counted from 0)\n", what, row, column);
    abort();
}

// Cells lie row by row: on 80 columns, row 2, column 5 is cells[165]. The column is checked by
// itself because a column of 80 would otherwise land on the next row's first cell.
ModelCell &ModelTerminal::at(unsigned r, unsigned c) {
    if (r >= rows || c >= columns) {
        model_failure("the model's own fault: a cell outside it", r, c);
    }
    return cells[r * columns + c];
}

void ModelTerminal::resize(unsigned new_rows, unsigned new_columns) {
    std::vector<ModelCell> kept(new_rows * new_columns, blank(0x07));
    for (unsigned r = 0; r < new_rows && r < rows; ++r) {
        for (unsigned c = 0; c < new_columns && c < columns; ++c) {
            kept[r * new_columns + c] = at(r, c);
        }
    }
    // The fields change only after the copy, since at() finds the old cells by the old rows and
    // columns.
    cells = kept;
    rows = new_rows;
    columns = new_columns;
    row = clamp(row, rows);
    column = clamp(column, columns);
    wrap_pending = false;
}

// One char for each column, so an index into the text is a column: a wide character gives two
// question marks, one for each half.
std::string ModelTerminal::text(unsigned r) {
    std::string line;
    for (unsigned c = 0; c < columns; ++c) {
        uint32_t character = at(r, c).character;
        line += character < 0x80 && character != 0 ? static_cast<char>(character) : '?';
    }
    // In a row of blanks nothing is found, and npos + 1 wraps to 0, which gives an empty string.
    return line.substr(0, line.find_last_not_of(' ') + 1);
}

namespace {

struct Reader {
    ModelTerminal &terminal;

    void line_feed() {
        ModelTerminal &t = terminal;
        if (t.row + 1 < t.rows) {
            ++t.row;
            return;
        }
        // On the bottom row the cursor stays and the cells move: the top row goes and a blank one
        // in the colours in force comes in below, so the number of cells stays the same.
        t.cells.erase(t.cells.begin(), t.cells.begin() + t.columns);
        t.cells.insert(t.cells.end(), t.columns, ModelTerminal::blank(t.attribute));
    }

    // Writing over one half of a wide character leaves the other half blank.
    void break_wide_character(unsigned c) {
        ModelTerminal &t = terminal;
        if (t.at(t.row, c).right_half && c > 0) {
            t.at(t.row, c - 1) = ModelTerminal::blank(t.at(t.row, c - 1).attribute);
        }
        if (c + 1 < t.columns && t.at(t.row, c + 1).right_half) {
            t.at(t.row, c + 1) = ModelTerminal::blank(t.at(t.row, c + 1).attribute);
        }
    }

    void put_mark(uint32_t mark) {
        ModelTerminal &t = terminal;
        if (!t.wrap_pending && t.column == 0) {
            model_failure("a mark with no character before it", t.row, t.column);
        }
        // The cursor stands one past the last character, except with a wrap pending, when it is
        // still on it. After a wide character in columns 78 and 79 of 80, column 79 is a right
        // half, so the mark goes to column 78.
        unsigned c = t.wrap_pending ? t.column : t.column - 1;
        if (t.at(t.row, c).right_half) {
            --c;
        }
        if (t.at(t.row, c).mark != 0) {
            model_failure("a second mark on one character", t.row, c);
        }
        t.at(t.row, c).mark = mark;
    }

    void put_character(uint32_t character) {
        ModelTerminal &t = terminal;
        int width = char_width(character);
        if (width == 2 && t.older_widths && !wide_on_every_terminal(character)) {
            width = 1;
        }
        if (width < 0) {
            model_failure("a character that is never sent", t.row, t.column);
        }
        if (width == 0) {
            put_mark(character);
            return;
        }
        // A wide character is never split over two rows: at column 79 of 80 it wraps whole, and
        // column 79 keeps what it held.
        if (t.wrap_pending || (width == 2 && t.column + 1 >= t.columns)) {
            t.column = 0;
            t.wrap_pending = false;
            line_feed();
        }
        if (width == 2 && t.columns < 2) {
            model_failure("a wide character on a terminal one column wide", t.row, t.column);
        }
        // This runs before the new cells are stored, as it reads the old right_half flags. A wide
        // character put in columns 4 and 5, where 5 began another one, leaves column 6 blank.
        for (int half = 0; half < width; ++half) {
            break_wide_character(t.column + half);
        }
        t.at(t.row, t.column) = {character, 0, t.attribute, false};
        if (width == 2) {
            t.at(t.row, t.column + 1) = {0, 0, t.attribute, true};
        }
        t.column += width;
        // Filling the last column does not scroll yet: the cursor is held there and the line feed
        // waits for the next character, so a full bottom row stays in place.
        if (t.column >= t.columns) {
            t.column = t.columns - 1;
            t.wrap_pending = true;
        }
    }

    // The numbers act in order on the attribute in force, so 0;31 gives 07h and then 04h, while
    // 31;0 ends at 07h.
    void select_colours(const std::vector<unsigned> &numbers) {
        uint8_t &attribute = terminal.attribute;
        for (unsigned number : numbers) {
            if (number == 0) {
                attribute = 0x07;
            } else if (number >= 30 && number <= 37) {
                // The mask also clears the bright bit, so 31 after 91 is plain red again.
                attribute = static_cast<uint8_t>((attribute & 0xF0) | CardOfAnsi[number - 30]);
            } else if (number >= 90 && number <= 97) {
                attribute = static_cast<uint8_t>((attribute & 0xF0) | CardOfAnsi[number - 90] | 8);
            } else if (number >= 40 && number <= 47) {
                // Blink and foreground stay, and only bits 4 to 6 change: 44 turns 07h into 17h.
                attribute = static_cast<uint8_t>((attribute & 0x8F) | CardOfAnsi[number - 40] << 4);
            } else if (number == 5) {
                attribute |= 0x80;
            } else if (number == 25) {
                attribute &= 0x7F;
            } else {
                model_failure("a colour the view does not send", terminal.row, terminal.column);
            }
        }
    }

    // Terminals erase in the colours in force or in their own, and differ on
    // an erase from the right half of a wide character or with a wrap
    // pending: the view erases in their own colours alone, and never there.
    void erase(bool whole_screen) {
        ModelTerminal &t = terminal;
        if (t.attribute != 0x07) {
            model_failure("an erase in colours", t.row, t.column);
        }
        if (whole_screen) {
            t.cells.assign(t.cells.size(), ModelTerminal::blank(t.attribute));
            return;
        }
        if (t.wrap_pending || t.at(t.row, t.column).right_half) {
            model_failure("an erase to the end of the line where terminals differ", t.row,
                          t.column);
        }
        for (unsigned c = t.column; c < t.columns; ++c) {
            t.at(t.row, c) = ModelTerminal::blank(t.attribute);
        }
    }

    void carry_out(const std::vector<unsigned> &numbers, char final) {
        ModelTerminal &t = terminal;
        // A missing number and a 0 both count as 1, so the subtraction of 1 below cannot wrap.
        auto number = [&](size_t index) {
            return index < numbers.size() && numbers[index] > 0 ? numbers[index] : 1;
        };
        // This comes before the wrap is dropped below, because erase has to see a pending wrap to
        // fail on it.
        if (final == 'K' && numbers.empty()) {
            erase(false);
            return;
        }
        // Colours alone keep a pending wrap; any other sequence from here on cancels it.
        t.wrap_pending = final == 'm' && t.wrap_pending;
        if (final == 'H') {
            t.row = clamp(number(0) - 1, t.rows);
            t.column = clamp(number(1) - 1, t.columns);
        } else if (final == 'G') {
            t.column = clamp(number(0) - 1, t.columns);
        } else if (final == 'J' && numbers.size() == 1 && numbers[0] == 2) {
            erase(true);
        } else if (final == 'm') {
            select_colours(numbers.empty() ? std::vector<unsigned>{0} : numbers);
        } else {
            model_failure("a sequence the view does not send", t.row, t.column);
        }
    }

    // The sequence at bytes[at]; returns the bytes it takes, 0 when it is not
    // all there yet.
    size_t read_sequence(const std::string &bytes, size_t at) {
        std::vector<unsigned> numbers;
        size_t i = at + 1;
        if (i < bytes.size() && bytes[i] != '[') {
            model_failure("ESC without [", terminal.row, terminal.column);
        }
        bool in_number = false;
        // Nothing is carried out before the final byte, so a sequence cut short has no effect and
        // is read again from its ESC.
        for (++i; i < bytes.size(); ++i) {
            char byte = bytes[i];
            if (byte >= '0' && byte <= '9') {
                if (!in_number) {
                    numbers.push_back(0);
                    in_number = true;
                }
                numbers.back() = numbers.back() * 10 + static_cast<unsigned>(byte - '0');
            } else if (byte == ';') {
                // An empty field before a semicolon counts as 0: ;5 gives 0 and 5.
                if (!in_number) {
                    numbers.push_back(0);
                }
                in_number = false;
            } else {
                carry_out(numbers, byte);
                return i + 1 - at;
            }
        }
        return 0;
    }

    // The UTF-8 character at bytes[at]; returns the bytes it takes, 0 when it
    // is not all there yet.
    size_t read_character(const std::string &bytes, size_t at) {
        unsigned char lead = static_cast<unsigned char>(bytes[at]);
        // Bytes 80h to BFh only continue a character, and C0h and C1h could only begin an overlong
        // one, so none of them is a lead.
        size_t length = lead < 0x80    ? 1
                        : lead >= 0xF0 ? 4
                        : lead >= 0xE0 ? 3
                        : lead >= 0xC2 ? 2
                                       : 0;
        if (length == 0 || lead > 0xF4) {
            model_failure("a byte that is not UTF-8", terminal.row, terminal.column);
        }
        if (at + length > bytes.size()) {
            return 0;
        }
        // The mask keeps the lead's own bits: 0Fh for three bytes, so E2h 94h 80h gives 2h, then
        // 94h, then 2500h.
        uint32_t character = lead & (0x7F >> (length == 1 ? 0 : length));
        for (size_t i = 1; i < length; ++i) {
            unsigned char next = static_cast<unsigned char>(bytes[at + i]);
            if ((next & 0xC0) != 0x80) {
                model_failure("a broken UTF-8 character", terminal.row, terminal.column);
            }
            character = character << 6 | (next & 0x3F);
        }
        put_character(character);
        return length;
    }

    size_t read(const std::string &bytes, size_t at) {
        ModelTerminal &t = terminal;
        unsigned char byte = static_cast<unsigned char>(bytes[at]);
        if (byte == 0x1B) {
            return read_sequence(bytes, at);
        }
        if (byte == '\r') {
            t.column = 0;
            t.wrap_pending = false;
        } else if (byte == '\n') {
            // The column stays, and with the wrap dropped the next character does not move down a
            // second row.
            t.wrap_pending = false;
            line_feed();
        } else if (byte == '\a') {
        } else if (byte < 0x20 || byte == 0x7F) {
            model_failure("a control byte the view does not send", t.row, t.column);
        } else {
            return read_character(bytes, at);
        }
        return 1;
    }
};

} // namespace

void ModelTerminal::feed(const char *bytes, size_t size) {
    pending.append(bytes, size);
    Reader reader{*this};
    size_t at = 0;
    while (at < pending.size()) {
        size_t taken = reader.read(pending, at);
        // An unfinished item can only be the last one, so reading stops here and its bytes stay in
        // pending for the next call.
        if (taken == 0) {
            break;
        }
        at += taken;
    }
    pending.erase(0, at);
}
