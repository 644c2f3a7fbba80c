"""What a user installs, from the build: the tree that `cmake --install` lays
out (a stripped program, the manual page and the Debian documents), the
manual page as man shows it, and the FreeDOS package LEAF.ZIP."""

import gzip
import hashlib
import io
import os
import pathlib
import re
import shutil
import subprocess
import tempfile
import unittest
import zipfile

import ctest_main
from elf_file import ElfFile

SOURCE = pathlib.Path(os.environ.get("LEAF_SOURCE", pathlib.Path(__file__).parents[2]))
BUILD = pathlib.Path(os.environ.get("LEAF_BUILD", SOURCE / "build"))
CMAKE = os.environ.get("CMAKE", "cmake")
VERSION = os.environ.get("LEAF_VERSION", "")
MANUAL_PAGE = BUILD / "packaging" / "leaf.1"
DOS_BUILT = (BUILD / "LEAF.COM").exists()

HEADINGS = ["NAME", "SYNOPSIS", "DESCRIPTION", "OPTIONS", "EXIT STATUS", "ENVIRONMENT", "FILES",
            "LIMITATIONS", "EXAMPLES", "COPYRIGHT", "SEE ALSO"]


# build/demo/, the browser page, holds the emulator of the npm package
# emulators, which is GPL-2.0: no package may hold a file of it, by name or by
# contents, nor anything npm installed. The page's own files, LEAF.COM and
# the examples are leaf's, and packages hold them as sources or themselves.
DEMO = BUILD / "demo"
DEMO_OWN_FILES = {"index.html", "leaf_demo.js", "leaf_demo.css", "LEAF.COM", "README.TXT",
                  "COLOURS.TXT"}
EMULATOR_NAMES = {"emulators.js", "wdosbox.js", "wdosbox.wasm", "emulators-license.txt"}


def emulator_files():
    """The names (in lower case) and SHA-256 sums of the emulator's files in build/demo/."""
    files = [p for p in DEMO.iterdir() if p.name not in DEMO_OWN_FILES] if DEMO.is_dir() else []
    names = EMULATOR_NAMES | {p.name.lower() for p in files}
    return names, {hashlib.sha256(p.read_bytes()).hexdigest() for p in files}


def emulator_members(members):
    """The members, (name, bytes) pairs, that are the emulator's or npm's."""
    names, sums = emulator_files()
    return [name for name, data in members
            if name.rstrip("/").rsplit("/", 1)[-1].lower() in names
            or "node_modules/" in name.lower() or hashlib.sha256(data).hexdigest() in sums]


def zip_members(archive):
    return [(name, archive.read(name)) for name in archive.namelist()]


def require(*tools):
    missing = [tool for tool in tools if shutil.which(tool) is None]
    if missing and os.environ.get("CI"):
        raise AssertionError("CI must have " + ", ".join(missing))
    if missing:
        raise unittest.SkipTest("not available: " + ", ".join(missing))


def release_date():
    """The date CHANGELOG.md gives this version."""
    heading = re.search(rf"^## {re.escape(VERSION)} \((\d{{4}}-\d\d-\d\d) ",
                        (SOURCE / "CHANGELOG.md").read_text(), re.M)
    return heading[1]


def is_dos_text(test, text):
    """CR LF line ends, no other control bytes, every line one row of LEAF."""
    test.assertTrue(text.endswith(b"\r\n"))
    lines = text[:-2].split(b"\r\n")
    for number, line in enumerate(lines, start=1):
        with test.subTest(line=number):
            test.assertNotRegex(line, rb"[\x00-\x1f\x7f]", "control bytes, a lone CR or LF")
            test.assertLessEqual(len(line), 127, "one row of LEAF")
    return lines


class InstallTest(unittest.TestCase):
    @classmethod
    def setUpClass(cls):
        cls._prefix = tempfile.TemporaryDirectory(prefix="leaf-install-")
        cls.prefix = pathlib.Path(cls._prefix.name)
        subprocess.run([CMAKE, "--install", str(BUILD), "--prefix", str(cls.prefix)], check=True,
                       stdout=subprocess.DEVNULL)

    @classmethod
    def tearDownClass(cls):
        cls._prefix.cleanup()

    def test_install_tree(self):
        installed = sorted(str(p.relative_to(self.prefix)) for p in self.prefix.rglob("*")
                           if p.is_file())
        expected = ["bin/leaf", "share/doc/leaf/changelog.gz", "share/doc/leaf/copyright",
                    "share/doc/leaf/examples/COLOURS.TXT", "share/doc/leaf/examples/README.TXT",
                    "share/man/man1/leaf.1.gz"]
        if DOS_BUILT:
            expected += ["share/doc/leaf/LEAF.TXT", "share/leaf/dos/LEAF.COM"]
        self.assertEqual(installed, sorted(expected))
        run = subprocess.run([self.prefix / "bin" / "leaf", "--help"], cwd=self.prefix,
                             stdin=subprocess.DEVNULL, stdout=subprocess.PIPE, timeout=10)
        self.assertEqual(run.returncode, 0)
        self.assertTrue(run.stdout.startswith(b"Usage: leaf FILE\n"), run.stdout)

    def test_no_file_of_the_demo_page_emulator(self):
        files = [(str(p.relative_to(self.prefix)), p.read_bytes())
                 for p in self.prefix.rglob("*") if p.is_file()]
        self.assertEqual(emulator_members(files), [])

    def test_program_is_stripped(self):
        sections = ElfFile(self.prefix / "bin" / "leaf").section_names()
        self.assertEqual([s for s in sections if s in (".symtab", ".comment", ".note")
                          or s.startswith(".debug")], [])
        own = ElfFile(BUILD / "leaf").section_names()
        self.assertIn(".symtab", own, "the build's own program keeps its symbols")

    def test_manual_page_is_the_build_page_compressed(self):
        packed = (self.prefix / "share/man/man1/leaf.1.gz").read_bytes()
        self.assertEqual(gzip.decompress(packed), MANUAL_PAGE.read_bytes())
        flags, mtime, extra = packed[3], packed[4:8], packed[8]
        self.assertEqual((flags, mtime, extra), (0, b"\0\0\0\0", 2), "gzip -9n: no name or time")

    def test_copyright_is_the_licence_in_debian_format(self):
        header, files = (self.prefix / "share/doc/leaf/copyright").read_text().split("\n\n")
        self.assertIn("Format: https://www.debian.org/doc/packaging-manuals/copyright-format/1.0/",
                      header.splitlines())
        title, notice, terms = (SOURCE / "LICENSE").read_text().split("\n\n", 2)
        lines = files.splitlines()
        self.assertEqual((title, lines[:3]), ("MIT License", [
            "Files: *", notice.replace("Copyright (c) ", "Copyright: "), "License: Expat"]))
        text = "\n".join("" if line == " ." else line.removeprefix(" ") for line in lines[3:])
        self.assertEqual(text + "\n", terms, "the licence in full")

    def test_changelog_is_debian_format(self):
        require("dpkg-parsechangelog")
        changelog = gzip.decompress((self.prefix / "share/doc/leaf/changelog.gz").read_bytes())
        with tempfile.NamedTemporaryFile() as file:
            file.write(changelog)
            file.flush()
            run = subprocess.run(
                ["dpkg-parsechangelog", "-l", file.name, "--format", "rfc822", "--all"],
                check=True, stdout=subprocess.PIPE, stderr=subprocess.PIPE, text=True)
        self.assertEqual(run.stderr, "")
        versions = re.findall(r"^Version: (.+)$", run.stdout, re.M)
        self.assertEqual(versions[0], VERSION)
        self.assertEqual(versions, re.findall(r"^## (\S+) ", (SOURCE / "CHANGELOG.md").read_text(),
                                              re.M))
        self.assertEqual(set(re.findall(r"^Distribution: (.+)$", run.stdout, re.M)), {"unstable"})
        self.assertLessEqual(max(len(line) for line in changelog.decode().splitlines()), 80)


class ManualPageTest(unittest.TestCase):
    def test_header_gives_the_version(self):
        header = MANUAL_PAGE.read_text().splitlines()[0]
        self.assertRegex(header, rf'^\.TH LEAF 1 \S+ "leaf {re.escape(VERSION)}" "User Commands"$')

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
        self.assertIn(f"leaf {VERSION}", run.stdout.splitlines()[-1])
        self.assertIn("MIT licence", " ".join(run.stdout.split()))

    def test_apropos_finds_it_as_a_pager(self):
        require("lexgrog")
        run = subprocess.run(["lexgrog", str(MANUAL_PAGE)], stdout=subprocess.PIPE, text=True)
        self.assertEqual(run.returncode, 0)
        self.assertRegex(run.stdout, r'"leaf - [^"]*\bpager\b')


# The FreeDOS package: its folders, then every file it holds.
PACKAGE_NAMES = ["APPINFO/", "APPINFO/LEAF.LSM", "BIN/", "BIN/LEAF.COM", "DOC/", "DOC/LEAF/",
                 "DOC/LEAF/LEAF.TXT", "DOC/LEAF/LICENSE.TXT", "SOURCE/", "SOURCE/LEAF/",
                 "SOURCE/LEAF/SOURCES.ZIP"]
LSM_FIELDS = ["Title", "Version", "Entered-date", "Description", "Keywords", "Author",
              "Maintained-by", "Primary-site", "Platforms", "Copying-policy"]
DOS_NAME = re.compile(r"[A-Z0-9_-]{1,8}(\.[A-Z0-9_-]{1,3})?")


@unittest.skipUnless(DOS_BUILT, "LEAF.COM is not built here")
class FreeDosPackageTest(unittest.TestCase):
    def setUp(self):
        self.archive = zipfile.ZipFile(BUILD / "LEAF.ZIP")

    def tearDown(self):
        self.archive.close()

    def test_every_name_is_8_3_and_upper_case(self):
        names = self.archive.namelist()
        self.assertEqual(names, PACKAGE_NAMES)
        for name in names:
            with self.subTest(name=name):
                parts = name.rstrip("/").split("/")
                self.assertTrue(all(DOS_NAME.fullmatch(part) for part in parts))
                self.assertEqual(self.archive.getinfo(name).create_system, 0, "stored as by DOS")

    def test_lsm_holds_every_field_and_the_version(self):
        text = self.archive.read("APPINFO/LEAF.LSM").decode("ascii")
        self.assertTrue(text.endswith("\r\n") and "\n" not in text.replace("\r\n", ""), "CR LF")
        lines = text.split("\r\n")[:-1]
        self.assertEqual((lines[0], lines[-1]), ("Begin3", "End"))
        fields = dict(re.fullmatch(r"([A-Za-z-]+): +(\S.*)", line).groups() for line in lines[1:-1])
        self.assertEqual(list(fields), LSM_FIELDS)
        self.assertEqual(fields["Title"], "leaf")
        self.assertEqual(fields["Version"], VERSION)
        self.assertEqual(fields["Entered-date"], release_date())
        self.assertEqual(fields["Platforms"], "DOS")
        self.assertEqual(fields["Copying-policy"], "MIT")

    def test_program_and_licence(self):
        self.assertEqual(self.archive.read("BIN/LEAF.COM"), (BUILD / "LEAF.COM").read_bytes())
        licence = (SOURCE / "LICENSE").read_bytes().replace(b"\n", b"\r\n")
        self.assertEqual(self.archive.read("DOC/LEAF/LICENSE.TXT"), licence)

    def test_text_is_dos_text_of_this_version(self):
        lines = is_dos_text(self, self.archive.read("DOC/LEAF/LEAF.TXT"))
        self.assertRegex(lines[1].decode("cp437"), rf"^║ LEAF {re.escape(VERSION)} +a text")
        self.assertEqual(len(lines[1]), len(lines[0]), "the frame keeps its width")
        self.assertIn(b"MIT licence", b" ".join(b" ".join(lines).split()))

    def test_no_file_of_the_demo_page_emulator(self):
        self.assertEqual(emulator_members(zip_members(self.archive)), [])
        sources = zipfile.ZipFile(io.BytesIO(self.archive.read("SOURCE/LEAF/SOURCES.ZIP")))
        self.assertEqual(emulator_members(zip_members(sources)), [], "in SOURCES.ZIP")

    def test_sources_are_the_source_tree(self):
        sources = zipfile.ZipFile(io.BytesIO(self.archive.read("SOURCE/LEAF/SOURCES.ZIP")))
        names = sources.namelist()
        for name in ["CMakeLists.txt", "LICENSE", "CHANGELOG.md", ".ci/run", ".clang-format",
                     ".gitignore", "platform/dos/start.S", "tests/package/test_install.py"]:
            self.assertIn(name, names)
        self.assertEqual([n for n in names if re.match(r"build|\.git(/|$)|(.*/)?__pycache__/", n)],
                         [])
        self.assertEqual(sources.read("LICENSE"), (SOURCE / "LICENSE").read_bytes())
        self.assertTrue(sources.getinfo(".ci/run").external_attr >> 16 & 0o100, "executable")
        if (SOURCE / ".git").exists() and shutil.which("git"):
            tracked = subprocess.run(["git", "-C", str(SOURCE), "ls-files"], check=True,
                                     stdout=subprocess.PIPE, text=True).stdout.split()
            missing = [n for n in tracked if n not in names]
            self.assertEqual(missing, [], "tracked but not in SOURCES.ZIP")


if __name__ == "__main__":
    ctest_main.main()
