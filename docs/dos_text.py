#!/usr/bin/env python3
"""The DOS documentation LEAF.TXT from its source docs/LEAF.TXT:

    python3 docs/dos_text.py SOURCE OUTPUT [NAME=VALUE...]

The source is UTF-8 with LF line ends, so that it can be edited anywhere; the
output is code page 437 with CR LF line ends, as DOS programs read text.
Each @NAME@ of the source becomes its VALUE, padded with blanks to the width
of @NAME@ so that a framed line keeps its frame (a longer VALUE is an error).
Every line must be one that LEAF shows as one row: at most 127 bytes (longer
lines are cut into rows) and at most 79 columns once its backslash escapes are
expanded (a row of 80 would wrap on the DOS console and leave an empty row
after it). A line that breaks this stops the build.
"""

import re
import sys

LIMIT_BYTES, LIMIT_COLUMNS = 127, 79

BYTE_ESCAPE = re.compile(rb"\\\\[0-9]+")  # two backslashes and a number: one byte
SEQUENCE = re.compile(rb"\\#\[[0-9;]*[A-Za-z]")  # ESC, [, parameters, final: no column


def shown_columns(line):
    return len(SEQUENCE.sub(b"", BYTE_ESCAPE.sub(b"x", line)))


def dos_lines(text):
    problems = []
    lines = []
    for number, line in enumerate(text.split("\n"), start=1):
        try:
            encoded = line.encode("cp437")
        except UnicodeEncodeError as error:
            problems.append(f"line {number}: {line[error.start]!r} is not in code page 437")
            continue
        if len(encoded) > LIMIT_BYTES:
            problems.append(f"line {number}: {len(encoded)} bytes, more than {LIMIT_BYTES}")
        if shown_columns(encoded) > LIMIT_COLUMNS:
            problems.append(f"line {number}: {shown_columns(encoded)} columns, "
                            f"more than {LIMIT_COLUMNS}")
        lines.append(encoded)
    return lines, problems


def filled_in(text, definitions):
    for definition in definitions:
        name, value = definition.split("=", 1)
        mark = f"@{name}@"
        if len(value) > len(mark):
            sys.exit(f"{name}: {value!r} is wider than {mark}")
        text = text.replace(mark, value.ljust(len(mark)))
    return text


def main():
    source, output = sys.argv[1:3]
    with open(source, encoding="utf-8", newline="\n") as file:
        text = filled_in(file.read(), sys.argv[3:])
    lines, problems = dos_lines(text[:-1] if text.endswith("\n") else text)
    if problems:
        sys.exit("\n".join(f"{source}: {problem}" for problem in problems))
    with open(output, "wb") as file:
        file.write(b"".join(line + b"\r\n" for line in lines))


if __name__ == "__main__":
    main()
