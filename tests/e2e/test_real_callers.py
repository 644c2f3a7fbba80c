"""leaf as the pager of real callers, in tmux at 80x25 and at 120x40: man
(with MANWIDTH=80, as man formats to the terminal's width), git log with
colour, ls -l into a pipe, a file on standard input with no argument and
with "-", and an empty pipe. Each caller's text is also kept in a file, as
the caller writes it to its pager, and shown by "leaf FILE" beside it: every
screen of the caller's run is that run's screen, each key is a key typed at
the terminal, and the run ends with 0 and the terminal's settings as found.
With no controlling terminal (setsid), the screens go by without a key.
Callers that are not installed are skipped.
"""

import os
import re
import shlex
import shutil
import subprocess
import tempfile
import time
import unittest

import tmux
from leaf_process import leaf_binary

SIZES = [(80, 25), (120, 40)]
PROMPT = b"Press any key to continue . . ."
SGR = re.compile(rb"\x1b\[[0-9;]*m")
SETTLE_SECONDS = 0.05
PROMPT_END = (24, len(PROMPT) + 1)  # the cursor after the prompt, counted from 0
END = "STATUS="


def shell_run(leaf_command, after=""):
    """The command, then its status and whether the terminal is as found."""
    return ('before=$(stty -g); %s; echo "%s$?"; [ "$(stty -g)" = "$before" ] && echo RESTORED;'
            ' %s sleep 60' % (leaf_command, END, after))


class Run:
    """One command in a tmux session of a size, paged a key a screen."""

    def __init__(self, folder, command, size):
        self.session = tmux.Session(folder, command, size)
        self.screens = []

    def close(self):
        self.session.close()

    def settled(self):
        """The screen once drawn whole: the view ends each draw with the cursor
        after the prompt, and the screen then stays the same for a moment."""
        last = self.session.capture(trailing_spaces=False)
        while True:
            time.sleep(SETTLE_SECONDS)
            now = self.session.capture(trailing_spaces=False)
            if now == last and (END.encode() in now or self.session.cursor() == PROMPT_END):
                return now
            last = now

    def page_to_end(self):
        """A key at each screen with the prompt on row 25; the lines after the end."""
        previous = None
        deadline = time.monotonic() + 30
        while time.monotonic() < deadline:
            screen = self.settled()
            rows = screen.split(b"\n")
            if any(row.startswith(END.encode()) for row in rows):
                return [SGR.sub(b"", row) for row in rows if row]
            if len(rows) > 24 and SGR.sub(b"", rows[24]).rstrip() == PROMPT:
                if screen != previous or len(self.screens) == 0:
                    self.screens.append(screen)
                self.session.send_keys("x")
                previous = screen
                self.wait_for_change(screen)
        raise AssertionError("the run did not end")

    def wait_for_change(self, screen, seconds=2):
        """After a key, the next screen; one the same as the last shows no change."""
        deadline = time.monotonic() + seconds
        while time.monotonic() < deadline:
            if self.session.capture(trailing_spaces=False) != screen:
                return
            time.sleep(0.01)


def installed(program):
    return shutil.which(program) is not None


class RealCallerTest(unittest.TestCase):
    def setUp(self):
        self.folder = tempfile.mkdtemp()
        self.addCleanup(shutil.rmtree, self.folder)
        self.leaf = shlex.quote(leaf_binary())
        self.lines = os.path.join(self.folder, "lines.txt")
        with open(self.lines, "w") as file:
            file.write("".join("line %03d of the text\n" % n for n in range(1, 61)))

    def run_command(self, command, size):
        run = Run(self.folder, command, size)
        self.addCleanup(run.close)
        return run

    def assert_pages_as_the_file(self, caller, text_of, size):
        """caller pages as leaf pages the file of its text; text_of writes that file."""
        text = os.path.join(self.folder, "text")
        text_of(shlex.quote(text))
        reference = self.run_command(shell_run("%s %s" % (self.leaf, shlex.quote(text))), size)
        after_reference = reference.page_to_end()
        run = self.run_command(shell_run(caller), size)
        after = run.page_to_end()
        self.assertGreater(len(run.screens), 0)
        self.assertEqual(run.screens, reference.screens)
        self.assertEqual(after[:2], [b"STATUS=0", b"RESTORED"], after)
        self.assertEqual(after_reference[:2], [b"STATUS=0", b"RESTORED"])
        return run

    def write_through_a_shell(self, command):
        subprocess.run(["sh", "-c", command], cwd=self.folder, check=True,
                       stdin=subprocess.DEVNULL, timeout=30)

    def test_man(self):
        if not installed("man") or subprocess.run(["man", "-w", "ls"], capture_output=True
                                                  ).returncode != 0:
            self.skipTest("man or the manual page of ls is not installed")
        for size in SIZES:
            with self.subTest(size=size):
                # man's own text for its pager: formatted for a terminal, with overstrikes.
                self.assert_pages_as_the_file(
                    "MANWIDTH=80 PAGER=%s man ls" % self.leaf,
                    lambda text: self.in_a_terminal("MANWIDTH=80 PAGER=%s man ls"
                                                    % self.pager_into(text)), size)

    def test_git_log_with_colour(self):
        if not installed("git"):
            self.skipTest("git is not installed")
        repository = os.path.join(self.folder, "repository")
        git = ["git", "-C", repository, "-c", "user.name=Leaf Test", "-c",
               "user.email=leaf@example.invalid"]
        subprocess.run(["git", "init", "-q", repository], check=True)
        for n in range(1, 11):
            with open(os.path.join(repository, "notes.txt"), "a") as notes:
                notes.write("note %d\n" % n)
            subprocess.run(git + ["add", "notes.txt"], check=True)
            subprocess.run(git + ["commit", "-q", "-m", "Note %d" % n,
                                  "--date", "2024-01-%02dT12:00:00" % n], check=True)
        log = "git -C %s -c color.ui=auto -c core.pager=%%s log" % shlex.quote(repository)
        for size in SIZES:
            with self.subTest(size=size):
                run = self.assert_pages_as_the_file(
                    log % self.leaf, lambda text: self.in_a_terminal(log % self.pager_into(text)),
                    size)
                self.assertIn(b"\x1b[33m", run.screens[0].split(b"commit")[0], "in yellow")

    def test_a_pipe_a_file_and_an_empty_pipe(self):
        callers = [
            ("ls -l /usr/bin | %s", "ls -l /usr/bin >%s"),
            ("%s <" + shlex.quote(self.lines), "cat " + shlex.quote(self.lines) + " >%s"),
            ("%s - <" + shlex.quote(self.lines), "cat " + shlex.quote(self.lines) + " >%s"),
            ("printf '' | %s", ": >%s"),
        ]
        for size in SIZES:
            for caller, text_of in callers:
                with self.subTest(caller=caller, size=size):
                    self.assert_pages_as_the_file(
                        caller % self.leaf,
                        lambda text: self.write_through_a_shell(text_of % text), size)

    def test_without_a_controlling_terminal_no_key_is_awaited(self):
        for caller in ("setsid -w %s <" + shlex.quote(self.lines),
                       "setsid -w sh -c 'ls -l /usr/bin | %s'"):
            with self.subTest(caller=caller):
                started = time.monotonic()
                run = self.run_command(shell_run(caller % self.leaf), SIZES[0])
                ended = run.session.wait_for(
                    lambda screen: b"RESTORED" in screen and screen, "the end without a key")
                self.assertLess(time.monotonic() - started, 10)
                self.assertIn(b"STATUS=0", ended)

    def pager_into(self, text):
        """A pager that writes what it is given into the file text."""
        script = os.path.join(self.folder, "pager-into-file")
        with open(script, "w") as file:
            file.write("#!/bin/sh\nexec cat >%s\n" % text)
        os.chmod(script, 0o755)
        return shlex.quote(script)

    def in_a_terminal(self, command):
        """The command run at a terminal of its own, as the caller runs for a user."""
        run = self.run_command(command + "; echo DONE; sleep 60", SIZES[0])
        run.session.wait_for(lambda screen: b"DONE" in screen, "the text written")


if __name__ == "__main__":
    unittest.main()
