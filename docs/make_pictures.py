#!/usr/bin/env python3
"""Makes the pictures of README.md again, from real runs of both builds:

    python3 docs/make_pictures.py [build directory, default: build]

- docs/pictures/terminal-NAME.png: build/leaf in a detached tmux session of
  80 x 25, its screen read back at the key wait with `tmux capture-pane -e`
  and drawn with the Terminus font.
- docs/pictures/dos-NAME.png: LEAF.COM in DOSBox, its video memory saved at
  the key wait by the DOS tests' SNAPSHOT.COM and drawn with the VGA font.

Both are drawn by ansilove from 80 x 25 character and attribute pairs (its
BIN format), so the same screen gives the same picture again. Needs tmux,
dosbox and ansilove (Debian packages) and a build that made LEAF.COM.

- docs/pictures/page-colours.png: the browser page of build/demo/ at its
  COLOURS.TXT screen, served on 127.0.0.1 and taken in headless Chromium, the
  screens before it paged with the browser's keys. Needs what the demo
  page's test needs (node, Chromium, the build's node_modules) and is left
  out, with a word, where they are missing.
"""

import pathlib
import re
import shlex
import shutil
import subprocess
import sys
import tempfile
import unicodedata

SOURCE = pathlib.Path(__file__).resolve().parent.parent
# The helpers the tests share: DOSBox sessions, the tmux driver and code page
# 437. Tests find them through the environment CTest gives them; this script
# is run by hand, so it finds them from its own place, docs/ beside tests/.
sys.path.insert(0, str(SOURCE / "tests" / "support"))
import demo_page  # noqa: E402
import dosbox  # noqa: E402
import tmux  # noqa: E402
from code_page_437 import BYTES  # noqa: E402

PICTURES = SOURCE / "docs" / "pictures"
ROWS, COLUMNS = 25, 80
KEYS = b"kkkkkkkk"

# picture name, the sample shown (None: a name that is not there), its name for leaf
SCREENS = [
    ("readme", "examples/README.TXT", "README.TXT"),
    ("colours", "examples/COLOURS.TXT", "COLOURS.TXT"),
    ("not-found", None, "NOSUCH.TXT"),
]


def write_samples(folder):
    for _, sample, name in SCREENS:
        if sample:
            shutil.copyfile(SOURCE / sample, folder / name)


# The 16 colours of the VGA palette, for colours given as 256-colour indexes or RGB.
VGA = [
    (0, 0, 0), (170, 0, 0), (0, 170, 0), (170, 85, 0), (0, 0, 170), (170, 0, 170),
    (0, 170, 170), (170, 170, 170), (85, 85, 85), (255, 85, 85), (85, 255, 85),
    (255, 255, 85), (85, 85, 255), (255, 85, 255), (85, 255, 255), (255, 255, 255),
]
ANSI_TO_VGA = [0, 4, 2, 6, 1, 5, 3, 7]  # SGR colour order to VGA attribute order


def nearest_vga(rgb):
    return min(range(16), key=lambda i: sum((a - b) ** 2 for a, b in zip(VGA[i], rgb)))


def xterm_rgb(index):
    if index < 16:
        return VGA[ANSI_TO_VGA[index % 8] + 8 * (index // 8)]
    if index < 232:
        r, g, b = (index - 16) // 36, (index - 16) // 6 % 6, (index - 16) % 6
        return tuple(0 if c == 0 else 55 + 40 * c for c in (r, g, b))
    grey = 8 + 10 * (index - 232)
    return (grey, grey, grey)


class Pen:
    """The rendition that SGR sequences set, as a VGA attribute."""

    def __init__(self):
        self.reset()

    def reset(self):
        self.foreground = self.background = None  # VGA colours; None: the default
        self.bold = self.reverse = False

    def colour(self, parameters):
        """A 38 or 48 colour: the VGA colour and how many parameters it took."""
        if parameters[:1] == [5] and len(parameters) >= 2:
            return nearest_vga(xterm_rgb(parameters[1] % 256)), 2
        if parameters[:1] == [2] and len(parameters) >= 4:
            return nearest_vga(parameters[1:4]), 4
        return None, len(parameters)

    def apply(self, parameters):
        i = 0
        while i < len(parameters):
            p = parameters[i]
            i += 1
            if p == 0:
                self.reset()
            elif p in (1, 22):
                self.bold = p == 1
            elif p in (7, 27):
                self.reverse = p == 7
            elif 30 <= p <= 37 or 90 <= p <= 97:
                self.foreground = ANSI_TO_VGA[p % 10] + (8 if p >= 90 else 0)
            elif 40 <= p <= 47 or 100 <= p <= 107:
                self.background = ANSI_TO_VGA[p % 10] + (8 if p >= 100 else 0)
            elif p in (39, 49):
                setattr(self, "foreground" if p == 39 else "background", None)
            elif p in (38, 48):
                colour, used = self.colour(parameters[i:])
                i += used
                setattr(self, "foreground" if p == 38 else "background", colour)

    def attribute(self):
        foreground = 7 if self.foreground is None else self.foreground
        if self.bold and foreground < 8:
            foreground += 8  # bold as bright, as the Linux console and xterm show it
        background = 0 if self.background is None else self.background
        if self.reverse:
            foreground, background = background, foreground
        return background << 4 | foreground


SEQUENCE = re.compile(r"\x1b\[([0-9;:]*)([@-~])|\x1b.?")


def capture_to_cells(text):
    """80 x 25 character and attribute pairs from `capture-pane -e -p` text:
    SGR sequences set the attribute, any other sequence is dropped."""
    cells = bytearray(b"\x20\x07" * ROWS * COLUMNS)
    pen = Pen()
    for row, line in enumerate(text.split("\n")[:ROWS]):
        column = 0
        position = 0
        for match in list(SEQUENCE.finditer(line)) + [None]:
            end = match.start() if match else len(line)
            for character in line[position:end]:
                width = 2 if unicodedata.east_asian_width(character) in "WF" else 1
                for part in range(width):
                    if column < COLUMNS:
                        cell = (row * COLUMNS + column) * 2
                        cells[cell] = BYTES.get(character, ord("?")) if part == 0 else 0x20
                        cells[cell + 1] = pen.attribute()
                    column += 1
            if match is None:
                break
            position = match.end()
            if match.group(2) == "m":
                pen.apply([int(p) if p else 0 for p in re.split("[;:]", match.group(1))])
    return bytes(cells)


def settled():
    """For tmux's wait_for: the screen once it shows a prompt and stays the
    same from one look to the next."""
    previous = None

    def found(capture):
        nonlocal previous
        if b"Press any key" in capture and capture == previous:
            return capture
        previous = capture
        return None

    return found


def terminal_screens(leaf):
    screens = {}
    with tempfile.TemporaryDirectory(prefix="leaf-pictures-") as scratch:
        folder = pathlib.Path(scratch)
        write_samples(folder)
        for picture, _, name in SCREENS:
            with tmux.Session(folder, shlex.join(["exec", str(leaf), name])) as session:
                capture = session.wait_for(settled(), "key wait", interval=0.3)
            screens[picture] = capture_to_cells(capture.decode("utf-8", "replace"))
    return screens


def dos_screens(build):
    session = dosbox.Session()
    try:
        write_samples(session.drive)
        session.copy_in(build / "LEAF.COM", "LEAF.COM")
        session.copy_in(build / "tests" / "dos" / "programs" / "SNAPSHOT.COM")
        session.write("KEYS.KEY", KEYS)
        session.run([f"SNAPSHOT {i}.SCR LEAF.COM {name} < KEYS.KEY"
                     for i, (_, _, name) in enumerate(SCREENS)])
        return {picture: dosbox.read_screens(session.read(f"{i}.SCR"))[0]
                for i, (picture, _, _) in enumerate(SCREENS)}
    finally:
        session.close()


def page_picture(build, dos, picture):
    """The demo page at its COLOURS.TXT screen: README.TXT's screens paged
    first, each awaited on the canvas as DOSBox showed it. (The cursor
    blinks: a picture may have it or not.)"""
    steps = [demo_page.screen_step(screen, "Space") for screen in dos["readme"]]
    steps.append(demo_page.screen_step(dos["colours"][0], "Space", picture))
    with demo_page.Server(build / "demo") as server:
        result = demo_page.drive([{"url": server.url + "index.html", "screens": steps}],
                                 build / "node" / "node_modules")
    if result["error"] or result["refused"]:
        raise SystemExit(f"the page: {result['error'] or result['refused']}")
    print(picture.relative_to(SOURCE))


def draw(cells, picture, options):
    with tempfile.TemporaryDirectory(prefix="leaf-pictures-") as scratch:
        screen = pathlib.Path(scratch, "screen.bin")
        screen.write_bytes(cells)
        subprocess.run(["ansilove", "-q", "-t", "bin", "-c", str(COLUMNS), *options,
                        "-o", str(picture), str(screen)], check=True)
    print(picture.relative_to(SOURCE))


def main():
    build = pathlib.Path(sys.argv[1] if len(sys.argv) > 1 else SOURCE / "build").resolve()
    missing = [tool for tool in ("tmux", "dosbox", "ansilove") if not shutil.which(tool)]
    missing += [str(p) for p in (build / "leaf", build / "LEAF.COM") if not p.exists()]
    if missing:
        raise SystemExit("missing: " + ", ".join(missing))
    PICTURES.mkdir(exist_ok=True)
    for picture, cells in terminal_screens(build / "leaf").items():
        draw(cells, PICTURES / f"terminal-{picture}.png", ["-f", "terminus", "-i"])
    dos = dos_screens(build)
    for picture, images in dos.items():
        draw(images[0].image[: ROWS * COLUMNS * 2], PICTURES / f"dos-{picture}.png",
             ["-f", "80x25", "-b", "9"])
    lacking = demo_page.missing(build / "demo", build / "node" / "node_modules")
    if lacking:
        print("not made: docs/pictures/page-colours.png; missing: " + ", ".join(lacking))
    else:
        page_picture(build, dos, PICTURES / "page-colours.png")


if __name__ == "__main__":
    try:
        main()
    except AssertionError as failure:  # a run in tmux or DOSBox that went wrong
        raise SystemExit(str(failure)) from None
