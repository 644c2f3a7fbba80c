"""What a user installs, from the build: the tree that `cmake --install` lays
out, the manual page as man shows it, and the DOS distribution LEAF.ZIP."""

import os
import pathlib
import re
import shutil
import subprocess
import sys
import tempfile
import unittest
import zipfile

SOURCE = pathlib.Path(os.environ.get("LEAF_SOURCE", pathlib.Path(__file__).parents[2]))
BUILD = pathlib.Path(os.environ.get("LEAF_BUILD", SOURCE / "build"))
CMAKE = os.environ.get("CMAKE", "cmake")
MANUAL_PAGE = SOURCE / "docs" / "leaf.1"
DOS_BUILT = (BUILD / "LEAF.COM").exists()

HEADINGS = ["NAME", "SYNOPSIS", "DESCRIPTION", "OPTIONS", "EXIT STATUS", "ENVIRONMENT", "FILES",
            "LIMITATIONS", "EXAMPLES", "SEE ALSO"]


def require(*tools):
    missing = [tool for tool in tools if shutil.which(tool) is None]
    if missing and os.environ.get("CI"):
        raise AssertionError("CI must have " + ", ".join(missing))
    if missing:
        raise unittest.SkipTest("not available: " + ", ".join(missing))


class InstallTest(unittest.TestCase):
    def test_install_tree(self):
        with tempfile.TemporaryDirectory(prefix="leaf-install-") as prefix:
            subprocess.run([CMAKE, "--install", str(BUILD), "--prefix", prefix], check=True,
                           stdout=subprocess.DEVNULL)
            installed = sorted(str(p.relative_to(prefix)) for p in pathlib.Path(prefix).rglob("*")
                               if p.is_file())
            expected = ["bin/leaf", "share/man/man1/leaf.1", "share/doc/leaf/examples/COLOURS.TXT",
                        "share/doc/leaf/examples/README.TXT"]
            if DOS_BUILT:
                expected += ["share/leaf/dos/LEAF.COM", "share/leaf/dos/LEAF.TXT"]
            self.assertEqual(installed, sorted(expected))
            run = subprocess.run([os.path.join(prefix, "bin", "leaf"), "--help"], cwd=prefix,
                                 stdin=subprocess.DEVNULL, stdout=subprocess.PIPE, timeout=10)
            self.assertEqual(run.returncode, 0)
            self.assertTrue(run.stdout.startswith(b"Usage: leaf FILE\n"), run.stdout)


class ManualPageTest(unittest.TestCase):
    def test_no_warnings(self):
        require("groff")
        run = subprocess.run(["groff", "-ww", "-z", "-man", str(MANUAL_PAGE)],
                             stderr=subprocess.PIPE, text=True)
        self.assertEqual((run.returncode, run.stderr), (0, ""))

    def test_man_shows_its_sections(self):
        require("man")
        environment = dict(os.environ, MANWIDTH="80", LC_ALL="C", MAN_KEEP_FORMATTING="")
        run = subprocess.run(["man", "-l", str(MANUAL_PAGE)], env=environment,
                             stdout=subprocess.PIPE, stderr=subprocess.PIPE, text=True)
        self.assertEqual((run.returncode, run.stderr), (0, ""))
        headings = [line for line in run.stdout.splitlines() if re.fullmatch(r"[A-Z][A-Z ]+", line)]
        self.assertEqual(headings, HEADINGS)
        self.assertIn("leaf -- --help pages a file named --help", " ".join(run.stdout.split()))

    def test_apropos_finds_it_as_a_pager(self):
        require("lexgrog")
        run = subprocess.run(["lexgrog", str(MANUAL_PAGE)], stdout=subprocess.PIPE, text=True)
        self.assertEqual(run.returncode, 0)
        self.assertRegex(run.stdout, r'"leaf - [^"]*\bpager\b')


@unittest.skipUnless(DOS_BUILT, "LEAF.COM is not built here")
class DosDistributionTest(unittest.TestCase):
    def setUp(self):
        if not (BUILD / "LEAF.ZIP").exists() and os.environ.get("CI"):
            raise AssertionError("CI must build LEAF.ZIP (zip installed)")
        if not (BUILD / "LEAF.ZIP").exists():
            self.skipTest("LEAF.ZIP not built: zip missing")
        self.archive = zipfile.ZipFile(BUILD / "LEAF.ZIP")

    def tearDown(self):
        self.archive.close()

    def test_holds_the_program_and_its_text(self):
        self.assertEqual(self.archive.namelist(), ["LEAF.COM", "LEAF.TXT"])
        self.assertEqual(self.archive.read("LEAF.COM"), (BUILD / "LEAF.COM").read_bytes())

    def test_text_is_dos_text(self):
        text = self.archive.read("LEAF.TXT")
        self.assertTrue(text.endswith(b"\r\n"))
        lines = text[:-2].split(b"\r\n")
        for number, line in enumerate(lines, start=1):
            with self.subTest(line=number):
                self.assertNotRegex(line, rb"[\x00-\x1f\x7f]", "control bytes, a lone CR or LF")
                self.assertLessEqual(len(line), 127, "one row of LEAF")
        # The version the manual page gives is the one the DOS text gives.
        version = re.search(r'"leaf ([0-9.]+)"', MANUAL_PAGE.read_text()).group(1)
        self.assertIn(f"LEAF {version}".encode(), lines[1])


def main():
    program = unittest.main(exit=False)
    result = program.result
    if not result.wasSuccessful():
        sys.exit(1)
    if result.skipped and len(result.skipped) >= result.testsRun:
        sys.exit(77)


if __name__ == "__main__":
    main()
