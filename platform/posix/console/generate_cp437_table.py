#!/usr/bin/env python3
"""Writes the table of code page 437 that cp437.cpp includes, from cp437.tsv:
the Unicode character each byte shows as, from 00h to FFh. The build runs it.

    python3 platform/posix/console/generate_cp437_table.py cp437.tsv cp437_table.inc

Each row of the data file is a byte in hex, its character as U+XXXX and the
character itself (left out for some of the controls); a line that starts
with "#" is a comment. The rows must be the 256 bytes in order, each with a
character of the Basic Multilingual Plane, the one its number names.
"""

import sys


def characters(path):
    rows = [line.rstrip("\n").split("\t") for line in open(path, encoding="utf-8")
            if not line.startswith("#")]
    if len(rows) != 256:
        sys.exit(f"{path}: {len(rows)} rows, not 256")
    codes = []
    for byte, row in enumerate(rows):
        if len(row) != 3 or int(row[0], 16) != byte or not row[1].startswith("U+"):
            sys.exit(f"{path}: the row of byte {byte:02X} is {row}")
        code = int(row[1][2:], 16)
        if code > 0xFFFF or row[2] not in ("", chr(code)):
            sys.exit(f"{path}: byte {byte:02X}: {row[1]} is not {row[2]!r}")
        codes.append(code)
    return codes


def main():
    source, output = sys.argv[1:3]
    codes = characters(source)
    lines = ["// Generated from cp437.tsv by generate_cp437_table.py; do not edit."]
    for start in range(0, 256, 8):
        lines.append(" ".join("0x%04X," % code for code in codes[start:start + 8]))
    with open(output, "w", encoding="ascii") as file:
        file.write("\n".join(lines) + "\n")


if __name__ == "__main__":
    main()
