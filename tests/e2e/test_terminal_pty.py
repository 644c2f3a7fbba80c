"""leaf at a terminal: keys, signals and the terminal settings, through a pseudo-terminal.

Each run starts leaf on a fresh pseudo-terminal, waits until it pauses for a key
(the terminal is then out of canonical mode), does something to it, and checks
how it went on or ended; afterwards the terminal settings must be exactly those
from before the run.
"""

import fcntl
import os
import select
import signal
import tempfile
import termios
import time
import unittest

from leaf_process import leaf_binary

TIMEOUT_SECONDS = 5
PROMPT = b"Press any key to continue . . . "
KEY = b"@"  # a byte that neither the file nor the screen control holds


def in_key_mode(settings):
    return not settings[3] & (termios.ICANON | termios.ECHO)


def exec_leaf(path):
    os.execv(leaf_binary(), [leaf_binary(), path])


def run_job_control_shell(path, status_out, command_in):
    """What a job-control shell does: leaf in a foreground process group of its own.

    Reports b"S" when leaf stops, continues it in the foreground on any byte of
    command_in, and reports b"E" and the exit status when it ends."""
    signal.signal(signal.SIGTTOU, signal.SIG_IGN)
    pid = os.fork()
    if pid == 0:
        os.setpgid(0, 0)
        os.tcsetpgrp(0, os.getpgrp())
        signal.signal(signal.SIGTTOU, signal.SIG_DFL)
        exec_leaf(path)
    try:
        os.setpgid(pid, pid)
    except OSError:
        pass  # leaf is already on its way and did it itself
    while True:
        _, status = os.waitpid(pid, os.WUNTRACED)
        if not os.WIFSTOPPED(status):
            os.write(status_out, b"E%d" % os.waitstatus_to_exitcode(status))
            return
        os.tcsetpgrp(0, os.getpgrp())
        os.write(status_out, b"S")
        os.read(command_in, 1)
        os.tcsetpgrp(0, pid)
        os.killpg(pid, signal.SIGCONT)


class Terminal:
    """leaf on the slave side of a pseudo-terminal, as the controlling terminal."""

    def __init__(self, path, stdin=None, stdout=None, job_control=False, ignore_sigpipe=False):
        if job_control:
            self.status_in, status_out = os.pipe()
            self.command_in, command_out = os.pipe()
        self.master, slave = os.openpty()
        self.before = termios.tcgetattr(slave)
        self.pid = os.fork()
        if self.pid == 0:
            try:
                os.setsid()
                fcntl.ioctl(slave, termios.TIOCSCTTY, 0)
                signal.signal(signal.SIGPIPE, signal.SIG_IGN if ignore_sigpipe else signal.SIG_DFL)
                for fd, target in ((stdin, 0), (stdout, 1), (None, 2)):
                    os.dup2(slave if fd is None else fd, target)
                if job_control:
                    run_job_control_shell(path, status_out, self.command_in)
                else:
                    exec_leaf(path)
            finally:
                os._exit(127)
        os.close(slave)
        if job_control:
            os.close(status_out)
            os.close(self.command_in)
            self.command_out = command_out
        self.job_control = job_control
        self.output = b""
        self.status = None

    def close(self):
        if self.status is None:
            try:
                os.kill(self.pid, signal.SIGKILL)
            except ProcessLookupError:
                pass
            os.waitpid(self.pid, 0)
        for fd in (self.master, getattr(self, "status_in", None), getattr(self, "command_out", None)):
            if fd is not None:
                try:
                    os.close(fd)
                except OSError:
                    pass

    def settings(self):
        return termios.tcgetattr(self.master)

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

    def wait_until(self, condition, what):
        deadline = time.monotonic() + TIMEOUT_SECONDS
        while time.monotonic() < deadline:
            self.pump(0.01)
            if condition():
                return
        raise AssertionError("timed out waiting for " + what)

    def wait_for_key_wait(self, prompts):
        """Waits until the prompt has been shown prompts times and a key is awaited."""
        self.wait_until(
            lambda: self.output.count(PROMPT) == prompts and in_key_mode(self.settings()),
            "key wait %d" % prompts,
        )

    def wait_for_pause(self, prompts):
        """Waits for the prompt when standard input is not the terminal."""
        self.wait_until(lambda: self.output.count(PROMPT) == prompts, "prompt %d" % prompts)
        self.pump(0.1)

    def press(self, keys):
        os.write(self.master, keys)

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
        if self.job_control:
            return int(os.read(self.status_in, 16)[1:])
        return os.waitstatus_to_exitcode(self.status)

    def wait_for_job_report(self):
        ready, _, _ = select.select([self.status_in], [], [], TIMEOUT_SECONDS)
        if not ready:
            raise AssertionError("no report from the job-control shell")
        return os.read(self.status_in, 1)


class TerminalTestCase(unittest.TestCase):
    def setUp(self):
        self._directory = tempfile.TemporaryDirectory()
        self.path = os.path.join(self._directory.name, "lines.txt")
        with open(self.path, "wb") as file:
            file.write(b"".join(b"line %d\n" % n for n in range(1, 24 * 5 + 1)))
        self.screens = 5  # the read-ahead of the fifth screen finds the end

    def tearDown(self):
        self._directory.cleanup()

    def start(self, **options):
        terminal = Terminal(self.path, **options)
        self.addCleanup(terminal.close)
        return terminal

    def assert_restored(self, terminal):
        self.assertEqual(terminal.settings(), terminal.before, "terminal settings after the run")

    def page_to_end(self, terminal):
        """One key at each key wait; then the run must end with code 0, the terminal restored."""
        for screen in range(1, self.screens + 1):
            terminal.wait_for_key_wait(screen)
            terminal.press(KEY)
        self.assertEqual(terminal.wait_for_end(), 0)
        self.assert_restored(terminal)


class KeyTest(TerminalTestCase):
    def test_one_key_without_enter_goes_on_and_is_not_echoed(self):
        terminal = self.start()
        for screen in range(1, self.screens + 1):
            terminal.wait_for_key_wait(screen)
            terminal.press(KEY)
        self.assertEqual(terminal.wait_for_end(), 0)
        self.assertNotIn(KEY, terminal.output)
        self.assert_restored(terminal)

    def test_each_byte_of_a_key_ends_one_pause(self):
        terminal = self.start()
        terminal.wait_for_key_wait(1)
        terminal.press(b"\x1b[A")  # an arrow key: ESC, "[", "A"
        for screen in (4, 5):
            terminal.wait_for_key_wait(screen)
            terminal.press(KEY)
        self.assertEqual(terminal.wait_for_end(), 0)
        self.assert_restored(terminal)

    def test_ctrl_c_and_ctrl_backslash_are_ignored_during_a_pause(self):
        terminal = self.start()
        terminal.wait_for_key_wait(1)
        shown = terminal.output
        for key in (b"\x03", b"\x1c", b"\x03"):
            terminal.press(key)
            terminal.pump(0.1)
        self.assertIsNone(terminal.status)
        self.assertEqual(terminal.output, shown, "the screen is left alone")
        self.assertTrue(in_key_mode(terminal.settings()))
        self.page_to_end(terminal)


class SuspendTest(TerminalTestCase):
    def test_ctrl_z_suspends_with_the_terminal_restored_and_continues(self):
        terminal = self.start(job_control=True)
        terminal.wait_for_key_wait(1)
        terminal.press(b"\x1a")
        self.assertEqual(terminal.wait_for_job_report(), b"S")
        self.assertEqual(terminal.settings(), terminal.before, "terminal settings while stopped")
        os.write(terminal.command_out, b"c")
        terminal.wait_for_key_wait(1)
        self.page_to_end(terminal)

    def test_ctrl_z_without_job_control_leaves_the_wait_going_on(self):
        terminal = self.start()  # an orphaned process group: the stop does not happen
        terminal.wait_for_key_wait(1)
        terminal.press(b"\x1a")
        terminal.pump(0.2)
        terminal.wait_for_key_wait(1)
        self.page_to_end(terminal)


class EndingSignalTest(TerminalTestCase):
    def test_sigterm_and_sighup_during_a_pause_end_it_with_the_terminal_restored(self):
        for number in (signal.SIGTERM, signal.SIGHUP):
            with self.subTest(signal=number.name):
                terminal = self.start()
                terminal.wait_for_key_wait(1)
                os.kill(terminal.pid, number)
                self.assertEqual(terminal.wait_for_end(), -number)
                self.assert_restored(terminal)

    def test_a_closed_terminal_ends_it(self):
        terminal = self.start()
        terminal.wait_for_key_wait(1)
        os.close(terminal.master)
        terminal.master = None
        terminal.wait_for_end()


class StandardOutputPipeTest(TerminalTestCase):
    def test_a_closed_pipe_ends_it_with_the_terminal_restored(self):
        for ignore_sigpipe in (False, True):
            with self.subTest(ignore_sigpipe=ignore_sigpipe):
                read_end, write_end = os.pipe()
                terminal = self.start(stdout=write_end, ignore_sigpipe=ignore_sigpipe)
                os.close(write_end)
                shown = b""
                while PROMPT not in shown:
                    ready, _, _ = select.select([read_end], [], [], TIMEOUT_SECONDS)
                    self.assertTrue(ready, "the first screen on the pipe")
                    shown += os.read(read_end, 65536)
                terminal.wait_until(lambda: in_key_mode(terminal.settings()), "key wait")
                os.close(read_end)
                terminal.press(KEY)
                self.assertEqual(terminal.wait_for_end(), -signal.SIGPIPE)
                self.assert_restored(terminal)


class KeysFromAPipeTest(TerminalTestCase):
    def test_nothing_terminal_related_happens(self):
        read_end, write_end = os.pipe()
        terminal = self.start(stdin=read_end)
        os.close(read_end)
        for screen in range(1, self.screens + 1):
            terminal.wait_for_pause(screen)
            self.assertEqual(terminal.settings(), terminal.before, "settings during pause")
            os.write(write_end, KEY)
        os.close(write_end)
        self.assertEqual(terminal.wait_for_end(), 0)
        self.assert_restored(terminal)


if __name__ == "__main__":
    unittest.main()
