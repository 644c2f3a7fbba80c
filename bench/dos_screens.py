"""LEAF.COM in DOSBox at a fixed 6000 cycles: its size, and the time one
screen takes, to the screen and to a file.

The time of a screen is that of a session paging a file of many screens,
less that of an empty session, divided by the screens.
"""

import collections
import os
import pathlib
import shutil
import statistics
import sys
import time

ROOT = pathlib.Path(__file__).resolve().parent.parent
sys.path.insert(0, str(ROOT / "tests" / "support"))
import dosbox  # noqa: E402

import sample_files  # noqa: E402

CYCLES = "cycles=fixed 6000"
SCREENS = 100
ROWS_PER_SCREEN = 24

DosFigures = collections.namedtuple("DosFigures", "size to_screen_ms to_file_ms screens_seen")

SESSIONS = {
    "empty": [],
    "screen": ["LEAF.COM PAGES.TXT < KEYS.KEY"],
    "file": ["LEAF.COM PAGES.TXT < KEYS.KEY > OUT.BIN"],
}


def many_screens():
    """About SCREENS screens of ordinary text (a long line takes two rows)."""
    lines = sample_files.text_block().splitlines(keepends=True)
    return b"".join(lines[: SCREENS * ROWS_PER_SCREEN])


def session_time(lines, files):
    """Seconds from DOSBox's start to its end, and the session's OUT.BIN."""
    session = dosbox.Session()
    try:
        for name, data in files.items():
            session.write(name, data)
        start = time.monotonic()
        session.run(lines)
        seconds = time.monotonic() - start
        out = session.drive / "OUT.BIN"
        return seconds, out.read_bytes() if out.exists() else b""
    finally:
        session.close()


def available(leaf_com):
    return os.path.exists(leaf_com) and shutil.which(dosbox.DOSBOX) is not None


def measure(leaf_com, rounds):
    """The figures of LEAF.COM, or None without DOSBox or LEAF.COM."""
    if not available(leaf_com):
        return None
    dosbox.CONFIG = dosbox.CONFIG.replace("cycles=max", CYCLES)
    files = {
        "LEAF.COM": pathlib.Path(leaf_com).read_bytes(),
        "PAGES.TXT": many_screens(),
        "KEYS.KEY": b"k" * (2 * SCREENS),
    }
    times = {name: [] for name in SESSIONS}
    screens_seen = 0
    for _ in range(rounds):
        for name, lines in SESSIONS.items():
            seconds, out = session_time(lines, files if lines else {})
            times[name].append(seconds)
            if name == "file":
                screens_seen = out.count(b"Press any key to continue . . . ")
    empty = statistics.median(times["empty"])

    def per_screen_ms(name):
        return (statistics.median(times[name]) - empty) / max(screens_seen, 1) * 1000

    return DosFigures(os.path.getsize(leaf_com), per_screen_ms("screen"), per_screen_ms("file"),
                      screens_seen)
