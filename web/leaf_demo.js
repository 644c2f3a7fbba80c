// LEAF.COM in DOSBox in the browser: the emulator from emulators.js, the
// program and the two examples from this folder, the screen on the canvas and
// the keys of the page on the emulator's keyboard.
"use strict";

// The DOS session: LEAF.COM pages each example in turn. With "?snapshot" in
// the address (the tests' run), each page runs under SNAPSHOT.COM, which
// saves the text screen at each key wait into NAME.SCR.
const EXAMPLES = ["README.TXT", "COLOURS.TXT"];
const SNAPSHOT = new URLSearchParams(location.search).has("snapshot");
const FILES = ["LEAF.COM", ...EXAMPLES, ...(SNAPSHOT ? ["SNAPSHOT.COM"] : [])];

function commandFor(example) {
  const paging = `LEAF.COM ${example}`;
  return SNAPSHOT ? `SNAPSHOT ${example.replace(/\.TXT$/, ".SCR")} ${paging}` : paging;
}

// As the DOS tests configure DOSBox: no sound, no extra memory, the default
// 80 x 25 colour text mode.
const DOSBOX_CONF = `[sdl]
autolock=false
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
[autoexec]
@echo off
mount c .
c:
${EXAMPLES.map(commandFor).join("\n")}
`;

// The emulator's key codes by the browser's KeyboardEvent.code: printable
// keys by their character, the others from 256 up.
const KEYS = new Map([
  ["Space", 32], ["Quote", 39], ["Comma", 44], ["Minus", 45], ["Period", 46], ["Slash", 47],
  ["Semicolon", 59], ["Equal", 61], ["BracketLeft", 91], ["Backslash", 92],
  ["BracketRight", 93], ["Backquote", 96],
  ["Escape", 256], ["Enter", 257], ["Tab", 258], ["Backspace", 259], ["Insert", 260],
  ["Delete", 261], ["ArrowRight", 262], ["ArrowLeft", 263], ["ArrowDown", 264],
  ["ArrowUp", 265], ["PageUp", 266], ["PageDown", 267], ["Home", 268], ["End", 269],
  ["CapsLock", 280], ["ScrollLock", 281], ["NumLock", 282], ["Pause", 284],
  ["NumpadDecimal", 330], ["NumpadDivide", 331], ["NumpadMultiply", 332],
  ["NumpadSubtract", 333], ["NumpadAdd", 334], ["NumpadEnter", 335],
  ["ShiftLeft", 340], ["ControlLeft", 341], ["AltLeft", 342],
  ["ShiftRight", 344], ["ControlRight", 345], ["AltRight", 346],
]);
for (let i = 0; i < 26; i++) KEYS.set("Key" + String.fromCharCode(65 + i), 65 + i);
for (let i = 0; i < 10; i++) KEYS.set("Digit" + i, 48 + i);
for (let i = 0; i < 10; i++) KEYS.set("Numpad" + i, 320 + i);
for (let i = 1; i <= 12; i++) KEYS.set("F" + i, 289 + i);

async function fileEntry(name) {
  const response = await fetch(name);
  if (!response.ok) throw new Error(`${name}: ${response.status} ${response.statusText}`);
  return { path: name, contents: new Uint8Array(await response.arrayBuffer()) };
}

// Each frame onto the canvas, as RGBA whichever of the two the emulator gives.
function drawFrames(ci, canvas) {
  const context = canvas.getContext("2d");
  ci.events().onFrameSize((width, height) => {
    canvas.width = width;
    canvas.height = height;
  });
  ci.events().onFrame((rgb, rgba) => {
    const image = context.createImageData(canvas.width, canvas.height);
    if (rgba) {
      image.data.set(rgba.subarray(0, image.data.length));
    } else {
      for (let from = 0, to = 0; to < image.data.length; from += 3, to += 4) {
        image.data[to] = rgb[from];
        image.data[to + 1] = rgb[from + 1];
        image.data[to + 2] = rgb[from + 2];
        image.data[to + 3] = 255;
      }
    }
    context.putImageData(image, 0, 0);
  });
}

function forwardKeys(ci) {
  const send = (event, pressed) => {
    const code = KEYS.get(event.code);
    if (code === undefined) return;
    event.preventDefault();
    if (!event.repeat || pressed) ci.sendKeyEvent(code, pressed);
  };
  document.addEventListener("keydown", (event) => send(event, true));
  document.addEventListener("keyup", (event) => send(event, false));
}

// Starts the session; window.leafDemo then holds the emulator's command
// interface (ci), or what stopped the start (error), for the tests' driver.
async function start() {
  const status = document.getElementById("status");
  const canvas = document.getElementById("screen");
  try {
    const files = await Promise.all(FILES.map(fileEntry));
    emulators.pathPrefix = "./";
    const config = { dosboxConf: DOSBOX_CONF, jsdosConf: { version: emulators.version } };
    const ci = await emulators.dosboxWorker([...files, config]);
    drawFrames(ci, canvas);
    forwardKeys(ci);
    canvas.focus();
    status.textContent = "Running: press any key at the prompt.";
    window.leafDemo = { ci };
  } catch (error) {
    status.textContent = "DOSBox did not start: " + error;
    window.leafDemo = { error: String(error) };
  }
}

start();
