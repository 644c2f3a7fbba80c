"""LEAF.ZIP, the FreeDOS package, as a DOS user gets it: unzipped where
FreeDOS keeps its programs, BIN\\LEAF.COM DOC\\LEAF\\LEAF.TXT shows the
documentation screen by screen, each line of the file on its own row, its
backslash escapes shown as the text says they show, and pages it to the end.
The screens are saved by SNAPSHOT.COM at each key wait."""

import os
import re
import zipfile

import dosbox
from pager_model import file_rows, paged_file

LEAF_ZIP = os.path.join(os.path.dirname(dosbox.LEAF_COM), "LEAF.ZIP")
KEYS = b"k" * 20  # more than the screens of LEAF.TXT
COMMAND = r"BIN\LEAF.COM DOC\LEAF\LEAF.TXT"
ROWS_PER_SCREEN = 24
SCREENS_SAVED = 3  # as many as SNAPSHOT.COM keeps
BOLD_RED = 0x0C

# The escapes of the text, read from left to right as LEAF reads them: two
# backslashes and a number show as that byte, a backslash, # and a colour
# sequence show nothing.
ESCAPE = re.compile(rb"\\\\([0-9]+)|\\#\[[0-9;]*m")


def shown(line):
    return ESCAPE.sub(lambda m: bytes([int(m.group(1)) % 256]) if m.group(1) else b"", line)


class DistributionTest(dosbox.SessionTest):
    @classmethod
    def setUpClass(cls):
        super().setUpClass()
        cls.session = session = cls.open_session()
        with zipfile.ZipFile(LEAF_ZIP) as archive:
            archive.extractall(session.drive)
        session.copy_in(dosbox.PROGRAMS / "SNAPSHOT.COM")
        session.write("KEYS.KEY", KEYS)
        session.run([f"SNAPSHOT TXT.SCR {COMMAND} < KEYS.KEY",
                     *dosbox.return_code_zero_lines(f"{COMMAND} < KEYS.KEY > PAGED.OUT", "RC.TXT")])
        cls.lines = session.read("DOC/LEAF/LEAF.TXT").split(b"\r\n")[:-1]
        cls.screens, cls.return_code = dosbox.read_screens(session.read("TXT.SCR"))
        cls.paged = session.read("PAGED.OUT")

    def expected_rows(self, screen):
        start = screen * ROWS_PER_SCREEN
        return [line.decode("latin-1").rstrip()
                for line in self.lines[start:start + ROWS_PER_SCREEN]]

    def test_first_screen_shows_the_first_24_lines(self):
        self.assertEqual(self.return_code, 0)
        first = self.screens[0]
        self.assertEqual(first.rows()[:24], self.expected_rows(0))
        self.assertEqual(first.text(24, 0, 32), "Press any key to continue . . . ")

    def test_every_line_keeps_its_row(self):
        screens = -(-len(self.lines) // ROWS_PER_SCREEN)
        self.assertEqual(len(self.screens), min(screens, SCREENS_SAVED))
        for number, screen in enumerate(self.screens):
            start = number * ROWS_PER_SCREEN
            expected = [shown(line).decode("latin-1").rstrip()
                        for line in self.lines[start:start + ROWS_PER_SCREEN]]
            with self.subTest(screen=number + 1):
                self.assertEqual(screen.rows()[:ROWS_PER_SCREEN], expected)

    def test_pages_to_the_end(self):
        self.assertEqual(self.session.text("RC.TXT"), "0")
        text = self.session.read("DOC/LEAF/LEAF.TXT")
        self.assertEqual(self.paged, b"".join(paged_file(file_rows([text]))), "every screen")

    def test_colour_example_shows_in_colour(self):
        for screen in self.screens:
            for row, text in enumerate(screen.rows()):
                if "Plain, \\#[1;31mred" in text:
                    column = text.rindex("red")
                    self.assertEqual(screen.attributes(row, column, 3), [BOLD_RED] * 3)
                    return
        self.fail("no row shows the colour example")


if __name__ == "__main__":
    dosbox.main()
