"""The browser page of build/demo/: served from this machine alone, on
127.0.0.1, and driven in headless Chromium by tests/demo/drive_page.js
(playwright-core from the build tree's node_modules, Debian's Chromium).
The demo page's test and docs/make_pictures.py both drive it so."""

import base64
import functools
import http.server
import json
import os
import pathlib
import shutil
import subprocess
import tempfile
import threading
import unittest

SOURCE = pathlib.Path(__file__).resolve().parents[2]
DEMO = pathlib.Path(os.environ.get("LEAF_DEMO", SOURCE / "build" / "demo"))
NODE_MODULES = pathlib.Path(os.environ.get("NODE_MODULES", DEMO.parent / "node" / "node_modules"))
NODE = os.environ.get("NODE") or shutil.which("node") or "node"
CHROMIUM = "/usr/bin/chromium"
DRIVER = SOURCE / "tests" / "demo" / "drive_page.js"
DRIVE_TIMEOUT = 120  # seconds for every run of a job


def missing(demo=DEMO, node_modules=NODE_MODULES):
    """What driving the page needs and this machine lacks."""
    needs = [
        ("node", shutil.which(NODE) is not None),
        ("Chromium at " + CHROMIUM, os.access(CHROMIUM, os.X_OK)),
        ("playwright-core in " + str(node_modules), (node_modules / "playwright-core").is_dir()),
        ("the page, " + str(demo / "index.html"), (demo / "index.html").exists()),
    ]
    return [what for what, present in needs if not present]


def require():
    """Skips the calling test class where the page cannot be driven; in CI
    the same is a failure."""
    lacking = missing()
    if lacking and os.environ.get("CI"):
        raise AssertionError("CI must have " + ", ".join(lacking))
    if lacking:
        raise unittest.SkipTest("not available: " + ", ".join(lacking))


class _Files(http.server.SimpleHTTPRequestHandler):
    """The files of the page's folder, and those added by name."""

    def __init__(self, *arguments, added, served, **options):
        self._added = added
        self._served = served
        super().__init__(*arguments, **options)

    def translate_path(self, path):
        name = path.split("?", 1)[0].lstrip("/")
        self._served.append(name)
        if name in self._added:
            return str(self._added[name])
        return super().translate_path(path)

    def log_message(self, *arguments):
        pass


class Server:
    """The page's folder on an unused port of 127.0.0.1, with further files by
    name (the tests' SNAPSHOT.COM); `served` lists each name asked for."""

    def __init__(self, folder=DEMO, added=None):
        self.served = []
        handler = functools.partial(_Files, directory=str(folder), added=added or {},
                                    served=self.served)
        self._server = http.server.ThreadingHTTPServer(("127.0.0.1", 0), handler)
        self.url = f"http://127.0.0.1:{self._server.server_address[1]}/"
        self._thread = threading.Thread(target=self._server.serve_forever, daemon=True)

    def __enter__(self):
        self._thread.start()
        return self

    def __exit__(self, *exception):
        self._server.shutdown()
        self._server.server_close()


def screen_step(screen, key, picture=None):
    """One step of a run: a saved screen (SNAPSHOT.COM's image, as dosbox.Screen
    holds it) to wait for, where to take the page's picture, the key then."""
    return {"cells": screen.image.hex(), "key": key, "picture": str(picture) if picture else None}


def drive(runs, node_modules=NODE_MODULES):
    """Runs each run ({"url", "screens": [screen_step...], "files": [names]}) in
    one browser; the requests the page made, those refused, what went wrong
    (or None), and for each run the files read back from the emulator's drive."""
    with tempfile.TemporaryDirectory(prefix="leaf-demo-") as scratch:
        job = pathlib.Path(scratch, "job.json")
        job.write_text(json.dumps({"chromium": CHROMIUM, "runs": runs}))
        environment = dict(os.environ, NODE_PATH=str(node_modules))
        completed = subprocess.run([NODE, str(DRIVER), str(job)], env=environment,
                                   stdout=subprocess.PIPE, stderr=subprocess.PIPE,
                                   timeout=DRIVE_TIMEOUT, text=True)
    if completed.returncode != 0:
        raise AssertionError(f"{DRIVER.name} failed:\n{completed.stderr}")
    result = json.loads(completed.stdout)
    for run in result["runs"]:
        run["files"] = {name: base64.b64decode(data) for name, data in run["files"].items()}
    return result
