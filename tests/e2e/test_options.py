"""--help and --version, as a first argument of exactly that, are answered
on standard output with code 0; a first "--" is dropped, and the argument
after it is the file spec, whatever it is; with none after it, standard
input is the text."""

import os
import re
import subprocess
import unittest

from leaf_process import (KEYS, TIMEOUT_SECONDS, LeafTestCase, leaf_binary, leaf_source, not_found,
                          run_leaf)
from pager_model import NOT_FOUND, paged


def project_version():
    with open(os.path.join(leaf_source(), "CMakeLists.txt")) as cmake_lists:
        return re.search(r"project\(leaf VERSION ([0-9.]+)", cmake_lists.read()).group(1)


USAGE_START = b"Usage: leaf FILE\n"


class OptionTest(LeafTestCase):
    def setUp(self):
        super().setUp()
        for name in ("--help", "--version", "--", "-h"):
            self.write_file(name, b"the file " + name.encode() + b"\n")

    def file_named(self, name):
        return paged([b"the file " + name])

    def test_answers(self):
        version = b"leaf " + project_version().encode() + b"\n"
        cases = [
            (["--help"], USAGE_START),
            (["--help", "a.txt"], USAGE_START),
            (["--version"], version),
            (["--version", "--help"], version),
        ]
        for args, start in cases:
            with self.subTest(args=args):
                run = run_leaf(args, cwd=self.directory, keys=None)
                self.assertTrue(run.stdout.startswith(start), run.stdout)
                self.assertEqual((run.returncode, run.stderr), (0, b""))
        self.assertEqual(run_leaf(["--version"], keys=None).stdout, version)

    def test_the_usage_is_short_and_names_the_manual(self):
        usage = run_leaf(["--help"], keys=None).stdout.decode()
        self.assertLessEqual(len(usage.splitlines()), 10)
        self.assertTrue(all(len(line) <= 79 for line in usage.splitlines()), usage)
        self.assertIn("man leaf", usage)

    def test_file_specs(self):
        cases = [
            (["--", "--help"], self.file_named(b"--help"), None),
            (["./--help"], self.file_named(b"--help"), None),
            (["--", "--version"], self.file_named(b"--version"), None),
            (["--", "--"], self.file_named(b"--"), None),
            (["-h"], self.file_named(b"-h"), None),
            (["a.txt", "--help"], NOT_FOUND, not_found(b"a.txt")),
            (["--HELP"], NOT_FOUND, not_found(b"--HELP")),
            (["--help="], NOT_FOUND, not_found(b"--help=")),
            (["--", "-h", "--help"], self.file_named(b"-h"), None),
        ]
        for args, stream, told in cases:
            with self.subTest(args=args):
                self.assert_run(run_leaf(args, cwd=self.directory), stream, 1, told)

    def test_nothing_after_the_dashes_is_no_argument(self):
        # The keys' file is then the text, read to its end.
        run = run_leaf(["--"], cwd=self.directory, new_session=True)
        self.assert_run(run, paged([KEYS]), len(KEYS))

    def test_an_answer_that_cannot_be_written_is_told(self):
        with open("/dev/full", "wb") as full:
            finished = subprocess.run([leaf_binary(), "--help"], stdout=full,
                                      stderr=subprocess.PIPE, timeout=TIMEOUT_SECONDS)
        self.assertEqual(finished.returncode, 1)
        self.assertEqual(finished.stderr,
                         b"leaf: cannot write to standard output: No space left on device\n")


if __name__ == "__main__":
    unittest.main()
