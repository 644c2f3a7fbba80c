"""Instructions a screen takes, counted by valgrind's callgrind on a program
paging at a pseudo-terminal: in all, and by function and by source file.

A screen's figure is the difference between a long run and a short one over
the screens between them, so that start-up and the end do not count. The
counts are the same from run to run: the program gets one key a screen,
each once the screen before is complete.
"""

import collections
import os
import re
import shutil
import subprocess

import pty_screens

VALGRIND = shutil.which("valgrind") or "valgrind"
ANNOTATE = shutil.which("callgrind_annotate") or "callgrind_annotate"

# One run: its instructions in all, by "file:function" (self cost) and the
# screens it showed.
Profile = collections.namedtuple("Profile", "total by_place screens")
# What a screen takes: in all, by function with the source file of the code
# (a function's own lines and those inlined into it from another file count
# apart), and by source file.
PerScreen = collections.namedtuple("PerScreen", "total by_function by_file")

# A line of callgrind_annotate: "1,234 (12.3%)  /path/file.cpp:function(args) [binary]".
PLACE = re.compile(r"^\s*([\d,]+) \(\s*[\d.]+%\)\s+(.*?)(?: \[([^]]*)\])?$")


def profile(argv, env, marks, keys, finish, out, root):
    """One run of argv under callgrind at a terminal, paged as
    pty_screens.page_by_key pages it; the profile goes to out. Source files
    under root (the program's) are named from there, as callgrind_annotate
    names the files under the directory it runs in."""
    command = [VALGRIND, "--tool=callgrind", f"--callgrind-out-file={out}",
               f"--log-file={out}.log", *argv]
    paged = pty_screens.page_by_key(command, env, marks, keys, finish)
    report = subprocess.run([ANNOTATE, "--inclusive=no", "--threshold=100", "--auto=no", out],
                            capture_output=True, text=True, check=True, cwd=root).stdout
    by_place = {}
    program = os.path.basename(argv[0])
    for line in report.splitlines():
        match = PLACE.match(line)
        if match and match.group(2) != "PROGRAM TOTALS":
            place = match.group(2)
            # A build without line information names no source file: its
            # code is named by the program instead.
            if place.startswith("???:") and os.path.basename(match.group(3) or "") == program:
                place = program + place[3:]
            by_place[place] = by_place.get(place, 0) + int(match.group(1).replace(",", ""))
    return Profile(total_of(out), by_place, len(paged.screens))


def total_of(out):
    with open(out) as file:
        for line in file:
            if line.startswith("totals:"):
                return int(line.split()[1])
    raise ValueError(f"no totals in {out}")


def per_screen(long, short):
    """What a screen adds, from a long and a short run of the same start."""
    screens = long.screens - short.screens
    by_function, by_file = collections.Counter(), collections.Counter()
    for place in long.by_place.keys() | short.by_place.keys():
        added = (long.by_place.get(place, 0) - short.by_place.get(place, 0)) / screens
        path, _, function = place.partition(":")
        source = path if is_program_source(path) else "libraries"
        by_function[f"{short_function(function)} ({os.path.basename(source)})"] += added
        by_file[source] += added
    return PerScreen((long.total - short.total) / screens, by_function, by_file)


def short_function(function):
    """A function's name without its namespace, arguments or clone suffix."""
    function = function.replace("(anonymous namespace)::", "")
    function = re.sub(r" \[clone [^]]*\]", "", function)
    return function.split("(", 1)[0] or function


def is_program_source(path):
    """Whether path, as callgrind_annotate gives it, names a source file of
    the program: relative, and not one of a library's own relative paths."""
    return not path.startswith(("/", "./", "../", "???"))


def shares(counter, total, count):
    """The count largest entries of counter as text, with their share of total."""
    top = sorted(counter.items(), key=lambda item: -item[1])[:count]
    return ", ".join(f"{name} {value / 1000:.0f}K ({value / total:.0%})" for name, value in top)
