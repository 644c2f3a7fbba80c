"""The main sequence end to end: argument 1 checked by the file search, then the
page loop or the not-found screen; Ctrl-C and Ctrl-\\ ignored throughout.
"""

import os
import signal
import subprocess
import time
import unittest

from leaf_process import (IS_DIRECTORY, IS_PATTERN, TIMEOUT_SECONDS, LeafTestCase, leaf_binary,
                          message, not_found, run_leaf, wait_for_output)
from pager_model import ESC, LINE_END, NOT_FOUND, PROMPT, paged

LONG_NAME = "n" * 116 + ".txt"
FILES = {
    "a.txt": b"alpha\n",
    "b.txt": b"beta\n",
    "d/inner.txt": b"inner\n",
    ".hidden": b"secret\n",
    "sub/notes.txt": b"notes\n",
    "my notes.txt": b"spaced\n",
    "dots-only/.profile": b"profile\n",
    LONG_NAME: b"long\n",
}
DIRECTORIES = ["empty", "only-directories/nested"]

EMPTY_SCREEN = paged([])

# Name, working directory (None: the one holding FILES), arguments, stream,
# and the message told where the file named was not shown. (No argument at
# all pages standard input: test_standard_input.py.)
CASES = [
    ("one blank", None, [" "], NOT_FOUND, not_found(b" ")),
    ("two blanks", None, ["  "], NOT_FOUND, not_found(b"  ")),
    ("empty argument before a file", None, ["", "a.txt"], NOT_FOUND, not_found(b"")),
    ("missing file", None, ["nothing-here"], NOT_FOUND, not_found(b"nothing-here")),
    ("wildcard, empty directory", "empty", ["*.zzz"], NOT_FOUND, not_found(b"*.zzz")),
    ("wildcard without a match", None, ["*.zzz"], NOT_FOUND, not_found(b"*.zzz")),
    ("wildcard with a match", None, ["*.txt"], EMPTY_SCREEN, message(b"*.txt", IS_PATTERN)),
    ("question mark with a match", None, ["?.txt"], EMPTY_SCREEN, message(b"?.txt", IS_PATTERN)),
    ("directory with a file", None, ["d"], EMPTY_SCREEN, message(b"d", IS_DIRECTORY)),
    ("directory with a trailing slash", None, ["d/"], EMPTY_SCREEN,
     message(b"d/", IS_DIRECTORY)),
    ("directory with a trailing backslash", None, ["d\\"], EMPTY_SCREEN,
     message(b"d\\", IS_DIRECTORY)),
    ("empty directory", None, ["empty"], NOT_FOUND, message(b"empty", IS_DIRECTORY)),
    ("directory holding only a directory", None, ["only-directories"], NOT_FOUND,
     message(b"only-directories", IS_DIRECTORY)),
    ("directory holding only a dot-file", None, ["dots-only"], NOT_FOUND,
     message(b"dots-only", IS_DIRECTORY)),
    ("dot-file named in full", None, [".hidden"], paged([b"secret"]), None),
    ("file in a subdirectory", None, ["sub/notes.txt"], paged([b"notes"]), None),
    ("backslash as the separator", None, ["sub\\notes.txt"], paged([b"notes"]), None),
    ("name holding a blank", None, ["my notes.txt"], paged([b"spaced"]), None),
    ("name of 120 bytes", None, [LONG_NAME], paged([b"long"]), None),
    ("later arguments ignored", None, ["a.txt", "b.txt", "nothing-here"], paged([b"alpha"]),
     None),
    ("only argument 1 is checked", None, ["nothing-here", "a.txt"], NOT_FOUND,
     not_found(b"nothing-here")),
]


class MainSequenceTest(LeafTestCase):
    def setUp(self):
        super().setUp()
        for name, content in FILES.items():
            self.write_file(name, content)
        for name in DIRECTORIES:
            os.makedirs(os.path.join(self.directory, name))

    def test_argument_checks(self):
        for name, cwd, args, stream, told in CASES:
            with self.subTest(name):
                run = run_leaf(args, cwd=os.path.join(self.directory, cwd or ""))
                self.assert_run(run, stream, 1, told)

    def test_not_found_with_keys_from_the_null_device(self):
        run = run_leaf(["nothing-here"], cwd=self.directory, keys=None)
        self.assert_run(run, NOT_FOUND, None, not_found(b"nothing-here"))


class PipePathTest(LeafTestCase):
    """Files that are named by a path but reach leaf through a pipe or standard input."""

    def test_dev_stdin_holding_the_file(self):
        # A regular file reopened through /dev/stdin has an offset of its own,
        # so the key still comes from the start of standard input.
        run = run_leaf(["/dev/stdin"], keys=b"first\nsecond\n")
        self.assert_run(run, paged([b"first", b"second"]), 1)

    def test_process_substitution(self):
        keys_path = os.path.join(self.directory, "keys")
        out_path = os.path.join(self.directory, "out")
        with open(keys_path, "wb") as keys:
            keys.write(b"abc")
        with open(keys_path, "rb") as keys:
            finished = subprocess.run(
                ["bash", "-c", '"$0" <(printf "one\\r\\ntwo\\n") >"$1"', leaf_binary(), out_path],
                stdin=keys,
                capture_output=True,
                timeout=TIMEOUT_SECONDS,
            )
            keys_read = os.lseek(keys.fileno(), 0, os.SEEK_CUR)
        with open(out_path, "rb") as out:
            self.assert_stream(paged([b"one", b"two"]), out.read())
        self.assertEqual(finished.returncode, 0)
        self.assertEqual(finished.stderr, b"")
        self.assertEqual(keys_read, 1)


NOT_FOUND_PAUSE = b"Press any key" + ESC + b"[0m" + LINE_END


class InterruptTest(LeafTestCase):
    """Ctrl-C and Ctrl-\\ during a pause neither end leaf nor count as the key."""

    def pause_through_signals(self, args, pause_ending, stream, told):
        status = 0 if told == b"" else 1
        self.write_file("a.txt", b"alpha\n")
        out_path = os.path.join(self.directory, "out")
        read_end, write_end = os.pipe()
        try:
            with open(out_path, "wb") as out:
                process = subprocess.Popen([leaf_binary(), *args], stdin=read_end, stdout=out,
                                           stderr=subprocess.PIPE, cwd=self.directory)
            try:
                self.assertTrue(wait_for_output(out_path, pause_ending, process), "pause reached")
                for number in (signal.SIGINT, signal.SIGQUIT):
                    process.send_signal(number)
                time.sleep(0.05)
                self.assertIsNone(process.poll(), "still waiting after the signals")
                os.write(write_end, b"kz")
                self.assertEqual(process.wait(timeout=TIMEOUT_SECONDS), status)
                self.assertEqual(process.stderr.read(), told)
            finally:
                if process.poll() is None:
                    process.kill()
                    process.wait()
                process.stderr.close()
            os.set_blocking(read_end, False)
            self.assertEqual(os.read(read_end, 16), b"z", "keys left after the one pause")
        finally:
            os.close(read_end)
            os.close(write_end)
        with open(out_path, "rb") as out:
            self.assert_stream(stream, out.read())

    def test_page_loop_pause(self):
        self.pause_through_signals(["a.txt"], PROMPT, paged([b"alpha"]), b"")

    def test_not_found_pause(self):
        self.pause_through_signals(["nothing-here"], NOT_FOUND_PAUSE, NOT_FOUND,
                                   not_found(b"nothing-here"))


if __name__ == "__main__":
    unittest.main()
