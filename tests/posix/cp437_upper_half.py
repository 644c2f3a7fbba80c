#!/usr/bin/env python3
"""Writes the characters of code page 437's bytes 80h to FFh, one a line, as
Python's own cp437 codec gives them: the reference that cp437_test.cpp checks
the console's table against, made at build time from a source the program
does not use.

    python3 tests/posix/cp437_upper_half.py > cp437_upper_half.inc
"""

for character in bytes(range(0x80, 0x100)).decode("cp437"):
    print("0x%04X," % ord(character))
