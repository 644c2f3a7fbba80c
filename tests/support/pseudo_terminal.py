"""leaf on a pseudo-terminal of a set size, as the controlling terminal of
its own session, for the tests of leaf at a terminal.

Terminal starts leaf and reads what it draws as a terminal would
(terminal_screen.py, which fails on any sequence leaf must not send); it
waits until leaf pauses for a key with a given screen shown, types keys,
resizes the window and collects the exit status. It can also run leaf under
a job-control shell of its own, take the keys from a second terminal, or
hand leaf other standard descriptors. TerminalTestCase gives each test a
file of numbered lines, five screens long, and the checks that end a run:
the terminal settings exactly as before it.
"""

import fcntl
import os
import resource
import select
import signal
import struct
import tempfile
import termios
import time
import unittest

from leaf_process import leaf_binary
from terminal_screen import TerminalScreen

TIMEOUT_SECONDS = 5
PROMPT = "Press any key to continue . . ."
KEY = b"@"  # a byte that neither the file nor the screen control holds
CLEAR = b"\x1b[2J"
LINES = 24 * 5  # five screens; the read-ahead of the fifth finds the end


def in_key_mode(settings):
    return not settings[3] & (termios.ICANON | termios.ECHO)


def set_size(fd, rows, columns):
    fcntl.ioctl(fd, termios.TIOCSWINSZ, struct.pack("HHHH", rows, columns, 0, 0))


def exec_leaf(path, wrapper=()):
    """leaf on path (or a list of arguments), run by the command wrapper (such
    as strace) when one is given."""
    resource.setrlimit(resource.RLIMIT_CORE, (0, 0))
    signal.signal(signal.SIGXFSZ, signal.SIG_DFL)  # Python ignores it, and leaf keeps what it finds
    command = [*wrapper, leaf_binary(), *(path if isinstance(path, list) else [path])]
    os.execvp(command[0], command)


SHELL_TERMINAL = 2  # the job-control shell's own terminal: standard error, never redirected


def bring_to_foreground(pid):
    try:
        os.tcsetpgrp(SHELL_TERMINAL, pid)
        os.killpg(pid, signal.SIGCONT)
    except OSError:
        pass  # leaf ended already


def run_job_control_shell(path, status_out, command_in, background, job_signals):
    """What a job-control shell does: leaf in a foreground process group of its own,
    with SIGTTIN and SIGTTOU as job_signals (SIG_DFL or SIG_IGN) gives them.

    Reports b"S" when leaf stops and b"E" and the exit status when it ends. While
    it is stopped, a byte of command_in tells what to do: b"c" continue it in the
    foreground, b"w" write lines on the terminal first, as a shell does, b"b"
    continue it in the background, b"k" end it as `kill %1` does, from the
    background. Started in the background, leaf stays there: the shell reports
    b"B" and leaf's process id, and then b"c" brings it to the foreground, b"g"
    gives it the terminal alone, as bash's fg does for a job that runs, and
    b"w" only waits for it."""
    signal.signal(signal.SIGTTOU, signal.SIG_IGN)
    pid = os.fork()
    if pid == 0:
        os.setpgid(0, 0)
        if not background:
            os.tcsetpgrp(SHELL_TERMINAL, os.getpgrp())
        signal.signal(signal.SIGTTIN, job_signals)
        signal.signal(signal.SIGTTOU, job_signals)
        exec_leaf(path)
    try:
        os.setpgid(pid, pid)
    except OSError:
        pass  # leaf is already on its way and did it itself
    if background:
        os.write(status_out, b"B" + struct.pack("i", pid))
        command = os.read(command_in, 1)
        if command == b"c":
            bring_to_foreground(pid)
        elif command == b"g":
            os.tcsetpgrp(SHELL_TERMINAL, pid)
    while True:
        _, status = os.waitpid(pid, os.WUNTRACED)
        if not os.WIFSTOPPED(status):
            os.write(status_out, b"E%d" % os.waitstatus_to_exitcode(status))
            return
        os.tcsetpgrp(SHELL_TERMINAL, os.getpgrp())
        os.write(status_out, b"S")
        command = os.read(command_in, 1)
        if command == b"k":
            os.kill(pid, signal.SIGTERM)
            os.kill(pid, signal.SIGCONT)
            continue
        if command == b"b":
            os.killpg(pid, signal.SIGCONT)
            continue
        if command == b"w":
            os.write(SHELL_TERMINAL, b"\r\n[1]+  Stopped    leaf\r\n$ ls\r\nfile.txt\r\n$ fg\r\n")
        bring_to_foreground(pid)


def process_state(pid):
    """The state letter of a process (R, S, T, Z...), or None when it is gone."""
    try:
        with open("/proc/%d/stat" % pid) as stat:
            return stat.read().rpartition(")")[2].split()[0]
    except FileNotFoundError:
        return None


class Terminal:
    """leaf on the slave side of a pseudo-terminal, as the controlling terminal.

    With keys_elsewhere, its keys come from a second pseudo-terminal, which is
    not its controlling terminal: press() types there. With nonblocking_keys,
    standard input has O_NONBLOCK set."""

    def __init__(self, path, stdin=None, stdout=None, job_control=False, ignore_sigpipe=False,
                 size=(25, 80), file_size_limit=None, preexec=None, keys_elsewhere=False,
                 background=False, job_signals=signal.SIG_DFL, nonblocking_keys=False, wrapper=()):
        if job_control:
            self.status_in, status_out = os.pipe()
            self.command_in, command_out = os.pipe()
        self.keys_master = None
        if keys_elsewhere:
            self.keys_master, keys_slave = os.openpty()
            self.keys_before = termios.tcgetattr(keys_slave)
            stdin = keys_slave
        self.master, slave = os.openpty()
        set_size(slave, *size)
        self.before = termios.tcgetattr(slave)
        self.pid = os.fork()
        if self.pid == 0:
            try:
                os.setsid()
                fcntl.ioctl(slave, termios.TIOCSCTTY, 0)
                signal.signal(signal.SIGPIPE, signal.SIG_IGN if ignore_sigpipe else signal.SIG_DFL)
                if file_size_limit is not None:
                    resource.setrlimit(resource.RLIMIT_FSIZE, (file_size_limit, file_size_limit))
                for fd, target in ((stdin, 0), (stdout, 1), (None, 2)):
                    os.dup2(slave if fd is None else fd, target)
                if preexec is not None:
                    preexec()
                if nonblocking_keys:
                    os.set_blocking(0, False)
                if job_control:
                    run_job_control_shell(path, status_out, self.command_in, background,
                                          job_signals)
                else:
                    exec_leaf(path, wrapper)
            finally:
                os._exit(127)
        self.slave = slave  # kept open, to see what input is left in the terminal
        if keys_elsewhere:
            os.close(keys_slave)
        if job_control:
            os.close(status_out)
            os.close(self.command_in)
            self.command_out = command_out
        self.job_control = job_control
        self.output = b""
        self.screen = TerminalScreen(*size)
        self.status = None

    def close(self):
        if self.status is None:
            try:
                os.kill(self.pid, signal.SIGKILL)
            except ProcessLookupError:
                pass
            os.waitpid(self.pid, 0)
        for name in ("master", "slave", "status_in", "command_out", "keys_master"):
            fd = getattr(self, name, None)
            if fd is not None:
                try:
                    os.close(fd)
                except OSError:
                    pass

    def settings(self):
        return termios.tcgetattr(self.master)

    def key_settings(self):
        """The settings of the terminal the keys come from."""
        return termios.tcgetattr(self.keys_master or self.master)

    def resize(self, rows, columns, keep=False):
        """The terminal's window resized: it keeps nothing of what it showed,
        or with keep, as many terminals do, the cells that still fit."""
        self.pump(0.05)
        self.screen = self.screen.resized(rows, columns) if keep else TerminalScreen(rows, columns)
        set_size(self.master, rows, columns)

    def unread_input(self):
        return struct.unpack("i", fcntl.ioctl(self.slave, termios.FIONREAD, b"\0" * 4))[0]

    def pump(self, seconds=0.0):
        """Collects what leaf wrote, for up to seconds."""
        deadline = time.monotonic() + seconds
        while self.master is not None:
            ready, _, _ = select.select([self.master], [], [], max(0, deadline - time.monotonic()))
            if not ready:
                return
            try:
                chunk = os.read(self.master, 65536)
            except OSError:
                return
            if not chunk:
                return
            self.output += chunk
            self.screen.feed(chunk)

    def wait_until(self, condition, what):
        deadline = time.monotonic() + TIMEOUT_SECONDS
        while time.monotonic() < deadline:
            self.pump(0.01)
            if condition():
                return
        raise AssertionError("timed out waiting for %s; the terminal shows:\n%s"
                             % (what, "\n".join(self.screen.lines())))

    def shows(self, text):
        """Whether the terminal shows text, perhaps wrapped over lines."""
        return text in " ".join(" ".join(line.split()) for line in self.screen.lines() if line)

    def wait_for_screen(self, first_row, prompt=True):
        """Waits until the screen starts with first_row (with the prompt on
        row 25 where the terminal has one) and a key is awaited."""
        def shown():
            lines = self.screen.lines()
            prompted = not prompt or self.screen.rows < 25 or lines[24] == PROMPT
            return lines[0] == first_row and prompted and in_key_mode(self.key_settings())
        self.wait_until(shown, "a screen starting with %r" % first_row)

    def wait_for_key_wait(self, screen):
        """Waits for screen number screen of the file of numbered lines."""
        self.wait_for_screen(line(24 * (screen - 1) + 1))

    def wait_for_text(self, text):
        self.wait_until(lambda: self.shows(text), repr(text))

    def press(self, keys):
        os.write(self.keys_master or self.master, keys)

    def wait_for_end(self):
        """The exit status as a subprocess gives it: a code, or minus a signal number."""
        deadline = time.monotonic() + TIMEOUT_SECONDS
        while self.status is None and time.monotonic() < deadline:
            self.pump(0.01)
            pid, status = os.waitpid(self.pid, os.WNOHANG)
            if pid:
                self.status = status
        if self.status is None:
            raise AssertionError("leaf did not end")
        self.pump(0.05)
        if self.job_control:
            return int(os.read(self.status_in, 16)[1:])
        return os.waitstatus_to_exitcode(self.status)

    def wait_for_job_report(self, size=1):
        ready, _, _ = select.select([self.status_in], [], [], TIMEOUT_SECONDS)
        if not ready:
            raise AssertionError("no report from the job-control shell")
        return os.read(self.status_in, size)

    def background_job(self):
        """leaf's process id, once the shell has started it in the background."""
        report = self.wait_for_job_report(5)
        assert report[:1] == b"B", report
        return struct.unpack("i", report[1:])[0]


def line(number):
    return "line %03d" % number


class TerminalTestCase(unittest.TestCase):
    def setUp(self):
        self._directory = tempfile.TemporaryDirectory()
        self.path = self.write_file("lines.txt", "".join(line(n) + "\n" for n in range(1, LINES + 1)))
        self.screens = 5

    def tearDown(self):
        self._directory.cleanup()

    def write_file(self, name, content):
        path = os.path.join(self._directory.name, name)
        with open(path, "wb") as file:
            file.write(content.encode() if isinstance(content, str) else content)
        return path

    def start(self, path=None, **options):
        terminal = Terminal(self.path if path is None else path, **options)
        self.addCleanup(terminal.close)
        return terminal

    def assert_restored(self, terminal):
        self.assertEqual(terminal.settings(), terminal.before, "terminal settings after the run")
        if terminal.keys_master is not None:
            self.assertEqual(terminal.key_settings(), terminal.keys_before,
                             "settings of the keys' terminal after the run")

    def page_to_end(self, terminal, from_screen=1):
        """One key at each key wait; then the run must end with code 0, the terminal restored."""
        for screen in range(from_screen, self.screens + 1):
            terminal.wait_for_key_wait(screen)
            terminal.press(KEY)
        self.assertEqual(terminal.wait_for_end(), 0)
        self.assert_restored(terminal)
