#!/usr/bin/env node
// node run.mjs PROGRAM: runs the browser build of one program of the suite as its native
// executable runs, with this process's standard input, output and error, its exit code,
// its environment and the sample files of the current directory. PROGRAM may be a path:
// only its last part counts (gen_normal, /some/bin/gen_normal).
//
// Output on a terminal is shown as UTF-8, as the native programs show it in a UTF-8 or C
// locale; anywhere else the code page 866 bytes go out unchanged. With SAMPLES_FRAME_FILE
// set the histograms have a screen: each presented frame is written there as a PGM
// image (640 x 480, 0 black, 255 white); without it they find no display.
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

let breakTyped = false;
let wakeReader = null;  // ends a pending read at a break

// A break between reads is noted; one during a read ends the read at once.
process.on('SIGINT', () => {
  breakTyped = true;
  if (wakeReader) wakeReader(0);
});

function writeAll(fd, bytes) {
  let done = 0;
  while (done < bytes.length) {
    try {
      done += fs.writeSync(fd, bytes, done, bytes.length - done);
    } catch (e) {
      if (e.code === 'EAGAIN') continue;
      return e.code === 'EPIPE' ? -2 : e.code === 'ENOSPC' || e.code === 'EFBIG' ? -3 : e.code === 'EBADF' ? -4 : -1;
    }
  }
  return bytes.length;
}

const host = {
  read(max) {
    return new Promise((resolve) => {
      wakeReader = resolve;
      const buf = Buffer.alloc(max);
      fs.read(0, buf, 0, max, null, (err, n) => {
        wakeReader = null;
        if (err && err.code === 'EAGAIN') return resolve(host.read(max));
        if (err) return resolve(err.code === 'EBADF' ? -4 : -1);
        resolve(new Uint8Array(buf.buffer, buf.byteOffset, n));
      });
    });
  },
  write(bytes) {
    if (!shownAsText) return writeAll(1, bytes);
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

const require = createRequire(import.meta.url);
const createProgram = require(path.join(here, 'programs', `${name}.js`));
const cwd = process.cwd();
createProgram(makeModuleOptions(host, {
  thisProgram: name,
  wasmBinary: fs.readFileSync(path.join(here, 'programs', `${name}.wasm`)),
  env: process.env,
  // The current directory is the module's own, file for file.
  mountFiles(FS) {
    FS.mkdirTree(cwd);
    FS.mount(FS.filesystems.NODEFS, { root: cwd }, cwd);
    FS.chdir(cwd);
  },
}));
