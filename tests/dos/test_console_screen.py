"""LEAF.COM writing to the DOSBox console: the screen as the console shows
it, saved by SNAPSHOT.COM at each key wait (DOS function 08h) while
LEAF.COM runs as its child."""

import dosbox

KEYS = b"kkkkkkkk"
ESC = b"\x1b"

# Rows 1 to 9 of a file of 30 lines: the console sequences that a text must
# not be able to send, amid plain text, look-alikes and a colour sequence,
# which must pass.
SEQUENCES = [
    b"keys " + ESC + b'[0;68;"dir";13p|',  # F10 types "dir" and Enter
    ESC + b"[65;66pA stays A",  # A types B
    b"report " + ESC + b"[6n|",  # the cursor report
    b"\\#[0;59;'echo hi';13p|",  # through the ESC escape, single quotes
    b"colour " + ESC + b"[1mbold" + ESC + b"[0m plain",
    b"string " + ESC + b'[0;60;"a;b p";13p|',
    b"in text: [6n and p",
    b"end of row " + ESC + b'[0;61;"cut',
    b'";13p| after',
]
SEQUENCES_SHOWN = [
    "keys |",
    "A stays A",
    "report |",
    "|",
    "colour bold plain",
    "string |",
    "in text: [6n and p",
    "end of row | after",  # the reassignment ran on over the line end
]
# Then rows up to 30, two screens in all; the second screen holds a
# reassignment too, written after the pause has given handle 1 back.
REASSIGNMENT = ESC + b'[0;68;"dir";13p'
SEQUENCE_FILE = (
    b"".join(line + b"\n" for line in SEQUENCES)
    + b"".join(b"row %02d\n" % n for n in range(len(SEQUENCES) + 1, 26))
    + b"row 26 " + REASSIGNMENT + b"|\n"
    + b"".join(b"row %02d\n" % n for n in range(27, 31))
)
SECOND_SCREEN_SHOWN = ["row 25", "row 26 |", "row 27", "row 28", "row 29", "row 30"]

BOLD_RED, BOLD, NORMAL = 0x0C, 0x0F, 0x07


class ConsoleScreenTest(dosbox.SessionTest):
    @classmethod
    def setUpClass(cls):
        super().setUpClass()
        cls.session = session = cls.open_session()
        session.copy_programs("SNAPSHOT.COM", "HANDLES.COM")
        session.write("KEYS.KEY", KEYS)
        session.write("THREE.TXT", b"first\nsecond\nthird\n")
        session.write("SEQ.TXT", SEQUENCE_FILE)
        session.run([
            "SNAPSHOT NOTFOUND.SCR LEAF.COM NOSUCH.TXT < KEYS.KEY",
            "SNAPSHOT THREE.SCR LEAF.COM THREE.TXT < KEYS.KEY",
            "SNAPSHOT SEQ.SCR LEAF.COM SEQ.TXT < KEYS.KEY",
            "LEAF.COM SEQ.TXT < KEYS.KEY > SEQ.OUT",
            *dosbox.return_code_zero_lines("HANDLES > HANDLES.OUT", "HANDLES.RC"),
        ])

    def screens(self, name, count):
        return dosbox.saved_screens(self, self.session, name, count)

    def test_not_found_screen(self):
        (screen,) = self.screens("NOTFOUND.SCR", 1)
        rows = screen.rows()
        self.assertEqual(rows[12], " " * 31 + "File not found")
        self.assertEqual(screen.attributes(12, 31, 15), [BOLD_RED] * 15)
        self.assertEqual(rows[23], " " * 32 + "Press any key")
        self.assertEqual(screen.attributes(23, 32, 13), [BOLD] * 13)
        self.assertEqual([r for i, r in enumerate(rows) if i not in (12, 23)], [""] * 23)
        self.assertEqual((screen.cursor_row, screen.cursor_column), (24, 0))

    def test_page_and_prompt(self):
        (screen,) = self.screens("THREE.SCR", 1)
        rows = screen.rows()
        self.assertEqual(rows[:3], ["first", "second", "third"])
        self.assertEqual(rows[3:24], [""] * 21)
        self.assertEqual(screen.text(24, 0, 32), "Press any key to continue . . . ")
        self.assertEqual(screen.attributes(0, 0, 5), [NORMAL] * 5)
        self.assertEqual((screen.cursor_row, screen.cursor_column), (24, 32))

    def test_console_sequences_show_nothing_and_skip_no_screen(self):
        first, second = self.screens("SEQ.SCR", 2)  # no screen skipped
        self.assertEqual(first.rows()[: len(SEQUENCES_SHOWN)], SEQUENCES_SHOWN)
        self.assertEqual(first.attributes(4, 7, 4), [BOLD] * 4, "the colour sequence passes")
        self.assertEqual(first.rows()[len(SEQUENCES_SHOWN):23],
                         ["row %02d" % n for n in range(len(SEQUENCES) + 1, 25)])
        self.assertEqual(first.rows()[23], "")
        self.assertEqual(second.rows()[:6], SECOND_SCREEN_SHOWN)

    def test_sequences_reach_a_file_unchanged(self):
        output = self.session.read("SEQ.OUT")
        for line in SEQUENCES + [b"row 26 " + REASSIGNMENT]:
            self.assertIn(line.replace(b"\\#", ESC), output)

    def test_console_check_follows_handle_1(self):
        """HANDLES.COM writes a reassignment to a file, to the console
        (handle 1 forced there, then closed and reopened) and to a file that
        took over handle 1."""
        self.assertEqual(self.session.text("HANDLES.RC"), "0")
        reassignment = ESC + b'[0;68;"dir";13p'
        self.assertEqual(self.session.read("HANDLES.OUT"),
                         b"redirected |" + reassignment + b"|\r\n")
        screens, _ = dosbox.read_screens(self.session.read("SCREENS.BIN"))
        self.assertEqual(screens[0].rows()[:3], ["forced ||", "reopened ||", ""])
        self.assertEqual(self.session.read("HANDLE1.OUT"),
                         b"new file |" + reassignment + b"|\r\n")

    def test_keys_from_the_keyboard(self):
        """Standard input not redirected: each key comes from the emulator's
        keyboard, typed there while LEAF.COM runs."""
        if not dosbox.EMULATOR.keyboard:
            self.skipTest(f"{dosbox.EMULATOR.name} run headless takes no keys on its keyboard")
        with dosbox.Session() as session:
            session.copy_programs("SNAPSHOT.COM")
            session.write("LINES.TXT", b"".join(b"line %02d\n" % n for n in range(1, 31)))
            session.run(["SNAPSHOT KEYBOARD.SCR LEAF.COM LINES.TXT"], keys="kk")
            first, second = dosbox.saved_screens(self, session, "KEYBOARD.SCR", 2)
        self.assertEqual(first.rows()[:24], ["line %02d" % n for n in range(1, 25)])
        self.assertEqual(second.rows()[:7], ["line %02d" % n for n in range(25, 31)] + [""])
        self.assertEqual(second.text(24, 0, 31), "Press any key to continue . . .")


if __name__ == "__main__":
    dosbox.main()
