"""What paging asks of a terminal: leaf beside less -R on four kinds of text
at a pseudo-terminal of 80 x 25, 60 screens paged with Space.

For each kind: the bytes the terminal receives a screen; the time the pyte
terminal emulator takes to parse them; leaf's instructions a screen
(callgrind); and the time from a key to its screen complete. Then where
leaf's bytes and instructions go.
"""

import collections
import json
import os
import pathlib
import shutil
import statistics
import subprocess

import callgrind_screens
import pty_screens
import sample_files
import stream_bytes
from table import meets, ratio_text

BENCH = pathlib.Path(__file__).resolve().parent
ROWS = 24  # rows of text a screen
FILE_SCREENS = 64  # screens of each file: more than are paged, so that less never shows its end
PAGED = 60  # screens paged with Space after the first
SHORT_SCREENS = 4  # the short run whose instructions are taken from the long one's
PARSE_REPEATS = 15
ROUNDS = 5  # runs of each program, alternating: the latency is the median of their medians
PYTE_PYTHON = "/usr/bin/python3"  # Debian's, which has python3-pyte

# A kind of text: its name, its lines, and the encoding of leaf's file (less
# always gets UTF-8: code page 437 art is given to it converted).
Kind = collections.namedtuple("Kind", "name lines leaf_encoding")
KINDS = [
    Kind("English prose, 78 columns", sample_files.prose_lines, "utf-8"),
    Kind("CJK mixed with ASCII", sample_files.cjk_lines, "utf-8"),
    Kind("ANSI colours", sample_files.ansi_lines, "utf-8"),
    Kind("code page 437 box art", sample_files.box_art_lines, "cp437"),
]

# leaf ends each screen with the cursor put after the prompt (it sends the
# prompt once). less, with its prompt as it comes, ends its first screen with
# the file name in standout and every later one with ":" and an erase to the
# end of the line.
LEAF_MARKS = pty_screens.Marks(b"\x1b[25;33H", b"\x1b[25;33H")
LESS_MARKS = pty_screens.Marks(b"\x1b[27m\x1b[K", b":\x1b[K")
LESS_QUIT = b"q"

# Today's figures of leaf, the build of eaa911b (bench/README.md): its
# instructions a screen, and its key-to-screen latency in ms, the median of
# the medians of 15 runs with the lowest and the highest of them (the spread).
Today = collections.namedtuple("Today", "instructions latency_ms spread_ms")
TODAY = {
    "English prose, 78 columns": Today(103_240, 0.138, (0.105, 0.200)),
    "CJK mixed with ASCII": Today(406_218, 0.194, (0.154, 0.219)),
    "ANSI colours": Today(146_235, 0.142, (0.101, 0.165)),
    "code page 437 box art": Today(205_406, 0.164, (0.129, 0.194)),
}
TARGETS = {
    "bytes": 1.1,  # at most, times less's
    "parse": 1.0,  # at most, times less's
    "instructions": 0.5,  # at most, times today's, on the kinds named here
}
INSTRUCTION_KINDS = ("CJK mixed with ASCII", "code page 437 box art")

Row = collections.namedtuple("Row", "measure leaf less ratio target meets", defaults=("",) * 4)
HEADER = Row("measure", "leaf", "less", "leaf/less", "target", "meets")


def milliseconds(seconds):
    return f"{seconds * 1000:.3f} ms"


def thousands(count):
    return f"{count / 1000:,.0f}K"


# The runs of one kind at the terminal: the screens each program sent (its
# first run's) and the median latency of each of its runs.
Paging = collections.namedtuple("Paging", "screens run_latencies byte_counts")


class TerminalLoad:
    """The runs of the four kinds and the rows and notes they give."""

    def __init__(self, programs, directory, rounds):
        self.programs = programs
        self.directory = pathlib.Path(directory)
        self.rounds = rounds
        self.env = dict(programs.less_env, TERM="xterm", LANG="C.UTF-8")
        for name in ("LC_ALL", "LC_CTYPE"):
            self.env.pop(name, None)
        self.files = {}
        self.pagings, self.parses, self.instructions = {}, {}, {}
        self.rows, self.notes, self.analysis = [], [], []

    def make_files(self):
        """For each kind, leaf's file, less's (the same text in UTF-8) and the
        first screens of leaf's for the short run."""
        for number, kind in enumerate(KINDS):
            lines = kind.lines(FILE_SCREENS * ROWS)
            check_lines(kind, lines)
            paths = {name: self.directory / f"terminal-{number}.{name}"
                     for name in ("leaf", "less", "short")}
            sample_files.write_lines(paths["leaf"], lines, kind.leaf_encoding)
            sample_files.write_lines(paths["less"], lines, "utf-8")
            sample_files.write_lines(paths["short"], lines[: SHORT_SCREENS * ROWS],
                                     kind.leaf_encoding)
            self.files[kind.name] = paths

    def measure(self):
        self.make_files()
        self.paging()
        self.parse()
        self.count_instructions()
        self.make_rows()

    def commands(self, kind):
        paths = self.files[kind.name]
        return {
            "leaf": ([self.programs.leaf, str(paths["leaf"])], LEAF_MARKS, pty_screens.KEY),
            "less": ([self.programs.less, "-R", str(paths["less"])], LESS_MARKS, LESS_QUIT),
        }

    def paging(self):
        """Each kind paged by leaf and less in turn, rounds times."""
        for kind in KINDS:
            screens = {}
            latencies, counts = collections.defaultdict(list), collections.defaultdict(set)
            for _ in range(self.rounds):
                for name, (argv, marks, finish) in self.commands(kind).items():
                    paged = pty_screens.page_by_key(argv, self.env, marks, PAGED, finish)
                    screens.setdefault(name, paged.screens)
                    latencies[name].append(statistics.median(paged.latencies))
                    counts[name].add(sum(map(len, paged.screens)))
            self.pagings[kind.name] = Paging(screens, latencies, counts)

    def parse(self):
        """Every stream recorded, fed to pyte by Debian's python, in turn."""
        streams = {}
        for number, kind in enumerate(KINDS):
            for name, screens in self.pagings[kind.name].screens.items():
                path = self.directory / f"stream-{number}.{name}"
                path.write_bytes(b"".join(screens))
                streams[f"{number} {name}"] = {"path": str(path),
                                               "sizes": [len(screen) for screen in screens]}
        request = json.dumps({"repeats": PARSE_REPEATS, "streams": streams})
        result = subprocess.run([PYTE_PYTHON, str(BENCH / "terminal_parse.py")], input=request,
                                capture_output=True, text=True, check=True)
        parsed = json.loads(result.stdout)
        for number, kind in enumerate(KINDS):
            self.parses[kind.name] = {name: parsed[f"{number} {name}"] for name in ("leaf", "less")}

    def count_instructions(self):
        """leaf: the whole file, paged to its end, less a file of its first
        screens, paged to its end. less: 60 screens and a quit, less 4
        screens and a quit."""
        for number, kind in enumerate(KINDS):
            commands = self.commands(kind)

            def run(name, keys, argv=None):
                command, marks, finish = commands[name]
                out = str(self.directory / f"callgrind-{number}.{name}")  # read before the next
                return callgrind_screens.profile(argv or command, self.env, marks, keys, finish,
                                                 out, BENCH.parent)

            to_the_end = 1 << 30  # keys enough for any file
            short_leaf = [self.programs.leaf, str(self.files[kind.name]["short"])]
            self.instructions[kind.name] = {
                "leaf": callgrind_screens.per_screen(run("leaf", to_the_end),
                                                     run("leaf", to_the_end, short_leaf)),
                "less": callgrind_screens.per_screen(run("less", PAGED),
                                                     run("less", SHORT_SCREENS - 1)),
            }

    def make_rows(self):
        for kind in KINDS:
            self.rows += [self.bytes_row(kind), self.parse_row(kind),
                          self.instructions_row(kind), self.latency_row(kind)]
            self.add_analysis(kind)
        self.add_notes()

    def bytes_row(self, kind):
        leaf, less = (bytes_per_screen(self.pagings[kind.name].screens[name])
                      for name in ("leaf", "less"))
        ratio = leaf / less
        return Row(f"{kind.name}: bytes a screen", f"{leaf:,.0f}", f"{less:,.0f}",
                   ratio_text(ratio), f"<= {TARGETS['bytes']}x less",
                   meets(ratio <= TARGETS["bytes"]))

    def parse_row(self, kind):
        leaf, less = (self.parses[kind.name][name]["best"] / PAGED for name in ("leaf", "less"))
        ratio = leaf / less
        return Row("  parse time a screen (pyte, best)", milliseconds(leaf), milliseconds(less),
                   ratio_text(ratio), "<= less", meets(ratio <= TARGETS["parse"]))

    def instructions_row(self, kind):
        leaf, less = (self.instructions[kind.name][name].total for name in ("leaf", "less"))
        today = TODAY[kind.name].instructions
        target, met = f"(today {thousands(today)})", ""
        if kind.name in INSTRUCTION_KINDS:
            target = f"<= {thousands(today * TARGETS['instructions'])}, half of today's"
            met = f"{meets(leaf <= today * TARGETS['instructions'])} ({leaf / today:.2f}x today)"
        return Row("  instructions a screen (callgrind)", thousands(leaf), thousands(less),
                   ratio_text(leaf / less), target, met)

    def latency_row(self, kind):
        runs = self.pagings[kind.name].run_latencies
        leaf, less = (statistics.median(runs[name]) for name in ("leaf", "less"))
        today = TODAY[kind.name]
        highest = today.spread_ms[1]
        return Row(f"  key to screen (median of {self.rounds} runs)", milliseconds(leaf),
                   milliseconds(less), ratio_text(leaf / less),
                   f"<= {highest:.3f} ms, today's slowest run (median {today.latency_ms:.3f})",
                   f"{meets(leaf * 1000 <= highest)} ({leaf * 1000 / today.latency_ms:.2f}x today)")

    def add_analysis(self, kind):
        leaf = stream_bytes.Breakdown(self.pagings[kind.name].screens["leaf"][1:])
        less = stream_bytes.Breakdown(self.pagings[kind.name].screens["less"][1:])
        total = leaf.total_per_screen()
        lines = [f"{kind.name}:",
                 f"  leaf's bytes a screen: {leaf.shares_text()}",
                 f"  less's bytes a screen: {less.shares_text()}"]
        if leaf.moves_after_wide:
            moves = leaf.moves_after_wide / leaf.screens
            lines.append(f"  column moves (ESC[nG) after wide characters: {moves:,.0f} of leaf's "
                         f"{total:,.0f} bytes a screen ({moves / total:.0%})")
        if leaf.tail_runs:
            blanks = leaf.per_screen("blanks over the row before")
            runs = leaf.tail_runs / leaf.screens
            lines.append(f"  blanks over the tail of the row before: {blanks:,.0f} of leaf's "
                         f"{total:,.0f} bytes a screen ({blanks / total:.0%}), in {runs:.1f} runs"
                         f"; as an ESC[K each, {3 * runs:.0f} bytes")
        if leaf.full_colours:
            full, changed = (count / leaf.screens for count in (leaf.full_colours,
                                                                 leaf.changed_colours))
            lines.append(f"  colours in the full 0;fg;bg form: {full:,.0f} of leaf's {total:,.0f} "
                         f"bytes a screen ({full / total:.0%}); giving only what changed "
                         f"from the colours in force would take about {changed:,.0f}")
        profile = self.instructions[kind.name]["leaf"]
        lines.append("  leaf's instructions a screen by function: "
                     + callgrind_screens.shares(profile.by_function, profile.total, 8))
        lines.append("  by source file: " + callgrind_screens.shares(profile.by_file,
                                                                     profile.total, 6))
        self.analysis += lines

    def add_notes(self):
        self.notes.append(self.screens_note())
        counts = [f"{kind.name} ({name})" for kind in KINDS
                  for name, sizes in self.pagings[kind.name].byte_counts.items() if len(sizes) > 1]
        self.notes.append("bytes of every run the same as the first's" if not counts else
                          "bytes differ from run to run on " + ", ".join(counts))
        medians = "; ".join(
            f"{kind.name} " + ", ".join(
                f"{name} {min(runs) * 1000:.3f}-{max(runs) * 1000:.3f}"
                for name, runs in self.pagings[kind.name].run_latencies.items())
            for kind in KINDS)
        self.notes.append(f"key to screen, the lowest and highest median of a run in ms: {medians}")
        parse = "; ".join(
            f"{kind.name} " + ", ".join(
                f"{name} {milliseconds(self.parses[kind.name][name]['median'] / PAGED)}"
                for name in ("leaf", "less"))
            for kind in KINDS)
        self.notes.append(f"parse time a screen, median of {PARSE_REPEATS}: {parse}")

    def screens_note(self):
        """Whether pyte shows the same text on rows 1 to 24 after each screen."""
        unequal = []
        for kind in KINDS:
            leaf, less = (self.parses[kind.name][name]["rows"] for name in ("leaf", "less"))
            differing = [number for number, (a, b) in enumerate(zip(leaf, less)) if a != b]
            if differing or len(leaf) != len(less):
                unequal.append(f"{kind.name} (screens {differing[:5]} of {len(leaf)}, "
                               f"{len(less)} for less)")
        if unequal:
            return "screens: leaf's and less's text on pyte DIFFER on " + "; ".join(unequal)
        return (f"screens: on pyte, leaf's and less's rows 1 to 24 hold the same text after each "
                f"of the {PAGED + 1} screens of every kind (colours not compared)")


def missing():
    """What this table needs beyond what the other one does."""
    absent = [tool for tool, path in (("valgrind", callgrind_screens.VALGRIND),
                                      ("callgrind_annotate", callgrind_screens.ANNOTATE))
              if shutil.which(path) is None]
    has_pyte = os.path.exists(PYTE_PYTHON) and subprocess.run(
        [PYTE_PYTHON, "-c", "import pyte"], capture_output=True).returncode == 0
    return absent + ([] if has_pyte else [f"pyte for {PYTE_PYTHON} (python3-pyte)"])


def bytes_per_screen(screens):
    """The bytes of the screens paged with Space: all but the first."""
    return sum(len(screen) for screen in screens[1:]) / (len(screens) - 1)


def check_lines(kind, lines):
    """Each line is one row in leaf and in less; a code page 437 screen is
    never well-formed UTF-8 as a whole (leaf would show it as UTF-8)."""
    for line in lines:
        assert len(line.encode(kind.leaf_encoding)) <= sample_files.ROW_BYTES, (kind.name, line)
        assert sample_files.columns(line) <= sample_files.TERMINAL_COLUMNS, (kind.name, line)
    if kind.leaf_encoding == "cp437":
        for start in range(0, len(lines), ROWS):
            screen = "".join(lines[start : start + ROWS]).encode("cp437")
            try:
                screen.decode("utf-8")
            except UnicodeDecodeError:
                continue
            raise AssertionError(f"{kind.name}: screen at line {start} is UTF-8")
