#!/usr/bin/env python3
"""The FreeDOS package LEAF.ZIP:

    python3 packaging/freedos_package.py OUTPUT --version VERSION
        --changelog CHANGELOG.md --licence LICENSE --description TEXT
        --maintainer NAME --site URL --sources DIRECTORY [--ignore REGEX...]
        NAME=FILE...

FreeDOS installs a ZIP whose folders are those of its own tree: the package's
metadata APPINFO\\LEAF.LSM, which this script writes, the files NAME=FILE
(BIN\\LEAF.COM, DOC\\LEAF\\...), and SOURCE\\LEAF\\SOURCES.ZIP, the source
tree under DIRECTORY less the paths that match an --ignore pattern (the
source release's), each under its own name. Every name of the package
itself is 8.3 and upper-case, or the package is not made.

Every entry carries the time of the release (from the changelog), so the
same sources make the same package, byte for byte; the file is only
written when its bytes change. The entries are stored as a DOS zip stores
them, with DOS attributes and no extra fields."""

import argparse
import io
import os
import re
import sys
import zipfile

import changelog

DOS_NAME = re.compile(r"[A-Z0-9_-]{1,8}(\.[A-Z0-9_-]{1,3})?")
ARCHIVE, DIRECTORY = 0x20, 0x10  # DOS attributes
KEYWORDS = "pager, text, viewer, ANSI, colour"


def arguments():
    parser = argparse.ArgumentParser()
    parser.add_argument("output")
    parser.add_argument("files", nargs="+", metavar="NAME=FILE")
    for option in ("version", "changelog", "licence", "description", "maintainer", "site",
                   "sources"):
        parser.add_argument("--" + option, required=True)
    parser.add_argument("--ignore", action="append", default=[])
    return parser.parse_args()


def lsm(options, release, licence):
    """APPINFO\\LEAF.LSM: the fields FreeDOS reads, in their order."""
    holder = re.search(r"^Copyright \(c\) [0-9, -]+ (.+)$", licence, re.M)[1]
    fields = [
        ("Title", "leaf"),
        ("Version", options.version),
        ("Entered-date", release.time.strftime("%Y-%m-%d")),
        ("Description", options.description),
        ("Keywords", KEYWORDS),
        ("Author", holder),
        ("Maintained-by", options.maintainer),
        ("Primary-site", options.site),
        ("Platforms", "DOS"),
        ("Copying-policy", licence.split("\n", 1)[0].removesuffix(" License")),
    ]
    lines = ["Begin3"] + [f"{name + ':':<16}{value}" for name, value in fields] + ["End"]
    return "".join(line + "\r\n" for line in lines).encode("ascii")


def source_files(top, ignored):
    """The files of the source tree, as (name in the ZIP, path), in order."""
    def kept(path):
        return not any(pattern.search(path) for pattern in ignored)

    found = []
    for directory, subdirectories, files in os.walk(top):
        subdirectories[:] = sorted(d for d in subdirectories if kept(os.path.join(directory, d)))
        for name in sorted(files):
            path = os.path.join(directory, name)
            if kept(path) and os.path.isfile(path):
                found.append((os.path.relpath(path, top).replace(os.sep, "/"), path))
    return sorted(found)


def zip_bytes(entries, time, dos):
    """A ZIP of (name, bytes, mode) entries, a name ending in / a folder; with
    dos, DOS attributes, otherwise the POSIX mode of each file."""
    buffer = io.BytesIO()
    with zipfile.ZipFile(buffer, "w") as archive:
        for name, data, mode in entries:
            info = zipfile.ZipInfo(name, time.timetuple()[:6])
            folder = name.endswith("/")
            if dos:
                info.create_system = 0
                info.external_attr = DIRECTORY if folder else ARCHIVE
            else:
                info.external_attr = mode << 16
            info.compress_type = zipfile.ZIP_STORED if folder else zipfile.ZIP_DEFLATED
            archive.writestr(info, data, compresslevel=9)
    return buffer.getvalue()


def read(path):
    with open(path, "rb") as file:
        return file.read()


def package(options):
    release = changelog.newest(options.changelog, options.version)[0]
    ignored = [re.compile(pattern) for pattern in options.ignore]
    sources = [(name, read(path), os.stat(path).st_mode)
               for name, path in source_files(options.sources, ignored)]
    files = [("APPINFO/LEAF.LSM", lsm(options, release, read(options.licence).decode()))]
    files += [(name.replace("\\", "/"), read(path))
              for name, path in (pair.split("=", 1) for pair in options.files)]
    files.append(("SOURCE/LEAF/SOURCES.ZIP", zip_bytes(sources, release.time, dos=False)))

    bad = [name for name, _ in files if not all(DOS_NAME.fullmatch(p) for p in name.split("/"))]
    if bad:
        raise ValueError("not 8.3 and upper-case: " + ", ".join(bad))
    folders = sorted({name[:i + 1] for name, _ in files for i, c in enumerate(name) if c == "/"})
    entries = sorted([(folder, b"") for folder in folders] + files)
    return zip_bytes([(name, data, 0) for name, data in entries], release.time, dos=True)


def main():
    options = arguments()
    try:
        data = package(options)
    except (changelog.ChangelogError, ValueError) as error:
        sys.exit(f"{options.output}: {error}")
    if not os.path.exists(options.output) or read(options.output) != data:
        with open(options.output, "wb") as file:
            file.write(data)


if __name__ == "__main__":
    main()
