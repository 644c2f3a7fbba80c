// Drives build/demo/ in headless Chromium, as a person would: opens the page,
// waits for each screen of the job to be drawn on its canvas, takes a picture
// of the page there, presses the job's key, and at the end reads the files the
// job names back from the emulator's drive. Every request is routed: one to an
// address other than 127.0.0.1 is aborted and told.
//
//   node drive_page.js JOB.json    (playwright-core found through NODE_PATH)
//
// JOB: {"chromium": path, "runs": [{"url", "screens": [{"picture", "cells",
// "key"}], "files": [names]}]}, cells in hex as SNAPSHOT.COM saves them
// (80 x 25 character and attribute pairs, then the cursor's column and row).
// Writes {"requests": [...], "refused": [...], "runs": [{"files": {name:
// base64}}], "error": what went wrong or null} on standard output.
"use strict";
const fs = require("node:fs");
const { chromium } = require("playwright-core");

const SCREEN_TIMEOUT = 30000; // ms; the first screen waits for the emulator to start
const POLL = 100; // ms between looks at the canvas

// Whether a request stays on this machine: data and blob addresses are no
// request at all, and anything else must go to 127.0.0.1.
function isLocal(address) {
  const url = new URL(address);
  if (url.protocol === "data:") return true;
  const inner = url.protocol === "blob:" ? new URL(url.pathname) : url;
  return inner.hostname === "127.0.0.1";
}

// Runs in the page: how many of the 80 x 25 cells the canvas draws otherwise
// than the screen's cells say. A cell's pixels must all be in its two colours,
// a blank cell all in its background (but for the cursor's line), and a
// character in its foreground somewhere; no font is needed for that.
function cellsDrawnOtherwise(hex) {
  const VGA = [0x000000, 0x0000aa, 0x00aa00, 0x00aaaa, 0xaa0000, 0xaa00aa, 0xaa5500, 0xaaaaaa,
               0x555555, 0x5555ff, 0x55ff55, 0x55ffff, 0xff5555, 0xff55ff, 0xffff55, 0xffffff];
  const canvas = document.getElementById("screen");
  if (canvas.width !== 640 || canvas.height !== 400) return { wrong: 2000, first: "size" };
  const pixels = canvas.getContext("2d").getImageData(0, 0, 640, 400).data;
  const byte = (i) => parseInt(hex.substr(i * 2, 2), 16);
  const cursor = byte(4000) + 80 * byte(4001);
  let wrong = 0, first = null;
  for (let cell = 0; cell < 2000; cell++) {
    const character = byte(cell * 2), attribute = byte(cell * 2 + 1);
    const foreground = VGA[attribute & 15], background = VGA[attribute >> 4 & 7];
    const blank = [0x00, 0x20, 0xff].includes(character) && cell !== cursor;
    let foregroundSeen = false, stray = false;
    for (let y = 0; y < 16; y++) {
      for (let x = 0; x < 8; x++) {
        const at = ((Math.floor(cell / 80) * 16 + y) * 640 + cell % 80 * 8 + x) * 4;
        const rgb = pixels[at] << 16 | pixels[at + 1] << 8 | pixels[at + 2];
        if (rgb === foreground && rgb !== background) foregroundSeen = true;
        else if (rgb !== background) stray = true;
      }
    }
    const glyphShown = foregroundSeen || foreground === background || attribute & 0x80;
    if (stray || (blank ? foregroundSeen : !glyphShown)) {
      wrong++;
      if (first === null) first = { row: Math.floor(cell / 80) + 1, column: cell % 80 + 1 };
    }
  }
  return { wrong, first };
}

async function waitForScreen(page, screen) {
  const deadline = Date.now() + SCREEN_TIMEOUT;
  let last = null;
  while (Date.now() < deadline) {
    const failed = await page.evaluate(() => window.leafDemo && window.leafDemo.error);
    if (failed) throw new Error(`the page failed: ${failed}`);
    last = await page.evaluate(cellsDrawnOtherwise, screen.cells);
    if (last.wrong === 0) return;
    await page.waitForTimeout(POLL);
  }
  throw new Error(`${screen.picture}: not drawn within ${SCREEN_TIMEOUT} ms: ` +
                  `${last.wrong} cells otherwise, first ${JSON.stringify(last.first)}`);
}

// Runs in the page: a file of the emulator's drive, in base64, once it holds
// the images its header counts (SNAPSHOT.COM writes it when its program ends).
async function screenFile(name) {
  let data;
  try {
    data = await window.leafDemo.ci.fsReadFile(name);
  } catch (error) {
    return null;
  }
  if (data.length < 2 || data.length !== 2 + data[0] * 4002) return null;
  return btoa(String.fromCharCode(...data));
}

async function readFiles(page, names) {
  const files = {};
  for (const name of names) {
    const deadline = Date.now() + SCREEN_TIMEOUT;
    while (!(files[name] = await page.evaluate(screenFile, name))) {
      if (Date.now() > deadline) throw new Error(`${name}: not written in time`);
      await page.waitForTimeout(POLL);
    }
  }
  return files;
}

async function drive(context, run) {
  const page = await context.newPage();
  try {
    await page.goto(run.url);
    for (const screen of run.screens) {
      await waitForScreen(page, screen);
      if (screen.picture) await page.screenshot({ path: screen.picture, fullPage: true });
      await page.keyboard.press(screen.key);
    }
    return { files: await readFiles(page, run.files || []) };
  } finally {
    await page.close();
  }
}

async function main() {
  const job = JSON.parse(fs.readFileSync(process.argv[2], "utf8"));
  // No name resolves and no proxy is asked: what the routing below lets
  // through can reach 127.0.0.1 alone.
  const browser = await chromium.launch({
    executablePath: job.chromium,
    args: ["--host-resolver-rules=MAP * ~NOTFOUND, EXCLUDE 127.0.0.1", "--no-proxy-server"],
  });
  const result = { requests: [], refused: [], runs: [], error: null };
  try {
    const context = await browser.newContext({ viewport: { width: 720, height: 600 } });
    context.on("request", (request) => result.requests.push(request.url()));
    await context.route("**/*", (route) => {
      const address = route.request().url();
      if (isLocal(address)) return route.continue();
      result.refused.push(address);
      return route.abort("blockedbyclient");
    });
    for (const run of job.runs) result.runs.push(await drive(context, run));
  } catch (error) {
    result.error = String(error.stack || error);
  } finally {
    await browser.close();
  }
  process.stdout.write(JSON.stringify(result));
}

main().catch((error) => {
  process.stderr.write(`${error.stack || error}\n`);
  process.exit(1);
});
