// The page: the ten programs, one at a time, in a terminal widget that behaves as the
// programs' console does at a real terminal (typed text echoed and edited until Enter,
// which hands over the line with CR LF; Ctrl-C ends the run with 255), the sample files
// kept in IndexedDB between runs and page loads, and the chart on a canvas.
//
// Each run gets a fresh module whose current directory holds the stored sample files;
// when it ends, the files it leaves there are stored again.
import { Programs, SampleFiles, exitMeaning, makeModuleOptions } from './host.mjs';

const cp866 = new TextDecoder('ibm866');
const fromUnicode = new Map();
for (let b = 128; b < 256; ++b) fromUnicode.set(cp866.decode(Uint8Array.of(b)), b);

// Typed text to code page 866; a character it lacks becomes "?".
function encode866(text) {
  const bytes = [];
  for (const ch of text) {
    const c = ch.codePointAt(0);
    bytes.push(c < 128 ? c : fromUnicode.get(ch) ?? 63);
  }
  return bytes;
}

// --- The sample files, one IndexedDB record per file: name -> bytes.
const db = new Promise((resolve, reject) => {
  const request = indexedDB.open('random-samples', 1);
  request.onupgradeneeded = () => request.result.createObjectStore('files');
  request.onsuccess = () => resolve(request.result);
  request.onerror = () => reject(request.error);
});

async function withStore(mode, work) {
  const tx = (await db).transaction('files', mode);
  const result = work(tx.objectStore('files'));
  await new Promise((resolve, reject) => {
    tx.oncomplete = resolve;
    tx.onerror = tx.onabort = () => reject(tx.error);
  });
  return result;
}

async function loadFiles() {
  const files = new Map();
  await withStore('readonly', (store) => {
    store.openCursor().onsuccess = (e) => {
      const cursor = e.target.result;
      if (!cursor) return;
      files.set(cursor.key, new Uint8Array(cursor.value));
      cursor.continue();
    };
  });
  return files;
}

const saveFiles = (files) => withStore('readwrite', (store) => {
  for (const [name, bytes] of files) store.put(bytes, name);
});
const deleteFile = (name) => withStore('readwrite', (store) => store.delete(name));

// --- What a test (or a curious teacher) can look at.
const page = {
  running: null,        // the program's name during a run
  runs: 0,              // runs ended since the page was loaded
  lastExit: null,       // { program, code }
  output: [],           // the bytes the current or last run wrote to standard output
  firstOutputAt: null,  // ms after navigation when a program first wrote
  frames: 0,            // charts presented
};
window.samplesPage = page;
// The terminal's lines as shown, for a test.
page.screenText = () => {
  const buffer = term.buffer.active;
  const lines = [];
  for (let i = 0; i < buffer.length; ++i) lines.push(buffer.getLine(i).translateToString(true));
  return lines.join('\n');
};

const term = new Terminal({ cols: 80, rows: 25, scrollback: 2000, cursorBlink: true,
                            fontFamily: 'DejaVu Sans Mono, monospace', fontSize: 15 });
term.open(document.getElementById('terminal'));
term.write('\x1b[2m[Choose a program on the left.]\x1b[0m\r\n');
const status = document.getElementById('status');
const chartArea = document.getElementById('chart-area');
const canvas = document.getElementById('chart');
const context = canvas.getContext('2d');

let run = null;
let busy = false;  // from the choice of a program to the end of its run

// --- The console of a run: a terminal's line discipline in front of the program.
function feed(bytes) {
  run.input.push(...bytes);
  run.wake?.();
}

term.onData((data) => {
  if (!run) return;
  for (const ch of data) {
    if (ch === '\r') {
      term.write('\r\n');
      feed([...encode866(run.line), 13, 10]);
      run.line = '';
    } else if (ch === '\x7f' || ch === '\b') {
      if (run.line.length > 0) {
        run.line = [...run.line].slice(0, -1).join('');
        term.write('\b \b');
      }
    } else if (ch === '\x03') {
      term.write('^C');
      run.breakTyped = true;
      run.wake?.();
    } else if (ch === '\x04') {  // Ctrl-D: the end of the input on an empty line
      if (run.line === '') run.ended = true;
      feed(encode866(run.line));
      run.line = '';
    } else if (ch === '\x1a') {  // Ctrl-Z: the end-of-input mark
      term.write('^Z');
      run.line += ch;
    } else if (ch >= ' ') {
      run.line += ch;
      term.write(ch);
    }
  }
});

function takeInput(max) {
  if (run.breakTyped) return new Uint8Array(0);
  if (run.input.length > 0) return Uint8Array.from(run.input.splice(0, max));
  if (run.ended) return new Uint8Array(0);
  return null;
}

// Enter on the chart, or a click on it, ends the program's wait as at the console.
function endChartWait() {
  if (run && run.chartShown) feed([13, 10]);
}
canvas.addEventListener('click', endChartWait);
canvas.addEventListener('keydown', (e) => {
  if (e.key === 'Enter') endChartWait();
});

function makeHost() {
  const errorText = new TextDecoder();
  return {
    read(max) {
      const now = takeInput(max);
      if (now !== null) return Promise.resolve(now);
      return new Promise((resolve) => {
        run.wake = () => {
          const bytes = takeInput(max);
          if (bytes === null) return;
          run.wake = null;
          resolve(bytes);
        };
      });
    },
    write(bytes) {
      if (page.firstOutputAt === null) page.firstOutputAt = performance.now();
      for (const b of bytes) page.output.push(b);
      term.write(cp866.decode(bytes));
      return bytes.length;
    },
    writeError(bytes) {
      term.write(`\x1b[31m${errorText.decode(bytes, { stream: true }).replace(/\n/g, '\r\n')}\x1b[0m`);
    },
    isTerminal: () => true,
    breakTyped: () => (run.breakTyped ? 2 : 0),  // SIGINT's number
    hasScreen: () => context !== null,
    // Each pixel of the mode is `rows` times as tall as wide.
    openScreen(width, height, rows = 1) {
      canvas.width = width;
      canvas.height = height;
      // The largest whole scale that fits beside the list, at least 1; the mode's
      // pixels keep their shape. The chart stays hidden until it is shown.
      chartArea.hidden = false;
      const room = Math.max(chartArea.clientWidth, width);
      chartArea.hidden = true;
      const scale = Math.max(1, Math.floor(room / width));
      canvas.style.width = `${width * scale}px`;
      canvas.style.height = `${height * scale * rows}px`;
      return true;
    },
    showScreen() {
      chartArea.hidden = false;
      run.chartShown = true;
      canvas.focus();
    },
    present(pixels, width, height) {
      const image = context.createImageData(width, height);
      for (let i = 0; i < width * height; ++i) {
        const p = pixels[i];
        image.data[4 * i] = (p >>> 16) & 255;
        image.data[4 * i + 1] = (p >>> 8) & 255;
        image.data[4 * i + 2] = p & 255;
        image.data[4 * i + 3] = 255;
      }
      context.putImageData(image, 0, 0);
      ++page.frames;
    },
    exit(code) {
      // The files as the program leaves them, taken before the module stops.
      const files = new Map();
      for (const entry of run.fs.readdir('.')) {
        if (run.fs.isFile(run.fs.stat(entry).mode)) files.set(entry, run.fs.readFile(entry));
      }
      run.finish({ code, files });
    },
  };
}

const factories = new Map();
function loadFactory(name) {
  if (!factories.has(name)) {
    factories.set(name, new Promise((resolve, reject) => {
      const script = document.createElement('script');
      script.src = `programs/${name}.js`;
      script.onload = () => resolve(window.createSamplesProgram);
      script.onerror = () => reject(new Error(`programs/${name}.js did not load`));
      document.head.append(script);
    }));
  }
  return factories.get(name);
}

// An ended module unwinds with its exit status; that is no fault of the page.
window.addEventListener('unhandledrejection', (e) => {
  if (e.reason && e.reason.name === 'ExitStatus') e.preventDefault();
});
window.addEventListener('error', (e) => {
  if (e.error && e.error.name === 'ExitStatus') e.preventDefault();
});

async function runProgram(name) {
  if (run) return;
  setIdle(false);
  chartArea.hidden = true;
  status.textContent = `${name} is running.`;
  page.output = [];
  const [files, createProgram] = await Promise.all([loadFiles(), loadFactory(name)]);
  const ended = new Promise((resolve) => {
    run = { name, input: [], line: '', ended: false, breakTyped: false, wake: null,
            chartShown: false, fs: null, finish: resolve };
  });
  term.focus();
  page.running = name;  // from here on, typing reaches the program
  createProgram(makeModuleOptions(makeHost(), {
    thisProgram: name,
    locateFile: (file) => `programs/${file}`,
    mountFiles(FS) {
      run.fs = FS;
      FS.mkdirTree('/samples');
      FS.chdir('/samples');
      for (const [file, bytes] of files) FS.writeFile(file, bytes);
    },
  })).catch((e) => {
    if (e && e.name !== 'ExitStatus') run?.finish({ code: null, files: new Map(), error: e });
  });
  const outcome = await ended;
  await saveFiles(outcome.files);
  run = null;
  page.running = null;
  page.lastExit = { program: name, code: outcome.code };
  ++page.runs;
  const how = outcome.code === null ? `did not run: ${outcome.error}`
    : `ended with exit code ${outcome.code}: ${exitMeaning(outcome.code)}`;
  term.write(`\r\n\x1b[2m[${name} ${how}]\x1b[0m\r\n`);
  status.textContent = outcome.code === null
    ? `${name} failed to run: ${outcome.error}`
    : `${name} ended with exit code ${outcome.code}: ${exitMeaning(outcome.code)}. Choose the next program.`;
  await showFiles();
  setIdle(true);
}

// --- The program list and the files panel.
const list = document.getElementById('programs');
for (const p of Programs) {
  const item = document.createElement('li');
  const button = document.createElement('button');
  button.dataset.program = p.name;
  button.innerHTML = `<b></b><small></small>`;
  button.querySelector('b').textContent = p.name;
  button.querySelector('small').textContent = p.text;
  button.addEventListener('click', () => runProgram(p.name));
  item.append(button);
  list.append(item);
}

const upload = document.getElementById('upload');
function setIdle(idle) {
  busy = !idle;
  for (const b of list.querySelectorAll('button')) b.disabled = !idle;
  for (const b of document.querySelectorAll('#files button')) b.disabled = !idle;
  upload.disabled = !idle;
}

async function showFiles() {
  const files = await loadFiles();
  const body = document.querySelector('#files tbody');
  body.replaceChildren();
  for (const [name, bytes] of [...files].sort(([a], [b]) => a.localeCompare(b))) {
    const record = SampleFiles.find((f) => f.name === name)?.record;
    const row = document.createElement('tr');
    row.dataset.file = name;
    const cells = [name, record ? Math.floor(bytes.length / record) : '', bytes.length];
    for (const text of cells) {
      const cell = document.createElement('td');
      cell.textContent = String(text);
      row.append(cell);
    }
    const actions = document.createElement('td');
    const link = document.createElement('a');
    link.textContent = 'download';
    link.download = name;
    link.href = URL.createObjectURL(new Blob([bytes], { type: 'application/octet-stream' }));
    const remove = document.createElement('button');
    remove.textContent = 'delete';
    remove.disabled = busy;  // a run stores its files when it ends
    remove.addEventListener('click', async () => {
      await deleteFile(name);
      await showFiles();
    });
    actions.append(link, ' ', remove);
    row.append(actions);
    body.append(row);
  }
}

upload.addEventListener('change', async () => {
  const file = upload.files[0];
  if (!file) return;
  const name = document.getElementById('upload-name').value;
  await saveFiles(new Map([[name, new Uint8Array(await file.arrayBuffer())]]));
  upload.value = '';
  await showFiles();
});

// index.html?program=gen_normal starts that program at once.
const asked = new URLSearchParams(location.search).get('program');
if (Programs.some((p) => p.name === asked)) runProgram(asked);
showFiles();
