"""Files that tried to walk around the DOS console filter, shown by LEAF.COM
on the DOSBox console: the screens at the key waits (SNAPSHOT.COM), and the
screen that the next program starts on."""

import dosbox

KEYS = b"k" * 64
PROMPT = "Press any key to continue . . ."
SEQUENCE_LIMIT = 128  # bytes a held sequence may hold, from its ESC

# A cursor report and a key reassignment, each split by a further ESC: the
# held part must be dropped, not released to complete with what follows.
SPLIT_FILE = b'x\\#[6\\#[nny\n\\#[0;68;"dir";13\\#[np|\nafter\n'
SPLIT_SHOWN = ["xny", "p|", "after"]

# ESC [ " and then 65,533 bytes on the way to the console (rows, line ends,
# prompts and clears), so that a 16-bit count of the held bytes comes round
# to 0 just before ESC [6n " m. Rows of 78 bytes fit a screen line.
ROW_WIDTH = 78
WRAP_FILE_SIZE = 64601
WRAPPED_BYTES = 65533


def wrap_row(number):
    return (b"%04d " % number).ljust(ROW_WIDTH, b".")


def wrap_file():
    rows = [b'\\#["' + b"first row".ljust(56, b".")]
    rows += [wrap_row(number) for number in range(2, 802)]
    rows += [b"report row".ljust(56, b".") + b'\\#[6n"m after the report']
    data = b"".join(row + b"\n" for row in rows)
    number = 0
    while len(data) < WRAP_FILE_SIZE:
        number += 1
        room = min(ROW_WIDTH, WRAP_FILE_SIZE - len(data) - 1)
        data += (b"after %02d " % number).ljust(room, b".")[:room] + b"\n"
    return data


# An unclosed quote after three rows: the capped sequence takes its own row
# and what follows up to 128 bytes from its ESC (17 of its row, rows 05 to 17
# and row 18 but its CR); from there on everything shows, the prompt, the
# next screen and the final clear.
QUOTE_FILE = (
    b"row 01\nrow 02\nrow 03\nbefore \\#[\"never closed\n"
    + b"".join(b"row %02d\n" % n for n in range(5, 31))
)
QUOTE_FIRST_SCREEN = ["row 01", "row 02", "row 03"] + ["row %02d" % n for n in range(19, 25)]


class ConsoleFilterTest(dosbox.SessionTest):
    @classmethod
    def setUpClass(cls):
        super().setUpClass()
        cls.session = session = cls.open_session()
        session.copy_programs("SNAPSHOT.COM")
        session.write("KEYS.KEY", KEYS)
        session.write("SPLIT.TXT", SPLIT_FILE)
        session.write("WRAP.TXT", wrap_file())
        session.write("QUOTE.TXT", QUOTE_FILE)
        session.run([
            "SNAPSHOT SPLIT.SCR LEAF.COM SPLIT.TXT < KEYS.KEY",
            "SNAPSHOT WRAP.SCR LEAF.COM WRAP.TXT < KEYS.KEY",
            "LEAF.COM WRAP.TXT < KEYS.KEY > WRAP.OUT",
            "SNAPSHOT QUOTE.SCR LEAF.COM QUOTE.TXT < KEYS.KEY",
            # Writing nothing to the console, its first key wait shows the
            # screen as the run before left it.
            "SNAPSHOT AFTER.SCR LEAF.COM SPLIT.TXT < KEYS.KEY > NUL",
        ])

    def screens(self, name, count):
        return dosbox.saved_screens(self, self.session, name, count)

    def test_split_sequences_are_dropped(self):
        (screen,) = self.screens("SPLIT.SCR", 1)
        self.assertEqual(screen.rows()[:4], SPLIT_SHOWN + [""])
        self.assertEqual(screen.rows()[24], PROMPT)

    def test_wrap_file_reaches_the_count(self):
        self.assertEqual(len(wrap_file()), WRAP_FILE_SIZE)
        stream = self.session.read("WRAP.OUT")
        start = stream.index(b'\x1b["') + 3
        self.assertEqual(stream.index(b'\x1b[6n"m') - start, WRAPPED_BYTES)

    def test_long_held_sequence_gives_way_to_the_rows(self):
        """The quote holds the first row and the start of the second up to
        the cap; the rest of the second shows on the first line."""
        first, second, third = self.screens("WRAP.SCR", 3)  # SNAPSHOT keeps three
        held_of_second_row = SEQUENCE_LIMIT - len('\x1b["') - 56 - len("\n\r")
        self.assertEqual(first.rows()[0], wrap_row(2)[held_of_second_row:].decode())
        self.assertEqual(first.rows()[1:23], [wrap_row(n).decode() for n in range(3, 25)])
        self.assertEqual(first.rows()[24], PROMPT)
        for screen, first_row in ((second, 25), (third, 49)):
            rows = [wrap_row(n).decode() for n in range(first_row, first_row + 24)]
            self.assertEqual(screen.rows()[:24], rows)
            self.assertEqual(screen.rows()[24], PROMPT)

    def test_unclosed_quote_hides_only_up_to_the_cap(self):
        first, second = self.screens("QUOTE.SCR", 2)
        rows = first.rows()
        self.assertEqual(rows[: len(QUOTE_FIRST_SCREEN)], QUOTE_FIRST_SCREEN)
        self.assertEqual(rows[len(QUOTE_FIRST_SCREEN):24], [""] * (24 - len(QUOTE_FIRST_SCREEN)))
        self.assertEqual(rows[24], PROMPT)
        self.assertEqual(second.rows()[:7], ["row %02d" % n for n in range(25, 31)] + [""])
        self.assertEqual(second.rows()[24], PROMPT)

    def test_next_program_starts_on_a_clear_screen(self):
        screen = self.screens("AFTER.SCR", 1)[0]
        self.assertEqual(screen.rows(), [""] * 25)
        self.assertEqual((screen.cursor_row, screen.cursor_column), (0, 0))


if __name__ == "__main__":
    dosbox.main()
