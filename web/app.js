// The page: the ten programs, one at a time, in a terminal widget with a line editor in
// front of the program (the line edited in place until Enter hands it over with CR LF;
// Ctrl-C ends the run with 255), the sample files kept in IndexedDB between runs and page
// loads, and the chart on a canvas.
//
// Each run gets a fresh instance of the programs' module (loader.mjs) whose current
// directory holds the stored sample files (store.mjs); a file is stored again when the
// program closes it after writing, and every file the run changed when it ends.
import { MostRecords, Programs, SampleFiles, exitMeaning } from './host.mjs';
import { LineEditor, escapeSequence } from './line_editor.mjs';
import { drawGray, grayLevels } from './frame.mjs';
import { startProgram } from './start.mjs';
import { loadProgram, whenCompiled } from './loader.mjs';
import { StoreError, deleteFile, filesChanged, loadFiles, saveFiles, storeFailure } from './store.mjs';
import { encodePng } from './png.mjs';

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

// --- What a test (or a curious teacher) can look at.
const page = {
  running: null,        // the program's name during a run
  runs: 0,              // runs ended since the page was loaded
  lastExit: null,       // { program, code }
  output: [],           // the bytes the current or last run wrote to standard output
  firstOutputAt: null,  // ms after navigation when a program first wrote
  frames: 0,            // charts presented
  lastDownload: null,   // { name, bytes } of the last file the page made for download
  progress: [],         // the loading lines shown
  rejections: [],       // promise rejections no one handled (an ended module's aside)
};
window.samplesPage = page;
// The terminal's lines as shown, for a test.
page.screenText = () => {
  const buffer = term.buffer.active;
  const lines = [];
  for (let i = 0; i < buffer.length; ++i) lines.push(buffer.getLine(i).translateToString(true));
  return lines.join('\n');
};

const BaseFontSize = 15;
// Below it the terminal scrolls sideways instead: on a phone, 80 columns at a readable size.
const LeastFontSize = 10;
const settings = JSON.parse(localStorage.getItem('random-samples-settings') ?? '{}');
// The terminal opens no links: a program's output (or a typed answer) cannot make one.
const term = new Terminal({ cols: 80, rows: 30, scrollback: 2000, cursorBlink: true,
                            fontFamily: 'DejaVu Sans Mono, monospace', fontSize: BaseFontSize,
                            screenReaderMode: settings.reader === true,
                            linkHandler: { activate() {}, allowNonHttpProtocols: false } });
term.open(document.getElementById('terminal'));
term.write('\x1b[2m[Choose a program on the left.]\x1b[0m\r\n');
const terminalFrame = document.getElementById('terminal-frame');

// The font as large as the text size asks, but no larger than lets 80 columns fit. The
// terminal's own scrollbar, where the browser draws one beside the text (12 to 17 px),
// gets room of its own to the right of column 80 instead of covering it. A larger text
// size gives the console the page's whole width, the other panels going below it.
function fitTerminal() {
  const scale = Number(settings.scale ?? 1);
  document.body.style.setProperty('--scale', String(scale));
  document.body.classList.toggle('large-text', scale > 1);
  const wanted = Math.round(BaseFontSize * scale);
  term.options.fontSize = wanted;
  const viewport = term.element.querySelector('.xterm-viewport');
  const bar = viewport.offsetWidth - viewport.clientWidth;  // 0 where scrollbars overlay
  term.element.style.paddingRight = `${bar}px`;
  const screen = term.element.querySelector('.xterm-screen');
  const perPoint = screen.offsetWidth / wanted;  // the terminal's width for each point of font
  const room = terminalFrame.clientWidth - 8 - bar;  // the terminal's padding and scrollbar
  if (perPoint > 0 && screen.offsetWidth > room) {
    term.options.fontSize = Math.max(LeastFontSize, Math.floor(room / perPoint));
  }
}
function saveSettings() {
  localStorage.setItem('random-samples-settings', JSON.stringify(settings));
}
const fontSize = document.getElementById('font-size');
fontSize.value = String(settings.scale ?? 1);
fontSize.addEventListener('change', () => {
  settings.scale = Number(fontSize.value);
  saveSettings();
  fitTerminal();
});
const reader = document.getElementById('reader');
reader.checked = settings.reader === true;
reader.addEventListener('change', () => {
  settings.reader = reader.checked;
  term.options.screenReaderMode = reader.checked;
  saveSettings();
});
new ResizeObserver(() => fitTerminal()).observe(terminalFrame);
fitTerminal();

// With no program running, Tab moves on as anywhere on the page. While one runs, Esc, then
// Tab (or Shift-Tab), leaves the terminal; Esc alone stays with the terminal.
let escaped = false;
term.attachCustomKeyEventHandler((e) => {
  if (e.type !== 'keydown') return true;
  if (e.key === 'Tab' && (escaped || !run)) {
    escaped = false;
    return false;
  }
  if (e.key !== 'Shift') escaped = e.key === 'Escape';
  return true;
});

document.getElementById('clear').addEventListener('click', () => {
  if (run) term.clear();
  else term.reset();
});
const status = document.getElementById('status');
const chartArea = document.getElementById('chart-area');
const canvas = document.getElementById('chart');
const context = canvas.getContext('2d');

let run = null;
let busy = false;  // from the choice of a program to the end of its run

// --- The console of a run: a line editor in front of the program, as in a modern prompt.
// The line is edited in place (Left, Right, Home, End, Backspace, Delete; Up and Down
// bring back the answers given before) and Enter hands the program exactly the line
// shown, with CR LF. Ctrl-C ends the run with 255, Ctrl-D on an empty line ends the
// input, Ctrl-Z (shown as ^Z) types the end-of-input mark, byte 26.
function feed(bytes) {
  hint.hidden = true;
  for (const b of bytes) run.input.push(b);  // no spread: a pasted line can be long
  run.wake?.();
}

// At a final wait (the generator's file written, the chart shown, the chi-square report
// given), a word on what the program waits for.
const hint = document.getElementById('hint');
function showHint() {
  if (!run) return;
  const final = run.chartShown || run.name === 'chisq_normal' || (run.fileWritten && writesFile(run.name));
  if (!final) return;
  hint.textContent = run.chartShown
    ? 'The chart is shown: press Enter (or click the chart) to end the program.'
    : `${run.name} has done its work and waits: press Enter to end it.`;
  hint.hidden = false;
}

const editor = new LineEditor((text) => term.write(text));
// A line as long as a terminal's own line discipline takes (N_TTY's 4095).
const LongestLine = 4095;
// Only a printable character reaches the line (and the terminal that shows it): no C0 or
// C1 control, no format character, nothing unassigned; Ctrl-Z is the one control typed.
const printable = (ch) => ch === '\x1a' || !/\p{C}/u.test(ch);

function breakRun() {
  term.write('^C');
  run.typed = '';
  run.breakTyped = true;
  run.wake?.();
}

// Keys wait in run.typed until the program reads: then they go through the line editor up
// to the first Enter, so that an answer typed ahead (or pasted, or a link's) is shown after
// the prompt that reads it, as a terminal shows type-ahead. Ctrl-C counts at once.
function typeKeys(data) {
  if (data.includes('\x03')) {
    breakRun();
    return;
  }
  run.typed += data;
  if (run.wake) editTyped();
}

function editTyped() {
  const data = run.typed;
  let i = 0;
  while (i < data.length) {
    if (data[i] === '\x1b') {
      const sequence = escapeSequence(data.slice(i, i + 16));
      editor.key(sequence);
      i += sequence.length;
      continue;
    }
    const ch = String.fromCodePoint(data.codePointAt(i));
    i += ch.length;
    if (ch === '\r') {
      const line = editor.enter();
      run.lines.push(line);
      feed([...encode866(line), 13, 10]);
      break;
    } else if (ch === '\x7f' || ch === '\b') {
      editor.backspace();
    } else if (ch === '\x04') {  // Ctrl-D: the end of the input on an empty line
      if (editor.empty) run.ended = true;
      const line = editor.line;
      editor.reset();
      feed(encode866(line));
      break;
    } else if (printable(ch) && editor.chars.length < LongestLine) {
      editor.insert(ch);
    }
  }
  run.typed = data.slice(i);
}

term.onData((data) => {
  if (run) typeKeys(data);
});

function takeInput(max) {
  if (run.breakTyped) return new Uint8Array(0);
  if (run.input.length > 0) return Uint8Array.from(run.input.splice(0, max));
  if (run.ended) return new Uint8Array(0);
  return null;
}

// The chart at the largest whole number of the screen's own pixels for each of its pixels
// that lets the whole figure fit the column and the window's height, so that every pixel
// of the mode keeps its shape at any zoom; where even one screen pixel each is too large
// (a phone), the largest size that fits, the pixels still drawn as blocks.
const chart = { rows: 1, gray: null };
function placeChart() {
  const hidden = chartArea.hidden;
  chartArea.hidden = false;
  const room = chartArea.clientWidth;
  const roomHeight = window.innerHeight - chartArea.querySelector('figcaption').offsetHeight - 16;
  chartArea.hidden = hidden;
  const ratio = window.devicePixelRatio || 1;
  const tall = canvas.height * chart.rows;
  const fit = Math.min(room / canvas.width, roomHeight / tall);
  const scale = Math.floor(fit * ratio);
  canvas.style.width = `${scale >= 1 ? (canvas.width * scale) / ratio : canvas.width * fit}px`;
  canvas.style.aspectRatio = `${canvas.width} / ${tall}`;
}
window.addEventListener('resize', () => { if (canvas.width > 0) placeChart(); });

// The chart as text: the table's bins and relative frequencies, from the program's output.
function describeChart() {
  const text = cp866.decode(Uint8Array.from(page.output));
  const number = '([-+]?\\d[\\d.]*E[-+]\\d+)';
  const row = new RegExp(`${number}\\s+-\\s+${number}\\s*\\r?\\n\\s*\\S+\\s+${number}`, 'g');
  const bins = [...text.matchAll(row)].map((m, i) =>
    `bin ${i + 1}: from ${Number(m[1])} to ${Number(m[2])}, relative frequency ${Number(m[3])}`);
  const file = Programs.find((p) => p.name === run.name)?.file;
  const summary = `Histogram of the sample file "${file}": ${bins.length} bins, bars as tall as their relative frequencies.`;
  canvas.setAttribute('aria-label', summary);
  document.getElementById('chart-text').textContent = [summary, ...bins].join('\n');
}

document.getElementById('save-png').addEventListener('click', async () => {
  if (!chart.gray) return;
  const png = await encodePng(chart.gray, canvas.width, canvas.height, chart.rows);
  const file = Programs.find((p) => p.name === page.lastExit?.program || p.name === run?.name)?.file ?? 'chart';
  download(`hist_${file}.png`, png, 'image/png');
  // The program still waits: Enter goes to the chart again, as the hint says.
  if (run?.chartShown) canvas.focus();
});

// Enter on the chart, or a click on it, ends the program's wait as at the console.
function endChartWait() {
  if (run && run.chartShown) feed([13, 10]);
}
canvas.addEventListener('click', endChartWait);
canvas.addEventListener('keydown', (e) => {
  if (e.key === 'Enter') endChartWait();
  if (e.ctrlKey && (e.key === 'c' || e.key === 'C') && run) {
    e.preventDefault();
    breakRun();
  }
});

function makeHost() {
  const errorText = new TextDecoder('ibm866');
  return {
    read(max) {
      // Whatever fails here ends the run (and frees the files for other tabs); the module,
      // left waiting, is dropped.
      try {
        if (run.input.length === 0) {
          // A link's answers are typed in, one each time the program waits, as a user types.
          if (run.typed === '' && !run.ended && run.answers.length > 0) run.typed = `${run.answers.shift()}\r`;
          editTyped();
        }
        const now = takeInput(max);
        if (now !== null) return Promise.resolve(now);
        showHint();
        return new Promise((resolve) => {
          run.wake = () => {
            const bytes = takeInput(max);
            if (bytes === null) return;
            run.wake = null;
            resolve(bytes);
          };
        });
      } catch (error) {
        run.finish({ code: null, error, files: null });
        return new Promise(() => {});
      }
    },
    write(bytes) {
      if (page.firstOutputAt === null) page.firstOutputAt = performance.now();
      for (const b of bytes) page.output.push(b);
      term.write(cp866.decode(bytes));
      return bytes.length;
    },
    writeError(bytes) {
      // The diagnostics quote typed answers in the console's own code page.
      const text = errorText.decode(bytes, { stream: true });
      run.errors += text;
      term.write(`\x1b[31m${text.replace(/\n/g, '\r\n')}\x1b[0m`);
    },
    isTerminal: () => true,
    breakTyped: () => (run.breakTyped ? 2 : 0),  // SIGINT's number
    hasScreen: () => context !== null,
    // Each pixel of the mode is `rows` times as tall as wide.
    openScreen(width, height, rows = 1) {
      canvas.width = width;
      canvas.height = height;
      chart.rows = rows;
      placeChart();
      return true;
    },
    showScreen() {
      chartArea.hidden = false;
      run.chartShown = true;
      describeChart();
      placeChart();
      showHint();
      // The whole chart in view, and the keys to it.
      chartArea.scrollIntoView({ block: 'nearest' });
      canvas.focus({ preventScroll: true });
    },
    present(pixels, width, height) {
      chart.gray = grayLevels(pixels);
      drawGray(context, chart.gray, width, height);
      ++page.frames;
    },
  };
}

// A sample file reaches the store when the program closes it after writing, as it would
// be complete on disk, so a reload or a closed tab during the final wait keeps it.
function keepOnClose(FS) {
  const close = FS.close;
  FS.close = (stream) => {
    const result = close(stream);
    const written = (stream.flags & 3) !== 0;  // opened for writing
    const file = stream.path?.startsWith('/samples/') ? stream.path.slice('/samples/'.length) : null;
    if (written && file && !file.includes('/') && FS.isFile(FS.stat(stream.path).mode)) {
      const closing = run;
      closing.fileWritten = true;
      FS.ignorePermissions = true;
      // The panel shows the new file at once; a failure is told at the run's end.
      saveFiles(new Map([[file, FS.readFile(stream.path)]])).then(showFiles, (e) => {
        closing.storeError = e;
        showFiles();
      });
    }
    return result;
  };
}

// A run ends without a rejection of its own (the module stops suspended): any that
// comes is a fault, kept for a test to see.
window.addEventListener('unhandledrejection', (e) => page.rejections.push(String(e.reason?.stack ?? e.reason)));

// One run at a time over the stored files, in this tab and any other: a run in another
// tab is waited for, so each run starts from the files as the last one left them.
async function withFilesLock(waiting, body) {
  if (!navigator.locks) return body();
  return navigator.locks.request('random-samples-files', { ifAvailable: true }, (lock) => {
    if (lock) return body();
    waiting();
    return navigator.locks.request('random-samples-files', () => body());
  });
}

const retry = document.getElementById('retry');
retry.addEventListener('click', () => {
  const again = retry.run;
  if (again) runProgram(again.name, again.options);
});

// The arguments the option switches give a program.
function switchedArgs(name) {
  const args = [];
  for (const box of document.querySelectorAll('#switches input:checked')) {
    const targets = box.dataset.for.split(' ');
    if (targets.includes('*') || targets.includes(name)) args.push(...box.dataset.arg.split(' '));
  }
  return args;
}

// The generators write their sample file; the other programs read theirs.
const writesFile = (name) => SampleFiles.some((f) => f.writtenBy === name);

// The road of one sample: what comes after each program.
const NextProgram = {
  gen_uniform01: 'hist_h', gen_uniform: 'hist_h1', gen_exponential: 'hist_h2', gen_normal: 'hist_h3',
  hist_h3: 'chisq_normal',
};
const next = document.getElementById('next');
function suggestNext(name) {
  const after = NextProgram[name];
  next.hidden = !after;
  if (!after) return;
  const button = document.createElement('button');
  button.type = 'button';
  button.dataset.next = after;
  button.textContent = `run ${after}`;
  button.addEventListener('click', () => runProgram(after));
  next.replaceChildren(`Next on the road of one sample: ${Programs.find((p) => p.name === after).text}. `, button);
}

// The link that repeats a run: the program, its arguments and the answers typed, without
// the Enter of the final wait.
const copyLink = document.getElementById('copy-link');
const linkField = document.getElementById('link');
function linkOf(lastRun) {
  const answers = [...lastRun.answers];
  while (answers.length > 0 && answers[answers.length - 1] === '') answers.pop();
  const query = new URLSearchParams({ program: lastRun.program });
  if (answers.length > 0) query.set('answers', answers.join(','));
  if (lastRun.args.length > 0) query.set('args', lastRun.args.join(' '));
  return `${location.origin}${location.pathname}?${query}`;
}
copyLink.addEventListener('click', async () => {
  // Before any run, the link of the page itself.
  linkField.value = page.lastRun ? linkOf(page.lastRun) : `${location.origin}${location.pathname}`;
  document.getElementById('link-line').hidden = false;
  linkField.select();
  try {
    await navigator.clipboard.writeText(linkField.value);
  } catch {
    // No clipboard here: the link stays shown, selected, to copy by hand.
  }
});

// Why nothing ran, in words: the browser's store, the browser's refusal to compile the
// programs (a policy without 'wasm-unsafe-eval', say), or else the network.
function notRun(error) {
  if (error instanceof StoreError) return `could not be run: ${storeFailure(error)}`;
  if (error instanceof WebAssembly.CompileError || error instanceof WebAssembly.LinkError ||
      error?.name === 'EvalError' || error?.name === 'SecurityError') {
    return `could not be run: the browser would not compile the programs' code (${error.message})`;
  }
  return error instanceof TypeError || /did not load|HTTP/.test(error?.message)
    ? 'could not be loaded: the network did not answer. Check the connection and try again'
    : `could not be run: the page failed (${error?.message ?? error}). Try again`;
}

// A run's end in words. A sample file the run's own lines name as missing ("sample file
// "h3": ... (error 2)") is the first thing to mend, whatever stopped the run after it.
function endExplained(name, code, errors) {
  const missing = /sample file "([^"]+)"[^\n]*\(error 2\)/.exec(errors)?.[1];
  const maker = SampleFiles.find((f) => f.name === missing)?.writtenBy;
  if (maker) return `the sample file ${missing} is not there yet: make it first with ${maker}`;
  return exitMeaning(code);
}

// The terminal's own lines of the page, broken between words at its 80 columns.
function wrapped(text, width = 80) {
  const lines = [''];
  for (const word of text.split(' ')) {
    const last = lines.length - 1;
    if (lines[last] === '') lines[last] = word;
    else if (lines[last].length + 1 + word.length <= width) lines[last] += ` ${word}`;
    else lines.push(word);
  }
  return lines.join('\r\n');
}
const say866 = (text) => term.write(`\r\n\x1b[2m${wrapped(text)}\x1b[0m\r\n`);

// Only what a run changed goes to the store: the files it wrote, not those it found.
function changedFiles(before, after) {
  const changed = new Map();
  for (const [name, bytes] of after) {
    const old = before.get(name);
    if (!old || old.length !== bytes.length || old.some((b, i) => b !== bytes[i])) changed.set(name, bytes);
  }
  return changed;
}

// Runs a program: options.args are its arguments, options.answers lines typed for it
// as the user would type them, one each time it waits for input; options.replacing, the
// stored file a link's run replaces, is offered back after it.
async function runProgram(name, options = {}) {
  if (run) return;
  setIdle(false);
  retry.hidden = true;
  chartArea.hidden = true;
  page.output = [];
  const args = options.args ?? switchedArgs(name);
  document.getElementById('terminal').lang = args.includes('en') ? 'en' : 'ru';
  next.hidden = true;
  hint.hidden = true;
  // A link runs once: its query leaves the address as its run starts.
  if (location.search !== '') history.replaceState(null, '', location.pathname);
  // Keys typed from now on wait for the program, even before it has loaded.
  run = { name, args, input: [], typed: '', ended: false, breakTyped: false, wake: null, chartShown: false,
          finish: null, answers: [...(options.answers ?? [])], lines: [], fileWritten: false,
          errors: '', storeError: null };
  editor.reset();
  term.focus();
  page.running = name;
  // Whatever fails on the way (the network, the browser's store) ends the run, never the page.
  const outcome = await withFilesLock(() => {
    status.textContent = `${name} waits for the run in another tab to end.`;
  }, async () => {
    status.textContent = `${name} is loading…`;
    let files;
    let createProgram;
    try {
      [files, createProgram] = await Promise.all([loadFiles(), loadProgram((bytes) => {
        status.textContent = `${name} is loading: ${Math.round(bytes / 1024)} KiB of the programs have come…`;
        page.progress.push(status.textContent);
      })]);
    } catch (error) {
      return { code: null, error };
    }
    status.textContent = `${name} is running.`;
    // The run ends at its exit, or when the page fails it (a read that failed).
    const ended = new Promise((resolve) => { run.finish = resolve; });
    startProgram(createProgram, makeHost(), { thisProgram: name, arguments: args, files, mountFiles: keepOnClose })
      .then(run.finish, (error) => run.finish({ code: null, error }));
    const result = await ended;
    if (result.files) {
      await saveFiles(changedFiles(files, result.files)).catch((e) => { run.storeError = e; });
    }
    return result;
  }).catch((error) => ({ code: null, error }));
  const { lines, storeError } = run;
  const errors = run.errors;
  run = null;
  page.running = null;
  page.lastExit = { program: name, code: outcome.code };
  ++page.runs;
  if (outcome.code === null) {
    // Nothing ran, or the page failed it: the same run can be tried again.
    console.warn(`${name} did not run:`, outcome.error);
    const why = notRun(outcome.error);
    say866(`[${name} ${why.replace(/\. .*/, '')}]`);
    status.textContent = `${name} ${why}.`;
    retry.run = { name, options };
    retry.textContent = `try ${name} again`;
    retry.hidden = false;
  } else {
    const words = endExplained(name, outcome.code, errors);
    page.lastRun = { program: name, args, answers: lines };
    if (outcome.code === 0) suggestNext(name);
    say866(`[${name}: ${words} (exit code ${outcome.code})]`);
    const kept = storeError ? ` But ${storeFailure(storeError)}: download it before leaving the page.` : '';
    status.textContent = `${name} ended (exit code ${outcome.code}): ${words}.${kept} Choose the next program.`;
    if (options.replacing) offerUndo(options.replacing, 'replaced by the link\'s run');
  }
  await showFiles().catch(() => {});
  setIdle(true);
  // The status of the run's end in view (a chart may have scrolled the page down).
  if (status.getBoundingClientRect().top < 0) status.scrollIntoView({ block: 'nearest' });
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
const uploadName = document.getElementById('upload-name');
const uploadKind = document.getElementById('upload-kind');
const filesStatus = document.getElementById('files-status');
for (const { name } of SampleFiles) uploadName.append(new Option(name, name, false, name === 'h3'));
function setIdle(idle) {
  busy = !idle;
  for (const b of document.querySelectorAll('#programs button, #files button, #files-status button, .after button')) {
    b.disabled = !idle;
  }
  upload.disabled = !idle;
}

// sample_text, run out of sight: `input` is its standard input, `files` the directory it
// sees; gives its exit code, standard output and error, and the files it leaves.
async function runTool(args, files, input = new Uint8Array(0)) {
  const createProgram = await loadProgram();
  const out = [];
  const err = [];
  let unread = input;
  const host = {
    // The text as a redirected file gives it: in pieces of at most `max`, then the end.
    read(max) {
      const piece = unread.subarray(0, max);
      unread = unread.subarray(piece.length);
      return Promise.resolve(piece);
    },
    write(bytes) {
      for (const b of bytes) out.push(b);
      return bytes.length;
    },
    writeError(bytes) {
      for (const b of bytes) err.push(b);
    },
    isTerminal: () => false,
    breakTyped: () => 0,
    hasScreen: () => false,
  };
  const end = await startProgram(createProgram, host, { thisProgram: 'sample_text', arguments: args, files });
  return { code: end.code, out: Uint8Array.from(out), err: cp866.decode(Uint8Array.from(err)), files: end.files };
}

// The most bytes of text taken for a sample file: 500 numbers, each on a long line.
const MostTextBytes = 64 * 1024;

// Why an uploaded sample file cannot be used, or null when it can: sample_text reads it as
// every program reads a sample file, and says what it would not take.
async function refusal(name, bytes) {
  if (bytes.length === 0) return 'the file is empty';
  if (bytes.every((b) => b === 9 || b === 10 || b === 13 || (b >= 32 && b < 127))) {
    return 'the file is text; choose "text, one number a line" to read it as numbers';
  }
  const read = await runTool([name], new Map([[name, bytes]]));
  return read.code === 0 && read.err === '' ? null : read.err.trim() || exitMeaning(read.code);
}

function download(name, bytes, type) {
  page.lastDownload = { name, bytes: [...bytes] };
  const link = document.createElement('a');
  link.download = name;
  link.href = URL.createObjectURL(new Blob([bytes], { type }));
  document.body.append(link);
  link.click();
  link.remove();
  setTimeout(() => URL.revokeObjectURL(link.href), 60000);
}

function say(where, text, action) {
  where.replaceChildren(text);
  if (action) {
    const button = document.createElement('button');
    button.type = 'button';
    button.textContent = action.label;
    button.addEventListener('click', action.run);
    where.append(' ', button);
  }
}

const asText = filesWork('The text download', async (name) => {
  const result = await withFilesLock(() => {}, async () =>
    runTool([name], new Map([[name, (await loadFiles()).get(name)]])));
  if (result.code !== 0) {
    say(filesStatus, `${name} could not be shown as text: ${result.err.trim()}`);
    return;
  }
  download(`${name}.txt`, result.out, 'text/plain');
});

// The old bytes of a file deleted or replaced, offered back once.
function offerUndo({ name, bytes }, what) {
  say(filesStatus, `${name} ${what}.`, {
    label: `undo: keep the old ${name}`,
    run: filesWork('The undo', async () => {
      await withFilesLock(() => {}, () => saveFiles(new Map([[name, bytes]])));
      say(filesStatus, `${name} kept.`);
      await showFiles();
    }),
  });
}

const removeFile = filesWork('The deletion', async (name) => {
  const bytes = (await loadFiles()).get(name);
  await withFilesLock(() => {}, () => deleteFile(name));
  await showFiles();
  offerUndo({ name, bytes }, 'deleted');
});

function control(tag, text, label, act) {
  const element = document.createElement(tag);
  element.textContent = text;
  element.setAttribute('aria-label', label);
  if (tag === 'button') {
    element.type = 'button';
    element.disabled = busy;
    element.addEventListener('click', act);
  }
  return element;
}

// The download links' Blob URLs of the rows shown, released as the rows go.
let fileUrls = [];
async function showFiles() {
  const files = await loadFiles();
  const body = document.querySelector('#files tbody');
  for (const href of fileUrls) URL.revokeObjectURL(href);
  fileUrls = [];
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
    const link = control('a', 'download', `download ${name}`);
    link.download = name;
    link.href = URL.createObjectURL(new Blob([bytes], { type: 'application/octet-stream' }));
    fileUrls.push(link.href);
    const text = control('button', 'as text', `download ${name} as text`, () => asText(name));
    text.className = 'as-text';
    const remove = control('button', 'delete', `delete ${name}`, () => removeFile(name));
    remove.className = 'delete';
    actions.append(link, ' ', text, ' ', remove);
    row.append(actions);
    body.append(row);
  }
}

// A failure of the files panel's work (the network, the store) said where it shows.
function filesWork(what, work) {
  return async (...args) => {
    try {
      await work(...args);
    } catch (error) {
      console.warn(what, error);
      say(filesStatus, error instanceof StoreError
        ? `${what} was not kept: ${storeFailure(error, false)}.`
        : `${what} did not succeed: ${error.message || error.name || error}. Try again.`);
    }
  };
}

upload.addEventListener('change', filesWork('The upload', async () => {
  const file = upload.files[0];
  if (!file) return;
  const name = uploadName.value;
  const text = uploadKind.value === 'text';
  upload.value = '';
  // Too large to be a sample file, or its text: refused before it is read.
  const most = text ? MostTextBytes : MostRecords * SampleFiles.find((f) => f.name === name).record;
  if (file.size > most) {
    say(filesStatus, `${file.name} was not taken as ${name}: its ${file.size} bytes are more than the ${most} ${text ? 'of the text of' : 'of'} the largest sample file.`);
    return;
  }
  let bytes = new Uint8Array(await file.arrayBuffer());
  if (text) {
    const result = await withFilesLock(() => {}, () => runTool(['--write', name], new Map(), bytes));
    if (result.code !== 0 || !result.files.has(name)) {
      say(filesStatus, `${file.name} was not taken: ${result.err.trim()}`);
      return;
    }
    bytes = result.files.get(name);  // sample_text takes no more values than a sample file holds
  } else {
    const why = await refusal(name, bytes);
    if (why) {
      say(filesStatus, `${file.name} was not taken as ${name}: ${why}.`);
      return;
    }
  }
  await withFilesLock(() => {}, () => saveFiles(new Map([[name, bytes]])));
  say(filesStatus, `${file.name} is now ${name}.`);
  await showFiles();
}));

// index.html?program=gen_normal starts that program at once; &answers=0,200,10,2 types
// those answers as it waits, &args=--lang+en gives it arguments. A link is a stranger's:
// its answers are bounded, and one that would replace a stored sample waits for a click
// (the old bytes are offered back after the run, as a deletion's are).
const MostLinkAnswers = 32;
const LongestLinkAnswer = 80;
async function followLink(query) {
  const asked = query.get('program');
  if (!Programs.some((p) => p.name === asked)) return;
  const answers = query.get('answers')?.split(',') ?? [];
  const args = query.get('args')?.split(' ').filter((a) => a !== '');
  if (answers.length > MostLinkAnswers || args?.length > MostLinkAnswers ||
      [...answers, ...(args ?? [])].some((a) => a.length > LongestLinkAnswer)) {
    history.replaceState(null, '', location.pathname);
    status.textContent = `The link to ${asked} was not followed: its answers are longer than any the programs ask for.`;
    return;
  }
  const options = { answers, args };
  const file = writesFile(asked) ? Programs.find((p) => p.name === asked).file : null;
  const stored = file ? (await loadFiles().catch(() => new Map())).get(file) : undefined;
  if (!stored || stored.length === 0) {
    runProgram(asked, options);
    return;
  }
  options.replacing = { name: file, bytes: stored };
  const record = SampleFiles.find((f) => f.name === file).record;
  const given = answers.length > 0 ? `the answers ${answers.join(', ')}` : 'no answers';
  status.textContent = `This link runs ${asked} with ${given}. It would replace the stored ${file} ` +
    `(${stored.length / record} records); the old ${file} can be kept again after the run.`;
  retry.run = { name: asked, options };
  retry.textContent = `run ${asked}, replacing ${file}`;
  retry.hidden = false;
}
followLink(new URLSearchParams(location.search));
showFiles().catch((e) => say(filesStatus, `The files could not be shown: ${storeFailure(e)}.`));
filesChanged?.addEventListener('message', () => { if (!busy) showFiles().catch(() => {}); });

// Offline after the first visit: the service worker keeps the whole site.
const offline = document.getElementById('offline');
function offlineState(message) {
  page.offline = message.offline;
  page.version = message.version;
  offline.textContent = message.offline
    ? `Available offline (version ${message.version}).`
    : 'Being kept for offline use…';
  if (!message.offline) setTimeout(() => navigator.serviceWorker.controller?.postMessage('version'), 1000);
}
// The worker fetches the whole site once more: not while a first run's programs are still
// coming on a slow network.
async function keepOffline() {
  await new Promise((resolve) => setTimeout(resolve, 500));
  await whenCompiled();
  navigator.serviceWorker.addEventListener('message', (e) => offlineState(e.data));
  navigator.serviceWorker.register('sw.js').then(async (registration) => {
    const ask = () => navigator.serviceWorker.controller?.postMessage('version');
    navigator.serviceWorker.addEventListener('controllerchange', ask);
    await navigator.serviceWorker.ready;
    ask();
    // A new build waits while this page runs the old one; the page offers to switch.
    const offerUpdate = () => {
      if (!registration.waiting) return;
      say(offline, 'A new version of the page is ready.', {
        label: 'reload with it',
        run: () => {
          navigator.serviceWorker.addEventListener('controllerchange', () => location.reload());
          registration.waiting.postMessage('take-over');
        },
      });
    };
    offerUpdate();
    registration.addEventListener('updatefound', () => {
      registration.installing?.addEventListener('statechange', offerUpdate);
    });
  }).catch((e) => console.warn('no offline copy:', e));
}
if ('serviceWorker' in navigator && location.protocol !== 'file:') {
  if (document.readyState === 'complete') keepOffline();
  else window.addEventListener('load', keepOffline);
}
