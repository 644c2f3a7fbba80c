"""The page loop end to end: a file shown 24 rows to a screen, one key per screen.

Each case gives the bytes of the file and the rows of every screen it must
produce; standard output goes to a file and is compared byte for byte.
"""

import os
import re
import subprocess
import unittest

from leaf_process import KEYS, TIMEOUT_SECONDS, LeafTestCase, leaf_binary, leaf_source, run_leaf
from pager_model import ESC, LINE_LIMIT, PROMPT, paged, numbered_lines


def text(lines, final_line_end=b"\n"):
    return b"\n".join(lines) + (final_line_end if lines else b"")


LINES = numbered_lines(49)
X127 = b"x" * LINE_LIMIT
ALPHABET300 = bytes(ord("a") + i % 26 for i in range(300))
Y254 = b"y" * (2 * LINE_LIMIT)

# Bytes that reach the screen as they stand: everything but NUL, LF, CR and backslash.
PLAIN_BYTES = bytes(b for b in range(256) if b not in (0, 10, 13, 92))

LINE_COUNT_CASES = [
    ("3 lines", text(LINES[:3]), [LINES[:3]]),
    ("24 lines ending with LF", text(LINES[:24]), [LINES[:24]]),
    ("24 lines without final LF", text(LINES[:24], b""), [LINES[:24]]),
    ("25 lines ending with LF", text(LINES[:25]), [LINES[:24], LINES[24:25]]),
    # The last row is the one read ahead and arrives with the end of the file.
    ("25 lines without final LF", text(LINES[:25], b""), [LINES[:24], LINES[24:25]]),
    ("48 lines without final LF", text(LINES[:48], b""), [LINES[:24], LINES[24:48]]),
    ("49 lines ending with LF", text(LINES[:49]), [LINES[:24], LINES[24:48], LINES[48:49]]),
    ("49 lines without final LF", text(LINES[:49], b""), [LINES[:24], LINES[24:48], LINES[48:49]]),
    ("empty file", b"", [[]]),
    ("one empty line", b"\n", [[]]),
    ("24 empty lines", b"\n" * 24, [[]]),
    # Line 25 is empty but is a line: its LF keeps the end of the file unseen.
    ("25 empty lines", b"\n" * 25, [[], []]),
]

ROW_CUT_CASES = [
    (
        "300-byte line",
        ALPHABET300 + b"\nafter\n",
        [[ALPHABET300[:127], ALPHABET300[127:254], ALPHABET300[254:], b"after"]],
    ),
    ("127-byte line then LF", X127 + b"\nafter\n", [[X127, b"", b"after"]]),
    ("254-byte line then LF", Y254 + b"\nafter\n", [[Y254[:127], Y254[127:], b"", b"after"]]),
    ("127-byte last line without LF", X127, [[X127]]),
    ("24 lines, the last of 127 bytes", text(LINES[:23] + [X127]), [LINES[:23] + [X127], []]),
    ("25th line of 127 bytes without LF", text(LINES[:24] + [X127], b""), [LINES[:24], [X127]]),
    (
        "25th line of 300 bytes without LF",
        text(LINES[:24] + [ALPHABET300], b""),
        [LINES[:24], [ALPHABET300[:127], ALPHABET300[127:254], ALPHABET300[254:]]],
    ),
    (
        "CR not counted towards 127",
        b"x" * 60 + b"\r" + b"x" * 67 + b"\nafter\n",
        [[X127, b"", b"after"]],
    ),
    ("escape split by the cut", b"a" * 126 + b"\\#[1m\n", [[b"a" * 126 + b"\\", b"#[1m"]]),
]

BYTE_CASES = [
    ("CR LF line ends", b"one\r\ntwo\r\n", [[b"one", b"two"]]),
    ("lone CR mid-line", b"ab\rcd\nef\r\r\n", [[b"abcd", b"ef"]]),
    ("line of CR only", b"\r\nx\n", [[b"", b"x"]]),
    ("NUL ends what is shown", b"abc\x00def\nnext\n", [[b"abc", b"next"]]),
    ("NUL first", b"\x00hidden\nnext\n", [[b"", b"next"]]),
    (
        "Ctrl-Z stored like any byte",
        b"before\x1aafter\nnext\x1a\n\x1a",
        [[b"before\x1aafter", b"next\x1a", b"\x1a"]],
    ),
    ("every other byte unchanged", PLAIN_BYTES + b"\n", [[PLAIN_BYTES[:127], PLAIN_BYTES[127:]]]),
]

# A line of the file and what of it reaches standard output.
ESCAPE_ROWS = [
    (b"\\#[1;33mgold\\#[0m", ESC + b"[1;33mgold" + ESC + b"[0m"),
    (b"\\#x", ESC + b"x"),
    (b"\\\\65B", b"AB"),
    (b"\\\\300", b","),
    (b"\\\\x", b"\\\\x"),
    (b"\\\\\\#", b"\\\\" + ESC),
    (b"\\\\0x", b"\x00x"),
    (b"\\\\27[2J", ESC + b"[2J"),
    (b"a\\b", b"a\\b"),
    (b"end\\", b"end\\"),
    (b"\x1b[7mraw\x1b[0m", b"\x1b[7mraw\x1b[0m"),
]


class PageLoopTest(LeafTestCase):
    def check_cases(self, cases):
        for name, content, screens in cases:
            with self.subTest(name):
                self.write_file("shown.txt", content)
                run = run_leaf(["shown.txt"], cwd=self.directory)
                self.assert_run(run, paged(*screens), len(screens))

    def test_line_counts(self):
        self.check_cases(LINE_COUNT_CASES)

    def test_rows_cut_after_127_bytes(self):
        self.check_cases(ROW_CUT_CASES)

    def test_bytes_within_lines(self):
        self.check_cases(BYTE_CASES)

    def test_backslash_escapes(self):
        content = text([line for line, _ in ESCAPE_ROWS])
        self.check_cases([("escapes", content, [[shown for _, shown in ESCAPE_ROWS]])])


class KeyInputTest(LeafTestCase):
    """Where the keys come from, and where the screens go."""

    def setUp(self):
        super().setUp()
        self.write_file("shown.txt", text(LINES[:49]))
        self.expected = paged(LINES[:24], LINES[24:48], LINES[48:49])

    def test_each_key_byte_ends_one_pause(self):
        run = run_leaf(["shown.txt"], cwd=self.directory, keys=b"\x00H\xe0Kq")
        self.assert_run(run, self.expected, 3)

    def test_keys_from_the_null_device_end_every_pause(self):
        run = run_leaf(["shown.txt"], cwd=self.directory, keys=None)
        self.assert_run(run, self.expected, None)

    def page_with_keys_from_a_pipe(self, keys):
        """leaf pages shown.txt into out with its keys from printf's keys (a
        printf format), then cat reads what leaf left in the pipe."""
        return subprocess.run(
            ["sh", "-c", f'printf "{keys}" | {{ "$0" shown.txt >out; cat; }}', leaf_binary()],
            cwd=self.directory,
            capture_output=True,
            timeout=TIMEOUT_SECONDS,
        )

    def test_keys_from_a_pipe(self):
        finished = self.page_with_keys_from_a_pipe("abcdefghij")
        self.assertEqual(finished.returncode, 0)
        self.assertEqual(finished.stdout, KEYS[3:], "keys left in the pipe")
        with open(os.path.join(self.directory, "out"), "rb") as out:
            self.assert_stream(self.expected, out.read())

    def test_nul_bytes_from_a_pipe_end_one_pause_each(self):
        finished = self.page_with_keys_from_a_pipe("\\000H\\000Kq")
        self.assertEqual(finished.returncode, 0)
        self.assertEqual(finished.stdout, b"Kq", "keys left in the pipe")

    def test_output_to_a_pipe(self):
        with open(os.path.join(self.directory, "keys"), "wb") as keys:
            keys.write(KEYS)
        with open(os.path.join(self.directory, "keys"), "rb") as keys:
            finished = subprocess.run(
                [leaf_binary(), "shown.txt"],
                stdin=keys,
                cwd=self.directory,
                capture_output=True,
                timeout=TIMEOUT_SECONDS,
            )
            self.assertEqual(os.lseek(keys.fileno(), 0, os.SEEK_CUR), 3)
        self.assertEqual(finished.returncode, 0)
        self.assert_stream(self.expected, finished.stdout)


# A colour sequence written with the backslash escape, and what it leaves visible.
COLOUR_ESCAPE = re.compile(rb"\\#\[[0-9;]*m")


class SampleTest(LeafTestCase):
    """The sample text shipped for trying the pager out."""

    def setUp(self):
        super().setUp()
        with open(os.path.join(leaf_source(), "examples", "README.TXT"), "rb") as sample:
            self.content = sample.read()
        self.lines = self.content.split(b"\n")[:-1]

    def test_sample_is_plain_short_lines(self):
        self.assertTrue(self.content.endswith(b"\n"))
        self.assertTrue(40 <= len(self.lines) <= 60, len(self.lines))
        for number, line in enumerate(self.lines, 1):
            with self.subTest(line=number):
                self.assertTrue(all(32 <= b < 127 for b in line), line)
                self.assertLessEqual(len(line), LINE_LIMIT)
                self.assertLessEqual(len(COLOUR_ESCAPE.sub(b"", line)), 79)
                colours = COLOUR_ESCAPE.findall(line)
                if colours:
                    self.assertEqual(colours[-1], b"\\#[0m", "colour reset by the end of the line")

    def test_sample_pages_in_colour(self):
        self.write_file("README.TXT", self.content)
        screens = -(-len(self.lines) // 24)
        run = run_leaf(["README.TXT"], cwd=self.directory)
        self.assertEqual(run.returncode, 0)
        self.assertEqual(run.keys_read, screens)
        self.assertEqual(run.stdout.count(PROMPT), screens)
        self.assertIn(ESC + b"[1;33m", run.stdout)
        self.assertNotIn(b"\\#", run.stdout)


if __name__ == "__main__":
    unittest.main()
