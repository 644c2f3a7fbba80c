"""Whole runs of a program with keys from /dev/zero and standard output to a
file: their time, their peak memory, and the system calls they make.
"""

import collections
import os
import statistics
import subprocess
import tempfile
import time

KEYS = "/dev/zero"
TIME = "/usr/bin/time"


def spawn(argv, output, env=None, memory=False):
    """One run of argv; returns (seconds, peak RSS in KB or None, exit status).

    The time runs from the spawn to the end of the process. With memory, the
    run goes through /usr/bin/time -v for its peak RSS. (The rusage that
    wait4 gives this script would not do: a child spawned from it starts out
    with the interpreter's memory, and its peak keeps that.)"""
    if output != os.devnull and os.path.exists(output):
        os.unlink(output)  # a big old output would be truncated inside the timed run
    with tempfile.NamedTemporaryFile(prefix="leaf-bench-time-", mode="r") as report:
        command = [TIME, "-v", "-o", report.name, *argv] if memory else argv
        actions = [
            (os.POSIX_SPAWN_OPEN, 0, KEYS, os.O_RDONLY, 0),
            (os.POSIX_SPAWN_OPEN, 1, output, os.O_WRONLY | os.O_CREAT | os.O_TRUNC, 0o644),
            (os.POSIX_SPAWN_OPEN, 2, os.devnull, os.O_WRONLY, 0),
        ]
        start = time.perf_counter()
        pid = os.posix_spawn(command[0], command, env if env is not None else os.environ,
                             file_actions=actions)
        _, status = os.waitpid(pid, 0)
        seconds = time.perf_counter() - start
        peak_kb = parse_peak_kb(report.read()) if memory else None
    return seconds, peak_kb, os.waitstatus_to_exitcode(status)


def parse_peak_kb(report):
    for line in report.splitlines():
        if "Maximum resident set size" in line:
            return int(line.rsplit(":", 1)[1])
    return None


Figures = collections.namedtuple("Figures", "seconds peak_kb failures runs")

# A program to run: its command, where its output goes, its environment (None:
# this one's) and the most runs it gets (None: one a round).
Run = collections.namedtuple("Run", "argv output env most", defaults=(None, None))


def alternate(programs, rounds, memory=None):
    """Runs every program once a round, in turn, for rounds rounds.

    programs maps a name to a Run. memory says which runs
    measure the peak RSS: "warm-up", a first round that is not timed (and
    warms the caches); "timed", every run, which suits runs of seconds, where
    the start of /usr/bin/time is lost in the time; None, none. Returns, for
    each name, the median time, the largest peak RSS and the count of runs
    that failed."""
    times = {name: [] for name in programs}
    peaks = {name: 0 for name in programs}
    failures = {name: 0 for name in programs}
    for index in range(-1 if memory == "warm-up" else 0, rounds):
        measured = index < 0 or memory == "timed"
        for name, run in programs.items():
            if run.most is not None and index >= run.most:
                continue
            seconds, peak_kb, code = spawn(run.argv, run.output, run.env, measured)
            if index >= 0:
                times[name].append(seconds)
            if measured:
                peaks[name] = max(peaks[name], peak_kb or 0)
            failures[name] += code != 0
    return {
        name: Figures(statistics.median(times[name]), peaks[name], failures[name],
                      len(times[name]))
        for name in programs
    }


def system_calls(argv, output):
    """Counts of the system calls of one run under strace -c -f, by name."""
    with tempfile.NamedTemporaryFile(prefix="leaf-bench-strace-") as summary:
        with open(KEYS, "rb") as keys, open(output, "wb") as out:
            subprocess.run(["strace", "-c", "-f", "-o", summary.name, *argv],
                           stdin=keys, stdout=out, stderr=subprocess.DEVNULL, check=True)
        return parse_strace_summary(open(summary.name).read())


def parse_strace_summary(text):
    """The calls column of strace -c, by system call name, without the total."""
    counts = {}
    for line in text.splitlines():
        fields = line.split()
        if len(fields) in (5, 6) and fields[0][0].isdigit() and fields[-1] != "total":
            counts[fields[-1]] = int(fields[3])
    return counts
