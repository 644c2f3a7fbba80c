"""leaf against what a hostile user or a hostile system hands it: closed
standard descriptors, keys that never block, output that cannot be written, a
FIFO without a writer, a file whose read fails, wildcards built to be slow,
names and argument lists of every kind, and files that are huge, endless,
random or changing while shown.

Each case ends as it should, with return code 0 unless the case says
otherwise, its stream equal to the model's, and the terminal as found. The
files that have no end (/dev/zero, and a 2 GB file of zeros, which would take
minutes to page through) are paged for a few screens and then ended with
SIGTERM, which must restore the terminal.
"""

import errno
import os
import random
import re
import shutil
import signal
import subprocess
import tempfile
import time
import unittest

from leaf_process import (
    IS_PATTERN,
    KEYS,
    TIMEOUT_SECONDS,
    LeafTestCase,
    Run,
    leaf_binary,
    message,
    not_found,
    reason,
    run_leaf,
    wait_for_output,
)
from pager_model import (
    NOT_FOUND,
    PROMPT,
    describe_difference,
    file_rows,
    numbered_lines,
    paged,
    paged_file,
    screen,
)
from pseudo_terminal import Terminal, in_key_mode


def lines_text(count):
    return b"".join(line + b"\n" for line in numbered_lines(count))


def run_with(args, cwd=None, keys=KEYS, stdout=None, close=(), timeout=TIMEOUT_SECONDS):
    """Runs leaf as run_leaf does, with the descriptors in close closed in the
    child and stdout, when given, as its standard output."""
    with tempfile.TemporaryFile() as key_file, tempfile.TemporaryFile() as out_file:
        key_file.write(keys)
        key_file.seek(0)
        process = subprocess.Popen(
            [leaf_binary(), *args],
            stdin=key_file,
            stdout=out_file if stdout is None else stdout,
            stderr=subprocess.PIPE,
            cwd=cwd,
            preexec_fn=lambda: [os.close(fd) for fd in close],
        )
        try:
            stderr = process.communicate(timeout=timeout)[1]
        finally:
            if process.poll() is None:
                process.kill()
                process.wait()
        keys_read = os.lseek(key_file.fileno(), 0, os.SEEK_CUR)
        out_file.seek(0)
        return Run(out_file.read(), stderr, process.returncode, keys_read)


class HostileTestCase(LeafTestCase):
    def write_chunks(self, name, chunks):
        path = os.path.join(self.directory, name)
        with open(path, "wb") as file:
            for chunk in chunks:
                file.write(chunk)
        return path

    def page_through(self, name, chunks):
        """Pages the whole file with keys from the null device, comparing the
        stream with the model as it comes. (How much memory it takes is for
        the benchmark to show: bench/compare.py.)"""
        path = self.write_chunks(name, chunks())
        process = subprocess.Popen(
            [leaf_binary(), path], stdin=subprocess.DEVNULL, stdout=subprocess.PIPE
        )
        self.addCleanup(process.kill)
        offset = 0
        with process.stdout as out:
            for chunk in paged_file(file_rows(chunks())):
                actual = out.read(len(chunk))
                if actual != chunk:
                    self.fail(f"after byte {offset}: " + describe_difference(chunk, actual))
                offset += len(chunk)
            self.assertEqual(out.read(64), b"", f"bytes after the expected {offset}")
        self.assertEqual(process.wait(), 0)


class StandardDescriptorTest(HostileTestCase):
    """Descriptors 0 to 2 closed when leaf starts: they read and write as
    the null device, and nothing the program opens takes their place."""

    def test_closed_descriptors(self):
        three_screens = lines_text(3 * 24 - 1)
        many_screens = lines_text(24 * 2000)
        cases = [
            # name, file, descriptors closed, whether the stream is on standard output,
            # key bytes read
            ("standard input: every pause ends at once", three_screens, (0,), True, 0),
            ("standard output: keys still read", three_screens, (1,), False, 3),
            ("standard error", three_screens, (2,), True, 3),
            ("input and output: no screen into a pipe", many_screens, (0, 1), False, 0),
            ("all three", many_screens, (0, 1, 2), False, 0),
        ]
        for name, content, closed, stream_shown, keys_read in cases:
            with self.subTest(name):
                path = self.write_file("shown.txt", content)
                run = run_with([path], close=closed)
                self.assertEqual(run.returncode, 0)
                if 2 not in closed:
                    self.assertEqual(run.stderr, b"")
                if stream_shown:
                    self.assert_stream(b"".join(paged_file(file_rows([content]))), run.stdout)
                else:
                    self.assertEqual(run.stdout, b"")
                self.assertEqual(run.keys_read, keys_read, "key bytes consumed")


class OutputErrorTest(HostileTestCase):
    """A write error other than a closed pipe ends the run with a message on
    standard error and code 1."""

    MESSAGE = b"leaf: cannot write to standard output: No space left on device\n"

    def test_standard_output_on_a_full_device(self):
        path = self.write_file("shown.txt", lines_text(100))
        with open("/dev/full", "wb") as full:
            run = run_with([path], stdout=full)
        self.assertEqual(run.returncode, 1)
        self.assertEqual(run.stderr, self.MESSAGE)
        self.assertEqual(run.keys_read, 0, "ended before the first key wait")

    def test_at_a_terminal_it_is_restored(self):
        path = self.write_file("shown.txt", lines_text(100))
        full = os.open("/dev/full", os.O_WRONLY)
        try:
            terminal = Terminal(path, stdout=full)
        finally:
            os.close(full)
        self.addCleanup(terminal.close)
        self.assertEqual(terminal.wait_for_end(), 1)
        self.assertEqual(terminal.settings(), terminal.before)
        self.assertIn(self.MESSAGE.replace(b"\n", b"\r\n"), terminal.output)


class WatchedTerminal:
    """leaf with standard input on a pseudo-terminal and standard output to a
    file, which shows where it is."""

    def __init__(self, test, path, **options):
        self.out_path = os.path.join(test.directory, "out")
        out = os.open(self.out_path, os.O_WRONLY | os.O_CREAT | os.O_TRUNC)
        try:
            self.terminal = Terminal(path, stdout=out, **options)
        finally:
            os.close(out)
        test.addCleanup(self.terminal.close)

    def written(self):
        with open(self.out_path, "rb") as out:
            return out.read()

    def wait_for_key_wait(self, prompts):
        self.terminal.wait_until(
            lambda: self.written().count(PROMPT) == prompts
            and in_key_mode(self.terminal.settings()),
            "key wait %d" % prompts,
        )

    def running(self):
        pid, status = os.waitpid(self.terminal.pid, os.WNOHANG)
        if pid:
            self.terminal.status = status
        return not pid

    def end_with_sigterm(self, test):
        os.kill(self.terminal.pid, signal.SIGTERM)
        test.assertEqual(self.terminal.wait_for_end(), -signal.SIGTERM)
        test.assertEqual(self.terminal.settings(), self.terminal.before, "terminal restored")


def strace_runs():
    """Whether strace is installed and may trace here (a container may forbid ptrace)."""
    if shutil.which("strace") is None:
        return False
    trial = subprocess.run(["strace", "-o", os.devnull, "true"],
                           stdout=subprocess.DEVNULL, stderr=subprocess.DEVNULL)
    return trial.returncode == 0


class NonBlockingKeysTest(HostileTestCase):
    """Standard input with O_NONBLOCK set by whoever started leaf: the key wait
    still waits for a key. It is counted in system calls under strace, not
    timed: a wait that retries at once makes thousands of failing reads in
    two seconds, one that waits makes a handful of calls."""

    WAIT_SECONDS = 2
    MOST_CALLS = 10

    def setUp(self):
        super().setUp()
        if not strace_runs():
            self.skipTest("strace is missing or may not trace here: the key wait's calls "
                          "cannot be counted")
        self.log = os.path.join(self.directory, "strace.log")
        self.wrapper = ["strace", "-o", self.log]
        self.path = self.write_file("one.txt", b"one screen\n")

    def assert_few_calls_in_the_key_wait(self):
        """The calls from the write of the screen to the read of the key."""
        with open(self.log) as log:
            calls = log.read().splitlines()
        key = next(n for n, call in enumerate(calls) if re.match(r'read\(0, ".+"\) += 1$',
                                                               re.sub(r", \d+\)", ")", call)))
        start = max(n for n in range(key) if calls[n].startswith("write(1,"))
        waiting = calls[start + 1 : key]
        self.assertLessEqual(len(waiting), self.MOST_CALLS, "\n".join(waiting[:20]))

    def test_keys_from_a_pipe(self):
        keys_read, keys_write = os.pipe()
        os.set_blocking(keys_read, False)
        out_path = os.path.join(self.directory, "out")
        with open(out_path, "wb") as out:
            process = subprocess.Popen([*self.wrapper, leaf_binary(), self.path],
                                       stdin=keys_read, stdout=out)
        self.addCleanup(process.kill)
        os.close(keys_read)
        self.assertTrue(wait_for_output(out_path, PROMPT, process), "the key wait")
        time.sleep(self.WAIT_SECONDS)
        os.write(keys_write, b"k")
        os.close(keys_write)
        self.assertEqual(process.wait(timeout=TIMEOUT_SECONDS), 0)
        self.assert_few_calls_in_the_key_wait()

    def test_keys_from_a_terminal(self):
        watched = WatchedTerminal(self, self.path, nonblocking_keys=True, wrapper=self.wrapper)
        watched.wait_for_key_wait(1)
        watched.terminal.pump(self.WAIT_SECONDS)
        watched.terminal.press(b"k")
        self.assertEqual(watched.terminal.wait_for_end(), 0)
        self.assertEqual(watched.terminal.settings(), watched.terminal.before)
        self.assert_few_calls_in_the_key_wait()


def colour_cells(rows):
    """Rows of 21 shaded cells, each in a colour of its own and of another
    colour than the cell above and the cell a screen before: a draw of
    several bytes a cell, of as many cells as a row of 127 bytes holds."""
    return b"".join(
        b"".join(b"\x1b[3%dm\xb1" % (1 + (row + column) % 7) for column in range(21)) + b"\n"
        for row in range(rows))


class NonBlockingOutputTest(HostileTestCase):
    """Standard output with O_NONBLOCK set, to a reader that is slow to come:
    every byte arrives once, in order, with return code 0. Writes that find
    the output full wait in poll for room, which strace counts: a write tried
    again at once instead fails thousands of times in the reader's delay.
    (Into a pipe each write is one screen, less than a page, which a pipe
    takes whole or not at all; only the terminal takes part of a write.)"""

    DELAY_SECONDS = 0.5
    MOST_FULL_WRITES = 20

    def setUp(self):
        super().setUp()
        if not strace_runs():
            self.skipTest("strace is missing or may not trace here: the writes cannot be counted")
        self.log = os.path.join(self.directory, "strace.log")
        self.wrapper = ["strace", "-o", self.log, "-e", "trace=write,poll,ppoll"]

    def assert_waits_for_room(self):
        with open(self.log) as log:
            calls = log.read().splitlines()
        full = [call for call in calls if call.startswith("write(1,") and "EAGAIN" in call]
        polls = [call for call in calls if re.match(r"p?poll\(", call)]
        self.assertGreater(len(full), 0, "the output was never full: nothing tested")
        self.assertLessEqual(len(full), self.MOST_FULL_WRITES, "writes that found the output full")
        self.assertLessEqual(len(full), len(polls), "a poll after each write that found it full")

    def test_a_pipe_read_after_a_delay(self):
        content = b"".join(b"%-69d\n" % number for number in range(24 * 60))
        path = self.write_file("long.txt", content)
        reader, writer = os.pipe()
        os.set_blocking(writer, False)
        with tempfile.TemporaryFile() as key_file:
            key_file.write(b"k" * 60)
            key_file.seek(0)
            process = subprocess.Popen([*self.wrapper, leaf_binary(), path], stdin=key_file,
                                       stdout=writer, stderr=subprocess.PIPE)
        self.addCleanup(process.kill)
        os.close(writer)
        time.sleep(self.DELAY_SECONDS)
        with os.fdopen(reader, "rb") as out:
            written = out.read()
        self.assertEqual(process.wait(timeout=TIMEOUT_SECONDS), 0)
        self.assertEqual(process.stderr.read(), b"")
        process.stderr.close()
        self.assert_stream(b"".join(paged_file(file_rows([content]))), written)
        self.assert_waits_for_room()

    def test_a_terminal_sent_a_large_draw(self):
        """Eight screens drawn while the terminal is not read: their keys are
        typed once it is in key mode, and what it shows read after the delay;
        the same as a terminal with blocking writes is sent."""
        screens = 8
        path = self.write_file("colours.txt", colour_cells(24 * screens))

        def run(**options):
            terminal = Terminal(path, **options)
            self.addCleanup(terminal.close)
            deadline = time.monotonic() + TIMEOUT_SECONDS
            while not in_key_mode(terminal.settings()) and time.monotonic() < deadline:
                time.sleep(0.005)
            terminal.press(b"k" * screens)
            time.sleep(self.DELAY_SECONDS)
            self.assertEqual(terminal.wait_for_end(), 0)
            self.assertEqual(terminal.settings(), terminal.before, "terminal restored")
            return terminal.output

        expected = run()
        self.assertGreater(len(expected), 24576, "more than the terminal takes at once")
        self.assert_stream(expected, run(nonblocking_keys=True, wrapper=self.wrapper))
        self.assert_waits_for_room()


class FifoTest(HostileTestCase):
    """A FIFO without a writer: leaf waits for one, as any reader does."""

    def setUp(self):
        super().setUp()
        self.fifo = os.path.join(self.directory, "fifo")
        os.mkfifo(self.fifo)

    def test_it_waits_for_the_writer_and_ignores_ctrl_c_meanwhile(self):
        watched = WatchedTerminal(self, self.fifo)
        watched.terminal.wait_until(lambda: in_key_mode(watched.terminal.settings()), "start")
        time.sleep(0.2)  # at the open by now, with Ctrl-C ignored
        watched.terminal.press(b"\x03")
        time.sleep(0.2)
        self.assertTrue(watched.running(), "still waiting for the writer")
        self.assertEqual(watched.written(), b"", "nothing shown before the writer came")
        # Without waiting: leaf is a reader already, blocked in its open.
        writer = os.open(self.fifo, os.O_WRONLY | os.O_NONBLOCK)
        os.write(writer, b"from the writer\nsecond\n")
        os.close(writer)
        watched.wait_for_key_wait(1)
        watched.terminal.press(b"k")
        self.assertEqual(watched.terminal.wait_for_end(), 0)
        self.assertEqual(watched.terminal.settings(), watched.terminal.before)
        self.assert_stream(paged([b"from the writer", b"second"]), watched.written())

    def test_sigterm_ends_the_wait_with_the_terminal_restored(self):
        watched = WatchedTerminal(self, self.fifo)
        watched.terminal.wait_until(lambda: in_key_mode(watched.terminal.settings()), "start")
        time.sleep(0.1)
        watched.end_with_sigterm(self)
        self.assertEqual(watched.written(), b"")


class EndlessFileTest(HostileTestCase):
    """Files of zeros with no end in sight: a screen of empty rows (NUL ends
    what is shown) per key, for as long as keys come; SIGTERM ends it."""

    def test_a_few_screens_then_sigterm(self):
        sparse = os.path.join(self.directory, "sparse")
        with open(sparse, "wb") as file:
            file.truncate(2 << 30)
        for name, path in (("2 GB sparse file", sparse), ("/dev/zero", "/dev/zero")):
            with self.subTest(name):
                watched = WatchedTerminal(self, path)
                for prompts in (1, 2, 3):
                    watched.wait_for_key_wait(prompts)
                    watched.terminal.press(b"k")
                watched.wait_for_key_wait(4)
                watched.end_with_sigterm(self)
                self.assert_stream(screen([]) * 4, watched.written())


class BigFileTest(HostileTestCase):
    """Files paged through to their end, compared with the model as they
    stream; none of them is held in memory, here or in leaf."""

    LINE_BYTES = 100 * 1000 * 1000

    def test_one_line_of_100_mb(self):
        chunk = (b"abcdefghijklmnopqrstuvwxyz" * 40000)[: 1000 * 1000]

        def chunks():
            yield from (chunk for _ in range(self.LINE_BYTES // len(chunk)))
            yield b"\n"

        self.page_through("line.txt", chunks)

    def test_50_mb_of_random_bytes(self):
        def chunks():
            generator = random.Random(10)
            return (generator.randbytes(1 << 20) for _ in range(50))

        self.page_through("random.bin", chunks)


class ChangingFileTest(HostileTestCase):
    """A file changed while its first screen is shown: leaf reads on from
    where it was, so it shows what the file holds from there."""

    def start_on_first_screen(self, content):
        path = self.write_file("changing.txt", content)
        self.out_path = os.path.join(self.directory, "out")
        self.keys_read, keys_write = os.pipe()
        self.addCleanup(os.close, self.keys_read)
        self.keys = os.fdopen(keys_write, "wb")
        self.addCleanup(self.keys.close)
        with open(self.out_path, "wb") as out:
            self.process = subprocess.Popen([leaf_binary(), path], stdin=self.keys_read, stdout=out)
        self.addCleanup(self.process.kill)
        deadline = time.monotonic() + TIMEOUT_SECONDS
        while self.output().count(PROMPT) < 1:
            self.assertLess(time.monotonic(), deadline, "first screen")
            time.sleep(0.005)
        return path

    def output(self):
        with open(self.out_path, "rb") as out:
            return out.read()

    def read_position(self, path):
        """How far leaf has read the file, as the system counts it."""
        fd_directory = f"/proc/{self.process.pid}/fd"
        for fd in os.listdir(fd_directory):
            if os.readlink(os.path.join(fd_directory, fd)) == os.path.realpath(path):
                with open(f"/proc/{self.process.pid}/fdinfo/{fd}") as info:
                    return int(info.readline().split()[1])
        raise AssertionError("the file is not open")

    def finish(self):
        self.keys.close()  # the end of the keys ends every further pause at once
        self.assertEqual(self.process.wait(timeout=TIMEOUT_SECONDS), 0)

    CONTENT = lines_text(12000)  # more than one read of the file
    EXTRA = b"".join(b"grown %d\n" % n for n in range(40))

    @staticmethod
    def truncate(path, read):
        """Cut 100 bytes after what leaf has read; it shows up to the cut."""
        os.truncate(path, read + 100)
        return ChangingFileTest.CONTENT[: read + 100]

    @staticmethod
    def grow(path, read):
        with open(path, "ab") as file:
            file.write(ChangingFileTest.EXTRA)
        return ChangingFileTest.CONTENT + ChangingFileTest.EXTRA

    @staticmethod
    def delete(path, read):
        """The open file stays whole until leaf closes it."""
        os.unlink(path)
        return ChangingFileTest.CONTENT

    def test_changes_while_shown(self):
        for change in (self.truncate, self.grow, self.delete):
            with self.subTest(change.__name__):
                path = self.start_on_first_screen(self.CONTENT)
                read = self.read_position(path)
                self.assertLess(read, len(self.CONTENT) - 100, "leaf has not read it all yet")
                seen = change(path, read)
                self.finish()
                self.assert_stream(b"".join(paged_file(file_rows([seen]))), self.output())


class ReadErrorTest(HostileTestCase):
    def test_a_read_that_fails_with_eio_ends_the_file(self):
        # Read from its start, /proc/self/mem fails with EIO: address 0 is never mapped.
        run = run_leaf(["/proc/self/mem"], keys=None)
        self.assert_stream(paged([]), run.stdout)


class ArgumentTest(HostileTestCase):
    """Names of every kind, slow patterns and long argument lists."""

    # The name of a file holding one line, what leaf shows for it, and the
    # message told where it is not shown.
    SHOWN = paged([b"shown"])
    NAMES = [
        (b"a b", SHOWN),
        (b"a,b", SHOWN),
        (b"a;b", SHOWN),
        (b"a\tb", SHOWN),
        (b"trail ", SHOWN),
        (b"'q", SHOWN),
        (b'"q', SHOWN),
        (b"a'b", SHOWN),
        (b'a"b', SHOWN),
        (b"x'y\"z", SHOWN),
        (b"''", SHOWN),
        (b'""', SHOWN),
        (b"'a b", SHOWN),
        (b'"a b', SHOWN),
        (b"a b'", SHOWN),
        (b'a b"', SHOWN),
        # One quote first and the other inside: through the tail as .\'q"r.
        (b"'q\"r", SHOWN),
        (b"\"q'r", SHOWN),
        (b"new\nline", SHOWN),
        (b"cr\r", SHOWN),
        (b"\xff\xfe", SHOWN),
        (b"caf\xe9.txt", SHOWN),
        (b"\xc3(.TXT", SHOWN),
        (b"\x1b[31m\x07", SHOWN),
        # Both quotes and a separator cannot be written in the tail: an alias
        # stands there for it.
        (b"a b'c\"d", SHOWN),
        (b"''\"\" ,;\t", SHOWN),
        # A name that exists as given is that file, wildcards and backslashes
        # included.
        (b"star*", SHOWN),
        (b"back\\slash", SHOWN),
    ]

    def test_names_with_every_separator_quote_and_byte(self):
        for name, stream, *told in self.NAMES:
            with self.subTest(name=name):
                with tempfile.TemporaryDirectory() as directory:
                    with open(os.path.join(os.fsencode(directory), name), "wb") as file:
                        file.write(b"shown\n")
                    self.assert_run(run_leaf([name], cwd=directory), stream, 1, *told)

    def test_blanks_that_lead_a_name_are_part_of_it(self):
        # Beside a file "lead", and with nothing of that name: the search and
        # the open both look for the name with its blanks.
        for name in (" lead", "  lead", " "):
            for beside in ("lead", "other"):
                with self.subTest(name=name, beside=beside), \
                        tempfile.TemporaryDirectory() as directory:
                    for made, content in ((name, b"shown\n"), (beside, b"beside\n")):
                        with open(os.path.join(directory, made), "wb") as file:
                            file.write(content)
                    self.assert_run(run_leaf([name], cwd=directory), self.SHOWN, 1)

    def test_patterns_of_many_stars_in_a_folder_of_one_long_name(self):
        stars = "*" * 30 + "x"
        stars_and_marks = "*?" * 30 + "x.*?" * 12 + "x"  # 109 bytes: the tail holds 126
        with_extension = b"n" * 120 + b"." + b"n" * 120
        cases = [
            # name, pattern, stream: a match does not open, so its screen is empty
            (b"n" * 250, stars, paged([])),
            (with_extension, stars, NOT_FOUND),  # "*" and what follows: no extension
            (b"n" * 250, stars_and_marks, paged([])),
            (with_extension, stars_and_marks, paged([])),
        ]
        for name, pattern, stream in cases:
            with self.subTest(pattern=pattern, name=name[:8]):
                with tempfile.TemporaryDirectory() as directory:
                    with open(os.path.join(os.fsencode(directory), name), "wb"):
                        pass
                    told = message(pattern.encode(), IS_PATTERN if stream != NOT_FOUND
                                   else reason(errno.ENOENT))
                    self.assert_run(run_leaf([pattern], cwd=directory), stream, 1, told)

    def test_10000_arguments(self):
        self.write_file("a.txt", b"alpha\n")
        later = ["argument %d" % n for n in range(2, 10001)]
        self.assert_run(run_leaf(["a.txt", *later], cwd=self.directory), paged([b"alpha"]), 1)
        self.assert_run(run_leaf([""] * 10000, cwd=self.directory), NOT_FOUND, 1, not_found(b""))


if __name__ == "__main__":
    unittest.main()
