"""The same files on three screens, cell for cell: LEAF.COM in DOSBox-X and in
DOSBox 0.74, their video memory saved by SNAPSHOT.COM at each key wait, and
build/leaf in tmux, a real terminal, read back with capture-pane -e. The
characters must be the same code page 437 characters and the colours the
same attributes.

DOSBox-X is the reference: the POSIX console must draw every cell as it
does. DOSBox 0.74 must draw the same but for the cells of each behaviour in
DIFFERENCES, which each case lists, and there it must differ exactly so."""

import concurrent.futures
import os
import pathlib
import shlex
import shutil
import unittest
from collections import namedtuple

import dosbox
import tmux
from code_page_437 import BYTES
from terminal_screen import TerminalScreen

EXAMPLES = pathlib.Path(__file__).resolve().parent.parent.parent / "examples"
KEYS = b"k" * 12
PROMPT = "Press any key to continue . . ."

# A box of double and single lines in colours, the shades, and the byte runs
# that also happen to be UTF-8 (C4 B4, DB B2, E1 BA B0).
BOX = b"".join(line + b"\n" for line in [
    b"\\#[1;37;44m\xc9" + b"\xcd" * 30 + b"\xbb\\#[0m",
    b"\\#[1;37;44m\xba\\#[1;33m  leaf \xc4\xb4 \xdb\xb2\xb1\xb0 \xe1\xba\xb0 caf\x82    \\#[1;37m\xba\\#[0m",
    b"\\#[1;37;44m\xcc" + b"\xcd" * 30 + b"\xb9\\#[0m",
    b"\\#[0;30;47m\xda\xc4\xc4\xc2\xc4\xc4\xbf\\#[0m \\#[5;31mblink\\#[0m \x01\x02\x03\x7f\x1a",
    b"\xb3\xb0\xb0\xb3\xb1\xb1\xb3 \\#[7mreverse\\#[0m\ttab\there",
    b"\xc0\xc4\xc4\xc1\xc4\xc4\xd9 \\#[32mgreen\\#[42;30m on green\\#[0m",
])

# ANSI art: the cursor placed and moved, saved and restored, erases in
# colour, blocks in every foreground and background colour. A row that
# places the cursor elsewhere puts it back on its own row, so that the line
# ends after it do not scroll the art away.
ART = b"".join(line + b"\n" for line in [
    b"\\#[2J\\#[3;10H\\#[1;31;40m\xdb\xdb\\#[32m\xdb\xdb\\#[33m\xdb\xdb\\#[34m\xdb\xdb\\#[0m\\#[1;1H",
    b"\\#[s\\#[10;5H\\#[44mblue to the end\\#[K\\#[u\\#[0m after restore",
    b"\\#[12;1H" + b"".join(b"\\#[%d;%dm%d" % (30 + n, 47 - n, n) for n in range(8))
    + b"\\#[0m\\#[3;1H",
    b"\\#[5C\\#[1;36mmoved right\\#[2D\\#[1Aup\\#[0m\\#[B\\#[3Ddown",
    b"\\#[20;70H\\#[45m" + b"\xdc" * 8 + b"\\#[0m\\#[5;1H",
    b"\\#[0;1mbold\\#[0m plain \\#[5;1;33;41mall\\#[0m",
])


# Sequences that the two builds once decided apart: too many parameter bytes
# or parameters, a mode with two numbers, a colon, and a string that holds
# the row ends up to the most a sequence may hold. Each is dropped whole on
# both, and what follows it shows alike.
LONG_SEQUENCES = b"".join(line + b"\n" for line in [
    b"\\#[1;33;44mL\\#[0m the builds agree",
    b"forty \\#[" + b"0;" * 40 + b"31mnot red",
    b"zeros \\#[" + b"0" * 20 + b"1mnot bold",
    b"eleven \\#[" + b"1;" * 10 + b"1Hnot home \\#[;;;;;;;;;;5Hnor here",
    b"ten \\#[;;;;;;;;;7mreversed\\#[0m",
    b"mode \\#[=7;5lstill wrapping " + b"w" * 70,
    b"colon \\#[1:5Hnot placed",
    b"string \\#[0;68;\"dir",
] + [b"row %02d held in the string" % n for n in range(1, 6)] + [b"after \\#[1mbold\\#[0m"])



def lines(*rows):
    return b"".join(row + b"\n" for row in rows)


# A colour, a clear in it, then a reset: text after the reset.
RESET = lines(
    b"\\#[44m\\#[2Jblue from the clear",
    b"\\#[0m plain after the reset",
    b"\\#[1;33;41mbold yellow on red\\#[0m then plain, \\#[32mgreen\\#[0m then plain",
)

# Rows scrolled in at the bottom in colour, after a reset, and by a wrap.
SCROLL = lines(
    b"\\#[1;37;42mgreen from here",
    b"\\#[25;1Hrow 25 in green, scrolled up",
    b"\\#[25;1Hagain",
    b"\\#[0m\\#[25;1Hreset, then scrolled",
    b"\\#[44m\\#[25;70Hwrapped in blue at the end",
    b"\\#[0m\\#[3;1Hback at row 3",
)

# Erases of the line and the screen in colour and after a reset.
ERASE = lines(
    b"\\#[45mmagenta to the end\\#[K",
    b"\\#[0mreset, then erased\\#[K",
    b"\\#[1;46m\\#[2Jcyan clear, then text",
    b"\\#[0m\\#[6;1Hreset, then cleared to the end\\#[K",
    b"\\#[0;43m\\#[8;30H\\#[Kbrown from column 30\\#[0m",
)


def art_row(screen, n):
    """Row n of a screen of blocks: colours on colours, the cursor saved and
    restored, moved right and placed on its own row, erases in colour, and
    text after each reset."""
    colour = 31 + (n + screen) % 7
    kind = n % 6
    if kind == 0:
        return (b"\\#[%d;%dm" % (colour, 40 + n // 6) + b"\xdb\xb2\xb1\xb0" * 4
                + b"\\#[0m plain %d.%d" % (screen, n))
    if kind == 1:
        return (b"\\#[1;%dm\xdc\xdc\xdc\\#[s\\#[%d;60H\\#[44m\xdf\xdf\xdf\\#[u\\#[0m back\\#[K"
                % (colour, n + 3))
    if kind == 2:
        return b"\\#[%dm\\#[K\\#[0m\\#[10C\\#[1;%dm\xfe\xfe\\#[0m after" % (40 + n % 8, colour)
    if kind == 3:
        return b"\\#[7m reverse \\#[0m\\#[%dm\xba\xcd\xcd\xba\\#[0m" % colour
    if kind == 4:
        return (b"\\#[5;%d;%dmblink\\#[0m \\#[%d;1H\\#[30C\\#[%dmmoved\\#[0m"
                % (colour, 47 - n % 8, n + 1, colour))
    return b"\\#[0mplain \xb0\xb1\xb2\xdb\\#[1;30;47m grey \\#[0m"


BLOCKS = lines(*(art_row(screen, n) for screen in range(3) for n in range(24)))

# Where the two emulators draw the same bytes apart. The erases (ESC[K and
# ESC[2J, ERASE and BLOCKS) were looked for here too: both erase in the
# attribute in force.
Difference = namedtuple("Difference", "what dosbox_x dosbox_074 reason")
DIFFERENCES = {
    "reset": Difference(
        "text after ESC[0m",
        "white on black, 07h",
        "the attribute its cell had",
        "0.74's console turns its ANSI handling off at a reset, and text goes to the BIOS "
        "teletype, which keeps the cell's attribute. DOSBox-X mended it (pull request "
        "\"DOS CON: Don't disable ANSI when resetting the attribute\"); MS-DOS documents "
        "SGR 0 as \"all attributes off (normal white on black)\", and ANSI.SYS writes "
        "each character in its current attribute."),
    "scroll": Difference(
        "the row a scroll adds at the bottom after a colour",
        "the attribute in force",
        "light grey on black, 07h",
        "0.74 scrolls as the BIOS teletype does in text mode, in 07h; DOSBox-X's console "
        "scrolls in its attribute, as it writes. No document found says which; "
        "DOSBox-X is the reference."),
}

# Each case: the file, a cell (row, column, character, attribute) that shows
# its look in DOSBox-X, and for each screen the cells where DOSBox 0.74
# differs: (difference, row, first column, last column, 0.74's attribute,
# DOSBox-X's), rows and columns from 1.
Case = namedtuple("Case", "name data landmark differences")
CASES = [
    Case("BOX.TXT", BOX, (0, 0, 0xC9, 0x1F), [[]]),
    Case("ART.TXT", ART, (2, 11, 0xDB, 0x0A), [[("reset", 4, 14, 16, 0x0B, 0x07)]]),
    Case("LONGSEQ.TXT", LONG_SEQUENCES, (0, 0, ord("L"), 0x1E), [[]]),
    Case("README.TXT", (EXAMPLES / "README.TXT").read_bytes(), (0, 0, ord("l"), 0x0E), [[], []]),
    Case("COLOURS.TXT", (EXAMPLES / "COLOURS.TXT").read_bytes(), (0, 0, 0xCD, 0x0B), [[]]),
    Case("RESET.TXT", RESET, (0, 0, ord("b"), 0x17), [[
        ("reset", 2, 1, 22, 0x17, 0x07),
        ("reset", 3, 19, 31, 0x17, 0x07),
        ("reset", 3, 37, 47, 0x17, 0x07),
        ("reset", 25, 1, 32, 0x17, 0x07),
    ]]),
    Case("SCROLL.TXT", SCROLL, (20, 0, ord("a"), 0x2F), [[
        ("scroll", 21, 6, 80, 0x07, 0x2F),
        ("scroll", 22, 21, 80, 0x07, 0x2F),
        ("scroll", 24, 16, 80, 0x07, 0x17),
        ("scroll", 25, 33, 80, 0x07, 0x17),
    ]]),
    Case("ERASE.TXT", ERASE, (0, 0, 0x20, 0x3F), [[("reset", 3, 1, 30, 0x3F, 0x07)]]),
    Case("BLOCKS.TXT", BLOCKS, (0, 0, 0xDB, 0x04), [[
        ("reset", 3, 13, 18, 0x27, 0x07),
        ("reset", 15, 13, 18, 0x37, 0x07),
        ("reset", 21, 13, 18, 0x17, 0x07),
    ]] * 3),
]


def tmux_screens(directory, name, count):
    """build/leaf in an 80x25 tmux session: the screen and cursor at each of
    its first count key waits."""
    shown = []

    def prompted(capture):
        screen = TerminalScreen(25, 80)
        screen.feed(capture.rstrip(b"\n").replace(b"\n", b"\r\n"))
        new = not shown or capture != shown[-1][0]
        return (capture, screen) if new and screen.text(24) == PROMPT else None

    with tmux.Session(directory, shlex.join([dosbox.LEAF, name]) + "; sleep 60") as session:
        for number in range(count):
            capture, screen = session.wait_for(prompted, "prompt %d" % (number + 1))
            shown.append((capture, screen, session.cursor()))
            session.send_keys("k")
    return [(screen, cursor) for _, screen, cursor in shown]


def cell(screen, row, column):
    character, attribute = screen.character(row, column), screen.attribute(row, column)
    return (0x20 if character == 0 else character, attribute)


def differing_cells(one, other):
    return {(row, column) for row in range(25) for column in range(80)
            if cell(one, row, column) != cell(other, row, column)}


def run_cases(emulator):
    session = dosbox.Session(emulator)
    session.copy_programs("SNAPSHOT.COM")
    session.write("KEYS.KEY", KEYS)
    for case in CASES:
        session.write(case.name, case.data)
    session.run([f"SNAPSHOT {case.name[:-4]}.SCR LEAF.COM {case.name} < KEYS.KEY"
                 for case in CASES])
    return session


class TerminalMatchesDosTest(dosbox.SessionTest):
    REQUIRED_EMULATORS = (dosbox.DOSBOX_074, dosbox.DOSBOX_X)

    @classmethod
    def setUpClass(cls):
        super().setUpClass()
        if shutil.which("tmux") is None:
            if os.environ.get("CI"):
                raise AssertionError("CI must have tmux")
            raise unittest.SkipTest("not available: tmux")
        at_once = min(2, dosbox.SESSIONS_AT_ONCE)
        with concurrent.futures.ThreadPoolExecutor(max_workers=at_once) as pool:
            cls.sessions = dict(zip(("0.74", "X"), map(cls.closed_with_class, pool.map(
                run_cases, (dosbox.DOSBOX_074, dosbox.DOSBOX_X)))))

    def screens(self, emulator, case):
        data = self.sessions[emulator].read(case.name.replace(".TXT", ".SCR"))
        screens, return_code = dosbox.read_screens(data)
        self.assertEqual(return_code, 0, emulator)
        self.assertEqual(len(screens), len(case.differences), f"{emulator}: key waits")
        return screens

    def test_terminal_draws_as_dosbox_x(self):
        for case in CASES:
            with self.subTest(case.name):
                dosbox_x = self.screens("X", case)
                row, column, character, attribute = case.landmark
                self.assertEqual(cell(dosbox_x[0], row, column), (character, attribute))
                drawn = tmux_screens(str(self.sessions["X"].drive), case.name, len(dosbox_x))
                for number, (dos, (terminal, cursor)) in enumerate(zip(dosbox_x, drawn)):
                    differences = []
                    for row in range(25):
                        for column in range(80):
                            character, _ = terminal.cells[row][column]
                            shown = (BYTES.get(character, -1), terminal.attribute_at(row, column))
                            on_dos = cell(dos, row, column)
                            if shown != on_dos:
                                differences.append(
                                    "screen %d row %d column %d: DOSBox-X %02x/%02x, terminal "
                                    "%r/%02x" % (number + 1, row + 1, column + 1, *on_dos,
                                                 character, shown[1]))
                    self.assertEqual(differences[:10], [], "%d cells differ" % len(differences))
                    self.assertEqual(cursor, (dos.cursor_row, dos.cursor_column))

    def test_dosbox_074_differs_only_where_the_table_says(self):
        for case in CASES:
            with self.subTest(case.name):
                pairs = zip(self.screens("0.74", case), self.screens("X", case))
                for number, (old, new) in enumerate(pairs):
                    expected = {}
                    for key, row, first, last, old_attribute, new_attribute in (
                            case.differences[number]):
                        self.assertIn(key, DIFFERENCES)
                        for column in range(first - 1, last):
                            expected[row - 1, column] = (old_attribute, new_attribute)
                    found = {(row, column): (old.attribute(row, column), new.attribute(row, column))
                             for row, column in differing_cells(old, new)}
                    self.assertEqual(found, expected, "screen %d" % (number + 1))
                    self.assertEqual((old.cursor_row, old.cursor_column),
                                     (new.cursor_row, new.cursor_column))


if __name__ == "__main__":
    dosbox.main()
