"""The project's documents are at most 80 columns a line, so that leaf, whose
screen is 80 columns wide, shows every line of them whole: a longer line
wraps and pushes rows off the top of its screen unseen. Columns are
characters (a code page 437 byte each, in LEAF.TXT), not UTF-8 bytes."""

import os
import pathlib
import unittest

import ctest_main

SOURCE = pathlib.Path(os.environ.get("LEAF_SOURCE", pathlib.Path(__file__).parents[2]))
BUILD = pathlib.Path(os.environ.get("LEAF_BUILD", SOURCE / "build"))
WIDTH = 80
DOCUMENTS = ["README.md", "CHANGELOG.md", "CODE-MAP.md", "bench/README.md", "docs/LEAF.TXT"]


def wide_lines(text):
    """(line number, columns) of each line wider than WIDTH."""
    return [(number, len(line)) for number, line in enumerate(text.splitlines(), start=1)
            if len(line.expandtabs()) > WIDTH]


class DocumentWidthTest(unittest.TestCase):
    def test_sources_are_80_columns(self):
        for name in DOCUMENTS:
            with self.subTest(document=name):
                text = (SOURCE / name).read_text(encoding="utf-8")
                self.assertEqual(wide_lines(text), [], f"{name}: lines over {WIDTH} columns")

    def test_dos_text_is_80_columns(self):
        built = BUILD / "LEAF.TXT"
        if not built.exists():
            self.skipTest("LEAF.TXT is not built here")
        text = built.read_bytes().decode("cp437")
        self.assertNotIn("\n", text.replace("\r\n", ""), "CR LF line ends")
        self.assertEqual(wide_lines(text), [], f"LEAF.TXT: lines over {WIDTH} columns")


if __name__ == "__main__":
    ctest_main.main()
