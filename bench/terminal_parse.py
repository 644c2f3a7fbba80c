"""A terminal's work on recorded streams: each fed to the pyte terminal
emulator (an 80 x 25 Screen behind a ByteStream, UTF-8), screen by screen.

Run by Debian's /usr/bin/python3, which has python3-pyte. Reads a JSON
request on standard input:

    {"repeats": N, "streams": {NAME: {"path": FILE, "sizes": [BYTES, ...]}}}

where FILE holds the screens one after the other, the first (start-up) one
first, and sizes gives the bytes of each. Writes JSON: for each NAME, the
best and the median processor seconds of feeding every screen but the first
(fed first, not timed) over N repeats, the streams taking turns, and the
text of rows 1 to 24 after each screen. Processor time, not the clock's: on
a shared machine the time this process waits for the processor is not the
terminal's work.
"""

import json
import statistics
import sys
import time

import pyte

COLUMNS, LINES, TEXT_ROWS = 80, 25, 24


def screens_of(stream):
    with open(stream["path"], "rb") as file:
        data = file.read()
    screens, at = [], 0
    for size in stream["sizes"]:
        screens.append(data[at : at + size])
        at += size
    return screens


def terminal():
    screen = pyte.Screen(COLUMNS, LINES)
    return screen, pyte.ByteStream(screen)


def parse_seconds(screens):
    """The time of feeding all screens but the first to a new terminal."""
    _, stream = terminal()
    stream.feed(screens[0])
    start = time.process_time()
    for screen in screens[1:]:
        stream.feed(screen)
    return time.process_time() - start


def rows_after_each(screens):
    screen, stream = terminal()
    rows = []
    for data in screens:
        stream.feed(data)
        rows.append(screen.display[:TEXT_ROWS])
    return rows


def main():
    request = json.load(sys.stdin)
    screens = {name: screens_of(stream) for name, stream in request["streams"].items()}
    seconds = {name: [] for name in screens}
    for _ in range(request["repeats"]):
        for name, recorded in screens.items():
            seconds[name].append(parse_seconds(recorded))
    json.dump({name: {"best": min(seconds[name]), "median": statistics.median(seconds[name]),
                      "rows": rows_after_each(recorded)}
               for name, recorded in screens.items()}, sys.stdout)


if __name__ == "__main__":
    main()
