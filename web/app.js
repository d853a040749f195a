// The page: the ten programs, one at a time, in a terminal with a line editor in front of
// the program (terminal.mjs), the sample files kept in IndexedDB between runs and page
// loads (store.mjs, shown by files_panel.mjs), and the chart on a canvas (chart.mjs).
//
// Each run gets a fresh instance of the programs' module (loader.mjs, start.mjs) whose
// current directory holds the stored sample files; a file is stored again when the
// program closes it after writing, and every file the run changed when it ends.
import { Programs, SampleFiles, exitMeaning } from './host.mjs';
import { Chart } from './chart.mjs';
import { Console } from './terminal.mjs';
import { FilesPanel } from './files_panel.mjs';
import { linkOf, linkedRun } from './links.mjs';
import { loadProgram } from './loader.mjs';
import { keepOffline } from './offline.mjs';
import { startProgram } from './start.mjs';
import { StoreError, filesChanged, loadFiles, saveFiles, storeFailure, withFilesLock } from './store.mjs';

// --- What a test (or a curious teacher) can look at.
const page = {
  running: null,        // the program's name during a run
  runs: 0,              // runs ended since the page was loaded
  lastExit: null,       // { program, code }
  lastRun: null,        // { program, args, answers } of the last run that ended
  output: [],           // the bytes the current or last run wrote to standard output
  firstOutputAt: null,  // ms after navigation when a program first wrote
  frames: 0,            // charts presented
  lastDownload: null,   // { name, bytes } of the last file the page made for download
  progress: [],         // the loading lines shown
  rejections: [],       // promise rejections no one handled: none is expected
  offline: false,       // the service worker's state: the site kept, and its version
  version: null,
};
window.samplesPage = page;
// A run ends without a rejection of its own (the module stops suspended): any that comes
// is a fault, kept for a test to see.
window.addEventListener('unhandledrejection', (e) => page.rejections.push(String(e.reason?.stack ?? e.reason)));

const status = document.getElementById('status');
const hint = document.getElementById('hint');
const retry = document.getElementById('retry');
const next = document.getElementById('next');

let run = null;  // the run under way: { name, args, chartShown, fileWritten, errors, storeError, finish }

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

// --- The console, its settings kept in the browser.
const settings = JSON.parse(localStorage.getItem('random-samples-settings') ?? '{}');
const saveSettings = () => localStorage.setItem('random-samples-settings', JSON.stringify(settings));
const terminal = new Console({
  element: document.getElementById('terminal'),
  frame: document.getElementById('terminal-frame'),
  settings,
  onInput: () => { hint.hidden = true; },
  onWait: () => showHint(),
});
terminal.term.write('\x1b[2m[Choose a program on the left.]\x1b[0m\r\n');
page.screenText = () => terminal.screenText();
const fontSize = document.getElementById('font-size');
fontSize.value = String(settings.scale ?? 1);
fontSize.addEventListener('change', () => {
  settings.scale = Number(fontSize.value);
  saveSettings();
  terminal.fit();
});
const reader = document.getElementById('reader');
reader.checked = settings.reader === true;
reader.addEventListener('change', () => {
  settings.reader = reader.checked;
  terminal.readerMode = reader.checked;
  saveSettings();
});
document.getElementById('clear').addEventListener('click', () => terminal.clear());

const chart = new Chart({
  area: document.getElementById('chart-area'),
  onEnd: () => terminal.feed([13, 10]),
  onBreak: () => { if (run) terminal.break(); },
  download,
});

const files = new FilesPanel({
  table: document.getElementById('files'),
  status: document.getElementById('files-status'),
  upload: document.getElementById('upload'),
  uploadName: document.getElementById('upload-name'),
  uploadKind: document.getElementById('upload-kind'),
  download,
});
const showFiles = () => files.show().catch(() => {});

// The generators write their sample file; the other programs read theirs.
const writesFile = (name) => SampleFiles.some((f) => f.writtenBy === name);
const fileOf = (name) => Programs.find((p) => p.name === name)?.file;

// At a final wait (the generator's file written, the chart shown, the chi-square report
// given), a word on what the program waits for.
function showHint() {
  if (!run) return;
  const final = run.chartShown || run.name === 'chisq_normal' || (run.fileWritten && writesFile(run.name));
  if (!final) return;
  hint.textContent = run.chartShown
    ? 'The chart is shown: press Enter (or click the chart) to end the program.'
    : `${run.name} has done its work and waits: press Enter to end it.`;
  hint.hidden = false;
}

// The host of a page's run: the console, and the chart for its screen.
function makeHost() {
  return {
    read(max) {
      // Whatever fails here ends the run (and frees the files for other tabs); the module,
      // left waiting, is dropped.
      try {
        return terminal.read(max);
      } catch (error) {
        run.finish({ code: null, error });
        return new Promise(() => {});
      }
    },
    write(bytes) {
      if (page.firstOutputAt === null) page.firstOutputAt = performance.now();
      for (const b of bytes) page.output.push(b);
      terminal.write(bytes);
      return bytes.length;
    },
    writeError(bytes) {
      run.errors += terminal.writeError(bytes);
    },
    isTerminal: () => true,
    breakTyped: () => terminal.breakTyped(),
    ...chart.screen({
      file: fileOf(run.name),
      output: () => page.output,
      presented: () => { ++page.frames; },
      shown: () => {
        run.chartShown = true;
        showHint();
      },
    }),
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

// The road of one sample: what comes after each program.
const NextProgram = {
  gen_uniform01: 'hist_h', gen_uniform: 'hist_h1', gen_exponential: 'hist_h2', gen_normal: 'hist_h3',
  hist_h3: 'chisq_normal',
};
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

const linkField = document.getElementById('link');
document.getElementById('copy-link').addEventListener('click', async () => {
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
function endExplained(code, errors) {
  const missing = /sample file "([^"]+)"[^\n]*\(error 2\)/.exec(errors)?.[1];
  const maker = SampleFiles.find((f) => f.name === missing)?.writtenBy;
  if (maker) return `the sample file ${missing} is not there yet: make it first with ${maker}`;
  return exitMeaning(code);
}

// Only what a run changed goes to the store: the files it wrote, not those it found.
function changedFiles(before, after) {
  const changed = new Map();
  for (const [name, bytes] of after) {
    const old = before.get(name);
    if (!old || old.length !== bytes.length || old.some((b, i) => b !== bytes[i])) changed.set(name, bytes);
  }
  return changed;
}

// The program list, and every button that starts something, wait while a program runs.
function setIdle(idle) {
  for (const b of document.querySelectorAll('#programs button, .after button')) b.disabled = !idle;
  files.busy = !idle;
}

// Runs a program: options.args are its arguments, options.answers lines typed for it
// as the user would type them, one each time it waits for input; options.replacing, the
// stored file a link's run replaces, is offered back after it.
async function runProgram(name, options = {}) {
  if (run) return;
  setIdle(false);
  retry.hidden = true;
  chart.hide();
  page.output = [];
  const args = options.args ?? switchedArgs(name);
  document.getElementById('terminal').lang = args.includes('en') ? 'en' : 'ru';
  next.hidden = true;
  hint.hidden = true;
  // A link runs once: its query leaves the address as its run starts.
  if (location.search !== '') history.replaceState(null, '', location.pathname);
  run = { name, args, chartShown: false, finish: null, fileWritten: false, errors: '', storeError: null };
  terminal.begin(options.answers);
  terminal.focus();
  page.running = name;
  // Whatever fails on the way (the network, the browser's store) ends the run, never the page.
  const outcome = await withFilesLock(() => {
    status.textContent = `${name} waits for the run in another tab to end.`;
  }, async () => {
    status.textContent = `${name} is loading…`;
    let stored;
    let createProgram;
    try {
      [stored, createProgram] = await Promise.all([loadFiles(), loadProgram((bytes) => {
        status.textContent = `${name} is loading: ${Math.round(bytes / 1024)} KiB of the programs have come…`;
        page.progress.push(status.textContent);
      })]);
    } catch (error) {
      return { code: null, error };
    }
    status.textContent = `${name} is running.`;
    // The run ends at its exit, or when the page fails it (a read that failed).
    const ended = new Promise((resolve) => { run.finish = resolve; });
    startProgram(createProgram, makeHost(), { thisProgram: name, arguments: args, files: stored, mountFiles: keepOnClose })
      .then(run.finish, (error) => run.finish({ code: null, error }));
    const result = await ended;
    if (result.files) {
      await saveFiles(changedFiles(stored, result.files)).catch((e) => { run.storeError = e; });
    }
    return result;
  }).catch((error) => ({ code: null, error }));
  const { errors, storeError } = run;
  const lines = terminal.end();
  chart.ended();
  run = null;
  page.running = null;
  page.lastExit = { program: name, code: outcome.code };
  ++page.runs;
  if (outcome.code === null) {
    // Nothing ran, or the page failed it: the same run can be tried again.
    console.warn(`${name} did not run:`, outcome.error);
    const why = notRun(outcome.error);
    terminal.say(`[${name} ${why.replace(/\. .*/, '')}]`);
    status.textContent = `${name} ${why}.`;
    retry.run = { name, options };
    retry.textContent = `try ${name} again`;
    retry.hidden = false;
  } else {
    const words = endExplained(outcome.code, errors);
    page.lastRun = { program: name, args, answers: lines };
    if (outcome.code === 0) suggestNext(name);
    terminal.say(`[${name}: ${words} (exit code ${outcome.code})]`);
    const kept = storeError ? ` But ${storeFailure(storeError)}: download it before leaving the page.` : '';
    status.textContent = `${name} ended (exit code ${outcome.code}): ${words}.${kept} Choose the next program.`;
    if (options.replacing) files.offerUndo(options.replacing, 'replaced by the link\'s run');
  }
  await showFiles();
  setIdle(true);
  // The status of the run's end in view (a chart may have scrolled the page down).
  if (status.getBoundingClientRect().top < 0) status.scrollIntoView({ block: 'nearest' });
}

const list = document.getElementById('programs');
for (const p of Programs) {
  const item = document.createElement('li');
  const button = document.createElement('button');
  button.dataset.program = p.name;
  const title = document.createElement('b');
  title.textContent = p.name;
  const text = document.createElement('small');
  text.textContent = p.text;
  button.append(title, text);
  button.addEventListener('click', () => runProgram(p.name));
  item.append(button);
  list.append(item);
}

// A link runs its program at once, but for one that would replace a stored sample: that
// one waits for a click, and the old bytes are offered back after the run, as a
// deletion's are.
async function followLink(query) {
  const linked = linkedRun(query);
  if (!linked) return;
  const { program, answers, args } = linked;
  if (linked.refused) {
    history.replaceState(null, '', location.pathname);
    status.textContent = `The link to ${program} was not followed: its answers are longer than any the programs ask for.`;
    return;
  }
  const options = { answers, args };
  const file = writesFile(program) ? fileOf(program) : null;
  const stored = file ? (await loadFiles().catch(() => new Map())).get(file) : undefined;
  if (!stored || stored.length === 0) {
    runProgram(program, options);
    return;
  }
  options.replacing = { name: file, bytes: stored };
  const record = SampleFiles.find((f) => f.name === file).record;
  const given = answers.length > 0 ? `the answers ${answers.join(', ')}` : 'no answers';
  status.textContent = `This link runs ${program} with ${given}. It would replace the stored ${file} ` +
    `(${stored.length / record} records); the old ${file} can be kept again after the run.`;
  retry.run = { name: program, options };
  retry.textContent = `run ${program}, replacing ${file}`;
  retry.hidden = false;
}

followLink(new URLSearchParams(location.search));
files.show().catch((e) => files.say(`The files could not be shown: ${storeFailure(e)}.`));
// Another tab changed the files: shown again, but not under a run of this one.
filesChanged?.addEventListener('message', () => { if (!run) showFiles(); });
keepOffline(document.getElementById('offline'), ({ offline, version }) => Object.assign(page, { offline, version }));
