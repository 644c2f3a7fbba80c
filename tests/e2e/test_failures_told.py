"""Failures told. A file that leaf finds but cannot open, or cannot read to
its end, shows as on DOS: one screen of empty rows, or the rows read so far.
So does one found that is not one file: a folder, a matching pattern, a
device leaf does not read. Then, after the last clear and with the terminal
as found, leaf says so on standard error, "leaf: NAME: REASON" with the name
as the user gave it, and ends with 1. A write error into a closed pipe ends
the run as cat ends: by SIGPIPE, or with the signal ignored, with its reason
and 1. Standard output the file paged is told at the open, before any output.

Each case runs with output to a file and at a terminal. Root may read any
file, so when the tests run as root, leaf runs as nobody, from a copy in a
folder that nobody may enter.
"""

import errno
import fcntl
import os
import select
import shutil
import signal
import socket
import stat
import subprocess
import tempfile
import termios
import time
import unittest

from leaf_process import (IS_DIRECTORY, IS_PATTERN, KEYS, NO_FILE_NAMED, TIMEOUT_SECONDS,
                          leaf_binary, message, reason)
from pager_model import NOT_FOUND, PROMPT, describe_difference, numbered_lines, paged
from pseudo_terminal import KEY, TerminalTestCase, in_key_mode, set_size

NOBODY = 65534
AS_ROOT = os.geteuid() == 0


def as_nobody():
    if AS_ROOT:
        os.setgroups([])
        os.setgid(NOBODY)
        os.setuid(NOBODY)


# The cases: what is made in the folder (the argument, relative to it, comes
# back), the screen shown, and the reason told.
EMPTY_ROWS = "empty rows"
NOT_FOUND_SCREEN = "not found"
SCREENS = {
    EMPTY_ROWS: (paged([]), [""] * 24 + ["Press any key to continue . . ."]),
    NOT_FOUND_SCREEN: (NOT_FOUND, [""] * 12 + [" " * 31 + "File not found"] + [""] * 10
                       + [" " * 32 + "Press any key", ""]),
}


def locked_file(directory, name=b"locked.txt"):
    path = os.path.join(directory, name)
    with open(path, "wb") as file:
        file.write(b"secret\n")
    os.chmod(path, 0)
    return path


def socket_file(directory):
    path = os.path.join(directory, b"socket")
    listener = socket.socket(socket.AF_UNIX)
    listener.bind(path)
    listener.close()
    return path


def a_folder(directory):
    path = os.path.join(directory, b"folder")
    os.mkdir(path)
    with open(os.path.join(path, b"inner.txt"), "wb") as file:
        file.write(b"inner\n")
    return path


def a_pattern(directory):
    with open(os.path.join(directory, b"a.txt"), "wb") as file:
        file.write(b"alpha\n")
    return os.path.join(directory, b"*.txt")


def a_folder_that_denies_entry(directory):
    folder = os.path.join(directory, b"closed")
    os.mkdir(folder)
    with open(os.path.join(folder, b"inside.txt"), "wb") as file:
        file.write(b"inside\n")
    os.chmod(folder, 0)
    return b"closed/inside.txt"


def blanks_alone(directory):
    return b"  "


def a_block_device(directory):
    path = os.path.join(directory, b"disk")
    os.mknod(path, stat.S_IFBLK | 0o644, os.makedev(7, 0))  # a loop device
    return path


CASES = [
    ("a missing file", lambda directory: b"missing.txt", NOT_FOUND_SCREEN, reason(errno.ENOENT)),
    ("a folder on the way that denies entry", a_folder_that_denies_entry, NOT_FOUND_SCREEN,
     reason(errno.EACCES)),
    ("a file without read permission", locked_file, EMPTY_ROWS, reason(errno.EACCES)),
    ("a socket, which does not open", socket_file, EMPTY_ROWS, reason(errno.ENXIO)),
    ("memory that cannot be read", lambda directory: b"/proc/self/mem", EMPTY_ROWS,
     reason(errno.EIO)),
    ("a folder", a_folder, EMPTY_ROWS, IS_DIRECTORY),
    ("a matching pattern", a_pattern, EMPTY_ROWS, IS_PATTERN),
    ("a name of blanks alone, where no file has it", blanks_alone, NOT_FOUND_SCREEN,
     reason(errno.ENOENT)),
    ("leading blanks, part of the name", lambda directory: b"  missing.txt", NOT_FOUND_SCREEN,
     reason(errno.ENOENT)),
]
if AS_ROOT and os.path.exists("/sys/dev/block/7:0"):
    CASES.append(("a block device", a_block_device, EMPTY_ROWS,
                  b"Is a block device, which leaf does not read"))

# A name is told with every byte that a terminal could act on as "?".
NAMES = [
    (b"bad\x1b]0;title\x07name", b"bad?]0;title?name"),
    (b"tab\tand\nline", b"tab?and?line"),
    (b"caf\xc3\xa9 \xe2\x94\x80", b"caf\xc3\xa9 \xe2\x94\x80"),
    (b"\xe2\x80\xaeright to left", b"???right to left"),
    (b"\xc2\x9b31m \xff", b"??31m ?"),
]


class FailureTestCase(TerminalTestCase):
    def setUp(self):
        super().setUp()
        self.folder = os.fsencode(tempfile.mkdtemp())
        self.addCleanup(shutil.rmtree, self.folder)
        os.chmod(self.folder, 0o755)
        self.program = leaf_binary()
        if AS_ROOT:
            self.program = os.path.join(os.fsdecode(self.folder), "leaf")
            shutil.copy(leaf_binary(), self.program)

    def assert_stream(self, expected, actual):
        if expected != actual:
            self.fail(describe_difference(expected, actual))

    def run_to_a_file(self, path, cwd=None):
        with tempfile.TemporaryFile() as keys, tempfile.TemporaryFile() as out:
            keys.write(KEYS)
            keys.seek(0)
            finished = subprocess.run([self.program, path], stdin=keys, stdout=out,
                                      stderr=subprocess.PIPE, preexec_fn=as_nobody,
                                      cwd=cwd, timeout=TIMEOUT_SECONDS)
            out.seek(0)
            return out.read(), finished.stderr, finished.returncode

    def run_at_a_terminal(self, args, lines, cwd=None):
        """One key at the screen of these lines; the terminal as it ends."""
        def start_as_nobody():
            if cwd is not None:
                os.chdir(cwd)
            as_nobody()
            os.environ["LEAF"] = self.program

        terminal = self.start([os.fsdecode(arg) for arg in args], preexec=start_as_nobody)
        terminal.wait_until(lambda: terminal.screen.lines() == lines
                            and in_key_mode(terminal.key_settings()), "the screen")
        terminal.press(KEY)
        status = terminal.wait_for_end()
        self.assert_restored(terminal)
        return terminal, status

    def assert_told_at_the_end(self, terminal, told):
        """The message is the last thing sent, on a cleared screen."""
        at_terminal = told.replace(b"\n", b"\r\n")
        self.assertTrue(terminal.output.endswith(at_terminal), terminal.output[-200:])
        self.assertEqual(terminal.output.count(b"leaf: "), 1)
        shown = [line for line in terminal.screen.lines() if line]
        self.assertEqual(len(shown), 1, shown)


class FailureTest(FailureTestCase):
    def told(self, argument, reason):
        return message(argument, reason)

    def test_each_case_to_a_file(self):
        for name, make, screen, reason in CASES:
            with self.subTest(name):
                directory = tempfile.mkdtemp(dir=self.folder)
                os.chmod(directory, 0o755)
                argument = make(directory)
                stream, stderr, status = self.run_to_a_file(argument, cwd=directory)
                self.assert_stream(SCREENS[screen][0], stream)
                self.assertEqual((stderr, status), (self.told(argument, reason), 1))

    def test_each_case_at_a_terminal(self):
        for name, make, screen, reason in CASES:
            with self.subTest(name):
                directory = tempfile.mkdtemp(dir=self.folder)
                os.chmod(directory, 0o755)
                argument = make(directory)
                terminal, status = self.run_at_a_terminal([argument], SCREENS[screen][1],
                                                          directory)
                self.assertEqual(status, 1)
                self.assert_told_at_the_end(terminal, self.told(argument, reason))

    def test_no_argument_with_the_terminal_on_standard_input(self):
        terminal, status = self.run_at_a_terminal([], SCREENS[NOT_FOUND_SCREEN][1])
        self.assertEqual(status, 1)
        self.assert_told_at_the_end(terminal, NO_FILE_NAMED)

    def test_the_name_as_given_is_told_with_nothing_a_terminal_acts_on(self):
        for name, shown in NAMES:
            with self.subTest(name=name):
                path = locked_file(self.folder, name)
                stream, stderr, status = self.run_to_a_file(name, cwd=self.folder)
                self.assertEqual((stderr, status), (message(shown, reason(errno.EACCES)), 1))
                os.unlink(path)


class TerminalReader:
    """leaf paging its own controlling terminal, with keys from a pipe, as a
    job of a shell: once it has read the first screen's rows, the shell takes
    the terminal back, and leaf's next read of it, from the background with
    SIGTTIN ignored, fails (EIO)."""

    def __init__(self, program, stdout=None):
        self.master, slave = os.openpty()
        set_size(slave, 25, 80)
        settings = termios.tcgetattr(slave)
        settings[3] &= ~termios.ECHO
        termios.tcsetattr(slave, termios.TCSANOW, settings)
        self.before = termios.tcgetattr(slave)
        self.name = os.ttyname(slave).encode()
        keys, self.keys = os.pipe()
        command, self.command = os.pipe()
        self.reports, report = os.pipe()
        self.pid = os.fork()
        if self.pid == 0:
            try:
                for fd in (self.master, self.keys, self.command, self.reports):
                    os.close(fd)  # the end of the keys comes when the test closes them
                os.setsid()
                fcntl.ioctl(slave, termios.TIOCSCTTY, 0)
                signal.signal(signal.SIGTTOU, signal.SIG_IGN)
                leaf = os.fork()
                if leaf == 0:
                    os.setpgid(0, 0)
                    while os.tcgetpgrp(slave) != os.getpgrp():
                        time.sleep(0.001)
                    signal.signal(signal.SIGTTIN, signal.SIG_IGN)
                    for fd, target in ((keys, 0), (stdout, 1), (None, 2)):
                        os.dup2(slave if fd is None else fd, target)
                    os.execv(program, [program, self.name])
                try:
                    os.setpgid(leaf, leaf)
                except OSError:
                    pass
                os.tcsetpgrp(slave, leaf)
                os.read(command, 1)
                os.tcsetpgrp(slave, os.getpgrp())
                os.write(report, b"B")
                _, status = os.waitpid(leaf, 0)
                os.write(report, b"%d" % os.waitstatus_to_exitcode(status))
            finally:
                os._exit(0)
        self.slave = slave
        for fd in (keys, command, report):
            os.close(fd)
        self.output = b""

    def close(self):
        for fd in (self.master, self.slave, self.keys, self.command, self.reports):
            try:
                os.close(fd)
            except OSError:
                pass
        try:
            os.kill(self.pid, signal.SIGKILL)
        except ProcessLookupError:
            pass
        os.waitpid(self.pid, 0)

    def pump(self):
        ready, _, _ = select.select([self.master], [], [], 0.01)
        if ready:
            self.output += os.read(self.master, 65536)

    def report(self):
        ready, _, _ = select.select([self.reports], [], [], TIMEOUT_SECONDS)
        if not ready:
            raise AssertionError("no report from the shell")
        return os.read(self.reports, 16)

    def take_the_terminal_back(self):
        os.write(self.command, b"b")
        assert self.report() == b"B"

    def end(self):
        """The key for the last screen and the end of the keys; the exit status."""
        os.write(self.keys, KEY)
        os.close(self.keys)
        deadline = time.monotonic() + TIMEOUT_SECONDS
        while time.monotonic() < deadline:
            ready, _, _ = select.select([self.reports, self.master], [], [], 0.05)
            if self.master in ready:
                self.pump()
            if self.reports in ready:
                status = int(self.report())
                for _ in range(5):
                    self.pump()
                return status
        raise AssertionError("leaf did not end")


class ReadErrorTest(FailureTestCase):
    LINES = numbered_lines(30)

    def start_reader(self, stdout=None):
        reader = TerminalReader(leaf_binary(), stdout)
        self.addCleanup(reader.close)
        os.write(reader.master, b"".join(line + b"\n" for line in self.LINES))
        return reader

    def test_part_way_to_a_file(self):
        out_path = os.path.join(self.folder, b"out")
        out = os.open(out_path, os.O_WRONLY | os.O_CREAT)
        reader = self.start_reader(out)
        os.close(out)

        def written():
            with open(out_path, "rb") as file:
                return file.read()

        deadline = time.monotonic() + TIMEOUT_SECONDS
        while PROMPT not in written():
            self.assertLess(time.monotonic(), deadline, "the first screen")
            time.sleep(0.01)
        reader.take_the_terminal_back()
        self.assertEqual(reader.end(), 1)
        self.assert_stream(paged(self.LINES[:24], self.LINES[24:25]), written())
        self.assertEqual(reader.output, message(reader.name, reason(errno.EIO)).replace(
            b"\n", b"\r\n"))

    def test_part_way_at_the_terminal(self):
        reader = self.start_reader()
        deadline = time.monotonic() + TIMEOUT_SECONDS
        while b"Press any key to continue" not in reader.output:
            self.assertLess(time.monotonic(), deadline, "the first screen")
            reader.pump()
        reader.take_the_terminal_back()
        self.assertEqual(reader.end(), 1)
        told = message(reader.name, reason(errno.EIO)).replace(b"\n", b"\r\n")
        self.assertTrue(reader.output.endswith(told), reader.output[-300:])
        self.assertEqual(termios.tcgetattr(reader.slave), reader.before)


class BrokenPipeTest(unittest.TestCase):
    """leaf with its output into a pipe that head closes after 10 bytes."""

    def run_into_head(self, trap):
        with tempfile.NamedTemporaryFile() as big:
            big.write(b"".join(line + b"\n" for line in numbered_lines(100000)))
            big.flush()
            finished = subprocess.run(
                ["bash", "-c", trap + '"$0" "$1" </dev/null | head -c 10 >/dev/null; '
                 'echo "${PIPESTATUS[0]}" >&2', leaf_binary(), big.name],
                capture_output=True, timeout=TIMEOUT_SECONDS)
        return finished.stderr

    def test_sigpipe_ends_it(self):
        self.assertEqual(self.run_into_head(""), b"%d\n" % (128 + signal.SIGPIPE))

    def test_with_sigpipe_ignored_the_write_error_is_told(self):
        self.assertEqual(self.run_into_head("trap '' PIPE; "),
                         b"leaf: cannot write to standard output: Broken pipe\n1\n")


class OutputIntoThePagedFileTest(TerminalTestCase):
    """Standard output the very file paged: found at the open, before a byte
    is written, so that the file is never fed its own screens."""

    CONTENT = b"".join(line + b"\n" for line in numbered_lines(30))
    # What the shell runs, in the folder of f; the file size limit stops a
    # run that writes into f after all before it fills the disk.
    REDIRECTIONS = [
        ("appended", '"$0" f </dev/null >>f', b"f"),
        ("read and written", '"$0" f </dev/null 1<>f', b"f"),
        ("through a second name", 'ln f g && "$0" f </dev/null >>g', b"f"),
        ("from standard input", 'setsid -w "$0" <f >>f', b"standard input"),
        ("from standard input as -", 'setsid -w "$0" - <f >>f', b"standard input"),
    ]

    def test_it_is_told_at_once_and_the_file_is_unchanged(self):
        for what, command, name in self.REDIRECTIONS:
            with self.subTest(what), tempfile.TemporaryDirectory() as directory:
                path = os.path.join(directory, "f")
                with open(path, "wb") as file:
                    file.write(self.CONTENT)
                finished = subprocess.run(["bash", "-c", "ulimit -f 64; " + command, leaf_binary()],
                                          cwd=directory, capture_output=True,
                                          timeout=TIMEOUT_SECONDS)
                self.assertEqual(finished.stderr, message(name, b"input file is output file"))
                self.assertEqual(finished.returncode, 1)
                with open(path, "rb") as file:
                    self.assertEqual(file.read(), self.CONTENT)

    def test_at_a_terminal_the_terminal_is_as_found(self):
        path = self.write_file("f", self.CONTENT)
        output = os.open(path, os.O_WRONLY | os.O_APPEND)
        self.addCleanup(os.close, output)
        terminal = self.start(path, stdout=output)
        self.assertEqual(terminal.wait_for_end(), 1)
        self.assert_restored(terminal)
        told = message(os.fsencode(path), b"input file is output file")
        self.assertEqual(terminal.output, told.replace(b"\n", b"\r\n"))
        with open(path, "rb") as file:
            self.assertEqual(file.read(), self.CONTENT)


if __name__ == "__main__":
    unittest.main()
