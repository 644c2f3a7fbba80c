"""The files the benchmark pages: ordinary text of any size, a sparse file of
NUL bytes, a file of escapes and long lines, and a file of three lines.

Everything is written in big blocks: a megabyte of text is made once and
written again and again, and the sparse file is only given its length.
"""

import random

MEGABYTE = 1 << 20

WORDS = b"""the of and to in is that it for was on are as with his they at be this
from have or by one had not but what all were when we there can an your which
their said if do will each about how up out them then she many some so these
would other into has more her two like him see time could no make than first
been its who now people my made over did down only way find use may water long
little very after words called just where most know get through back much go
good new write our used me man too any day same right look think also around
another came come work three word must because does part even place well such
here take why things help put years different away again off went old number""".split()


def text_block(size=MEGABYTE, seed=1):
    """Lines of 0 to 18 words, as much as fits in size and ending at a line end."""
    rng = random.Random(seed)
    lines, total = [], 0
    while True:
        line = b" ".join(rng.choice(WORDS) for _ in range(rng.randint(0, 18))) + b"\n"
        if total + len(line) > size:
            return b"".join(lines)
        lines.append(line)
        total += len(line)


def write_text(path, megabytes):
    """A file of ordinary text: megabytes blocks of about a megabyte each."""
    block = text_block()
    with open(path, "wb") as file:
        for _ in range(megabytes):
            file.write(block)


def write_sparse(path, size):
    """A file of size NUL bytes that takes no room on the disk."""
    with open(path, "wb") as file:
        file.truncate(size)


# Rows that meet every rule of the row reader and the escape expansion: ESC
# escapes, byte escapes (with values past 255 and past 65535), a backslash at
# the end of a row, rows cut at 127 bytes (in the middle of an escape, just
# before a line end, with CR bytes that do not count), NUL bytes, bytes from
# 80h up and CR bytes anywhere.
AWKWARD_ROWS = [
    b"plain row",
    b"\\#[1;32mgreen\\#[0m and \\#[7mreverse\\#[0m",
    b"\\\\65 \\\\300 \\\\0x \\\\99999 \\\\65601 end\\\\",
    b"ends in a backslash\\",
    b"\\\\\\#x \\\\\\\\12 \\\\x \\# \\\\",
    b"a" * 125 + b"\\\\123 after the cut",
    b"b" * 127,
    b"c" * 126 + b"\r",
    b"d" * 127 + b"\r\r",
    b"e" * 300,
    b"f" * 254,
    b"mid\x00row NUL",
    b"\x00starts with NUL",
    b"cr\rin\rthe\rmiddle\r",
    bytes(range(128, 256)),
    b"",
    b"x\\" + b"#" * 130,
]


def write_awkward(path, seed=3):
    """The awkward rows, then a few hundred screens of them mixed with random
    runs of the bytes that matter, and a last row without a line end."""
    rng = random.Random(seed)
    alphabet = b"ab\\#\r\n\x000123456789 \x1b"
    rows = list(AWKWARD_ROWS)
    for _ in range(3000):
        if rng.random() < 0.5:
            rows.append(rng.choice(AWKWARD_ROWS))
        else:
            rows.append(bytes(rng.choice(alphabet) for _ in range(rng.randint(0, 300))))
    with open(path, "wb") as file:
        file.write(b"\n".join(rows) + b"\nno line end at the end")


def write_three_lines(path):
    with open(path, "wb") as file:
        file.write(b"one\ntwo\nthree\n")
