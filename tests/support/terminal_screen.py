"""What a terminal shows of what leaf sends it, for the terminal tests.

leaf draws its DOS screen with a handful of the terminal's sequences: cursor
position, column, colours, clear, erase to the end of the line, and the
characters as UTF-8. This reads them as a terminal does, into rows of
characters and the colours of each cell, and fails on anything else: a byte
that reached the terminal and is not one of those is a fault in itself.
"""

import re
import unicodedata

SEQUENCE = re.compile(rb"\x1b\[([0-9;]*)([HGJKm])")
PLAIN_COLOURS = (7, 0, False)  # foreground, background, blink as the colour card numbers them
ANSI_TO_CARD = [0, 4, 2, 6, 1, 5, 3, 7]


class UnexpectedOutput(AssertionError):
    pass


class TerminalScreen:
    def __init__(self, rows=25, columns=80):
        self.rows, self.columns = rows, columns
        self.cells = [[(" ", PLAIN_COLOURS)] * columns for _ in range(rows)]
        self.row = self.column = 0
        self.colours = PLAIN_COLOURS
        self.bells = 0
        self._pending = b""

    def resized(self, rows, columns):
        """This screen in a window of another size: the cells that fit stay,
        the cursor and the colours too; new cells are blanks."""
        screen = TerminalScreen(rows, columns)
        for row in range(min(rows, self.rows)):
            kept = min(columns, self.columns)
            screen.cells[row][:kept] = self.cells[row][:kept]
        screen.row, screen.column = min(self.row, rows - 1), min(self.column, columns - 1)
        screen.colours = self.colours
        return screen

    def feed(self, data):
        data = self._pending + data
        self._pending = b""
        at = 0
        while at < len(data):
            byte = data[at]
            if byte == 0x1B:
                match = SEQUENCE.match(data, at)
                if match is None:
                    if len(data) - at < 16 and re.fullmatch(rb"\x1b(\[[0-9;]*)?", data[at:]):
                        self._pending = data[at:]
                        return
                    raise UnexpectedOutput("sequence %r" % data[at : at + 16])
                self._sequence(match.group(1), match.group(2))
                at = match.end()
            elif byte < 0x20 or byte == 0x7F:
                self._control(byte)
                at += 1
            else:
                length = 1 if byte < 0x80 else 2 if byte < 0xE0 else 3 if byte < 0xF0 else 4
                if at + length > len(data):
                    self._pending = data[at:]
                    return
                self._character(data[at : at + length].decode("utf-8"))
                at += length

    def text(self, row):
        return "".join(character for character, _ in self.cells[row]).rstrip()

    def lines(self):
        return [self.text(row) for row in range(self.rows)]

    def colours_at(self, row, column):
        return self.cells[row][column][1]

    def attribute_at(self, row, column):
        """The cell's colours as a DOS attribute byte."""
        foreground, background, blink = self.colours_at(row, column)
        return foreground | background << 4 | (0x80 if blink else 0)

    def _control(self, byte):
        if byte == 0x07:
            self.bells += 1
        elif byte == 0x0D:
            self.column = 0
        elif byte == 0x0A and self.row + 1 < self.rows:
            self.row += 1
        elif byte == 0x0A:
            self.cells = self.cells[1:] + [[(" ", self.colours)] * self.columns]
        else:
            raise UnexpectedOutput("control byte %02x" % byte)

    def _sequence(self, parameters, final):
        numbers = [int(p) if p else 0 for p in parameters.split(b";")] if parameters else []
        if final == b"H":
            row, column = (numbers + [1, 1])[:2]
            self.row, self.column = max(row, 1) - 1, max(column, 1) - 1
        elif final == b"G":
            self.column = max((numbers or [1])[0], 1) - 1
        elif final in b"JK":
            # Terminals erase in the colours in force or in their own: leaf
            # erases in their own alone, where all agree.
            if numbers != ([2] if final == b"J" else []) or self.colours != PLAIN_COLOURS:
                raise UnexpectedOutput("erase %r in colours %r" % (parameters + final,
                                                                   self.colours))
            if final == b"J":
                self.cells = [[(" ", self.colours)] * self.columns for _ in range(self.rows)]
            else:
                row = self.cells[self.row]
                row[self.column :] = [(" ", self.colours)] * (self.columns - self.column)
        else:
            self._colours(numbers or [0])

    def _colours(self, numbers):
        foreground, background, blink = self.colours
        for number in numbers:
            if number == 0:
                foreground, background, blink = PLAIN_COLOURS
            elif number == 5:
                blink = True
            elif number == 25:
                blink = False
            elif number == 39:
                foreground = PLAIN_COLOURS[0]
            elif number == 49:
                background = PLAIN_COLOURS[1]
            elif 30 <= number <= 37:
                foreground = ANSI_TO_CARD[number - 30]
            elif 90 <= number <= 97:
                foreground = ANSI_TO_CARD[number - 90] | 8
            elif 40 <= number <= 47:
                background = ANSI_TO_CARD[number - 40]
            else:
                raise UnexpectedOutput("colour %d" % number)
        self.colours = (foreground, background, blink)

    def _character(self, character):
        if unicodedata.combining(character) and self.column > 0:
            previous, colours = self.cells[self.row][self.column - 1]
            self.cells[self.row][self.column - 1] = (previous + character, colours)
            return
        if self.row < self.rows and self.column < self.columns:
            self.cells[self.row][self.column] = (character, self.colours)
        self.column += 1
        if unicodedata.east_asian_width(character) in "WF" and self.column < self.columns:
            self.cells[self.row][self.column] = ("", self.colours)
            self.column += 1
