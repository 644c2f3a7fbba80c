"""The byte streams leaf writes to standard output, built from their parts.

Only the fixed frame lives here (clear, line ends, prompt, the not-found
screen); which rows each screen holds is written out by every test itself.
For files too big to write out, file_rows and paged_file give the rows and the
stream of a whole file, read as a stream of chunks.
"""

import re

ESC = b"\x1b"
CLEAR_SCREEN = ESC + b"[2J"
LINE_END = b"\n\r"
PROMPT = ESC + b"[25;1H" + b"Press any key to continue . . . "
ROWS_PER_SCREEN = 24
LINE_LIMIT = 127


def screen(rows=()):
    """One screen: the rows given, empty rows up to 24, then the prompt."""
    rows = list(rows)
    if len(rows) > ROWS_PER_SCREEN:
        raise ValueError(f"a screen holds {ROWS_PER_SCREEN} rows, not {len(rows)}")
    rows += [b""] * (ROWS_PER_SCREEN - len(rows))
    return CLEAR_SCREEN + b"".join(row + LINE_END for row in rows) + PROMPT


def paged(*screens):
    """The whole run of the page loop: each screen, then the final clear."""
    return b"".join(screen(rows) for rows in screens) + CLEAR_SCREEN


NOT_FOUND = (
    CLEAR_SCREEN
    + LINE_END * 11
    + ESC
    + b"[0;1;31m"
    + LINE_END
    + b" " * 31
    + b"File not found "
    + ESC
    + b"[0;1m"
    + LINE_END * 11
    + b" " * 32
    + b"Press any key"
    + ESC
    + b"[0m"
    + LINE_END
    + CLEAR_SCREEN
)


def file_rows(chunks):
    """The rows of a file given as chunks of bytes, each with whether it came
    with the end of the file: CR bytes dropped, LF ending a row, a row cut
    after 127 bytes. The last row is the one that finds the end."""
    rest = b""
    for chunk in chunks:
        *lines, rest = (rest + chunk.replace(b"\r", b"")).split(b"\n")
        for line in lines:
            full = len(line) - len(line) % LINE_LIMIT
            for start in range(0, full, LINE_LIMIT):
                yield line[start:start + LINE_LIMIT], False
            yield line[full:], False
        # A row of 127 bytes is complete whatever follows it.
        full = len(rest) - len(rest) % LINE_LIMIT
        for start in range(0, full, LINE_LIMIT):
            yield rest[start:start + LINE_LIMIT], False
        rest = rest[full:]
    yield rest, True


ESCAPE = re.compile(rb"\\#|\\\\([0-9]+)")


def shown(row):
    """A row as it reaches standard output: up to its first NUL, with a
    backslash and "#" as ESC and two backslashes and digits as the byte."""
    if b"\0" in row:
        row = row[: row.index(b"\0")]
    if b"\\" not in row:
        return row
    return ESCAPE.sub(lambda m: b"\x1b" if m[1] is None else bytes([int(m[1]) % 256]), row)


def paged_file(rows):
    """The stream of the page loop over file_rows, a screen at a time. A row
    read ahead that arrives with the end still gets a screen of its own."""
    rows = iter(rows)
    ended = False

    def read_row():
        nonlocal ended
        if ended:
            return b""
        row, ended = next(rows)
        return row

    ahead = read_row()
    while True:
        screen_rows = [ahead] + [read_row() for _ in range(ROWS_PER_SCREEN - 1)]
        ahead = read_row()
        yield screen(shown(row) for row in screen_rows)
        if ended and ahead[:1] in (b"", b"\0"):
            break
    yield CLEAR_SCREEN


def numbered_lines(count, width=0):
    """Lines "line 1", "line 2", ... (padded with dots to width), without line ends."""
    return [(b"line %d" % n).ljust(width, b".") for n in range(1, count + 1)]


def describe_difference(expected, actual):
    """Where two byte streams part, with a little context, for a failure message."""
    if expected == actual:
        return "streams are equal"
    at = next(
        (i for i, (e, a) in enumerate(zip(expected, actual)) if e != a),
        min(len(expected), len(actual)),
    )
    start = max(0, at - 24)
    return (
        f"streams differ at byte {at} (expected {len(expected)} bytes, got {len(actual)})\n"
        f"  expected[{start}:]: {expected[start:at + 40]!r}\n"
        f"  actual[{start}:]:   {actual[start:at + 40]!r}"
    )
