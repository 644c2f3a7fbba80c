"""The measurements the comparison table is made of, each over the programs
it compares: paging a file, the byte-for-byte check, system calls per
screen, start-up and screens per second through a pseudo-terminal.
"""

import collections
import os
import pathlib
import shutil

import process_runs
import pty_screens

PROMPT = pty_screens.PROMPT
Run = process_runs.Run


class Programs:
    """The programs compared, found in the build and on the path."""

    def __init__(self, build):
        build = pathlib.Path(build)
        self.leaf = str(build / "leaf")
        self.floor = str(build / "bench" / "floor")
        self.byte_calls = str(build / "bench" / "byte_calls")
        self.key_loop = str(build / "bench" / "key_loop")
        self.leaf_com = str(build / "LEAF.COM")
        self.cat = shutil.which("cat")
        self.less = shutil.which("less")
        # less on its own: no input preprocessor, no options from the environment, no history.
        self.less_env = {k: v for k, v in os.environ.items() if not k.startswith("LESS")}
        self.less_env["LESSHISTFILE"] = "-"

    def missing(self):
        absent = [p for p in (self.leaf, self.floor, self.byte_calls, self.key_loop,
                              process_runs.TIME)
                  if not os.path.exists(p)]
        return absent + [n for n in ("cat", "less", "strace") if shutil.which(n) is None]


def first_difference(path_a, path_b, block=1 << 20):
    """None when the files are equal, else the offset of the first byte that differs."""
    offset = 0
    with open(path_a, "rb") as a, open(path_b, "rb") as b:
        while True:
            x, y = a.read(block), b.read(block)
            if x != y:
                at = next((i for i, (p, q) in enumerate(zip(x, y)) if p != q), min(len(x), len(y)))
                return offset + at
            if not x:
                return None
            offset += len(x)


def count_prompts(path, block=1 << 24):
    count, tail = 0, b""
    with open(path, "rb") as file:
        while chunk := file.read(block):
            seen = tail + chunk
            count += seen.count(PROMPT)
            tail = seen[-(len(PROMPT) - 1):]
    return count


Paging = collections.namedtuple("Paging", "figures screens difference")


def page_file(programs, directory, path, rounds, big=False, less_rounds=None):
    """leaf, floor, cat and less on one file, alternating. A big file's copies
    by cat and less go to /dev/null, not to the disk, and its runs are long
    enough to measure memory in the timed runs themselves."""
    out = lambda program: os.path.join(directory, f"out-{os.path.basename(path)}-{program}")
    other_out = os.devnull if big else None
    runs = {
        "leaf": Run([programs.leaf, path], out("leaf")),
        "floor": Run([programs.floor, path], out("floor")),
        "byte_calls": Run([programs.byte_calls, path], out("byte_calls")),
        "cat": Run([programs.cat, path], other_out or out("cat")),
        "less": Run([programs.less, "-f", path], other_out or out("less"), programs.less_env,
                    less_rounds),
    }
    figures = process_runs.alternate(runs, rounds, "timed" if big else "warm-up")
    return Paging(figures, count_prompts(out("floor")), difference(out, ("leaf", "byte_calls")))


def difference(out, programs):
    """None when each of programs wrote what floor wrote, else the first
    program that did not and the offset where it parts."""
    for program in programs:
        at = first_difference(out(program), out("floor"))
        if at is not None:
            return f"{program} at byte {at}"
    return None


def check_once(programs, directory, path):
    """None when leaf and byte_calls write the same bytes as floor for path,
    else where one of them parts."""
    out = lambda name: os.path.join(directory, "check-" + name)
    for name, program in (("leaf", programs.leaf), ("floor", programs.floor),
                          ("byte_calls", programs.byte_calls)):
        process_runs.spawn([program, path], out(name))
    return difference(out, ("leaf", "byte_calls"))


def calls_per_screen(programs, directory, text, three_lines):
    """The system calls a screen adds: those of a run on text less those of a
    run of one screen, over the screens between them. For leaf and floor:
    (the sum, the figure of each call by name)."""
    result = {}
    out = os.path.join(directory, "strace-out")
    for name, program in (("leaf", programs.leaf), ("floor", programs.floor)):
        many = process_runs.system_calls([program, text], out)
        screens = count_prompts(out)
        one = process_runs.system_calls([program, three_lines], out)
        extra = {call: (many[call] - one.get(call, 0)) / (screens - 1) for call in many}
        result[name] = (sum(extra.values()), extra)
    return result


def startup(programs, path, rounds):
    """Whole runs on a file of one screen. The output goes to /dev/null: to a
    file, the file system's own work on creating it is most of the time."""
    runs = {
        name: Run([program, path], os.devnull)
        for name, program in (("leaf", programs.leaf), ("floor", programs.floor))
    }
    return process_runs.alternate(runs, rounds)


# On a terminal leaf draws only what changed, so its prompt is sent once; what
# it sends last for every screen is the cursor placed after the prompt.
SCREEN_DRAWN = b"\x1b[25;33H"


def pty_rates(programs, directory, text, rounds):
    """leaf, the key loop and less on a terminal, alternating. The key loop
    writes the very bytes that leaf writes to a terminal, recorded first."""
    stream = os.path.join(directory, "terminal-stream")
    pty_screens.record([programs.leaf, text], stream, SCREEN_DRAWN)
    marker = b"leaf-bench-next"  # less's prompt, as -P sets it
    runs = {
        "leaf": ([programs.leaf, text], None, SCREEN_DRAWN),
        "key_loop": ([programs.key_loop, stream, SCREEN_DRAWN.decode()], None, SCREEN_DRAWN),
        "less": ([programs.less, "-E", "-X", "-f", "-Ps" + marker.decode(), text],
                 dict(programs.less_env, TERM="xterm"), marker),
    }
    return pty_screens.median_of_alternating(runs, rounds)
