#!/usr/bin/env python3
"""LEAF.COM figures: its size in bytes (target: at most 4096) and the wall
time of one DOSBox run, from starting DOSBox to its end, with the time of an
empty DOSBox session beside it for comparison.

    bench/dos_size_and_time.py [BUILD_DIRECTORY]     (default: build)
"""

import os
import pathlib
import statistics
import sys
import time

ROOT = pathlib.Path(__file__).resolve().parent.parent
sys.path.insert(0, str(ROOT / "tests" / "support"))
import dosbox  # noqa: E402

SIZE_TARGET = 4096
RUNS = 5


def wall_time(session, lines):
    start = time.monotonic()
    session.run(lines)
    return time.monotonic() - start


def median_time(lines, files):
    times = []
    for _ in range(RUNS):
        session = dosbox.Session()
        try:
            for name, data in files.items():
                session.write(name, data)
            times.append(wall_time(session, lines))
        finally:
            session.close()
    return statistics.median(times)


def main():
    build = pathlib.Path(sys.argv[1] if len(sys.argv) > 1 else ROOT / "build")
    leaf_com = build / "LEAF.COM"
    if not leaf_com.exists():
        sys.exit(f"{leaf_com} not found: build the project first")
    size = leaf_com.stat().st_size
    verdict = "within" if size <= SIZE_TARGET else "over"
    print(f"LEAF.COM size: {size} bytes ({verdict} the target of {SIZE_TARGET})")

    files = {
        "LEAF.COM": leaf_com.read_bytes(),
        "PAGES.TXT": b"".join(b"line %03d\n" % n for n in range(1, 101)),  # 5 screens
        "KEYS.KEY": b"k" * 8,
    }
    run = median_time(["LEAF.COM PAGES.TXT < KEYS.KEY > OUT.BIN"], files)
    empty = median_time([], {})
    print(f"one DOSBox run of LEAF.COM (100 lines, 5 screens, output to a file): "
          f"{run:.2f} s wall, median of {RUNS}")
    print(f"an empty DOSBox session, for comparison: {empty:.2f} s wall")


if __name__ == "__main__":
    main()
