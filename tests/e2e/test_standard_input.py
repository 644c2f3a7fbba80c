"""Standard input as the text: no argument at all, or "-" (after "--" too),
with standard input not a terminal. The keys then come from the controlling
terminal; with none (cron, CI) from the null device, so that every screen
goes out at once and the stream is byte for byte that of the file named with
keys from /dev/null. A pipe is read as it comes, and one that stays open
without data is waited for without a spin. "-" with standard input a
terminal ends at once, told; a file named "-" is "./-".
"""

import os
import resource
import select
import subprocess
import tempfile
import threading
import time
import unittest

from leaf_process import (IS_DIRECTORY, TIMEOUT_SECONDS, LeafTestCase, leaf_binary, message,
                          run_leaf)
from pager_model import numbered_lines, paged
from pseudo_terminal import KEY, TerminalTestCase, line, process_state, set_size

TEXTS = [
    ("empty", b""),
    ("one line", b"one\n"),
    ("three screens, no last line end", b"\n".join(numbered_lines(3 * 24 - 1))),
    ("CR LF, a NUL and a tab", b"a\r\nb\x00hidden\tc\nd\r\n"),
    ("a line of 300 bytes", b"x" * 300 + b"\n"),
    ("a hundred screens", b"".join(n + b"\n" for n in numbered_lines(2400))),
]

# How the text reaches standard input, and the arguments.
WAYS = [
    ("a file, no argument", "file", []),
    ("a file, -", "file", ["-"]),
    ("a file, -- -", "file", ["--", "-"]),
    ("a pipe, no argument", "pipe", []),
    ("a pipe, - and later arguments", "pipe", ["-", "other.txt"]),
]


def run_without_terminal(args, text, way, cwd=None):
    """leaf in a session of its own (no controlling terminal) with the text
    on standard input and standard output to a file."""
    with tempfile.TemporaryFile() as source, tempfile.TemporaryFile() as out:
        writer = None
        if way == "file":
            source.write(text)
            source.seek(0)
            stdin = source
        else:
            stdin, write_end = os.pipe()
            writer = threading.Thread(target=write_and_close, args=(write_end, text))
        process = subprocess.Popen([leaf_binary(), *args], stdin=stdin, stdout=out,
                                   stderr=subprocess.PIPE, cwd=cwd, start_new_session=True)
        if writer is not None:
            os.close(stdin)
            writer.start()
        try:
            stderr = process.communicate(timeout=TIMEOUT_SECONDS)[1]
        finally:
            if process.poll() is None:
                process.kill()
                process.wait()
            if writer is not None:
                writer.join()
        out.seek(0)
        return out.read(), stderr, process.returncode


def write_and_close(fd, text):
    try:
        os.write(fd, text)  # a pipe takes it in parts as leaf reads
    except BrokenPipeError:
        pass
    finally:
        os.close(fd)


class WithoutTerminalTest(LeafTestCase):
    def test_the_stream_is_that_of_the_file_with_keys_from_the_null_device(self):
        for what, text in TEXTS:
            path = self.write_file("text", text)
            expected = run_leaf([path], keys=None)
            self.assertEqual((expected.returncode, expected.stderr), (0, b""))
            for how, way, args in WAYS:
                with self.subTest(text=what, way=how):
                    stream, stderr, status = run_without_terminal(args, text, way)
                    self.assert_stream(expected.stdout, stream)
                    self.assertEqual((stderr, status), (b"", 0))

    def test_the_text_starts_where_standard_input_stands(self):
        with tempfile.TemporaryFile() as source:
            source.write(b"skipped\nshown\n")
            source.seek(len(b"skipped\n"))
            finished = subprocess.run([leaf_binary()], stdin=source, capture_output=True,
                                      start_new_session=True, timeout=TIMEOUT_SECONDS)
        self.assert_stream(paged([b"shown"]), finished.stdout)

    def test_a_file_named_dash_is_dot_slash_dash(self):
        self.write_file("-", b"the file\n")
        stream, _, status = run_without_terminal(["-"], b"the input\n", "file", self.directory)
        self.assert_stream(paged([b"the input"]), stream)
        run = run_leaf(["./-"], cwd=self.directory, keys=None)
        self.assert_run(run, paged([b"the file"]), None)

    def test_a_directory_on_standard_input_is_told_by_that_name(self):
        folder = os.open(self.directory, os.O_RDONLY)
        try:
            finished = subprocess.run([leaf_binary()], stdin=folder, capture_output=True,
                                      start_new_session=True, timeout=TIMEOUT_SECONDS)
        finally:
            os.close(folder)
        self.assert_stream(paged([]), finished.stdout)
        self.assertEqual((finished.stderr, finished.returncode),
                         (message(b"standard input", IS_DIRECTORY), 1))

    def test_at_a_terminal_not_its_own_every_screen_at_once(self):
        # The screens go to a terminal that is not leaf's controlling one (it
        # has none): no key is awaited, and the run takes little processor.
        master, slave = os.openpty()
        set_size(slave, 25, 80)
        read_end, write_end = os.pipe()
        text = b"".join(n + b"\n" for n in numbered_lines(24 * 200))
        before = resource.getrusage(resource.RUSAGE_CHILDREN)
        deadline = time.monotonic() + TIMEOUT_SECONDS
        process = subprocess.Popen([leaf_binary()], stdin=read_end, stdout=slave,
                                   stderr=subprocess.PIPE, start_new_session=True)
        os.close(read_end)
        writer = threading.Thread(target=write_and_close, args=(write_end, text))
        writer.start()
        shown = b""
        try:
            while process.poll() is None and time.monotonic() < deadline:
                shown += drain(master)
        finally:
            if process.poll() is None:
                process.kill()
                process.wait()
            writer.join()
            shown += drain(master)
            os.close(master)
            os.close(slave)
            told = process.stderr.read()
            process.stderr.close()
        after = resource.getrusage(resource.RUSAGE_CHILDREN)
        self.assertEqual((process.returncode, told), (0, b""))
        self.assertTrue(shown.endswith(b"\x1b[2J\x1b[1H\x1b[0m"), "the screens and the last clear")
        used = after.ru_utime + after.ru_stime - before.ru_utime - before.ru_stime
        self.assertLess(used, 2.0, "processor seconds")


def drain(master):
    data = b""
    while select.select([master], [], [], 0.01)[0]:
        data += os.read(master, 65536)
    return data


class AtTerminalTest(TerminalTestCase):
    def test_keys_come_from_the_terminal(self):
        for args in ([], ["-"]):
            with self.subTest(args=args):
                with open(self.path, "rb") as text:
                    terminal = self.start(args, stdin=text.fileno())
                self.page_to_end(terminal)
                self.assertEqual(terminal.unread_input(), 0)

    def test_a_pipe_is_read_as_it_comes(self):
        read_end, write_end = os.pipe()
        terminal = self.start([], stdin=read_end)
        os.close(read_end)
        try:
            os.write(write_end, b"".join(line(n).encode() + b"\n" for n in range(1, 26)))
            terminal.wait_for_key_wait(1)
            terminal.press(KEY)
            # The pipe stays open without data: leaf sleeps until it comes.
            time.sleep(0.3)
            self.assertEqual(process_state(terminal.pid), "S")
            self.assertLess(cpu_seconds_of(terminal.pid), 0.2)
            os.write(write_end, b"".join(line(n).encode() + b"\n" for n in range(26, 49)))
        finally:
            os.close(write_end)
        terminal.wait_for_key_wait(2)
        terminal.press(KEY)
        self.assertEqual(terminal.wait_for_end(), 0)
        self.assert_restored(terminal)

    def test_dash_with_the_terminal_on_standard_input_ends_at_once(self):
        terminal = self.start(["-"])
        self.assertEqual(terminal.wait_for_end(), 1)
        self.assertEqual(terminal.output, b"leaf: -: standard input is a terminal\r\n")
        self.assert_restored(terminal)


def cpu_seconds_of(pid):
    """The processor time a running process has taken, from /proc."""
    with open("/proc/%d/stat" % pid) as stat:
        fields = stat.read().rpartition(")")[2].split()
    return (int(fields[11]) + int(fields[12])) / os.sysconf("SC_CLK_TCK")


if __name__ == "__main__":
    unittest.main()
