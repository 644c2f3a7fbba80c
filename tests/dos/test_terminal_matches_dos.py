"""The same files on both builds' screens, cell for cell: LEAF.COM in
DOSBox, its video memory saved by SNAPSHOT.COM at the first key wait, and
build/leaf in tmux, a real terminal, read back with capture-pane -e. The
characters must be the same code page 437 characters and the colours the
same attributes."""

import os
import shlex
import shutil
import unittest

import dosbox
import tmux
from code_page_437 import BYTES
from terminal_screen import TerminalScreen

KEYS = b"kkkkkkkk"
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


def tmux_screen(directory, name):
    """build/leaf in an 80x25 tmux session, the screen at its first key wait."""

    def prompted(capture):
        screen = TerminalScreen(25, 80)
        screen.feed(capture.rstrip(b"\n").replace(b"\n", b"\r\n"))
        return screen if screen.text(24) == PROMPT else None

    with tmux.Session(directory, shlex.join([dosbox.LEAF, name]) + "; sleep 60") as session:
        return session.wait_for(prompted, "prompt"), session.cursor()


class TerminalMatchesDosTest(unittest.TestCase):
    @classmethod
    def setUpClass(cls):
        dosbox.require_dosbox()
        if shutil.which("tmux") is None:
            if os.environ.get("CI"):
                raise AssertionError("CI must have tmux")
            raise unittest.SkipTest("not available: tmux")
        cls.session = session = dosbox.Session()
        session.copy_programs("SNAPSHOT.COM")
        session.write("KEYS.KEY", KEYS)
        session.write("BOX.TXT", BOX)
        session.write("ART.TXT", ART)
        session.write("LONGSEQ.TXT", LONG_SEQUENCES)
        session.run([
            "SNAPSHOT BOX.SCR LEAF.COM BOX.TXT < KEYS.KEY",
            "SNAPSHOT ART.SCR LEAF.COM ART.TXT < KEYS.KEY",
            "SNAPSHOT LONGSEQ.SCR LEAF.COM LONGSEQ.TXT < KEYS.KEY",
        ])

    @classmethod
    def tearDownClass(cls):
        cls.session.close()

    def compare(self, name, landmark):
        """landmark: a cell (row, column, character, attribute) that shows the file's look."""
        (dos, *_), _ = dosbox.read_screens(self.session.read(name.replace(".TXT", ".SCR")))
        row, column, character, attribute = landmark
        self.assertEqual((dos.character(row, column), dos.attribute(row, column)),
                         (character, attribute))
        terminal, cursor = tmux_screen(str(self.session.drive), name)
        differences = []
        for row in range(25):
            for column in range(80):
                character, _ = terminal.cells[row][column]
                shown = (BYTES.get(character, -1), terminal.attribute_at(row, column))
                on_dos = (dos.character(row, column), dos.attribute(row, column))
                if on_dos[0] == 0:
                    on_dos = (0x20, on_dos[1])
                if shown != on_dos:
                    differences.append("row %d column %d: DOS %02x/%02x, terminal %r/%02x" % (
                        row + 1, column + 1, on_dos[0], on_dos[1], character, shown[1]))
        self.assertEqual(differences[:10], [], "%d cells differ" % len(differences))
        self.assertEqual(cursor, (dos.cursor_row, dos.cursor_column))

    def test_code_page_437_box(self):
        self.compare("BOX.TXT", (0, 0, 0xC9, 0x1F))

    def test_ansi_art(self):
        self.compare("ART.TXT", (2, 11, 0xDB, 0x0A))

    def test_long_sequences(self):
        self.compare("LONGSEQ.TXT", (0, 0, ord("L"), 0x1E))


if __name__ == "__main__":
    dosbox.main()
