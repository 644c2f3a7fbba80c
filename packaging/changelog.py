"""The releases CHANGELOG.md lists, newest first: each one's version, time of
release and changes. A release is a heading

    ## 1.1.0 (2026-12-21 18:00 UTC)

followed by its changes, each a "- " item that may go on over lines indented
by two blanks. The release a build makes must be the newest, and every
release must be later than the one below it."""

import collections
import datetime
import re

HEADING = re.compile(r"## (\d+\.\d+\.\d+) \((\d{4}-\d\d-\d\d \d\d:\d\d) UTC\)")

Release = collections.namedtuple("Release", "version time changes")


class ChangelogError(Exception):
    pass


def releases(path):
    found = []
    with open(path, encoding="utf-8") as file:
        for number, line in enumerate(file, start=1):
            line = line.rstrip()
            heading = HEADING.fullmatch(line)
            if heading:
                time = datetime.datetime.strptime(heading[2], "%Y-%m-%d %H:%M")
                found.append(Release(heading[1], time.replace(tzinfo=datetime.timezone.utc), []))
            elif found and line.startswith("- "):
                found[-1].changes.append(line[2:])
            elif found and line.startswith("  ") and found[-1].changes:
                found[-1].changes[-1] += " " + line.strip()
            elif found and line:
                raise ChangelogError(f"{path}:{number}: neither a heading nor a change: {line}")
    for newer, older in zip(found, found[1:]):
        if newer.time <= older.time:
            raise ChangelogError(f"{path}: {newer.version} is not later than {older.version}")
    return found


def newest(path, version):
    """The newest release, which must be the version being built."""
    listed = releases(path)
    if not listed or listed[0].version != version:
        raise ChangelogError(f"{path}: the newest release is not {version}, the build's version")
    return listed
