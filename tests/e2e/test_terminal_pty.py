"""leaf at a terminal: the screen, keys, signals and the terminal settings,
through a pseudo-terminal of a set size.

Each run starts leaf on a fresh pseudo-terminal, reads what it draws as a
terminal would (terminal_screen.py, which fails on any sequence leaf must not
send), waits until it pauses for a key with a given screen shown, does
something to it, and checks how it went on or ended; afterwards the terminal
settings must be exactly those from before the run.
"""

import errno
import os
import select
import shlex
import shutil
import signal
import tempfile
import termios
import unittest

import tmux
from leaf_process import error_text, leaf_binary

from pseudo_terminal import (
    CLEAR,
    KEY,
    LINES,
    PROMPT,
    TIMEOUT_SECONDS,
    TerminalTestCase,
    in_key_mode,
    line,
    process_state,
)
from terminal_screen import PLAIN_COLOURS, TerminalScreen


def resize_during_the_second_draw(terminal, size):
    """The terminal takes no output for a while, so that the draw after the
    first key waits in its write; the window changes to size meanwhile."""
    terminal.wait_for_key_wait(1)
    termios.tcflow(terminal.slave, termios.TCOOFF)
    terminal.press(KEY)
    terminal.wait_until(lambda: terminal.unread_input() == 0
                        and process_state(terminal.pid) == "S", "a draw that waits")
    terminal.resize(*size)
    termios.tcflow(terminal.slave, termios.TCOON)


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
        resize_during_the_second_draw(terminal, (30, 100))
        terminal.wait_for_key_wait(2)
        self.assertEqual(terminal.screen.lines()[:24], [line(n) for n in range(25, 49)])
        self.page_to_end(terminal, from_screen=2)

    def test_a_resize_during_a_draw_leaves_the_whole_terminal_as_drawn_anew(self):
        """The draw of the second screen waits in its write while the window
        changes size; the resize is served after that draw, not inside it.
        What the terminal then shows, every cell and the cursor, is what a
        terminal started at the new size shows: the notice, or the screen."""
        for size, screen in (((24, 80), 1), ((25, 40), 1), ((30, 100), 2)):
            with self.subTest(size=size):
                fresh = self.start(size=size)
                if screen == 1:
                    fresh.wait_until(lambda: fresh.output and in_key_mode(fresh.settings()),
                                     "the notice")
                else:
                    fresh.wait_for_key_wait(1)
                    fresh.press(KEY)
                    fresh.wait_for_key_wait(2)
                fresh.pump(0.1)
                terminal = self.start()
                resize_during_the_second_draw(terminal, size)
                terminal.wait_until(lambda: in_key_mode(terminal.settings()), "the key wait")
                terminal.pump(0.2)
                self.assertEqual(terminal.screen.lines(), fresh.screen.lines())
                self.assertEqual(terminal.screen.cells, fresh.screen.cells)
                self.assertEqual((terminal.screen.row, terminal.screen.column),
                                 (fresh.screen.row, fresh.screen.column))

    def test_shrinking_during_the_run_shows_the_notice_again(self):
        terminal = self.start()
        terminal.wait_for_key_wait(1)
        terminal.resize(24, 80)
        terminal.wait_for_text("80 columns and 24 rows")
        terminal.resize(30, 100)
        terminal.wait_for_key_wait(1)
        self.page_to_end(terminal)

    def test_a_resize_after_a_draw_leaves_nothing_of_it(self):
        """A terminal that keeps what it showed through a resize: the notice,
        the screen cut to 40 columns and the next screen drawn over it, and
        the screen again at 80 columns, each the whole terminal. Column 40
        of the second screen holds the left half of a wide character, which
        a cut screen shows as a blank."""
        dots = "." * 39
        first = ["screen 1"] + [dots + "x tail"] * 23
        second = ["screen 2"] + [dots + "中 tail"] * 23
        path = self.write_file("edge.txt", "".join(row + "\n" for row in first + second))
        notice = self.start(path, size=(25, 40))
        notice.wait_until(lambda: notice.output and in_key_mode(notice.settings()), "the notice")
        notice.pump(0.1)

        terminal = self.start(path)
        terminal.wait_for_screen("screen 1")
        terminal.resize(25, 40, keep=True)
        terminal.wait_until(lambda: terminal.screen.cells == notice.screen.cells,
                            "the notice alone, as on a blank terminal")
        terminal.press(KEY)
        terminal.wait_for_screen("screen 1")
        terminal.pump(0.1)
        self.assertEqual(terminal.screen.lines(), [row[:40] for row in first] + [PROMPT])
        terminal.press(KEY)
        terminal.wait_for_screen("screen 2")
        terminal.pump(0.1)
        self.assertEqual(terminal.screen.lines(), [second[0]] + [dots] * 23 + [PROMPT])
        terminal.resize(25, 80, keep=True)
        terminal.wait_until(lambda: terminal.screen.text(1) == second[1], "the whole screen")
        terminal.pump(0.1)
        self.assertEqual(terminal.screen.lines(), second + [PROMPT])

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

    def test_each_key_ends_one_screen(self):
        # A special key gives 00h and its scan code (Ctrl+Space 00h 03h): the
        # pause takes both, and the next screen waits for a key of its own.
        keys = [b"\x1b[A", b"\x1bOP", b"\x1b[6~", b"\x1b[15~", b"\x1ba", b"\x00", b"\xc3\xa9",
                b"\r", b"\x1b"]
        self.screens = len(keys) + 1
        self.path = self.write_file("many.txt", "".join(line(n) + "\n" for n in range(1, 24 * self.screens + 1)))
        terminal = self.start()
        for screen, key in enumerate(keys, 1):
            with self.subTest(key=key):
                terminal.wait_for_key_wait(screen)
                terminal.press(key)
        self.page_to_end(terminal, from_screen=self.screens)

    def test_reports_answers_and_strings_end_no_pause(self):
        # What a terminal sends on its own or in answer to a query, a write
        # each: mouse, focus, answers, a key release; the last string is cut
        # short by a pause, and the key after it counts.
        sent = [b"\x1b[M !!", b"\x1b[<0;12;5M\x1b[<0;12;5m", b"\x1b[<65;12;5M", b"\x1b[32;12;5M",
                b"\x1b[?62;22c", b"\x1b[>41;320;0c", b"\x1b[?2004;2$y", b"\x1b[I", b"\x1b[97;1:3u",
                b"\x1b]11;rgb:0000/0000/0000\x1b\\", b"\x1bP1$r0m\x1b\\", b"\x1b]11;rgb:00"]
        terminal = self.start()
        terminal.wait_for_key_wait(1)
        shown = terminal.output
        for report in sent:
            terminal.press(report)
            terminal.pump(0.15)
        self.assertEqual(terminal.output, shown, "the screen is left alone")
        self.page_to_end(terminal)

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


def tmux_rows(capture):
    """The rows of a tmux capture, as a terminal shows them."""
    screen = TerminalScreen(25, 80)
    screen.feed(capture.rstrip(b"\n").replace(b"\n", b"\r\n"))
    return screen.lines()


class NamedKeysTest(unittest.TestCase):
    """The special keys as a terminal of its own sends them: tmux types them by name."""

    KEYS = ["Up", "F1", "NPage", "M-a", "C-Space", "Enter"]

    def test_each_named_key_ends_one_screen(self):
        if shutil.which("tmux") is None:
            if os.environ.get("CI"):
                raise AssertionError("CI must have tmux")
            raise unittest.SkipTest("not available: tmux")
        with tempfile.TemporaryDirectory() as folder:
            path = os.path.join(folder, "lines.txt")
            with open(path, "w") as file:
                file.write("".join(line(n) + "\n" for n in range(1, 24 * len(self.KEYS) + 1)))
            command = shlex.join([leaf_binary(), path]) + '; echo "status $?"; sleep 60'
            with tmux.Session(folder, command) as session:
                for screen, key in enumerate(self.KEYS, 1):
                    shown = [line(24 * (screen - 1) + 1), PROMPT]
                    session.wait_for(lambda capture, shown=shown: [
                        tmux_rows(capture)[row] for row in (0, 24)] == shown, "screen %d" % screen)
                    session.send_keys(key)
                session.wait_for(lambda capture: tmux_rows(capture)[0] == "status 0", "the end")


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

    def test_a_hang_up_at_the_key_wait_ends_it_by_the_signal(self):
        # The terminal closed at the key wait: SIGHUP ends it, whatever its
        # restore could not write; with SIGHUP ignored, as under nohup, the
        # next write fails and ends it with the reason and code 1.
        cases = ((signal.SIG_DFL, -signal.SIGHUP, b""),
                 (signal.SIG_IGN, 1, b"leaf: cannot write to standard output: %s\n"
                  % error_text(errno.EIO)))
        for action, status, told in cases:
            with self.subTest(sighup=action):
                errors = tempfile.TemporaryFile()
                self.addCleanup(errors.close)

                def take_hang_up_and_errors():
                    signal.signal(signal.SIGHUP, action)
                    os.dup2(errors.fileno(), 2)

                terminal = self.start(preexec=take_hang_up_and_errors)
                terminal.wait_for_key_wait(1)
                os.close(terminal.master)
                terminal.master = None
                self.assertEqual(terminal.wait_for_end(), status)
                errors.seek(0)
                self.assertEqual(errors.read(), told)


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
