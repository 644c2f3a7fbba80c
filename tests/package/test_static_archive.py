"""The static build's archive as a user gets it: one folder of the archive's
own name, with the program, its manual page, the README and the licence; the
program static (no dynamic loader, so no library of the system is used),
stripped, and the one the build tested."""

import os
import pathlib
import platform
import subprocess
import tarfile
import tempfile
import unittest

from elf_file import PT_INTERP, ElfFile

SOURCE = pathlib.Path(os.environ.get("LEAF_SOURCE", pathlib.Path(__file__).parents[2]))
BUILD = pathlib.Path(os.environ.get("LEAF_BUILD", SOURCE / "build-static"))
VERSION = os.environ.get("LEAF_VERSION", "")
NAME = f"leaf-{VERSION}-{platform.machine()}-linux-static"


class StaticArchiveTest(unittest.TestCase):
    @classmethod
    def setUpClass(cls):
        cls._scratch = tempfile.TemporaryDirectory(prefix="leaf-static-")
        cls.scratch = pathlib.Path(cls._scratch.name)
        with tarfile.open(BUILD / f"{NAME}.tar.gz") as archive:
            cls.names = archive.getnames()
            safe = {"filter": "data"} if hasattr(tarfile, "data_filter") else {}
            archive.extractall(cls.scratch, **safe)
        cls.program = cls.scratch / NAME / "leaf"

    @classmethod
    def tearDownClass(cls):
        cls._scratch.cleanup()

    def test_holds_the_program_its_page_readme_and_licence(self):
        self.assertEqual(sorted(self.names), sorted(
            [NAME] + [f"{NAME}/{file}" for file in ("leaf", "leaf.1", "README.md", "LICENSE")]))
        self.assertEqual((self.scratch / NAME / "LICENSE").read_bytes(),
                         (SOURCE / "LICENSE").read_bytes())
        page = (self.scratch / NAME / "leaf.1").read_text()
        self.assertIn(f'"leaf {VERSION}"', page.splitlines()[0])

    def test_program_is_static_and_stripped(self):
        program = ElfFile(self.program)
        self.assertNotIn(PT_INTERP, program.program_header_types(), "a dynamic loader")
        self.assertNotIn(".symtab", program.section_names())
        self.assertNotIn(".comment", program.section_names())

    def test_program_pages_as_the_tested_one(self):
        runs = [subprocess.run([program, "LICENSE"], cwd=SOURCE, stdin=subprocess.DEVNULL,
                               stdout=subprocess.PIPE, stderr=subprocess.PIPE, timeout=10)
                for program in (self.program, BUILD / "leaf")]
        self.assertEqual([(run.returncode, run.stderr) for run in runs], [(0, b"")] * 2)
        self.assertEqual(runs[0].stdout, runs[1].stdout)
        self.assertIn(b"MIT License", runs[0].stdout)


if __name__ == "__main__":
    unittest.main()
