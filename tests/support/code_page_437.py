"""Code page 437 as a DOS screen shows it, from sources of its own rather
than the program's table: the glyphs of the control bytes 01h to 1Fh and 7Fh
written out, ASCII from 20h to 7Eh, and Python's cp437 codec from 80h up.
Byte 00h shows as a blank."""

CONTROL_GLYPHS = "☺☻♥♦♣♠•◘○◙♂♀♪♫☼►◄↕‼¶§▬↨↑↓→←∟↔▲▼"  # 01h to 1Fh
DELETE_GLYPH = "⌂"  # 7Fh

# The character shown for each byte, 00h to FFh.
GLYPHS = (
    " "
    + CONTROL_GLYPHS
    + "".join(map(chr, range(0x20, 0x7F)))
    + DELETE_GLYPH
    + bytes(range(0x80, 0x100)).decode("cp437")
)

# A character shown, back to its byte; a blank is 20h, not 00h.
BYTES = {glyph: byte for byte, glyph in enumerate(GLYPHS) if byte != 0}
