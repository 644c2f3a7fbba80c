#!/usr/bin/env python3
"""The Debian package's copyright file from LICENSE:

    python3 packaging/debian_copyright.py LICENSE CONTACT OUTPUT

in the machine-readable format (copyright-format 1.0): one paragraph for
every file of the package, with the copyright line of LICENSE and its
licence text in full (Expat is the name Debian gives the MIT licence)."""

import re
import sys

FORMAT = "https://www.debian.org/doc/packaging-manuals/copyright-format/1.0/"
COPYRIGHT = re.compile(r"Copyright \(c\) (.+)")


def copyright_file(licence, contact):
    paragraphs = licence.strip().split("\n\n")
    holders = [COPYRIGHT.fullmatch(p)[1] for p in paragraphs if COPYRIGHT.fullmatch(p)]
    if paragraphs[0] != "MIT License" or len(holders) != 1:
        raise ValueError("LICENSE is not the MIT licence with one copyright line")
    terms = [p for p in paragraphs[1:] if not COPYRIGHT.fullmatch(p)]
    text = "\n .\n".join("\n".join(" " + line for line in p.split("\n")) for p in terms)
    return (f"Format: {FORMAT}\nUpstream-Name: leaf\nUpstream-Contact: {contact}\n\n"
            f"Files: *\nCopyright: {holders[0]}\nLicense: Expat\n{text}\n")


def main():
    source, contact, output = sys.argv[1:4]
    with open(source, encoding="utf-8") as file:
        text = copyright_file(file.read(), contact)
    with open(output, "w", encoding="utf-8") as file:
        file.write(text)


if __name__ == "__main__":
    main()
