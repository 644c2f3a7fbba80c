// One DOS session in DOSBox-X, the WebAssembly build of the npm package
// "emulators", headless under node:
//   node dosbox_x.js EMULATORS_DIST DRIVE CONFIG TIMEOUT_MS END_MARK [KEY_CODE...]
// Every file under DRIVE is put on drive C:, CONFIG (a DOSBox configuration
// whose autoexec ends by echoing END_MARK to the console) is run, and once
// the console's log shows END_MARK the emulator is paused and every file of
// drive C: written back under DRIVE. The keys, if any, are pressed on the
// emulator's keyboard one at a time, KEY_INTERVAL_MS apart, from a while
// after the batch began (keys pressed while the emulator starts are lost;
// the BIOS keeps those pressed before a program waits). The console's log
// goes to standard output; the exit status is 0, or 1 when the session did
// not end in time.
//
// The drive is read only once the emulator is paused: a call into it while
// it runs a DOS program may land amid the program's own file calls.
"use strict";
const fs = require("fs");
const path = require("path");

const [dist, drive, configFile, timeoutText, endMark, ...keys] = process.argv.slice(2);
const POLL_MS = 40;
const KEY_INTERVAL_MS = 200;
const FIRST_KEY_MS = 500; // after the batch's start shows in the log
const BATCH_STARTED = "RUN.BAT";

function filesUnder(root, prefix = "") {
    return fs.readdirSync(path.join(root, prefix), { withFileTypes: true }).flatMap((entry) => {
        const name = prefix ? prefix + "/" + entry.name : entry.name;
        if (entry.isDirectory()) return filesUnder(root, name);
        // A copy: a Buffer may be a view into a larger pool.
        return [{ path: name, contents: new Uint8Array(fs.readFileSync(path.join(root, name))) }];
    });
}

function namesIn(node, prefix = "") {
    return (node.nodes || []).flatMap((child) => {
        const name = prefix ? prefix + "/" + child.name : child.name;
        if (child.nodes === null) return [name];
        return name === ".jsdos" ? [] : namesIn(child, name);
    });
}

const sleep = (ms) => new Promise((resolve) => setTimeout(resolve, ms));

async function main() {
    require(path.join(dist, "emulators.js"));
    const emulators = globalThis.emulators;
    emulators.pathPrefix = dist.endsWith("/") ? dist : dist + "/";
    const config = { dosboxConf: fs.readFileSync(configFile, "latin1"), jsdosConf: { version: "8" } };
    const ci = await emulators.dosboxXNode([config, ...filesUnder(drive)]);
    let log = "";
    ci.events().onStdout((line) => {
        log += line;
        process.stdout.write(line);
    });
    const deadline = Date.now() + Number(timeoutText);
    let next = null;
    while (!log.includes(endMark)) {
        if (Date.now() > deadline) {
            process.stdout.write(`\nDOSBox-X did not end within ${timeoutText} ms\n`);
            process.exit(1);
        }
        if (next === null && log.includes(BATCH_STARTED)) {
            next = Date.now() + FIRST_KEY_MS;
        }
        if (keys.length && next !== null && Date.now() >= next) {
            ci.simulateKeyPress(Number(keys.shift()));
            next = Date.now() + KEY_INTERVAL_MS;
        }
        await sleep(POLL_MS);
    }
    ci.pause();
    await sleep(POLL_MS);
    for (const name of namesIn(await ci.fsTree())) {
        const target = path.join(drive, ...name.split("/"));
        fs.mkdirSync(path.dirname(target), { recursive: true });
        fs.writeFileSync(target, await ci.fsReadFile(name));
    }
    process.exit(0);
}

main().catch((error) => {
    process.stdout.write(`\n${error && error.stack ? error.stack : error}\n`);
    process.exit(1);
});
