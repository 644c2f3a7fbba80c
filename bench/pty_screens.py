"""Screens per second through a pseudo-terminal of 80 x 25, with a key sent
the moment each prompt arrives.

The reading side is kept out of the way: one large read takes whatever the
program has written, every prompt in it is answered with one write, and the
share of the run this process spent on the processor is measured with it.
"""

import collections
import fcntl
import os
import pty
import resource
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
