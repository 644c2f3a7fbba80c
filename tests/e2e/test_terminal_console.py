"""What a file can make a real terminal do: only what a DOS console does.

leaf runs on a pseudo-terminal, and the test plays a terminal that answers
every cursor report it receives, as real ones do. A file asking for reports
must not get them sent: the answers would land in the key wait as key presses
and skip screens.
"""

import os
import tempfile
import unittest

from test_terminal_pty import KEY, PROMPT, Terminal

ESC = b"\x1b"
CURSOR_REPORT = ESC + b"[6n"
CURSOR_ANSWER = ESC + b"[1;1R"


def write_file(directory, name, content):
    path = os.path.join(directory, name)
    with open(path, "wb") as file:
        file.write(content)
    return path


class ConsoleTest(unittest.TestCase):
    def setUp(self):
        directory = tempfile.TemporaryDirectory()
        self.addCleanup(directory.cleanup)
        self.directory = directory.name

    def run_answering(self, path, screens):
        """Pages path one key per screen while answering each cursor report."""
        terminal = Terminal(path)
        self.addCleanup(terminal.close)
        answered = 0
        for screen in range(1, screens + 1):
            terminal.wait_for_key_wait(screen)
            reports = terminal.output.count(CURSOR_REPORT)
            terminal.press(CURSOR_ANSWER * (reports - answered))
            answered = reports
            terminal.pump(0.1)
            self.assertEqual(terminal.output.count(PROMPT), screen, "a screen was skipped")
            terminal.press(KEY)
        self.assertEqual(terminal.wait_for_end(), 0)
        self.assertEqual(terminal.settings(), terminal.before)
        return terminal.output

    def test_file_asking_for_reports_skips_no_screen(self):
        line = b"row \\#[6n raw " + CURSOR_REPORT + b" status \\#[5n id \\#[c\n"
        reassignment = b'\\#[13;"dir";13p\n'
        path = write_file(self.directory, "ASKS.TXT", (line * 30) + reassignment)
        output = self.run_answering(path, screens=2)
        for sequence in (CURSOR_REPORT, ESC + b"[5n", ESC + b"[c", b"p"):
            self.assertNotIn(sequence, output)
        self.assertIn(b"row  raw  status  id ", output)

    def test_clear_homes_the_cursor_and_code_page_437_shows(self):
        content = b"\xc9\xcd\xbb box \x01 smile \x7f del caf\xc3\xa9\n"
        path = write_file(self.directory, "CHARS.TXT", content)
        output = self.run_answering(path, screens=1)
        self.assertIn(ESC + b"[2J" + ESC + b"[H", output)
        self.assertIn("╔═╗ box ☺ smile ⌂ del café".encode(), output)


if __name__ == "__main__":
    unittest.main()
