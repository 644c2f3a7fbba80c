"""leaf at a terminal: the screen, keys, signals and the terminal settings,
through a pseudo-terminal of a set size.

Each run starts leaf on a fresh pseudo-terminal, reads what it draws as a
terminal would (terminal_screen.py, which fails on any sequence leaf must not
send), waits until it pauses for a key with a given screen shown, does
something to it, and checks how it went on or ended; afterwards the terminal
settings must be exactly those from before the run.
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
from terminal_screen import PLAIN_COLOURS, TerminalScreen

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
    """leaf on path, run by the command wrapper (such as strace) when one is given."""
    resource.setrlimit(resource.RLIMIT_CORE, (0, 0))
    signal.signal(signal.SIGXFSZ, signal.SIG_DFL)  # Python ignores it, and leaf keeps what it finds
    command = [*wrapper, leaf_binary(), path]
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

    def resize(self, rows, columns):
        """The terminal's window resized: it keeps nothing of what it showed."""
        self.pump(0.05)
        self.screen = TerminalScreen(rows, columns)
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
        terminal = Terminal(path or self.path, **options)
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


class ScreenTest(TerminalTestCase):
    def test_each_screen_shows_24_rows_and_the_prompt_and_the_end_clears(self):
        terminal = self.start()
        terminal.wait_for_key_wait(1)
        self.assertEqual(terminal.screen.lines()[:24], [line(n) for n in range(1, 25)])
        self.assertEqual((terminal.screen.row, terminal.screen.column), (24, 32))
        self.page_to_end(terminal, from_screen=1)
        self.assertEqual(terminal.screen.lines(), [""] * 25)

    def test_a_larger_terminal_shows_the_screen_whole_at_its_top(self):
        terminal = self.start(size=(40, 120))
        terminal.wait_for_key_wait(1)
        self.assertEqual(terminal.screen.lines()[24], PROMPT)
        self.assertEqual(terminal.screen.lines()[25:], [""] * 15)
        self.page_to_end(terminal, from_screen=1)

    def test_a_long_line_wraps_at_80_columns_whatever_the_terminal(self):
        # Its second row pushes the screen up, as on DOS: "first" scrolls away.
        path = self.write_file("long.txt", "first\n" + "a" * 100 + "\nnext\n")
        terminal = self.start(path, size=(40, 120))
        terminal.wait_for_screen("a" * 80)
        self.assertEqual(terminal.screen.lines()[1:3], ["a" * 20, "next"])


class SizeTest(TerminalTestCase):
    def test_too_small_shows_the_notice_until_resized(self):
        terminal = self.start(size=(24, 80))
        terminal.wait_for_text("80 columns and 25 rows")
        self.assertTrue(terminal.shows("80 columns and 24 rows"))
        self.assertFalse(terminal.shows(line(1)), "no screen with a row scrolled away")
        terminal.resize(25, 80)
        terminal.wait_for_key_wait(1)
        self.assertEqual(terminal.screen.lines()[:24], [line(n) for n in range(1, 25)])
        self.page_to_end(terminal)

    def test_a_narrow_terminal_keeps_the_start_of_the_notice(self):
        cases = [((1, 25), ["leaf needs 80x25"]), ((4, 12), ["leaf needs", "80x25, has", "12x4", ""]),
                 ((1, 1), ["l"])]
        for (rows, columns), notice in cases:
            with self.subTest(rows=rows, columns=columns):
                terminal = self.start(size=(rows, columns))
                terminal.wait_until(lambda: terminal.screen.lines() == notice, "the notice %r" % notice)
                terminal.pump(0.1)
                self.assertEqual(terminal.screen.lines(), notice, "nothing more came")
                terminal.press(KEY)
                terminal.wait_for_screen(line(1)[:columns], prompt=False)

    def test_a_key_at_the_notice_shows_the_screen_cut_and_is_not_passed_on(self):
        terminal = self.start(size=(20, 60))
        terminal.wait_for_text("rows 21 to 25 and columns 61 to 80 are not shown")
        terminal.press(KEY)
        terminal.wait_for_screen(line(1), prompt=False)
        self.assertEqual(terminal.screen.lines(), [line(n) for n in range(1, 21)])
        terminal.press(KEY)
        terminal.wait_for_screen(line(25), prompt=False)

    def test_a_resize_signal_without_a_new_size_keeps_the_cut_screen(self):
        terminal = self.start(size=(20, 60))
        terminal.wait_until(lambda: terminal.output and in_key_mode(terminal.settings()),
                            "the notice")
        terminal.press(KEY)
        terminal.wait_for_screen(line(1), prompt=False)
        shown = len(terminal.output)
        os.kill(terminal.pid, signal.SIGWINCH)
        terminal.wait_until(lambda: CLEAR in terminal.output[shown:], "the screen drawn again")
        terminal.pump(0.1)
        self.assertEqual(terminal.screen.lines(), [line(n) for n in range(1, 21)])

    def test_a_resize_during_a_draw_is_served_before_the_key_wait(self):
        terminal = self.start()
        terminal.wait_for_key_wait(1)
        # The terminal takes no output for a while: the next draw waits in its write.
        termios.tcflow(terminal.slave, termios.TCOOFF)
        terminal.press(KEY)
        terminal.wait_until(lambda: terminal.unread_input() == 0
                            and process_state(terminal.pid) == "S", "a draw that waits")
        terminal.resize(30, 100)
        termios.tcflow(terminal.slave, termios.TCOON)
        terminal.wait_for_key_wait(2)
        self.assertEqual(terminal.screen.lines()[:24], [line(n) for n in range(25, 49)])
        self.page_to_end(terminal, from_screen=2)

    def test_shrinking_during_the_run_shows_the_notice_again(self):
        terminal = self.start()
        terminal.wait_for_key_wait(1)
        terminal.resize(24, 80)
        terminal.wait_for_text("80 columns and 24 rows")
        terminal.resize(30, 100)
        terminal.wait_for_key_wait(1)
        self.page_to_end(terminal)

    def test_keys_from_elsewhere_get_the_screen_cut_without_a_notice(self):
        read_end, write_end = os.pipe()
        terminal = self.start(stdin=read_end, size=(24, 80))
        os.close(read_end)
        terminal.wait_until(lambda: terminal.screen.text(0) == line(1), "the cut screen")
        self.assertFalse(terminal.shows("columns"))
        os.close(write_end)
        self.assertEqual(terminal.wait_for_end(), 0)


class KeyTest(TerminalTestCase):
    def test_one_key_without_enter_goes_on_and_is_not_echoed(self):
        terminal = self.start()
        self.page_to_end(terminal)
        self.assertNotIn(KEY, terminal.output)

    def test_keys_end_as_many_screens_as_dos_gives_bytes(self):
        # (key, the screens it ends): a special key gives 00h and its scan code.
        keys = [(b"\x1b[A", 2), (b"\x1b[6~", 2), (b"\x1b[15~", 2), (b"\xc3\xa9", 1), (b"\r", 1),
                (b"\x1b", 1)]
        self.screens = 1 + sum(ends for _, ends in keys)
        self.path = self.write_file("many.txt", "".join(line(n) + "\n" for n in range(1, 24 * self.screens + 1)))
        terminal = self.start()
        screen = 1
        for key, ends in keys:
            with self.subTest(key=key):
                terminal.wait_for_key_wait(screen)
                terminal.press(key)
                screen += ends
        self.page_to_end(terminal, from_screen=screen)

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


class EndTest(TerminalTestCase):
    def test_colours_are_reset_and_keys_typed_ahead_thrown_away(self):
        path = self.write_file("colours.txt", "\\#[1;33;41mcolours left on\n")
        terminal = self.start(path)
        terminal.wait_for_screen("colours left on")
        self.assertEqual(terminal.screen.attribute_at(0, 0), 0x4E)
        terminal.press(b"q\x1b[Cmore typed ahead")
        self.assertEqual(terminal.wait_for_end(), 0)
        self.assertEqual(terminal.screen.colours, PLAIN_COLOURS)
        self.assertEqual(terminal.unread_input(), 0, "input left for the shell")
        self.assert_restored(terminal)


class SuspendTest(TerminalTestCase):
    def test_ctrl_z_suspends_with_the_terminal_restored_and_fg_draws_the_screen_again(self):
        terminal = self.start(job_control=True)
        terminal.wait_for_key_wait(1)
        terminal.press(b"\x1a")
        self.assertEqual(terminal.wait_for_job_report(), b"S")
        self.assertEqual(terminal.settings(), terminal.before, "terminal settings while stopped")
        os.write(terminal.command_out, b"w")
        terminal.wait_for_key_wait(1)
        terminal.pump(0.1)
        self.assertEqual(terminal.screen.lines()[:24], [line(n) for n in range(1, 25)])
        self.assertFalse(terminal.shows("$"), "the shell's lines are gone")
        self.page_to_end(terminal)

    def test_kill_ends_a_stopped_job_at_once(self):
        terminal = self.start(job_control=True)
        terminal.wait_for_key_wait(1)
        terminal.press(b"\x1a")
        self.assertEqual(terminal.wait_for_job_report(), b"S")
        os.write(terminal.command_out, b"k")
        self.assertEqual(terminal.wait_for_end(), -signal.SIGTERM)
        self.assert_restored(terminal)

    def test_keys_from_another_terminal_come_back_after_every_continue(self):
        # The screen and the job-control shell on one terminal, the keys on another.
        for command in (b"w", b"b"):  # fg after the shell wrote its lines, or bg
            with self.subTest(command=command):
                terminal = self.start(job_control=True, keys_elsewhere=True)
                terminal.wait_for_key_wait(1)
                os.write(terminal.master, b"\x1a")  # Ctrl-Z at the shell's terminal
                self.assertEqual(terminal.wait_for_job_report(), b"S")
                self.assertEqual(terminal.key_settings(), terminal.keys_before,
                                 "settings of the keys' terminal while stopped")
                shown = len(terminal.output)
                os.write(terminal.command_out, command)
                terminal.wait_until(lambda: CLEAR in terminal.output[shown:],
                                    "the screen drawn again")
                terminal.wait_for_key_wait(1)
                self.assertFalse(terminal.shows("$"), "the shell's lines are gone")
                self.page_to_end(terminal)

    def test_ctrl_z_without_job_control_leaves_the_wait_going_on(self):
        terminal = self.start()  # an orphaned process group: the stop does not happen
        terminal.wait_for_key_wait(1)
        terminal.press(b"\x1a")
        terminal.pump(0.2)
        terminal.wait_for_key_wait(1)
        self.page_to_end(terminal)


class BackgroundJobTest(TerminalTestCase):
    """leaf started in the background of its terminal, as `leaf file &` is."""

    def assert_left_alone(self, terminal, pid, state, states_later):
        """leaf waits (in state, and then in one of states_later) with the
        shell's terminal as it was."""
        terminal.wait_until(lambda: process_state(pid) in (state, "Z"), "leaf to wait")
        terminal.pump(0.2)
        self.assertIn(process_state(pid), states_later)
        self.assertEqual(terminal.settings(), terminal.before, "the shell's terminal settings")
        self.assertNotIn(b"\x1b", terminal.output, "nothing drawn")

    def test_with_tty_signals_ignored_it_waits_for_the_foreground(self):
        for command in (b"c", b"g"):  # with a continue, or the terminal alone
            with self.subTest(command=command):
                terminal = self.start(job_control=True, background=True,
                                      job_signals=signal.SIG_IGN)
                pid = terminal.background_job()
                terminal.press(b"x\r")  # a line typed at the shell
                # Sleeping, or running for one of its looks at the terminal.
                self.assert_left_alone(terminal, pid, "S", "SR")
                self.assertEqual(terminal.unread_input(), 2, "the line left to the shell")
                termios.tcflush(terminal.slave, termios.TCIFLUSH)  # which reads it
                os.write(terminal.command_out, command)
                self.page_to_end(terminal)

    def test_with_tty_signals_at_their_defaults_the_system_stops_it(self):
        terminal = self.start(job_control=True, background=True)
        pid = terminal.background_job()
        self.assert_left_alone(terminal, pid, "T", "T")
        os.write(terminal.command_out, b"c")
        self.page_to_end(terminal)

    def test_with_keys_not_from_a_terminal_it_draws_every_screen(self):
        keys = os.open(os.devnull, os.O_RDONLY)
        self.addCleanup(os.close, keys)
        terminal = self.start(stdin=keys, job_control=True, background=True,
                              job_signals=signal.SIG_IGN)
        terminal.background_job()
        os.write(terminal.command_out, b"w")
        self.assertEqual(terminal.wait_for_end(), 0)
        self.assertIn(line(1).encode(), terminal.output)
        self.assertIn(b"%d" % LINES, terminal.output, "the last screen")
        self.assert_restored(terminal)


# The first and last real-time signals of the program's C library, which the
# build finds (each library keeps a few of the lowest for itself: glibc 32 and
# 33, musl 32 to 34); Python's own where it is not given.
REALTIME_SIGNALS = [int(number) for number in os.environ.get(
    "LEAF_REALTIME_SIGNALS", f"{signal.SIGRTMIN},{signal.SIGRTMAX}").split(",")]
ENDING_SIGNALS = [
    signal.SIGHUP, signal.SIGTERM, signal.SIGUSR1, signal.SIGUSR2, signal.SIGALRM,
    signal.SIGXCPU, signal.SIGXFSZ, signal.SIGPROF, signal.SIGVTALRM, signal.SIGSYS,
    signal.SIGTRAP, signal.SIGIO, signal.SIGPWR, signal.SIGSTKFLT, signal.SIGSEGV,
    signal.SIGBUS, signal.SIGFPE, signal.SIGILL, signal.SIGABRT, *REALTIME_SIGNALS,
]


class EndingSignalTest(TerminalTestCase):
    def test_every_signal_that_ends_it_restores_the_terminal(self):
        for number in ENDING_SIGNALS:
            with self.subTest(signal=signal.strsignal(number)):
                terminal = self.start()
                terminal.wait_for_key_wait(1)
                os.kill(terminal.pid, number)
                self.assertEqual(terminal.wait_for_end(), -number)
                self.assert_restored(terminal)
                self.assertEqual(terminal.screen.colours, PLAIN_COLOURS)

    def test_a_file_size_limit_ends_it_with_the_terminal_restored(self):
        out = tempfile.TemporaryFile()
        self.addCleanup(out.close)
        terminal = self.start(stdout=out.fileno(), file_size_limit=100)
        self.assertEqual(terminal.wait_for_end(), -signal.SIGXFSZ)
        self.assert_restored(terminal)

    def test_a_closed_terminal_ends_it(self):
        terminal = self.start()
        terminal.wait_for_key_wait(1)
        os.close(terminal.master)
        terminal.master = None
        terminal.wait_for_end()


class StandardOutputPipeTest(TerminalTestCase):
    BROKEN_PIPE = b"leaf: cannot write to standard output: Broken pipe\r\n"

    def test_a_closed_pipe_ends_it_with_the_terminal_restored(self):
        # As for cat: SIGPIPE ends it, or with the signal ignored, the write
        # error does, with its reason and code 1.
        for ignore_sigpipe, status in ((False, -signal.SIGPIPE), (True, 1)):
            with self.subTest(ignore_sigpipe=ignore_sigpipe):
                read_end, write_end = os.pipe()
                terminal = self.start(stdout=write_end, ignore_sigpipe=ignore_sigpipe)
                os.close(write_end)
                shown = b""
                while PROMPT.encode() not in shown:
                    ready, _, _ = select.select([read_end], [], [], TIMEOUT_SECONDS)
                    self.assertTrue(ready, "the first screen on the pipe")
                    shown += os.read(read_end, 65536)
                terminal.wait_until(lambda: in_key_mode(terminal.settings()), "key wait")
                os.close(read_end)
                terminal.press(KEY)
                self.assertEqual(terminal.wait_for_end(), status)
                self.assert_restored(terminal)
                self.assertEqual(terminal.output.endswith(self.BROKEN_PIPE), ignore_sigpipe)


class KeysFromAPipeTest(TerminalTestCase):
    def test_nothing_terminal_related_happens(self):
        read_end, write_end = os.pipe()
        terminal = self.start(stdin=read_end)
        os.close(read_end)
        for screen in range(1, self.screens + 1):
            terminal.wait_until(lambda: terminal.screen.text(0) == line(24 * (screen - 1) + 1),
                                "screen %d" % screen)
            self.assertEqual(terminal.settings(), terminal.before, "settings during pause")
            os.write(write_end, KEY)
        os.close(write_end)
        self.assertEqual(terminal.wait_for_end(), 0)
        self.assert_restored(terminal)


if __name__ == "__main__":
    unittest.main()
