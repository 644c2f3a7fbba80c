"""The byte streams leaf writes to standard output, built from their parts.

Only the fixed frame lives here (clear, line ends, prompt, the not-found
screen); which rows each screen holds is written out by every test itself.
"""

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
