"""DOS sessions in DOSBox for the tests: headless, each in a scratch folder
of its own with its own configuration, under a timeout.

A session is a list of DOS command lines, run as a batch file from drive C:,
which is the session's folder. DOSBox's own exit status says nothing about
the programs, so return codes are written to files by the batch itself.
"""

import os
import pathlib
import shutil
import subprocess
import tempfile
import unittest

from ctest_main import main  # noqa: F401  (the DOS tests end with dosbox.main())

DOSBOX = os.environ.get("DOSBOX") or shutil.which("dosbox") or "dosbox"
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

SESSION_TIMEOUT = 30  # seconds; a key wait on the real keyboard never ends


def require_dosbox():
    """Skips the calling test class when DOSBox or a built program is missing."""
    missing = [
        what
        for what, present in (
            ("dosbox", shutil.which(DOSBOX) is not None),
            ("LEAF.COM", bool(LEAF_COM) and os.path.exists(LEAF_COM)),
            ("the DOS test programs", PROGRAMS.is_dir()),
        )
        if not present
    ]
    if missing and os.environ.get("CI"):
        raise AssertionError("CI must have " + ", ".join(missing))
    if missing:
        raise unittest.SkipTest("not available: " + ", ".join(missing))


def return_code_zero_lines(command, name):
    """The command, then "0" into the file name when its return code is 0.
    (DOSBox creates the file of a redirection even when the IF is false, so
    any other return code leaves it empty.)"""
    return [command, f"if errorlevel 0 if not errorlevel 1 echo 0>{name}"]


class Session:
    """A scratch folder, mounted as C: in DOSBox."""

    def __init__(self):
        self._scratch = tempfile.TemporaryDirectory(prefix="leaf-dos-")
        root = pathlib.Path(self._scratch.name)
        self.drive = root / "c"
        self.drive.mkdir()
        self._home = root / "home"
        self._home.mkdir()
        self._config = root / "dosbox.conf"
        self._config.write_text(CONFIG)
        self.log = ""

    def close(self):
        self._scratch.cleanup()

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

    def run(self, lines):
        """Runs the command lines as one batch file; returns DOSBox's output."""
        batch = ["@echo off"] + list(lines)
        (self.drive / "RUN.BAT").write_bytes(("\r\n".join(batch) + "\r\n").encode("latin-1"))
        environment = dict(
            os.environ, HOME=str(self._home), SDL_VIDEODRIVER="dummy", SDL_AUDIODRIVER="dummy"
        )
        command = [
            DOSBOX, "-conf", str(self._config), "-c", f"mount c {self.drive}",
            "-c", "c:", "-c", "call RUN.BAT", "-c", "exit",
        ]
        try:
            result = subprocess.run(
                command, env=environment, stdin=subprocess.DEVNULL, stdout=subprocess.PIPE,
                stderr=subprocess.STDOUT, timeout=SESSION_TIMEOUT,
            )
        except subprocess.TimeoutExpired as expired:
            raise AssertionError(
                f"DOSBox did not end within {SESSION_TIMEOUT} s (a program waiting "
                f"for the real keyboard?)\n{expired.output or ''}"
            ) from None
        self.log = result.stdout.decode("latin-1", "replace")
        return self.log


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
