#!/usr/bin/env python3
"""How fast build/leaf pages a large file: to a file, and to a terminal.

Prints megabytes of text per second, best of a few runs. To a file every byte
goes out unchanged; to a terminal (a pseudo-terminal read by this script) every
byte passes the console filter.

    python3 bench/page_throughput.py [path-to-leaf]
"""

import os
import pty
import random
import subprocess
import sys
import tempfile
import time

LINES = 100_000
RUNS = 3


def make_file(directory):
    rng = random.Random(1)
    path = os.path.join(directory, "BIG.TXT")
    with open(path, "wb") as file:
        for n in range(LINES):
            file.write(b"line %d " % n + b"x" * rng.randint(0, 100) + b"\\#[1;32mok\\#[0m\n")
    return path


def run_to_file(leaf, path, keys):
    with open(keys, "rb") as key_input:
        start = time.perf_counter()
        subprocess.run([leaf, path], stdin=key_input, stdout=subprocess.DEVNULL, check=True)
        return time.perf_counter() - start


def run_to_terminal(leaf, path, keys):
    pid, master = pty.fork()
    if pid == 0:
        os.dup2(os.open(keys, os.O_RDONLY), 0)
        os.execv(leaf, [leaf, path])
    start = time.perf_counter()
    while True:
        try:
            if not os.read(master, 1 << 16):
                break
        except OSError:
            break
    os.waitpid(pid, 0)
    os.close(master)
    return time.perf_counter() - start


def main():
    leaf = sys.argv[1] if len(sys.argv) > 1 else os.path.join("build", "leaf")
    with tempfile.TemporaryDirectory() as directory:
        path = make_file(directory)
        keys = os.path.join(directory, "KEYS")
        with open(keys, "wb") as file:
            file.write(b" " * (LINES // 24 + 10))
        megabytes = os.path.getsize(path) / 1e6
        for name, run in (("to a file", run_to_file), ("to a terminal", run_to_terminal)):
            best = min(run(leaf, path, keys) for _ in range(RUNS))
            print(f"{name:14} {megabytes:.1f} MB in {best:.3f} s: {megabytes / best:.1f} MB/s")


if __name__ == "__main__":
    main()
