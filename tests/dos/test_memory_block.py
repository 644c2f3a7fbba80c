"""LEAF.COM loaded into a small block of free memory that another program's
block follows. MEMGAP.COM lays memory out so, runs LEAF.COM in the gap (its
whole block) and walks the memory chain afterwards. Below the size that
LEAF.COM needs (from the PSP to the top of its stack, as the linker script
places it) it must end at once with return code 8 and say why on standard
error; from that size on it pages as usual. Either way nothing past its block
changes: the chain stays whole and the block after the gap keeps its header."""

import concurrent.futures
import os
import shutil
import struct
import subprocess
import unittest

import dosbox

NM = os.environ.get("NM") or "nm"
PAGES = b"".join(b"line %02d\n" % n for n in range(1, 31))  # two screens
KEYS = b"kkkkkkkk"
MESSAGE = b"Not enough memory\r\n"
NEEDED_LIMIT = 7 * 1024  # the free memory that README.md and LEAF.TXT say LEAF needs

# name, LEAF.COM's block in paragraphs, counted from the least it needs
CASES = [
    ("room_for_the_image_and_part_of_the_stack", -0x50),
    ("seven_paragraphs_short", -7),
    ("four_paragraphs_short", -4),
    ("one_paragraph_short", -1),
    ("exactly_enough", 0),
    ("one_paragraph_more", 1),
    ("sixteen_paragraphs_more", 0x10),
]

# The report of MEMGAP.COM (tests/dos/memory_gap.cpp), in 16-bit words.
REPORT_HEAD = struct.Struct("<4H4HH")
HEADER = struct.Struct("<4H")


def needed_paragraphs():
    """The top of LEAF.COM's stack, from the PSP, in paragraphs: the
    linker's stack_top in the ELF image beside LEAF.COM."""
    elf = os.path.splitext(dosbox.LEAF_COM)[0] + ".elf"
    if shutil.which(NM) is None or not os.path.exists(elf):
        raise unittest.SkipTest(f"needs {NM} and {elf}")
    symbols = subprocess.run([NM, elf], stdout=subprocess.PIPE, check=True, text=True).stdout
    for line in symbols.splitlines():
        value, _, name = line.split()
        if name == "stack_top":
            return int(value, 16) // 16
    raise AssertionError(f"no stack_top in {elf}")


def described(header):
    """A memory control block as MEM /D would show it: "Z 045E owner 0191 size 9BA0"."""
    segment, kind, owner, size = header
    kind = chr(kind) if 32 < kind < 127 else f"{kind:02X}h"
    return f"{kind} {segment:04X} owner {owner:04X} size {size:04X}"


def read_report(data):
    head = REPORT_HEAD.unpack_from(data)
    ran, return_code, break_check, program_block = head[:4]
    following, headers = head[4:8], head[8]
    chain = [described(HEADER.unpack_from(data, REPORT_HEAD.size + i * HEADER.size))
             for i in range(headers)]
    return dict(ran=ran, return_code=return_code, break_check=break_check,
                program_block=program_block, following=described(following), chain=chain)


def run_in_gap(paragraphs):
    """One DOSBox session: LEAF.COM paging PAGES.TXT in a block of paragraphs.
    The result: MEMGAP's return code file, its report, LEAF's standard output
    and standard error, and DOSBox's output."""
    with dosbox.Session() as session:
        try:
            session.copy_programs("MEMGAP.COM")
            session.write("PAGES.TXT", PAGES)
            session.write("KEYS.KEY", KEYS)
            command = f"MEMGAP REPORT.BIN ERRORS.TXT {paragraphs} C:\\LEAF.COM PAGES.TXT"
            log = session.run(dosbox.return_code_zero_lines(
                command + " < KEYS.KEY > OUT.BIN", "RC.TXT"))
            report = session.drive / "REPORT.BIN"
            return dict(
                memgap=session.text("RC.TXT"),
                report=read_report(report.read_bytes()) if report.exists() else None,
                out=session.read("OUT.BIN"), errors=session.read("ERRORS.TXT"), log=log)
        except AssertionError as failure:  # DOSBox did not end
            return dict(memgap=None, report=None, log=str(failure))


def usual_pages():
    """What LEAF.COM writes for PAGES.TXT in the memory DOSBox gives it."""
    with dosbox.Session() as session:
        session.copy_programs()
        session.write("PAGES.TXT", PAGES)
        session.write("KEYS.KEY", KEYS)
        session.run(["LEAF.COM PAGES.TXT < KEYS.KEY > OUT.BIN"])
        return session.read("OUT.BIN")


class MemoryBlockTest(dosbox.SessionTest):
    @classmethod
    def setUpClass(cls):
        super().setUpClass()
        cls.needed = needed_paragraphs()
        sizes = [cls.needed + offset for _, offset in CASES]
        with concurrent.futures.ThreadPoolExecutor(max_workers=dosbox.SESSIONS_AT_ONCE) as pool:
            usual = pool.submit(usual_pages)
            cls.results = list(pool.map(run_in_gap, sizes))
            cls.usual = usual.result()

    def assert_chain_intact(self, report):
        chain = report["chain"]
        self.assertTrue(chain, "headers walked")
        types = [header.split()[0] for header in chain]
        self.assertEqual(types, ["M"] * (len(chain) - 1) + ["Z"], f"the chain: {chain}")
        # The block after the gap is the last, and the walk ends at it unchanged.
        self.assertEqual(chain[-1], report["following"], "the block after the gap")

    def test_cases(self):
        self.assertGreater(len(self.usual), 0)
        self.assertIn(b"Press any key", self.usual)
        for (name, offset), result in zip(CASES, self.results):
            paragraphs = self.needed + offset
            with self.subTest(name, block=f"{paragraphs:X}h paragraphs"):
                self.assertEqual(result["memgap"], "0", "MEMGAP ended well\n" + result["log"])
                report = result["report"]
                self.assertEqual(report["ran"], 1, "LEAF.COM ran")
                self.assertEqual(report["program_block"], paragraphs, "LEAF.COM's block")
                self.assert_chain_intact(report)
                if offset < 0:
                    self.assertEqual(report["return_code"], 8)
                    self.assertEqual(result["errors"], MESSAGE, "standard error")
                    self.assertEqual(result["out"], b"", "standard output")
                    self.assertEqual(report["break_check"], 1, "BREAK left on")
                else:
                    self.assertEqual(report["return_code"], 0)
                    self.assertEqual(result["errors"], b"", "standard error")
                    self.assertEqual(result["out"], self.usual, "the pages")

    def test_needed_memory_is_what_the_documents_say(self):
        self.assertLessEqual(self.needed * 16, NEEDED_LIMIT)


if __name__ == "__main__":
    dosbox.main()
