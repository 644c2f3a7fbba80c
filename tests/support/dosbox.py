"""DOS sessions for the tests, in either of two emulators behind one
interface: DOSBox 0.74 (Debian's dosbox) and DOSBox-X (the WebAssembly build
of the npm package "emulators", under node). Each session is headless, in a
scratch folder of its own with its own configuration, under a timeout.

A session is a list of DOS command lines, run as a batch file from drive C:,
which is the session's folder. The emulator's own exit status says nothing
about the programs, so return codes are written to files by the batch itself.

The emulator a test script runs in is DOS_EMULATOR's ("dosbox", the default,
or "dosbox-x"); CTest runs each script once in each.
"""

import concurrent.futures
import os
import pathlib
import re
import shutil
import subprocess
import sys
import tempfile
import unittest

from ctest_main import main  # noqa: F401  (the DOS tests end with dosbox.main())

DOSBOX = os.environ.get("DOSBOX") or shutil.which("dosbox") or "dosbox"
NODE = os.environ.get("NODE") or shutil.which("node") or "node"
# The npm packages of tests/node/package.json, installed into the build tree.
NODE_MODULES = pathlib.Path(os.environ.get("LEAF_NODE_MODULES", "node_modules"))
EMULATORS_DIST = NODE_MODULES / "emulators" / "dist"
DOSBOX_X_RUNNER = pathlib.Path(__file__).resolve().parent / "dosbox_x.js"
LEAF = os.environ.get("LEAF", "")
LEAF_COM = os.environ.get("LEAF_COM", "")
PROGRAMS = pathlib.Path(os.environ.get("DOS_TEST_PROGRAMS", "."))

# Sound, MIDI, joystick, serial ports and extra memory off: they only slow
# the start down. The machine keeps its default 80 x 25 colour text mode.
CONFIG = """\
[sdl]
fullscreen=false
output=surface
[dosbox]
machine=svga_s3
memsize=4
[cpu]
core=normal
cycles=max
[mixer]
nosound=true
[midi]
mpu401=none
mididevice=none
[sblaster]
sbtype=none
[gus]
gus=false
[speaker]
pcspeaker=false
tandy=off
disney=false
[joystick]
joysticktype=none
[serial]
serial1=disabled
serial2=disabled
[dos]
xms=false
ems=false
umb=false
"""

# DOSBox-X runs the batch from its autoexec, then marks the end on the
# console for the runner (it has no exit of its own under node). The mark is
# echoed in two parts, so that the command line, which the log shows too,
# does not hold it.
DOSBOX_X_END_MARK = "leaf-session-ended"
DOSBOX_X_START = """\
[autoexec]
mount c .
c:
call RUN.BAT
set LEAF_END=ended
echo leaf-session-%LEAF_END%
"""

# DOSBox-X's printer port writes what is sent to it, byte for byte, to a
# file of drive C: (DosboxX tells why).
DOSBOX_X_PRINTER = """\
[parallel]
parallel1=file file:PRINTER/PRINTED.OUT
"""

# Sessions side by side: no more than the machine has processors, so that
# on a small one no session runs into its time-out for want of one.
SESSIONS_AT_ONCE = min(4, len(os.sched_getaffinity(0)))

SESSION_TIMEOUT = 30  # seconds; a key wait on the real keyboard never ends


def environment_for(home):
    return dict(os.environ, HOME=str(home), SDL_VIDEODRIVER="dummy", SDL_AUDIODRIVER="dummy")


def timed_out(name, output):
    return AssertionError(
        f"{name} did not end within {SESSION_TIMEOUT} s (a program waiting "
        f"for the real keyboard?)\n{output or ''}"
    )


class Dosbox:
    """DOSBox 0.74, Debian's dosbox, run with the batch from its command line."""

    name = "DOSBox 0.74"
    key = "dosbox"
    keyboard = False  # headless, its keyboard takes no keys

    def missing(self):
        return [] if shutil.which(DOSBOX) else ["dosbox"]

    def batch(self, lines):
        return lines

    def run(self, session, keys):
        command = [
            DOSBOX, "-conf", str(session.config), "-c", f"mount c {session.drive}",
            "-c", "c:", "-c", "call RUN.BAT", "-c", "exit",
        ]
        session.config.write_text(CONFIG)
        try:
            result = subprocess.run(
                command, env=environment_for(session.home), stdin=subprocess.DEVNULL,
                stdout=subprocess.PIPE, stderr=subprocess.STDOUT, timeout=SESSION_TIMEOUT,
            )
        except subprocess.TimeoutExpired as expired:
            raise timed_out(self.name, expired.output) from None
        return result.stdout


class DosboxX:
    """DOSBox-X from the npm package, under node, by tests/support/dosbox_x.js."""

    name = "DOSBox-X"
    key = "dosbox-x"
    keyboard = True

    def missing(self):
        missing = [] if shutil.which(NODE) else ["node"]
        if not (EMULATORS_DIST / "wdosbox-x.wasm").exists():
            missing.append(f"the npm package emulators in {NODE_MODULES} (npm ci there "
                           "from tests/node/package.json and package-lock.json)")
        return missing

    # The WebAssembly build stops now and then on a fault of its own, a
    # "RuntimeError: null function or function signature mismatch" of the
    # engine, after writes through handle 1 into a file: a dozen runs of a
    # .COM that writes 2000 bytes to its standard output redirected to a file
    # stop so in two sessions of three, the same bytes written to a file
    # through a handle of its own or to a device never. So every redirection
    # of a batch line into a file goes to the printer port instead, a device,
    # which the emulator writes to one host file; a line before each such
    # redirection marks where that file's part begins (PRINTED_PART), and the
    # parts become the files once the session has ended. A session that
    # stopped all the same (a program's own writes through handle 1 into a
    # file) is run again from the start: the drive is written back only after
    # a whole session.
    ATTEMPTS = 8

    PRINTER_FILE = "PRINTER/PRINTED.OUT"  # DOSBOX_X_PRINTER's; a folder is out of the search's way
    PRINTED_PART = "::leaf-printed-part {}::"
    PARTS = re.compile(rb"::leaf-printed-part (\S+)::\r\n")
    DEVICES = {"NUL", "CON", "PRN", "AUX", "CLOCK$", *(f"LPT{n}" for n in range(1, 4)),
               *(f"COM{n}" for n in range(1, 5))}
    REDIRECTION = re.compile(r">\s*([^\s<>|]+)\s*$")

    def batch(self, lines):
        printed = []
        for line in lines:
            target = self.REDIRECTION.search(line)
            if target is None or target.group(1).upper() in self.DEVICES:
                printed.append(line)
                continue
            printed.append("echo " + self.PRINTED_PART.format(target.group(1)) + ">LPT1")
            printed.append(line[:target.start()] + ">LPT1")
        return printed

    def write_printed_parts(self, session):
        printer = session.drive / self.PRINTER_FILE
        printed = printer.read_bytes() if printer.exists() else b""
        pieces = self.PARTS.split(printed)
        for name, data in zip(pieces[1::2], pieces[2::2]):
            session.write(name.decode("latin-1").replace("\\", "/"), data)
        shutil.rmtree(printer.parent, ignore_errors=True)

    def run(self, session, keys):
        session.config.write_text(CONFIG + DOSBOX_X_PRINTER + DOSBOX_X_START)
        # The runner puts files on the drive, not folders: the folder comes
        # with an empty file of the printer's name.
        session.write(self.PRINTER_FILE, b"")
        for _ in range(self.ATTEMPTS):
            returncode, output = self._run_once(session, keys)
            if returncode == 0 or b"RuntimeError:" not in output:
                break
            print("DOSBox-X stopped on a fault of its own; the session runs again",
                  file=sys.stderr)
        if returncode != 0:
            raise AssertionError(
                f"{self.name} did not end the session: a program waiting for the real keyboard "
                f"for {SESSION_TIMEOUT} s, or a fault of its own {self.ATTEMPTS} times; the end "
                "of its log:\n" + output.decode("latin-1", "replace")[-4000:])
        self.write_printed_parts(session)
        return output

    def _run_once(self, session, keys):
        command = [NODE, str(DOSBOX_X_RUNNER), str(EMULATORS_DIST), str(session.drive),
                   str(session.config), str(SESSION_TIMEOUT * 1000), DOSBOX_X_END_MARK]
        # The log goes to a file: node's writes to a full pipe fail in the
        # emulator rather than wait.
        log_path = session.config.with_name("dosbox-x.log")
        with open(log_path, "wb") as log:
            result = subprocess.run(
                command + [str(code) for code in keys], env=environment_for(session.home),
                stdin=subprocess.DEVNULL, stdout=log, stderr=subprocess.STDOUT,
                timeout=SESSION_TIMEOUT + 10,
            )
        return result.returncode, log_path.read_bytes()


DOSBOX_074, DOSBOX_X = Dosbox(), DosboxX()
EMULATORS = {emulator.key: emulator for emulator in (DOSBOX_074, DOSBOX_X)}
EMULATOR = EMULATORS[os.environ.get("DOS_EMULATOR") or "dosbox"]

# Key codes of the emulator's keyboard (DOSBox-X only), by character.
KEY_CODES = {"k": 75, " ": 32, "\r": 257}


def require_dosbox(*emulators):
    """Skips the calling test class when an emulator (EMULATOR unless named)
    or a built program is missing; under CI that fails instead."""
    missing = [what for emulator in (emulators or (EMULATOR,)) for what in emulator.missing()]
    missing += [
        what
        for what, present in (
            ("LEAF.COM", bool(LEAF_COM) and os.path.exists(LEAF_COM)),
            ("the DOS test programs", PROGRAMS.is_dir()),
        )
        if not present
    ]
    if missing and os.environ.get("CI"):
        raise AssertionError("CI must have " + ", ".join(missing))
    if missing:
        raise unittest.SkipTest("not available: " + ", ".join(missing))


def run_in_parts(prepare, cases, cases_a_session=4, open_session=None):
    """Cases (each a list of command lines) in sessions of cases_a_session
    cases at most, side by side, each session made ready by prepare(session)
    first; the sessions in order (case n ran in sessions[n // cases_a_session]).
    Many short sessions end sooner than one long one, and a session in
    DOSBox-X that stopped is run again at less cost. Each session is opened by
    open_session() (Session() unless given); the caller closes them
    (SessionTest.run_in_parts closes them with its class, each one even when
    another fails)."""
    parts = [sum(cases[i:i + cases_a_session], [])
             for i in range(0, len(cases), cases_a_session)]

    def run_part(lines):
        session = (open_session or Session)()
        prepare(session)
        session.run(lines)
        return session

    with concurrent.futures.ThreadPoolExecutor(max_workers=SESSIONS_AT_ONCE) as pool:
        return list(pool.map(run_part, parts))


def return_code_zero_lines(command, name):
    """The command, then "0" into the file name when its return code is 0.
    (DOSBox creates the file of a redirection even when the IF is false, so
    any other return code leaves it empty.)"""
    return [command, f"if errorlevel 0 if not errorlevel 1 echo 0>{name}"]


class Session:
    """A scratch folder, mounted as C: in the emulator (EMULATOR unless named)."""

    def __init__(self, emulator=None):
        self.emulator = emulator or EMULATOR
        self._scratch = tempfile.TemporaryDirectory(prefix="leaf-dos-")
        root = pathlib.Path(self._scratch.name)
        self.drive = root / "c"
        self.drive.mkdir()
        self.home = root / "home"
        self.home.mkdir()
        self.config = root / "dosbox.conf"
        self.log = ""

    def close(self):
        self._scratch.cleanup()

    def __enter__(self):
        return self

    def __exit__(self, *_):
        self.close()

    def write(self, name, data):
        path = self.drive / name
        path.parent.mkdir(parents=True, exist_ok=True)
        path.write_bytes(data if isinstance(data, bytes) else data.encode("latin-1"))

    def copy_in(self, source, name=None):
        shutil.copyfile(source, self.drive / (name or os.path.basename(source)))

    def read(self, name):
        return (self.drive / name).read_bytes()

    def copy_programs(self, *programs):
        """LEAF.COM, and the named test programs beside it."""
        self.copy_in(LEAF_COM, "LEAF.COM")
        for program in programs:
            self.copy_in(PROGRAMS / program)

    def text(self, name):
        """A text file written by the batch, without its line end and blanks."""
        path = self.drive / name
        return path.read_text("latin-1").strip() if path.exists() else None

    def run(self, lines, keys=""):
        """Runs the command lines as one batch file, keys (characters of
        KEY_CODES) typed on the emulator's keyboard if it takes them; returns
        the emulator's output."""
        batch = self.emulator.batch(["@echo off"] + list(lines))
        (self.drive / "RUN.BAT").write_bytes(("\r\n".join(batch) + "\r\n").encode("latin-1"))
        codes = [KEY_CODES[key] for key in keys]
        self.log = self.emulator.run(self, codes).decode("latin-1", "replace")
        return self.log


class SessionTest(unittest.TestCase):
    """A test class over sessions run before its tests: setUpClass skips the
    class where an emulator (REQUIRED_EMULATORS, EMULATOR when empty) or a
    built program is missing, and every session opened through the class is
    closed after its last test. A class's own setUpClass calls this one
    first, then runs its sessions; its tests read what they left."""

    REQUIRED_EMULATORS = ()

    @classmethod
    def setUpClass(cls):
        require_dosbox(*cls.REQUIRED_EMULATORS)

    @classmethod
    def open_session(cls, emulator=None):
        """A session in emulator (EMULATOR unless named), closed with the class."""
        return cls.closed_with_class(Session(emulator))

    @classmethod
    def run_in_parts(cls, prepare, cases, cases_a_session=4):
        """run_in_parts's sessions, closed with the class."""
        return run_in_parts(prepare, cases, cases_a_session, cls.open_session)

    @classmethod
    def closed_with_class(cls, session):
        cls.addClassCleanup(session.close)
        return session


class Screen:
    """One saved text screen: 80 x 25 cells and the BIOS cursor."""

    ROWS, COLUMNS = 25, 80
    SIZE = ROWS * COLUMNS * 2 + 2

    def __init__(self, image):
        self.image = image
        self.cursor_column, self.cursor_row = image[-2], image[-1]

    def character(self, row, column):
        return self.image[(row * self.COLUMNS + column) * 2]

    def attribute(self, row, column):
        return self.image[(row * self.COLUMNS + column) * 2 + 1]

    def text(self, row, column=0, length=None):
        length = self.COLUMNS - column if length is None else length
        return bytes(self.character(row, column + i) for i in range(length)).decode("latin-1")

    def attributes(self, row, column, length):
        return [self.attribute(row, column + i) for i in range(length)]

    def rows(self):
        return [self.text(row).rstrip() for row in range(self.ROWS)]


def read_screens(data):
    """The header (images, return code) and the images of a screen file."""
    count, return_code = data[0], data[1]
    images = data[2:]
    if len(images) != count * Screen.SIZE:
        raise AssertionError(f"screen file holds {len(images)} bytes for {count} images")
    screens = [Screen(images[i * Screen.SIZE:(i + 1) * Screen.SIZE]) for i in range(count)]
    return screens, return_code


def saved_screens(test, session, name, count):
    """The screens SNAPSHOT saved in the session's file name, once test has
    checked that the program ended with return code 0 and waited count times."""
    screens, return_code = read_screens(session.read(name))
    test.assertEqual(return_code, 0)
    test.assertEqual(len(screens), count, "key waits")
    return screens
