#!/usr/bin/env python3
"""build/leaf beside the least work its job needs, and beside cat and less.

    python3 bench/compare.py [--quick] [--runs N] [--build DIR] [--no-dos]
                             [--terminal | --no-terminal]

Prints a table of the time of paging 1 MB, 100 MB and a 2 GB sparse file to
a file, against bench/floor (a plain C program that writes the identical
byte stream with big reads, one write and one key read per screen) and
bench/byte_calls (the same, but through one call per byte read and one per
byte shown, as the pager calls its services: what that way costs at the
least); system
calls per screen; screens per second through a pseudo-terminal against
bench/key_loop (write a screen, read a key); start-up on a three-line file;
peak memory; and LEAF.COM's size and time per screen in DOSBox. Beside each
figure stands its target; nothing here passes or fails. --quick pages 1 MB
and 10 MB only, with 3 runs.

A second table (bench/terminal_load.py; --terminal prints it alone,
--no-terminal leaves it out) gives what paging asks of a terminal, leaf
beside less -R on four kinds of text: bytes a screen, a terminal emulator's
time to parse them, leaf's instructions a screen, and key-to-screen latency.

Keys come from /dev/zero. leaf, floor and byte_calls write to files in /tmp
(the benchmark checks that their outputs are equal byte for byte on every
file it uses); so do cat and less, except on the 2 GB file, where they write to
/dev/null rather than 2 GB to the disk. The start-up runs write to /dev/null. less runs as "less -f FILE > OUT":
with its output not a terminal it copies the file as it is, and -f makes it
open the file of NUL bytes, which it would otherwise refuse as binary.
"""

import argparse
import collections
import os
import pathlib
import subprocess
import sys
import tempfile

import dos_screens
import measures
import sample_files
import terminal_load
from table import meets, print_table, ratio_text

ROOT = pathlib.Path(__file__).resolve().parent.parent


# The files paged: name, megabytes of ordinary text (None: 2 GB of NUL bytes,
# sparse), rounds (None: --runs) and the most runs of less (None: one a round).
# less takes half a minute to copy 2 GB, so it copies it once.
PagedFile = collections.namedtuple("PagedFile", "name megabytes rounds less_rounds")
FULL_FILES = [PagedFile("1 MB", 1, None, None), PagedFile("100 MB", 100, None, None),
              PagedFile("2 GB sparse", None, 3, 1)]
QUICK_FILES = [PagedFile("1 MB", 1, None, None), PagedFile("10 MB", 10, None, None)]
SPARSE_SIZE = 2 << 30
STARTUP_ROUNDS = 200

TARGETS = {
    "time": 1.25,  # at most, times the floor
    "calls": (2.0, 2.1),
    "pty": 0.9,  # at least, times the key loop
    "startup": 1.5,
    "rss_growth": 1.10,  # "flat": the largest file's peak within this of the smallest's
    "com_size": 4096,
    "com_screen_ms": 25.0,  # today's figure: no slower
}

Row = collections.namedtuple(
    "Row", "measure leaf reference ratio cat less target meets", defaults=("",) * 6)
HEADER = Row("measure", "leaf", "reference", "leaf/ref", "cat", "less", "target", "meets")


def arguments():
    parser = argparse.ArgumentParser(description=__doc__.split("\n")[0])
    parser.add_argument("--build", default=str(ROOT / "build"))
    parser.add_argument("--quick", action="store_true", help="1 MB and 10 MB only, 3 runs")
    parser.add_argument("--runs", type=int, help="runs of each program (default 5)")
    parser.add_argument("--no-dos", action="store_true", help="leave out DOSBox")
    which = parser.add_mutually_exclusive_group()
    which.add_argument("--terminal", action="store_true",
                       help="only the table of what paging asks of a terminal")
    which.add_argument("--no-terminal", action="store_true",
                       help="leave out the table of what paging asks of a terminal")
    return parser.parse_args()


def seconds_text(seconds):
    return f"{seconds * 1000:.1f} ms" if seconds < 1 else f"{seconds:.2f} s"


def megabytes_text(kb):
    return f"{kb / 1024:.2f} MB"


class Comparison:
    """The runs of one benchmark and the rows and notes they give."""

    def __init__(self, options, programs, directory):
        self.options = options
        self.programs = programs
        self.directory = directory
        self.runs = options.runs or (3 if options.quick else 5)
        self.files = QUICK_FILES if options.quick else FULL_FILES
        self.rows, self.notes, self.checks = [], [], {}
        self.paths = {}

    def path(self, name):
        return os.path.join(self.directory, name)

    def make_files(self):
        for paged in self.files:
            self.paths[paged.name] = path = self.path("file-" + paged.name.split()[0])
            if paged.megabytes is None:
                sample_files.write_sparse(path, SPARSE_SIZE)
            else:
                sample_files.write_text(path, paged.megabytes)
        self.awkward, self.three = self.path("awkward.txt"), self.path("three.txt")
        sample_files.write_awkward(self.awkward)
        sample_files.write_three_lines(self.three)

    def check_small_files(self):
        for label, path in (("escapes and long lines", self.awkward), ("3 lines", self.three)):
            self.checks[label] = measures.check_once(self.programs, self.directory, path)

    def paging(self):
        """A row of times for each file; the figures of each, for the memory rows."""
        all_figures = []
        for paged in self.files:
            rounds = self.options.runs or paged.rounds or self.runs
            less_rounds = None if self.options.runs else paged.less_rounds
            result = measures.page_file(self.programs, self.directory, self.paths[paged.name],
                                        rounds, paged.megabytes is None, less_rounds)
            self.checks[paged.name] = result.difference
            self.rows.append(self.paging_row(paged.name, result.figures, rounds))
            self.notes.append(f"{paged.name}: {os.path.getsize(self.paths[paged.name]):,} bytes, "
                              f"{result.screens:,} screens; " + self.byte_calls_text(result.figures)
                              + self.failures(result.figures))
            all_figures.append((paged.name, result.figures))
        return all_figures

    def paging_row(self, name, figures, rounds):
        floor = figures["floor"].seconds
        ratio = figures["leaf"].seconds / floor

        def other(program):
            text = f"{seconds_text(figures[program].seconds)} ({figures[program].seconds / floor:.2f}x)"
            return text + (f", {figures[program].runs} run" if figures[program].runs != rounds else "")

        label = f"paging to a file, {name}" + (f" ({rounds} runs)" if rounds != self.runs else "")
        return Row(label, seconds_text(figures["leaf"].seconds), seconds_text(floor) + " floor",
                   ratio_text(ratio), other("cat"), other("less"), f"<= {TARGETS['time']}x",
                   meets(ratio <= TARGETS["time"]))

    @staticmethod
    def byte_calls_text(figures):
        calls, floor, leaf = (figures[name].seconds for name in ("byte_calls", "floor", "leaf"))
        return (f"byte_calls {seconds_text(calls)} ({calls / floor:.2f}x the floor), "
                f"leaf {leaf / calls:.2f}x byte_calls")

    @staticmethod
    def failures(figures):
        failed = [name for name, figure in figures.items() if figure.failures]
        return f"; runs that failed: {', '.join(failed)}" if failed else ""

    def system_calls(self):
        name = self.files[0].name
        calls = measures.calls_per_screen(self.programs, self.directory, self.paths[name],
                                          self.three)
        leaf, floor = calls["leaf"][0], calls["floor"][0]
        low, high = TARGETS["calls"]
        self.rows.append(Row(f"system calls per screen, {name}", f"{leaf:.2f}",
                             f"{floor:.2f} floor", ratio_text(leaf / floor), target=f"{low}-{high}",
                             meets=meets(low <= round(leaf, 2) <= high)))
        detail = ", ".join(f"{call} {count:.2f}" for call, count in
                           sorted(calls["leaf"][1].items(), key=lambda item: -item[1])
                           if count >= 0.01)
        self.notes.append(f"leaf's system calls per screen (beyond a one-screen run): {detail}")

    def terminal(self):
        name = self.files[0].name
        rates = measures.pty_rates(self.programs, self.directory, self.paths[name], self.runs)
        per_second = {program: rate.screens / rate.seconds for program, rate in rates.items()}
        loop = per_second["key_loop"]
        ratio = per_second["leaf"] / loop
        self.rows.append(Row(f"through a pty, screens/s, {name}", f"{per_second['leaf']:.0f}",
                             f"{loop:.0f} key loop", ratio_text(ratio),
                             less=f"{per_second['less']:.0f} ({per_second['less'] / loop:.2f}x)",
                             target=f">= {TARGETS['pty']}x", meets=meets(ratio >= TARGETS["pty"])))
        self.notes.append(
            "through the pty: bytes per run "
            + ", ".join(f"{program} {rate.bytes:,}" for program, rate in rates.items())
            + "; this script on the processor for "
            + ", ".join(f"{rate.driver_share:.0%} ({program})" for program, rate in rates.items())
            + " of the run; less has 80 columns and wraps long lines, so its screens are not leaf's")

    def start_up(self):
        rounds = 100 if self.options.quick else STARTUP_ROUNDS
        start = measures.startup(self.programs, self.three, rounds)
        leaf, floor = start["leaf"].seconds, start["floor"].seconds
        self.rows.append(Row(f"start-up to first screen, 3 lines ({rounds} runs)",
                             seconds_text(leaf), seconds_text(floor) + " floor",
                             ratio_text(leaf / floor), target=f"<= {TARGETS['startup']}x",
                             meets=meets(leaf / floor <= TARGETS["startup"])))

    def memory(self, all_figures):
        first_name, first = all_figures[0]
        for name, figures in all_figures:
            growth = figures["leaf"].peak_kb / first["leaf"].peak_kb
            last = name == all_figures[-1][0]
            self.rows.append(Row(
                f"peak RSS, {name}", megabytes_text(figures["leaf"].peak_kb),
                megabytes_text(figures["floor"].peak_kb) + " floor",
                ratio_text(figures["leaf"].peak_kb / figures["floor"].peak_kb),
                megabytes_text(figures["cat"].peak_kb), megabytes_text(figures["less"].peak_kb),
                f"flat {first_name} to {name}" if last else "",
                f"{meets(growth <= TARGETS['rss_growth'])} ({growth:.2f}x of {first_name})"
                if last else ""))

    def dos(self):
        figures = None
        if not self.options.no_dos:
            figures = dos_screens.measure(self.programs.leaf_com, self.runs)
        if figures is None:
            self.rows.append(Row("LEAF.COM", "not measured"))
            return
        self.rows.append(Row("LEAF.COM size", f"{figures.size} bytes",
                             target=f"<= {TARGETS['com_size']}",
                             meets=meets(figures.size <= TARGETS["com_size"])))
        limit = TARGETS["com_screen_ms"]
        self.rows.append(Row("LEAF.COM per screen, 6000 cycles, to the screen",
                             f"{figures.to_screen_ms:.1f} ms",
                             target=f"~{limit:.0f} ms today, no slower",
                             meets=meets(figures.to_screen_ms <= limit)))
        self.rows.append(Row("LEAF.COM per screen, 6000 cycles, to a file",
                             f"{figures.to_file_ms:.1f} ms"))
        self.notes.append(f"DOSBox: {figures.screens_seen} screens a session, median of "
                          f"{self.runs} sessions each, less an empty session")

    def check_note(self):
        equal = [label for label, at in self.checks.items() if at is None]
        unequal = [f"{label} ({at})" for label, at in self.checks.items() if at is not None]
        if not unequal:
            return ("byte stream: leaf, floor and byte_calls identical on every file: "
                    + ", ".join(equal))
        return ("byte stream: leaf or byte_calls DIFFER from floor on " + "; ".join(unequal)
                + ("; identical on " + ", ".join(equal) if equal else ""))


def revision():
    result = subprocess.run(["git", "-C", str(ROOT), "rev-parse", "--short", "HEAD"],
                            capture_output=True, text=True)
    return result.stdout.strip() or "?"


def load_note(before):
    return (f"machine: {os.cpu_count()} processors, load average {before:.2f} at the start, "
            f"{os.getloadavg()[0]:.2f} at the end (other work on it shows in the times)")


def main():
    options = arguments()
    programs = measures.Programs(options.build)
    missing = programs.missing() + ([] if options.no_terminal else terminal_load.missing())
    if missing:
        sys.exit("missing: " + ", ".join(missing)
                 + " (build first, with the benchmark's programs: cmake -S . -B build"
                 " -DBUILD_TESTING=ON && cmake --build build -j4;"
                 " apt-get install less strace time valgrind python3-pyte)")
    if not options.terminal:
        paging_table(options, programs)
    if not options.no_terminal:
        if not options.terminal:
            print()
        terminal_table(options, programs)


def paging_table(options, programs):
    load_before = os.getloadavg()[0]
    with tempfile.TemporaryDirectory(prefix="leaf-bench-", dir="/tmp") as directory:
        comparison = Comparison(options, programs, directory)
        comparison.make_files()
        comparison.check_small_files()
        all_figures = comparison.paging()
        comparison.system_calls()
        comparison.terminal()
        comparison.start_up()
        comparison.memory(all_figures)
        comparison.dos()
    notes = [comparison.check_note(), *comparison.notes, load_note(load_before)]
    title = (f"leaf benchmark{' --quick' if options.quick else ''}: {options.build} at "
             f"{revision()}, median of {comparison.runs} alternating runs")
    print_table(title, HEADER, comparison.rows, notes)


def terminal_table(options, programs):
    load_before = os.getloadavg()[0]
    rounds = options.runs or terminal_load.ROUNDS
    with tempfile.TemporaryDirectory(prefix="leaf-bench-", dir="/tmp") as directory:
        load = terminal_load.TerminalLoad(programs, directory, rounds)
        load.measure()
    title = (f"what paging asks of a terminal: {options.build} at {revision()} beside less -R, "
             f"80x25 pty, {terminal_load.PAGED} screens paged with Space, {rounds} alternating "
             f"runs")
    print_table(title, terminal_load.HEADER, load.rows, [*load.notes, load_note(load_before)])
    print()
    print("where leaf's bytes and instructions go, a screen:")
    for line in load.analysis:
        print(line)


if __name__ == "__main__":
    main()
