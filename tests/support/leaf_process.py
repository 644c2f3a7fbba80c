"""Running the leaf binary with keys from a file and standard output to a file."""

import errno
import os
import subprocess
import tempfile
import time
import unittest
from dataclasses import dataclass

from pager_model import describe_difference

KEYS = b"abcdefghij"
TIMEOUT_SECONDS = 5

# The program's C library's words for an error, which the build finds; Python's
# own where they are not given.
ERROR_TEXTS = dict((int(number), text.encode()) for number, text in (
    pair.split(":", 1) for pair in os.environ.get("LEAF_ERROR_TEXTS", "").split(",") if pair))


def reason(error):
    return ERROR_TEXTS.get(error, os.strerror(error).encode())


def message(name, reason):
    return b"leaf: " + name + b": " + reason + b"\n"


def not_found(name):
    return message(name, reason(errno.ENOENT))


# leaf's own words for a file found that is not one file to show.
IS_DIRECTORY = b"Is a directory"
IS_PATTERN = b"Is a pattern, not the name of one file"
NO_FILE_NAMED = b"leaf: no file named (leaf --help tells how to use it)\n"


def leaf_source():
    default = os.path.join(os.path.dirname(os.path.abspath(__file__)), "..", "..")
    return os.environ.get("LEAF_SOURCE", default)


def leaf_binary():
    return os.environ.get("LEAF", os.path.join(leaf_source(), "build", "leaf"))


def error_text(error):
    """The program's C library's words for an error, which the build finds
    (LEAF_ERROR_TEXTS); Python's own where they are not given."""
    texts = dict(pair.split(":", 1) for pair in os.environ.get("LEAF_ERROR_TEXTS", "").split(",")
                 if pair)
    return texts.get(str(error), os.strerror(error)).encode()


@dataclass
class Run:
    stdout: bytes
    stderr: bytes
    returncode: int
    keys_read: int  # bytes of the key file consumed; None when keys came from elsewhere


def run_leaf(args, cwd=None, keys=KEYS, new_session=False):
    """Runs leaf with args; keys is the content of the key file, or None for
    /dev/null. With new_session, leaf has no controlling terminal, as under cron."""
    with tempfile.TemporaryFile() as key_file, tempfile.TemporaryFile() as out_file:
        if keys is None:
            stdin = subprocess.DEVNULL
        else:
            key_file.write(keys)
            key_file.flush()
            key_file.seek(0)
            stdin = key_file
        finished = subprocess.run(
            [leaf_binary(), *args],
            stdin=stdin,
            stdout=out_file,
            stderr=subprocess.PIPE,
            cwd=cwd,
            timeout=TIMEOUT_SECONDS,
            start_new_session=new_session,
        )
        keys_read = None if keys is None else os.lseek(key_file.fileno(), 0, os.SEEK_CUR)
        out_file.seek(0)
        return Run(out_file.read(), finished.stderr, finished.returncode, keys_read)


def wait_for_output(path, ending, process):
    """Waits until the file at path ends with ending (the program is then pausing)."""
    deadline = time.monotonic() + TIMEOUT_SECONDS
    while time.monotonic() < deadline:
        with open(path, "rb") as written:
            if written.read().endswith(ending):
                return True
        if process.poll() is not None:
            return False
        time.sleep(0.005)
    return False


class LeafTestCase(unittest.TestCase):
    """A temporary directory to run in, and the checks every run must pass."""

    def setUp(self):
        self._directory = tempfile.TemporaryDirectory()
        self.directory = self._directory.name

    def tearDown(self):
        self._directory.cleanup()

    def write_file(self, name, content):
        path = os.path.join(self.directory, name)
        os.makedirs(os.path.dirname(path), exist_ok=True)
        with open(path, "wb") as file:
            file.write(content)
        return path

    def assert_stream(self, expected, actual):
        if expected != actual:
            self.fail(describe_difference(expected, actual))

    def assert_run(self, run, expected_stream, screens, told=None):
        """The exact stream and one key per screen; nothing on stderr and return
        code 0, or, where the file named was not shown, the message told and 1."""
        self.assert_stream(expected_stream, run.stdout)
        self.assertEqual((run.stderr, run.returncode), (b"", 0) if told is None else (told, 1))
        if run.keys_read is not None:
            self.assertEqual(run.keys_read, screens, "key bytes consumed")
