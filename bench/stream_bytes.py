"""Where the bytes of a terminal stream go: text, the blanks that overwrite
the tail of a row drawn before, cursor positions, column moves, colours,
erases, line ends and other sequences.
"""

import collections
import re

# A control sequence, another escape, a line end, a run of blanks, other text.
TOKEN = re.compile(rb"\x1b\[[0-?]*[ -/]*[@-~]|\x1b.|[\r\n]| +|[^\x1b\r\n ]+", re.DOTALL)
FULL_COLOURS = re.compile(rb"\x1b\[0;(\d+);(\d+)(;5)?m")
SEQUENCE_CLASSES = [  # the final byte of a control sequence, the class it is counted in
    (b"H", "cursor positions"),
    (b"G", "column moves"),
    (b"m", "colours"),
    (b"K", "erases"),
    (b"J", "erases"),
]
CLASSES = ["text", "blanks over the row before", "cursor positions", "column moves",
           "colours", "erases", "line ends", "other"]


def next_move(tokens, at):
    """The first of tokens from at on that is not a colour; the screen's end
    counts as a cursor position."""
    for token in tokens[at:]:
        if not (token.startswith(b"\x1b[") and token.endswith(b"m")):
            return token
    return b"\x1b[H"


class Breakdown:
    """The bytes of the screens of one stream, by class, and the figures the
    analysis asks for."""

    def __init__(self, screens):
        self.screens = len(screens)
        self.bytes = collections.Counter()
        self.tail_runs = 0  # runs of blanks over the row before
        self.moves_after_wide = 0  # bytes of column moves that follow a character from 80h up
        self.full_colours = 0  # bytes of colours given as 0;fg;bg
        self.changed_colours = 0  # the same colours, had each given only what changed
        for screen in screens:
            self.add(screen)

    def add(self, screen):
        tokens = TOKEN.findall(screen)
        colours = None  # the fields of the last full form, None after a reset
        for at, token in enumerate(tokens):
            kind = self.kind(token, next_move(tokens, at + 1))
            self.bytes[kind] += len(token)
            if kind == "blanks over the row before":
                self.tail_runs += 1
            elif kind == "column moves" and at > 0 and tokens[at - 1][-1] >= 0x80:
                self.moves_after_wide += len(token)
            elif kind == "colours":
                colours = self.colours(token, colours)

    @staticmethod
    def kind(token, after):
        """The class of token, given the next token after it that is not a
        colour."""
        if token.startswith(b"\x1b["):
            return dict(SEQUENCE_CLASSES).get(token[-1:], "other")
        if token.startswith(b"\x1b"):
            return "other"
        if token in (b"\r", b"\n"):
            return "line ends"
        # Blanks that end a stretch (a cursor position or the screen's end
        # follows) are cells past the row's text, drawn over what was there.
        if token.startswith(b" ") and after.startswith(b"\x1b[") and after.endswith(b"H"):
            return "blanks over the row before"
        return "text"

    def colours(self, token, before):
        """Counts a full form and what it would take as a change from the
        colours before it; returns the colours in force after token."""
        full = FULL_COLOURS.fullmatch(token)
        if not full:
            return None
        self.full_colours += len(token)
        fields = [full.group(1), full.group(2), b"5" if full.group(3) else b"25"]
        if before is None:  # after a reset, each colour is to be given
            changed = [field for field in fields if field != b"25"]
        else:
            changed = [new for new, old in zip(fields, before) if new != old]
        self.changed_colours += len(b"\x1b[" + b";".join(changed) + b"m") if changed else 0
        return fields

    def per_screen(self, kind):
        return self.bytes[kind] / self.screens

    def total_per_screen(self):
        return sum(self.bytes.values()) / self.screens

    def shares_text(self):
        total = sum(self.bytes.values())
        return ", ".join(f"{kind} {self.bytes[kind] / self.screens:,.0f} "
                         f"({self.bytes[kind] / total:.0%})" for kind in CLASSES
                         if self.bytes[kind])
