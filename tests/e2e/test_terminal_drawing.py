"""What leaf draws over what a terminal already shows: every screen the same
as the one drawn anew on a blank terminal, cell for cell, characters and
colours, on four kinds of text.

leaf draws each screen over the one before: only the rows that changed, the
blanks that end a row erased, colours given as changes, and where most of
the screen goes blank an erase of it. At each key wait the test takes the
screen as the terminal shows it, has leaf draw it all again (a resize
signal at the same size) and takes it again: the two must be the same, and
the text the file's own.
"""

import os
import signal
import unittest

from pseudo_terminal import KEY, TerminalTestCase

ESC = "\x1b"
CURSOR_AFTER_PROMPT = b"\x1b[25;33H"  # what ends every draw of a screen with the prompt


def prose_lines(count):
    """Lines of 0 to 78 columns, each of another length than the one above it."""
    words = "the pager shows a screen of text and waits for a key before the next".split()
    lines = []
    for number in range(count):
        length = number * 37 % 79
        line = ""
        while len(line) < length:
            line += words[(number + len(line)) % len(words)] + " "
        lines.append(line[:length].rstrip())
    return lines


# Characters two columns wide on every terminal, and those some count
# otherwise: emoji, a character with its mark, one of a later Unicode; and
# characters of one column from 80h up.
CJK_WORDS = ["中文", "日本語のテキスト", "한국어", "ＡＢＣ", "表示", "😀", "e\u0301", "中\u0301",
             "\u9fa6", "café", "╔═╗"]


def cjk_lines(count):
    lines = []
    for number in range(count):
        line = ""
        for word in range(number * 5 % 13):
            line += CJK_WORDS[(number + word) % len(CJK_WORDS)] + ("" if word % 3 else " x ")
        lines.append(line[:30])
    return lines


# The file's own colour sequences, as coloured output writes them: bright,
# on a background, blinking, each ended by a reset written 0 or left out;
# a background carried to the end of a row by an erase of it.
COLOURS = ["1;31", "32", "1;33;44", "30;47", "5;35", "1;37;41", "36", "0;34"]


def ansi_lines(count):
    lines = []
    for number in range(count):
        line = ""
        for word in range(number * 3 % 4):
            colour = COLOURS[(number + word) % len(COLOURS)]
            line += "%s[%smword%d%s[%sm plain " % (ESC, colour, word, ESC, "0" if word % 2 else "")
        if number % 5 == 0:
            line += ESC + "[44mblue to the end" + ESC + "[K" + ESC + "[0m"
        lines.append(line)
    return lines


def box_art_lines(count):
    """Code page 437 boxes, tables and shades of several widths."""
    lines = []
    for number in range(count):
        width = 10 + number * 17 % 60
        lines.append(["╔" + "═" * width + "╗", "║ " + "░▒▓█" * (width // 8) + " ║",
                      "│" + "─" * (width // 2) + "┼" + "─" * (width // 3) + "│", ""][number % 4])
    return lines


KINDS = [
    ("prose", prose_lines, "utf-8"),
    ("CJK", cjk_lines, "utf-8"),
    ("ANSI colours", ansi_lines, "utf-8"),
    ("box art", box_art_lines, "cp437"),
]
SCREENS = 4


class DrawingTest(TerminalTestCase):
    def drawn(self, terminal, since, what):
        """The screen once a draw that ends with the prompt came after output byte since."""
        terminal.wait_until(lambda: len(terminal.output) > since
                            and terminal.output.endswith(CURSOR_AFTER_PROMPT), what)
        terminal.pump(0.05)
        return [list(row) for row in terminal.screen.cells]

    def test_each_screen_drawn_over_the_last_is_the_screen_drawn_anew(self):
        for name, lines, encoding in KINDS:
            with self.subTest(kind=name):
                rows = lines(24 * SCREENS)
                content = "".join(row + "\n" for row in rows).encode(encoding)
                terminal = self.start(self.write_file("kind.txt", content))
                since = 0
                for screen in range(SCREENS):
                    drawn_over = self.drawn(terminal, since, "screen %d" % (screen + 1))
                    if name == "prose":
                        self.assertEqual(terminal.screen.lines()[:24],
                                         rows[24 * screen : 24 * (screen + 1)])
                    since = len(terminal.output)
                    os.kill(terminal.pid, signal.SIGWINCH)
                    drawn_anew = self.drawn(terminal, since, "screen %d anew" % (screen + 1))
                    self.assertIn(b"\x1b[2J", terminal.output[since:])
                    self.assertEqual(drawn_over, drawn_anew, "screen %d" % (screen + 1))
                    since = len(terminal.output)
                    terminal.press(KEY)
                self.assertEqual(terminal.wait_for_end(), 0)
                self.assertEqual(terminal.screen.lines(), [""] * 25)
                self.assert_restored(terminal)


if __name__ == "__main__":
    unittest.main()
