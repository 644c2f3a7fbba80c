"""Screens per second through a pseudo-terminal of 80 x 25, with a key sent
the moment each prompt arrives; and paging a key at a time, each screen's
bytes and the time from its key to its end.

The reading side is kept out of the way: one large read takes whatever the
program has written, every prompt in it is answered with one write, and the
share of the run this process spent on the processor is measured with it.
"""

import collections
import fcntl
import os
import pty
import resource
import select
import signal
import struct
import termios
import time

PROMPT = b"Press any key to continue . . . "
KEY = b" "
READ_SIZE = 1 << 20

Rate = collections.namedtuple("Rate", "screens seconds bytes driver_share")


def processor_seconds():
    usage = resource.getrusage(resource.RUSAGE_SELF)
    return usage.ru_utime + usage.ru_stime


def start(argv, env, raw_output):
    """argv on a new pseudo-terminal of 80 x 25; its pid and the master side."""
    pid, master = pty.fork()
    if pid == 0:
        try:
            fcntl.ioctl(0, termios.TIOCSWINSZ, struct.pack("HHHH", 25, 80, 0, 0))
            if raw_output:
                settings = termios.tcgetattr(0)
                settings[1] &= ~termios.OPOST
                termios.tcsetattr(0, termios.TCSANOW, settings)
            os.execve(argv[0], argv, env if env is not None else os.environ)
        finally:
            os._exit(127)
    return pid, master


def run(argv, env=None, prompt=PROMPT, raw_output=False, keep=None):
    """One run of argv, counting the prompts answered. With raw_output the
    terminal passes the program's bytes as written (no LF to CR LF); with
    keep, a list, everything read is added to it."""
    pid, master = start(argv, env, raw_output)
    screens = total = 0
    tail = b""
    busy_start = processor_seconds()
    start_time = time.perf_counter()
    while True:
        try:
            data = os.read(master, READ_SIZE)
        except OSError:  # EIO: the program has ended and closed the terminal
            break
        if not data:
            break
        total += len(data)
        seen = tail + data
        answers = seen.count(prompt)
        if answers:
            os.write(master, KEY * answers)
            screens += answers
        tail = seen[-(len(prompt) - 1):]
        if keep is not None:
            keep.append(data)
    seconds = time.perf_counter() - start_time
    busy = processor_seconds() - busy_start
    os.waitpid(pid, 0)
    os.close(master)
    return Rate(screens, seconds, total, busy / seconds)


def record(argv, path, prompt=PROMPT):
    """Writes to path the bytes argv writes to a terminal, exactly as written."""
    kept = []
    run(argv, prompt=prompt, raw_output=True, keep=kept)
    with open(path, "wb") as file:
        file.write(b"".join(kept))


def median_of_alternating(programs, rounds):
    """programs maps a name to (argv, env, prompt); the median rate of each,
    with the run that gave it."""
    runs = {name: [] for name in programs}
    for _ in range(rounds):
        for name, (argv, env, prompt) in programs.items():
            runs[name].append(run(argv, env, prompt))
    result = {}
    for name, rates in runs.items():
        rates.sort(key=lambda rate: rate.screens / rate.seconds)
        result[name] = rates[len(rates) // 2]
    return result


# The last bytes of a screen: of the first one and of those after it.
Marks = collections.namedtuple("Marks", "first later")
Paged = collections.namedtuple("Paged", "screens latencies")


def read_through(master, mark, timeout=60):
    """What the program writes up to and with the next mark; None for the
    mark when it ended first. A program silent for timeout seconds without
    the mark is taken to have stopped where the mark was not seen."""
    data = b""
    while True:
        if not select.select([master], [], [], timeout)[0]:
            raise TimeoutError(f"no {mark!r} after {data[-200:]!r}")
        try:
            chunk = os.read(master, READ_SIZE)
        except OSError:  # EIO: the program has ended and closed the terminal
            chunk = b""
        if not chunk:
            return data, None
        searched = max(0, len(data) - len(mark) + 1)
        data += chunk
        if mark in data[searched:]:
            return data, mark


def send(master, key):
    try:
        os.write(master, key)
    except OSError:  # the program has ended
        pass


def page_by_key(argv, env, marks, keys, finish=KEY):
    """argv on a terminal of 80 x 25, a key at a time: its first screen, then
    up to keys screens, each key sent once the screen before is complete,
    with the time from each key to its screen complete. Then finish is sent
    on every screen until the program ends (a quit key, or more keys to the
    end)."""
    pid, master = start(argv, env, raw_output=False)
    try:
        first, mark = read_through(master, marks.first)
        screens, latencies = [first], []
        for _ in range(keys):
            sent = time.perf_counter()
            send(master, KEY)
            screen, mark = read_through(master, marks.later)
            if mark is None:  # the end: what it wrote last was no screen
                break
            latencies.append(time.perf_counter() - sent)
            screens.append(screen)
        while mark is not None:
            send(master, finish)
            mark = read_through(master, marks.later)[1]
    except TimeoutError:
        os.kill(pid, signal.SIGKILL)
        raise
    finally:
        os.waitpid(pid, 0)
        os.close(master)
    return Paged(screens, latencies)
