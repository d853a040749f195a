#!/usr/bin/env node
// node run.mjs PROGRAM [ARG...]: runs the browser build of one program of the suite as its native
// executable runs, with this process's standard input, output and error, its exit code,
// its environment, its arguments as bytes and the files of the system. PROGRAM may be a
// path: only its last part counts (gen_normal, /some/bin/gen_normal).
//
// Output on a terminal is shown as UTF-8, as the native programs show it in a UTF-8 or C
// locale; anywhere else the code page 866 bytes go out unchanged. With SAMPLES_FRAME_FILE
// set the histograms have a screen: each presented frame is written there as a PGM
// image (the framebuffer's own rows, 0 black, 255 white); without it they find no display.
//
// Node reopens a standard descriptor that was closed at its start on /dev/null for
// reading and writing, just as a parent hands over /dev/null on purpose (Python's
// subprocess.DEVNULL): only whoever started node can tell the two apart. A launcher that
// knows names the descriptors that were closed in SAMPLES_CLOSED_AT_START ("1", "0 2");
// without it none counts as closed.
import fs from 'node:fs';
import path from 'node:path';
import tty from 'node:tty';
import { createRequire } from 'node:module';
import { fileURLToPath } from 'node:url';

import { grayLevels } from './frame.mjs';
import { ModulePrograms } from './host.mjs';
import { startProgram } from './start.mjs';

const here = path.dirname(fileURLToPath(import.meta.url));
const name = path.basename(process.argv[2] ?? '');
if (!ModulePrograms.includes(name)) {
  process.stderr.write(`usage: node run.mjs PROGRAM (one of ${ModulePrograms.join(', ')})\n`);
  process.exit(2);
}

// Taking process.stdout makes a pipe there non-blocking: a full pipe answers EAGAIN, and
// the run waits for it without blocking the process, so that a signal still comes in.
const terminal = fs.fstatSync(1).isCharacterDevice();
const shownAsText = process.stdout.isTTY === true;
const cp866 = new TextDecoder('ibm866');

let breakTyped = 0;  // the number of the signal that ends the run, as the module knows it
let wakeReader = null;  // ends a pending read at a break
let wakeWriter = null;  // shortens a pending write's wait at a break

// An ending signal between reads is noted; one during a read ends the read at once, one
// during a write waiting for a full pipe leaves the bytes a last moment to go out.
for (const [signal, number] of [['SIGINT', 2], ['SIGTERM', 15], ['SIGHUP', 1]]) {
  process.on(signal, () => {
    breakTyped = breakTyped || number;
    wakeReader?.();
    wakeWriter?.();
  });
}

// The host's failure codes, which system_console_web.cc turns back into errno values.
const HostError = { EIO: -1, EPIPE: -2, ENOSPC: -3, EFBIG: -3, EBADF: -4, EISDIR: -5, EAGAIN: -6 };
const hostError = (e) => HostError[e.code] ?? HostError.EIO;

// One write: its count as the system gives it, a negative host code, or null when the
// descriptor takes no bytes now.
function tryWrite(fd, bytes, from = 0) {
  try {
    return fs.writeSync(fd, bytes, from, bytes.length - from);
  } catch (e) {
    return e.code === 'EAGAIN' ? null : hostError(e);
  }
}

// All bytes, waiting in short sleeps while the descriptor takes none: for the lines on
// standard error and the straight writes of the module's descriptor 1 (the stop line,
// --help), which cannot wait for a promise. A signal meanwhile counts once they are out.
const sleepCell = new Int32Array(new SharedArrayBuffer(4));
function writeAllNow(fd, bytes) {
  for (let done = 0; done < bytes.length;) {
    const w = tryWrite(fd, bytes, done);
    if (w === null) {
      Atomics.wait(sleepCell, 0, 0, 5);
      continue;
    }
    if (w < 0) return w;
    done += w;
  }
  return bytes.length;
}

// After an ending signal a write gets this long, as natively.
const FinalWriteMilliseconds = 100;

// A console write: its count at once, or a promise of it while a pipe is full. The pipe
// is tried again after pauses that grow to 50 ms; an ending signal leaves the bytes a
// last moment, after which the write fails as EAGAIN and the run can end.
function writeConsole(bytes) {
  const now = tryWrite(1, bytes);
  if (now !== null) return now;
  return new Promise((resolve) => {
    let deadline = breakTyped ? Date.now() + FinalWriteMilliseconds : Infinity;
    let pause = 1;
    let timer = null;
    const settle = (w) => {
      clearTimeout(timer);
      wakeWriter = null;
      resolve(w);
    };
    const attempt = () => {
      const w = tryWrite(1, bytes);
      if (w !== null) return settle(w);
      if (Date.now() >= deadline) return settle(HostError.EAGAIN);
      pause = Math.min(2 * pause, 50);
      timer = setTimeout(attempt, Math.min(pause, Math.max(1, deadline - Date.now())));
    };
    wakeWriter = () => {
      deadline = Math.min(deadline, Date.now() + FinalWriteMilliseconds);
    };
    timer = setTimeout(attempt, pause);
  });
}

// Standard input as a stream: a read pending in the thread pool would hold the process
// at its exit. Bytes that came beyond a read's maximum wait for the next read. A
// directory there fails each read, as natively (node would give it no input at all).
const input = { chunks: [], ended: false, failed: 0, waiter: null };
if (fs.fstatSync(0).isDirectory()) {
  input.failed = HostError.EISDIR;
} else {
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
    input.failed = hostError(e);
    input.waiter?.();
  });
  process.stdin.pause();
}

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

// The frames' file, tried when the screen opens: a file that cannot be written is a
// display that refuses the window, said in one line.
const frameFile = process.env.SAMPLES_FRAME_FILE;
let frameFileFailed = false;
function writeFrame(bytes) {
  try {
    fs.writeFileSync(frameFile, bytes);
    return true;
  } catch (e) {
    if (!frameFileFailed) {
      const why = e.code ?? 'EIO';
      writeAllNow(2, Buffer.from(`${name}: SAMPLES_FRAME_FILE "${frameFile}": cannot be written (${why})\n`));
    }
    frameFileFailed = true;
    return false;
  }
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
    if (!shownAsText) return writeConsole(bytes);
    const w = writeAllNow(1, Buffer.from(cp866.decode(bytes), 'utf8'));
    return w < 0 ? w : bytes.length;
  },
  writeStraight: (bytes) => writeAllNow(1, bytes),
  writeError(bytes) {
    writeAllNow(2, bytes);
  },
  isTerminal: () => terminal,
  umask: () => process.umask(),
  breakTyped: () => breakTyped,
  hasScreen: () => Boolean(frameFile),
  openScreen: () => writeFrame(Buffer.alloc(0)),
  showScreen: () => {},
  present(pixels, width, height) {
    return writeFrame(Buffer.concat([Buffer.from(`P5\n${width} ${height}\n255\n`), grayLevels(pixels)]));
  },
  exit(code) {
    process.exit(code);
  },
};

const ClosedAtStartVariable = 'SAMPLES_CLOSED_AT_START';

// The whole environment, bytes as they are: node's process.env leaves out names that
// begin with a digit, such as "87". The launcher's note is not the program's.
function environment() {
  try {
    const env = {};
    for (const entry of fs.readFileSync('/proc/self/environ', 'latin1').split('\0')) {
      const eq = entry.indexOf('=');
      if (eq > 0) env[entry.slice(0, eq)] = entry.slice(eq + 1);
    }
    delete env[ClosedAtStartVariable];
    return env;
  } catch {
    const { [ClosedAtStartVariable]: _, ...env } = process.env;
    return env;
  }
}

// The program's arguments as the bytes it was given: process.argv has them decoded as
// UTF-8, a byte that is none replaced.
function argumentBytes() {
  const given = process.argv.slice(3);
  try {
    const words = fs.readFileSync('/proc/self/cmdline').toString('latin1').split('\0');
    words.pop();  // after the last NUL
    const raw = words.slice(1 + process.execArgv.length + 2);
    if (raw.length === given.length) return raw.map((w) => Buffer.from(w, 'latin1'));
  } catch {
    // no /proc: the decoded ones
  }
  return given;
}

// A descriptor the launcher names as closed at start is still what node put there.
function closedAtStart(fd) {
  const named = (process.env[ClosedAtStartVariable] ?? '').split(/\s+/);
  if (!named.includes(String(fd))) return false;
  try {
    const target = fs.readlinkSync(`/proc/self/fd/${fd}`);
    const flags = /flags:\s*(\d+)/.exec(fs.readFileSync(`/proc/self/fdinfo/${fd}`, 'latin1'));
    return target === '/dev/null' && flags !== null && (parseInt(flags[1], 8) & 3) === 2;
  } catch {
    return false;
  }
}

// The current directory, or null when it was removed (node cannot name it then).
function currentDirectory() {
  try {
    return process.cwd();
  } catch {
    return null;
  }
}

// Where the module sees the system's whole tree: a symbolic link leads there, wherever
// it points (/dev/zero, a terminal, a file outside the current directory).
const SystemRoot = '/.system';
// Where the module's current directory is when the real one was removed.
const RemovedDirectory = '/.removed';

// The system's files for the module: node's file system, each file of the kind it is.
// A pipe, a device or a socket is seen for what it is and never opened, so that nothing
// waits for a writer or a reader: the program refuses it by its kind, as natively (a
// socket cannot be opened at all). A link is followed by the system.
function systemFileSystem(FS) {
  const NODEFS = FS.filesystems.NODEFS;
  const failure = (code) => new FS.ErrnoError(NODEFS.convertNodeCode({ code }));
  const rethrown = (e) => (e.code ? failure(e.code) : e);
  const unopened = {
    open(stream) {
      if (FS.isSocket(stream.node.mode)) throw failure('ENXIO');
    },
    close() {},
    read() {
      throw failure('EIO');
    },
    write() {
      throw failure('EIO');
    },
  };
  const ops = { ...NODEFS.node_ops };
  const createNode = (parent, nodeName, mode) => {
    const node = FS.createNode(parent, nodeName, mode);
    node.node_ops = ops;
    const plain = FS.isFile(mode) || FS.isDir(mode) || FS.isLink(mode);
    node.stream_ops = plain ? NODEFS.stream_ops : unopened;
    return node;
  };
  ops.lookup = (parent, nodeName) =>
    createNode(parent, nodeName, NODEFS.getMode(path.posix.join(NODEFS.realPath(parent), nodeName)));
  // Only ever a file or a directory that was not there: made without waiting on
  // anything that took the name meanwhile, and forgotten again if it cannot be made.
  ops.mknod = (parent, nodeName, mode) => {
    const node = createNode(parent, nodeName, mode);
    const where = NODEFS.realPath(node);
    try {
      if (FS.isDir(mode)) {
        fs.mkdirSync(where, mode & 0o7777);
      } else {
        const c = fs.constants;
        fs.closeSync(fs.openSync(where, c.O_WRONLY | c.O_CREAT | c.O_NONBLOCK, mode & 0o7777));
      }
    } catch (e) {
      FS.destroyNode(node);
      throw rethrown(e);
    }
    return node;
  };
  ops.readlink = (node) => {
    const where = NODEFS.realPath(node);
    let target;
    try {
      target = fs.readlinkSync(where);
    } catch (e) {
      throw rethrown(e);
    }
    try {
      return SystemRoot + fs.realpathSync.native(where);
    } catch {
      // Leads nowhere (or round in a loop): the module finds nothing there either.
      return path.posix.isAbsolute(target) ? SystemRoot + target : target;
    }
  };
  return {
    ...NODEFS,
    node_ops: ops,
    mount: (mount) => createNode(null, '/', NODEFS.getMode(mount.opts.root)),
    createNode,
  };
}

// A link's target and the current directory reach the module through the same file
// system; a relative root keeps the current directory the process's own even when it
// was removed or renamed.
function mountSystemFiles(FS) {
  const files = systemFileSystem(FS);
  FS.mkdir(SystemRoot);
  FS.mount(files, { root: '/' }, SystemRoot);
  const cwd = currentDirectory() ?? RemovedDirectory;
  if (cwd === '/') {
    FS.chdir(SystemRoot);  // the module's root is its own
    return;
  }
  FS.mkdirTree(cwd);
  FS.mount(files, { root: '.' }, cwd);
  FS.chdir(cwd);
}

const require = createRequire(import.meta.url);
// One module holds every program; it runs the one named by thisProgram.
const createProgram = require(path.join(here, 'programs', 'samples.js'));

startProgram((options) => createProgram(options), host, {
  thisProgram: name,
  arguments: argumentBytes(),
  wasmBinary: fs.readFileSync(path.join(here, 'programs', 'samples.wasm')),
  env: environment(),
  closedAtStart: [0, 1, 2].filter(closedAtStart),
  terminals: [0, 2].filter((fd) => tty.isatty(fd)),
  mountFiles: mountSystemFiles,
});
