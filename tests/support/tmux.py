"""A command in a detached tmux session of 80 x 25 or another size, a real
terminal, and its screen read back as tmux holds it: `capture-pane -e` gives
a line a row, the characters with SGR sequences for their colours, and the
cursor comes from `display-message`; keys are typed by tmux's names for them
or as literal text. The DOS comparison tests see build/leaf through it, the
named keys test and the real callers' test type at it, and
docs/make_pictures.py draws its pictures from it.

Every session has a tmux server of its own, on a socket in the caller's
folder: a new session on the socket of a server still shutting down can
fail. No configuration file is read and the client is told it has UTF-8, so
the screen comes back the same whatever the user's settings.
"""

import itertools
import os
import subprocess
import time

COLUMNS, ROWS = 80, 25
WAIT_SECONDS = 10  # for the screen looked for; generous, for a loaded machine
NAME = "leaf"  # of the one session on each server

_sockets = itertools.count(1)


class Session:
    """The shell command run in folder, in a session that ends at close()."""

    def __init__(self, folder, command, size=(COLUMNS, ROWS)):
        socket = os.path.join(folder, "tmux-%d-%d.socket" % (os.getpid(), next(_sockets)))
        self._tmux = ["tmux", "-u", "-S", socket, "-f", os.devnull]
        self._environment = dict(os.environ, LANG="C.UTF-8", LC_ALL="C.UTF-8",
                                 TERM="xterm-256color")
        self._environment.pop("TMUX", None)  # a tmux the caller runs in is none of ours
        self._run("new-session", "-d", "-x", str(size[0]), "-y", str(size[1]), "-s", NAME,
                  "-c", str(folder), command)
        try:
            shown = self.display("#{pane_width}x#{pane_height}")
            if shown != "%dx%d" % size:
                raise AssertionError("the tmux pane is %s, not %dx%d" % (shown, *size))
        except BaseException:
            self.close()
            raise

    def __enter__(self):
        return self

    def __exit__(self, *_):
        self.close()

    def close(self):
        subprocess.run(self._tmux + ["kill-server"], env=self._environment,
                       stdout=subprocess.DEVNULL, stderr=subprocess.DEVNULL)

    def _run(self, *arguments):
        return subprocess.run(self._tmux + list(arguments), env=self._environment,
                              stdout=subprocess.PIPE, check=True).stdout

    def display(self, format):
        """A tmux format, such as "#{cursor_x}", filled in for the pane."""
        return self._run("display-message", "-p", "-t", NAME, format).decode().strip()

    def capture(self, trailing_spaces=True):
        """The screen as bytes, a row a line. Without trailing_spaces, tmux
        drops the blanks at the end of a row, even coloured ones."""
        return self._run("capture-pane", "-p", "-e", *(["-N"] if trailing_spaces else []),
                         "-t", NAME)

    def send_keys(self, *keys):
        """Keys typed in the pane, by tmux's names ("Up", "F1", "NPage", "M-a",
        "Space") or as literal text."""
        self._run("send-keys", "-t", NAME, *keys)

    def cursor(self):
        """The cursor as (row, column), counted from 0."""
        return tuple(int(n) for n in self.display("#{cursor_y} #{cursor_x}").split())

    def wait_for(self, found, what, interval=0.05, trailing_spaces=True):
        """The first true answer of found(capture) to the screens captured
        every interval seconds; what names what it waits for, for the failure."""
        deadline = time.monotonic() + WAIT_SECONDS
        while time.monotonic() < deadline:
            answer = found(self.capture(trailing_spaces))
            if answer:
                return answer
            time.sleep(interval)
        raise AssertionError("no %s on the tmux screen within %d s" % (what, WAIT_SECONDS))
