"""Names of every length and byte. The DOS command tail holds 126 bytes and
no argument that holds both quotes and a separator; an argument it cannot
hold still gets what a name it holds gets: its pages, a directory's empty
screen, a pattern's answer, or "File not found", and the same message. A
name that exists exactly as given is that file, whatever it holds."""

import errno
import os
import unittest

from leaf_process import IS_DIRECTORY, IS_PATTERN, LeafTestCase, message, reason, run_leaf
from pager_model import NOT_FOUND, numbered_lines, paged

PATH_MAX = os.pathconf("/", "PC_PATH_MAX")
LENGTHS = [125, 126, 127, 300, 4000, PATH_MAX - 1]
SHOWN = paged([b"shown"])
EMPTY_SCREEN = paged([])
FOLDER = "d" * 200


def long_path(length, ending):
    """A relative path of exactly length bytes ending with ending, through
    folders of 200 bytes."""
    fill = length - len(ending)
    folders = []
    while fill > len(FOLDER) + 1:
        folders.append(FOLDER)
        fill -= len(FOLDER) + 1
    return "/".join(folders + ["n" * fill + ending])


def sibling(path, name):
    return path[: path.rfind("/") + 1] + name


class Tree:
    """Makes files and folders below a directory one step at a time, so that
    paths longer than the system takes in one call can be made too."""

    def __init__(self, top):
        self.top = top

    def _parent(self, path):
        fd = os.open(self.top, os.O_RDONLY | os.O_DIRECTORY)
        *folders, name = path.split("/")
        for folder in folders:
            try:
                os.mkdir(folder, dir_fd=fd)
            except FileExistsError:
                pass
            inner = os.open(folder, os.O_RDONLY | os.O_DIRECTORY, dir_fd=fd)
            os.close(fd)
            fd = inner
        return fd, name

    def file(self, path, content=b"shown\n"):
        fd, name = self._parent(path)
        try:
            file = os.open(name, os.O_WRONLY | os.O_CREAT, 0o644, dir_fd=fd)
            os.write(file, content)
            os.close(file)
        finally:
            os.close(fd)

    def folder(self, path):
        fd, name = self._parent(path)
        try:
            os.mkdir(name, dir_fd=fd)
        finally:
            os.close(fd)

    def parent_of(self, path):
        os.close(self._parent(path)[0])


# Each kind of name: what it ends with, what is made for it, what leaf shows,
# and why where it shows no file.
def a_file(tree, path):
    tree.file(path)


def a_folder_holding_a_file(tree, path):
    tree.folder(path)
    tree.file(path + "/inner.txt")


def a_missing_file(tree, path):
    tree.parent_of(path)


def a_pattern_with_a_match(tree, path):
    tree.file(sibling(path, path[path.rfind("/") + 1 :].replace("*", "x")))


def a_pattern_without_a_match(tree, path):
    tree.file(sibling(path, "other.doc"))


def a_pattern_that_is_a_folder_name(tree, path):
    # The folder matches but is no file; a pattern gets no directory retry,
    # so the file inside it is not looked for.
    tree.folder(path)
    tree.file(path + "/inner.txt")


NOT_THERE = reason(errno.ENOENT)
KINDS = [
    ("file", ".txt", a_file, SHOWN, None),
    ("folder", "", a_folder_holding_a_file, EMPTY_SCREEN, IS_DIRECTORY),
    ("folder and a backslash", "\\", lambda tree, path: a_folder_holding_a_file(tree, path[:-1]),
     EMPTY_SCREEN, IS_DIRECTORY),
    ("missing file", ".txt", a_missing_file, NOT_FOUND, NOT_THERE),
    ("pattern with a match", "*.txt", a_pattern_with_a_match, EMPTY_SCREEN, IS_PATTERN),
    ("pattern without a match", "*.txt", a_pattern_without_a_match, NOT_FOUND, NOT_THERE),
    ("pattern naming a folder", "*.txt", a_pattern_that_is_a_folder_name, NOT_FOUND,
     IS_DIRECTORY),
]

# Names that the tail holds only when short, or not at all.
BYTES_IN_NAMES = [
    ("blanks", " name with blanks "),
    ("a quote first", "'quoted"),
    ("quotes", "it's \"quoted\""),
    ("both quotes and a separator", "a b'c\"d"),
    ("separators of every kind", " ,;\t"),
]


class LongNameTest(LeafTestCase):
    def run_case(self, args, stream, why=None):
        told = None if why is None else message(args[0].encode(), why)
        self.assert_run(run_leaf(args, cwd=self.directory), stream, 1, told)

    def fresh_directory(self):
        self.tearDown()
        self.setUp()
        return Tree(self.directory)

    def test_every_kind_of_name_at_every_length(self):
        for length in LENGTHS:
            for kind, ending, make, stream, why in KINDS:
                with self.subTest(kind=kind, length=length):
                    path = long_path(length, ending)
                    self.assertEqual(len(path.encode()), length)
                    make(self.fresh_directory(), path)
                    self.run_case([path], stream, why)

    def test_names_holding_separators_and_quotes(self):
        for what, text in BYTES_IN_NAMES:
            for length in (len(text) + 5, 126, 300):
                with self.subTest(what=what, length=length):
                    path = long_path(length, text + ".txt")
                    self.fresh_directory().file(path)
                    self.run_case([path], SHOWN)

    def test_a_long_name_after_others(self):
        tree = self.fresh_directory()
        path = long_path(300, ".txt")
        tree.file(path)
        tree.file("short.txt", b"short\n")
        self.run_case(["--", path, "short.txt"], SHOWN)
        self.run_case(["short.txt", path], paged([b"short"]))

    def test_a_path_longer_than_the_system_takes_is_not_found(self):
        tree = self.fresh_directory()
        path = long_path(PATH_MAX, ".txt")
        tree.file(path)
        self.run_case([path], NOT_FOUND, reason(errno.ENAMETOOLONG))


def content_of(name):
    return b"the file " + name.encode() + b"\n"


# The files made, the argument, the file it pages (None for a screen of empty
# rows, the null device's or a folder's) and, for a folder, what is told.
NAMES_AS_GIVEN = [
    (["nul", "NUL"], "nul", "nul"),
    (["nul", "NUL"], "NUL", "NUL"),
    (["nul", "NUL"], "./nul", "nul"),
    (["nul"], "NUL", None),
    (["sub/nul"], "sub\\NUL", None),
    (["a\\b", "a/b"], "a\\b", "a\\b"),
    (["a/b"], "a\\b", "a/b"),
    ([" lead", "lead"], " lead", " lead"),
    ([" lead", "lead"], "lead", "lead"),
    (["  "], "  ", "  "),
    (["*.txt", "a.txt"], "*.txt", "*.txt"),
    # A folder named with a backslash, found by the directory retry in it.
    (["d\\e/inner.txt"], "d\\e", None, IS_DIRECTORY),
    (["d\\e/inner.txt"], "d\\e\\", None, IS_DIRECTORY),
]


class NamesAsGivenTest(LeafTestCase):
    """A name that exists exactly as given is that file; any other is read as
    DOS reads it, with "\\" as the separator and "nul" as the null device."""

    def test_each_name_pages_its_file(self):
        for files, argument, paged_file, *reason_told in NAMES_AS_GIVEN:
            with self.subTest(files=files, argument=argument):
                self.tearDown()
                self.setUp()
                for name in files:
                    self.write_file(name, content_of(name))
                expected = paged([] if paged_file is None else [content_of(paged_file)[:-1]])
                told = [message(argument.encode(), reason) for reason in reason_told]
                self.assert_run(run_leaf([argument], cwd=self.directory), expected, 1, *told)

    def test_the_pause_leaves_a_file_named_nul_unchanged(self):
        lines = numbered_lines(30)
        self.write_file("text.txt", b"".join(line + b"\n" for line in lines))
        nul = self.write_file("nul", b"".join(line + b"\n" for line in lines))
        for argument in ("text.txt", "nul"):
            with self.subTest(argument=argument):
                run = run_leaf([argument], cwd=self.directory)
                self.assert_run(run, paged(lines[:24], lines[24:]), 2)
                with open(nul, "rb") as file:
                    self.assertEqual(file.read(), b"".join(line + b"\n" for line in lines))


if __name__ == "__main__":
    unittest.main()
