"""What a file can make a real terminal do: only what a DOS console does.

leaf runs on a pseudo-terminal, and the test reads what it draws as a terminal
does; a file's own sequences never reach the terminal, so a file asking for
cursor reports gets none sent (the answers would land in the key wait as key
presses and skip screens), and its characters show as DOS shows them.
"""

import unittest

from pseudo_terminal import KEY, TerminalTestCase

ESC = b"\x1b"

# Files of one code page whose bytes from 80h up could begin a UTF-8
# character that never comes: a line end ends the character, so the screen is
# code page 437 and every byte shows, as on DOS.
HIGH_BYTES_BEFORE_LINE_ENDS = [
    (b"Fu\xe1\r\nnext\r\n", ["Fuß", "next"]),
    (b"schwarz und wei\xdf\n", ["schwarz und wei▀"]),
    (b"Fu\xe1\r\ncaf\x82\r\n", ["Fuß", "café"]),
    (b"a \xcd\r\n\xba b\r\n", ["a ═", "║ b"]),
]

LETTERS = "ш" * 64  # 128 bytes: the row limit of 127 cuts the last letter


class ConsoleTest(TerminalTestCase):
    def page(self, content, first_rows):
        """Pages a file of one screen and returns the terminal as it showed it."""
        terminal = self.start(self.write_file("FILE.TXT", content))
        terminal.wait_for_screen(first_rows[0])
        self.assertEqual(terminal.screen.lines()[: len(first_rows)], first_rows)
        terminal.press(KEY)
        self.assertEqual(terminal.wait_for_end(), 0)
        self.assert_restored(terminal)
        return terminal

    def test_a_file_asking_for_reports_gets_none_sent(self):
        line = b"row \\#[6n raw " + ESC + b"[6n status \\#[5n id \\#[c title \\#]0;x\a\n"
        reassignment = b'\\#[13;"dir";13p\n'
        # ESC and "]" are dropped as DOS drops them; the rest is text.
        terminal = self.page(line * 23 + reassignment, ["row  raw  status  id  title 0;x"])
        for sent in (b"[6n", b"[5n", b"[c", b"]0", b"p"):
            self.assertNotIn(sent, terminal.output)

    def test_code_page_437_shows_as_on_dos(self):
        content = b"\xc9\xcd\xbb box \x01 smile \x7f del caf\x82\n\xc8\xcd\xbc \xdb\xb2\xb1\xb0\n"
        self.page(content, ["╔═╗ box ☺ smile ⌂ del café", "╚═╝ █▓▒░"])

    def test_a_high_byte_before_a_line_end_shows_as_its_code_page_character(self):
        for content, rows in HIGH_BYTES_BEFORE_LINE_ENDS:
            with self.subTest(content=content):
                self.page(content, rows)

    def test_a_letter_cut_by_the_row_limit_shows_whole_on_the_next_row(self):
        self.page(LETTERS.encode() + b" end\n", ["ш" * 63, "ш end"])

    def test_a_letter_cut_at_the_last_row_shows_whole_on_the_next_screen(self):
        rows = b"".join(b"row %d\n" % number for number in range(1, 24))
        terminal = self.start(self.write_file("FILE.TXT", rows + LETTERS.encode() + b" next\n"))
        terminal.wait_for_screen("row 1")
        self.assertEqual(terminal.screen.text(23), "ш" * 63)
        terminal.press(KEY)
        terminal.wait_for_screen("ш next")
        terminal.press(KEY)
        self.assertEqual(terminal.wait_for_end(), 0)

    def test_a_character_cut_by_the_end_of_the_file_shows_when_the_output_ends(self):
        rows = b"".join(b"row %d\n" % number for number in range(1, 24))
        terminal = self.start(self.write_file("FILE.TXT", rows + LETTERS.encode()[:127]))
        terminal.wait_for_screen("row 1")
        self.assertEqual(terminal.screen.text(23), "ш" * 63)
        terminal.press(KEY)
        self.assertEqual(terminal.wait_for_end(), 0)
        self.assertEqual(terminal.screen.lines(), ["\ufffd"] + [""] * 24)

    def test_combining_marks_reach_the_terminal_with_their_characters(self):
        terminal = self.page("e\u0301 中\u0301|\n".encode(), ["e\u0301 中\u0301|"])
        self.assertIn("e\u0301".encode(), terminal.output)
        self.assertIn("中\u0301".encode(), terminal.output)

    def test_the_bytes_of_a_dropped_sequence_do_not_decide_the_character_set(self):
        # A key reassignment's string holds any byte: none of it is text.
        content = "café ".encode() + ESC + b'[0;"\xff";13p' + " ╔═╗\n".encode()
        self.page(content, ["café  ╔═╗"])

    def test_utf8_shows_as_utf8(self):
        content = "café ╔═╗ Ĵ 中文\nшестьдесят четыре\n".encode()
        self.page(content, ["café ╔═╗ Ĵ 中文", "шестьдесят четыре"])


if __name__ == "__main__":
    unittest.main()
