#!/usr/bin/env node
// node run.mjs PROGRAM [ARG...]: runs the browser build of one program of the suite as its native
// executable runs, with this process's standard input, output and error, its exit code,
// its environment and the sample files of the current directory. PROGRAM may be a path:
// only its last part counts (gen_normal, /some/bin/gen_normal).
//
// Output on a terminal is shown as UTF-8, as the native programs show it in a UTF-8 or C
// locale; anywhere else the code page 866 bytes go out unchanged. With SAMPLES_FRAME_FILE
// set the histograms have a screen: each presented frame is written there as a PGM
// image (the framebuffer's own rows, 0 black, 255 white); without it they find no display.
import fs from 'node:fs';
import path from 'node:path';
import { createRequire } from 'node:module';
import { fileURLToPath } from 'node:url';

import { Programs, makeModuleOptions } from './host.mjs';

const here = path.dirname(fileURLToPath(import.meta.url));
const name = path.basename(process.argv[2] ?? '');
if (!Programs.some((p) => p.name === name)) {
  process.stderr.write(`usage: node run.mjs PROGRAM (one of ${Programs.map((p) => p.name).join(', ')})\n`);
  process.exit(2);
}

const terminal = fs.fstatSync(1).isCharacterDevice();
const shownAsText = process.stdout.isTTY === true;
const cp866 = new TextDecoder('ibm866');

let breakTyped = 0;  // the number of the signal that ends the run, as the module knows it
let wakeReader = null;  // ends a pending read at a break

// An ending signal between reads is noted; one during a read ends the read at once.
for (const [name, number] of [['SIGINT', 2], ['SIGTERM', 15], ['SIGHUP', 1]]) {
  process.on(name, () => {
    breakTyped = breakTyped || number;
    wakeReader?.();
  });
}

// One write: its count as the system gives it, or a negative host code.
function writeOnce(fd, bytes, from = 0) {
  for (;;) {
    try {
      return fs.writeSync(fd, bytes, from, bytes.length - from);
    } catch (e) {
      if (e.code === 'EAGAIN') continue;
      return e.code === 'EPIPE' ? -2 : e.code === 'ENOSPC' || e.code === 'EFBIG' ? -3 : e.code === 'EBADF' ? -4 : -1;
    }
  }
}

function writeAll(fd, bytes) {
  for (let done = 0; done < bytes.length;) {
    const w = writeOnce(fd, bytes, done);
    if (w < 0) return w;
    done += w;
  }
  return bytes.length;
}

// Standard input as a stream: a read pending in the thread pool would hold the process
// at its exit. Bytes that came beyond a read's maximum wait for the next read.
const input = { chunks: [], ended: false, failed: 0, waiter: null };
process.stdin.on('data', (chunk) => {
  input.chunks.push(new Uint8Array(chunk.buffer, chunk.byteOffset, chunk.length));
  process.stdin.pause();
  input.waiter?.();
});
process.stdin.on('end', () => {
  input.ended = true;
  input.waiter?.();
});
process.stdin.on('error', (e) => {
  input.failed = e.code === 'EBADF' ? -4 : -1;
  input.waiter?.();
});
process.stdin.pause();

function takeInput(max) {
  if (breakTyped) return 0;
  if (input.chunks.length > 0) {
    const first = input.chunks[0];
    if (first.length <= max) return input.chunks.shift();
    input.chunks[0] = first.subarray(max);
    return first.subarray(0, max);
  }
  if (input.failed) return input.failed;
  if (input.ended) return new Uint8Array(0);
  return null;
}

const host = {
  read(max) {
    const now = takeInput(max);
    if (now !== null) return Promise.resolve(now);
    return new Promise((resolve) => {
      const wake = () => {
        const bytes = takeInput(max);
        if (bytes === null) return;
        input.waiter = wakeReader = null;
        resolve(bytes);
      };
      input.waiter = wake;
      wakeReader = wake;
      process.stdin.resume();
    });
  },
  write(bytes) {
    if (!shownAsText) return writeOnce(1, bytes);
    const w = writeAll(1, Buffer.from(cp866.decode(bytes), 'utf8'));
    return w < 0 ? w : bytes.length;
  },
  writeError(bytes) {
    writeAll(2, bytes);
  },
  isTerminal: () => terminal,
  breakTyped: () => breakTyped,
  hasScreen: () => Boolean(process.env.SAMPLES_FRAME_FILE),
  openScreen: () => true,
  showScreen: () => {},
  present(pixels, width, height) {
    const header = Buffer.from(`P5\n${width} ${height}\n255\n`);
    const body = Buffer.alloc(width * height);
    for (let i = 0; i < width * height; ++i) body[i] = pixels[i] & 0xff;
    fs.writeFileSync(process.env.SAMPLES_FRAME_FILE, Buffer.concat([header, body]));
  },
  exit(code) {
    process.exit(code);
  },
};

// The whole environment: node's process.env leaves out names that begin with a digit,
// such as "87".
function environment() {
  try {
    const env = {};
    for (const entry of fs.readFileSync('/proc/self/environ', 'latin1').split('\0')) {
      const eq = entry.indexOf('=');
      if (eq > 0) env[entry.slice(0, eq)] = entry.slice(eq + 1);
    }
    return env;
  } catch {
    return process.env;
  }
}

const require = createRequire(import.meta.url);
// One module holds every program; it runs the one named by thisProgram.
const createProgram = require(path.join(here, 'programs', 'samples.js'));
const cwd = process.cwd();

// Node reopens a standard descriptor that was closed at its start on /dev/null for
// reading and writing, which no shell redirection does: that one counts as closed.
function closedAtStart(fd) {
  try {
    const target = fs.readlinkSync(`/proc/self/fd/${fd}`);
    const flags = /flags:\s*(\d+)/.exec(fs.readFileSync(`/proc/self/fdinfo/${fd}`, 'latin1'));
    return target === '/dev/null' && flags !== null && (parseInt(flags[1], 8) & 3) === 2;
  } catch {
    return false;
  }
}

createProgram(makeModuleOptions(host, {
  thisProgram: name,
  arguments: process.argv.slice(3),
  wasmBinary: fs.readFileSync(path.join(here, 'programs', 'samples.wasm')),
  env: environment(),
  // The current directory is the module's own, file for file.
  closedAtStart: [0, 1, 2].filter(closedAtStart),
  mountFiles(FS) {
    FS.mkdirTree(cwd);
    FS.mount(FS.filesystems.NODEFS, { root: cwd }, cwd);
    FS.chdir(cwd);
  },
}));
