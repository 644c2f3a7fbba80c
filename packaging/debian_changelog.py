#!/usr/bin/env python3
"""The Debian package's changelog from CHANGELOG.md:

    python3 packaging/debian_changelog.py CHANGELOG.md VERSION MAINTAINER OUTPUT

One entry per release, newest first, in the format of debian/changelog: the
package is native (its version is the project's), every release goes to
unstable, and each is signed by the package's maintainer at its time of
release. Lines are wrapped to 80 columns."""

import email.utils
import sys
import textwrap

import changelog

WIDTH = 80


def entry(release, maintainer):
    lines = [f"leaf ({release.version}) unstable; urgency=medium", ""]
    for change in release.changes:
        lines += textwrap.wrap(change.replace("`", ""), WIDTH, initial_indent="  * ",
                               subsequent_indent="    ", break_on_hyphens=False)
    lines += ["", f" -- {maintainer}  {email.utils.format_datetime(release.time)}"]
    return "\n".join(lines) + "\n"


def main():
    source, version, maintainer, output = sys.argv[1:5]
    try:
        releases = changelog.newest(source, version)
    except changelog.ChangelogError as error:
        sys.exit(str(error))
    with open(output, "w", encoding="utf-8") as file:
        file.write("\n".join(entry(release, maintainer) for release in releases))


if __name__ == "__main__":
    main()
