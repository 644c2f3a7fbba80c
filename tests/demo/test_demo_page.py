"""build/demo/, the page that runs LEAF.COM in the browser, as a person uses
it: served on 127.0.0.1, opened in headless Chromium, paged with keys from
the browser. At each prompt the canvas must draw the screen that LEAF.COM
shows in DOSBox-X for the same file (every cell in its two colours) and a
picture of the page is taken; a second run of the page runs each example
under SNAPSHOT.COM, and the text screens it reads back must be DOSBox-X's, cell
for cell. The page must ask for nothing but its own files, all on 127.0.0.1."""

import os
import pathlib
import urllib.parse

import demo_page
import dosbox

PICTURES = pathlib.Path(os.environ.get("LEAF_DEMO_PICTURES", "pictures"))
EXAMPLES = demo_page.SOURCE / "examples"
# The page's examples in the order it pages them, each with the screens it
# shows and the browser key that goes on from each.
PAGED = [("README.TXT", ["Space", "KeyK"]), ("COLOURS.TXT", ["Enter"])]
EMULATOR_FILES = ["emulators.js", "wdosbox.js", "wdosbox.wasm"]
PAGE_FILES = ["index.html", "leaf_demo.css", "leaf_demo.js"]
PROGRAM_FILES = ["LEAF.COM", "README.TXT", "COLOURS.TXT"]


def screen_file(example):
    return example.replace(".TXT", ".SCR")


def dosbox_screens():
    """Each example's screen file as SNAPSHOT.COM saves it in DOSBox-X, the
    reference where the emulators draw differently."""
    with dosbox.Session(dosbox.DOSBOX_X) as session:
        session.copy_programs("SNAPSHOT.COM")
        session.write("KEYS.KEY", b"k" * 8)
        for example, _ in PAGED:
            session.copy_in(EXAMPLES / example)
        session.run([f"SNAPSHOT {screen_file(e)} LEAF.COM {e} < KEYS.KEY" for e, _ in PAGED])
        return {screen_file(e): session.read(screen_file(e)) for e, _ in PAGED}


def steps(files, mode):
    """The screens of both examples in turn, a picture at each."""
    result = []
    for example, keys in PAGED:
        screens, _ = dosbox.read_screens(files[screen_file(example)])
        for number, (screen, key) in enumerate(zip(screens, keys), start=1):
            picture = PICTURES / f"{mode}-{example.lower().replace('.txt', '')}-{number}.png"
            result.append(demo_page.screen_step(screen, key, picture))
    return result


class DemoPageTest(dosbox.SessionTest):
    REQUIRED_EMULATORS = (dosbox.DOSBOX_X,)

    @classmethod
    def setUpClass(cls):
        super().setUpClass()
        demo_page.require()
        cls.expected = dosbox_screens()
        PICTURES.mkdir(parents=True, exist_ok=True)
        added = {"SNAPSHOT.COM": dosbox.PROGRAMS / "SNAPSHOT.COM"}
        with demo_page.Server(added=added) as server:
            cls.result = demo_page.drive([
                {"url": server.url + "index.html", "screens": steps(cls.expected, "page")},
                {"url": server.url + "index.html?snapshot",
                 "screens": steps(cls.expected, "snapshot"), "files": list(cls.expected)},
            ])
            cls.served = server.served

    def test_every_prompt_drawn_as_dosbox_shows_it(self):
        self.assertIsNone(self.result["error"])
        for step in steps(self.expected, "page") + steps(self.expected, "snapshot"):
            with self.subTest(picture=step["picture"]):
                self.assertEqual(pathlib.Path(step["picture"]).read_bytes()[:8],
                                 b"\x89PNG\r\n\x1a\n")

    def test_screens_read_back_are_those_of_dosbox(self):
        self.assertIsNone(self.result["error"])
        read_back = self.result["runs"][1]["files"]
        for name, expected in self.expected.items():
            screens, return_code = dosbox.read_screens(read_back[name])
            wanted, _ = dosbox.read_screens(expected)
            with self.subTest(file=name):
                self.assertEqual(return_code, 0)
                self.assertEqual([s.rows() for s in screens], [s.rows() for s in wanted])
                self.assertEqual(read_back[name], expected, "every cell and the cursor")

    def test_no_request_beyond_127_0_0_1(self):
        self.assertEqual(self.result["refused"], [])
        hosts = {urllib.parse.urlsplit(u.removeprefix("blob:")).hostname
                 for u in self.result["requests"] if not u.startswith("data:")}
        self.assertEqual(hosts, {"127.0.0.1"})
        self.assertEqual(set(self.served),
                         set(PAGE_FILES + EMULATOR_FILES + PROGRAM_FILES + ["SNAPSHOT.COM"]))

    def test_folder_holds_the_page_the_emulator_and_the_program(self):
        names = sorted(p.name for p in demo_page.DEMO.iterdir())
        self.assertEqual(names, sorted(PAGE_FILES + EMULATOR_FILES + PROGRAM_FILES
                                       + ["EMULATORS-LICENSE.txt"]))
        dist = demo_page.NODE_MODULES / "emulators" / "dist"
        for name in EMULATOR_FILES:
            self.assertEqual((demo_page.DEMO / name).read_bytes(), (dist / name).read_bytes())
        self.assertEqual((demo_page.DEMO / "LEAF.COM").read_bytes(),
                         pathlib.Path(dosbox.LEAF_COM).read_bytes())
        for name in PROGRAM_FILES[1:]:
            self.assertEqual((demo_page.DEMO / name).read_bytes(), (EXAMPLES / name).read_bytes())


if __name__ == "__main__":
    dosbox.main()
