"""LEAF.COM in DOSBox with standard output redirected to a file and the keys
from a file: the bytes must be those that build/leaf writes for the same
files, argument and keys, and the return code 0."""

import os
import pathlib
import shutil
import subprocess
import tempfile
import unittest

import dosbox

# DOSBox's function 08h hands out a stale byte at the end of redirected
# input instead of waiting, so every run gets more keys than it has pauses.
KEYS = b"kkkkkkkkkkkk"
CASES_A_SESSION = 2


def numbered_lines(count, width=20):
    return b"".join(b"line %02d " % n + b"." * (width - 8) + b"\n" for n in range(1, count + 1))


# Files of the folder, by their DOS name (upper case, 8.3).
FILES = {
    "THREE.TXT": b"first\nsecond\nthird\n",
    "LINES25.TXT": numbered_lines(25),
    "LONG.TXT": bytes(range(65, 91)) * 11 + b"1234\nnext\n",  # a 290-byte line
    "LONG300.TXT": b"x" * 300 + b"\n",
    "EXACT.TXT": numbered_lines(23) + b"y" * 127 + b"\n",  # 24 lines, the last 127 bytes
    "ONE127.TXT": b"z" * 127 + b"\nafter\n",
    "CR.TXT": b"a\rb\r\n\rc\r\r\nlast\r",
    "ESCAPES.TXT": b"\\#[1mbold\\#[0m \\\\65\\\\66 \\\\300 \\x \\\\ end\\\n\\#x\n",
    "BYTES.TXT": b"tab\there\x1a\xb0\xdb\xff\nnul\x00hidden\nend",
    "EMPTY.TXT": b"",
    "SUBDIR/INSIDE.TXT": b"in the directory\n",
}

# name, argument (the command tail after LEAF.COM)
CASES = [
    ("three_lines", "THREE.TXT"),
    ("two_screens", "LINES25.TXT"),
    ("line_of_290_bytes", "LONG.TXT"),
    ("line_of_300_bytes", "LONG300.TXT"),
    ("last_of_24_lines_has_127_bytes", "EXACT.TXT"),
    ("line_of_127_bytes", "ONE127.TXT"),
    ("cr_bytes_dropped", "CR.TXT"),
    ("backslash_escapes", "ESCAPES.TXT"),
    ("tab_ctrl_z_nul_and_high_bytes", "BYTES.TXT"),
    ("empty_file", "EMPTY.TXT"),
    ("later_arguments_ignored", "THREE.TXT LINES25.TXT"),
    ("missing_file", "NOSUCH.TXT"),
    ("directory", "SUBDIR"),
    ("directory_with_backslash", "SUBDIR\\"),
    ("wildcard_with_match", "*.TXT"),
    ("wildcard_without_match", "*.XYZ"),
    ("no_argument", ""),
]
# The cases whose file is not shown: build/leaf tells so and ends with 1.
NOT_SHOWN = {"missing_file", "directory", "directory_with_backslash", "wildcard_with_match",
             "wildcard_without_match", "no_argument"}


def write_files(folder):
    for name, data in FILES.items():
        path = pathlib.Path(folder, *name.split("/"))
        path.parent.mkdir(parents=True, exist_ok=True)
        path.write_bytes(data)
    pathlib.Path(folder, "KEYS.KEY").write_bytes(KEYS)


def posix_output(folder, argument):
    """What build/leaf writes in its own copy of the folder."""
    with tempfile.TemporaryDirectory(prefix="leaf-posix-") as copy:
        shutil.copytree(folder, copy, dirs_exist_ok=True)
        # No argument at all pages standard input on POSIX: an empty one is
        # the empty tail there.
        arguments = argument.split() or [""]
        with open(os.path.join(copy, "KEYS.KEY"), "rb") as keys:
            result = subprocess.run(
                [dosbox.LEAF] + arguments, cwd=copy, stdin=keys, stdout=subprocess.PIPE,
                timeout=10,
            )
        return result.stdout, result.returncode


class LeafComTest(dosbox.SessionTest):
    @classmethod
    def setUpClass(cls):
        super().setUpClass()
        if not dosbox.LEAF or not os.path.exists(dosbox.LEAF):
            raise unittest.SkipTest("build/leaf not available")
        folder = tempfile.TemporaryDirectory(prefix="leaf-posix-")
        with folder:
            write_files(folder.name)
            cls.expected = {name: posix_output(folder.name, argument) for name, argument in CASES}
        cls.sessions = cls.run_in_parts(cls.prepare, [
            dosbox.return_code_zero_lines(
                f"LEAF.COM {argument} < KEYS.KEY > OUT{number:02}.BIN", f"RC{number:02}.BIN")
            for number, (_, argument) in enumerate(CASES)
        ], CASES_A_SESSION)

    @staticmethod
    def prepare(session):
        write_files(session.drive)
        session.copy_programs()

    def test_cases(self):
        for number, (name, argument) in enumerate(CASES):
            with self.subTest(name, argument=argument):
                expected, posix_code = self.expected[name]
                self.assertEqual(posix_code, 1 if name in NOT_SHOWN else 0, "build/leaf")
                session = self.sessions[number // CASES_A_SESSION]
                self.assertEqual(session.text(f"RC{number:02}.BIN"), "0", "return code")
                self.assertEqual(session.read(f"OUT{number:02}.BIN"), expected)


if __name__ == "__main__":
    dosbox.main()
