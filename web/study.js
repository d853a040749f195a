// The study panel: sample_study in the page. The seeds are cut into ranges; one Web
// Worker per reported core runs the browser build of sample_study on one range at a time
// (study-worker.js), and the ranges' keys are joined in seed order, each without its
// header but the first, so the key has the native program's bytes. The joined key can be
// downloaded. With a statistic chosen, each range also hands back its seeds' values
// (--values); joined in seed order they go to one more run (--values-from) that draws
// the chart of the whole study, the native program's pixels and text lines, shown on
// the panel's canvas with each pixel as tall as the histogram's chart shows it.
// window.samplesStudy shows the last study's state to the browser test.
import { drawGray } from './frame.mjs';
import { Laws, Statistics } from './laws.mjs';  // generated from the programs' tables

const RangeSeeds = 2000;  // seeds per message: the bar moves, and the last worker ends soon

const state = { running: false, done: false, code: null, seconds: 0, key: null, error: '', lines: null,
                cancelled: false, seedsDone: 0, workers: 0 };
window.samplesStudy = state;

const panel = document.getElementById('study');
const form = panel.querySelector('#study-form');
for (const law of Object.keys(Laws)) form.law.append(new Option(law));
for (const statistic of Statistics) form.of.append(new Option(statistic));
const cancel = panel.querySelector('#study-cancel');
const progress = panel.querySelector('#study-progress');
const status = panel.querySelector('#study-status');
const link = panel.querySelector('#study-key');
const chartArea = panel.querySelector('#study-chart-area');
const canvas = panel.querySelector('#study-chart');
const linesText = panel.querySelector('#study-lines');
form.law.addEventListener('change', () => {
  form.parameters.value = { normal: '10 2', uniform: '1 3', exponential: '1' }[form.law.value] ?? '';
});

// The chart of the values of all the ranges, in seed order, by one more worker: its
// frame on the canvas, its text under it. Resolves with the worker's answer.
function drawChart(words, values) {
  const joined = new Uint8Array(values.reduce((n, v) => n + v.length, 0));
  let at = 0;
  for (const v of values) {
    joined.set(v, at);
    at += v.length;
  }
  const worker = new Worker('study-worker.js');
  return new Promise((resolve) => {
    stopping = () => {
      worker.terminate();
      state.cancelled = true;
      resolve(null);
    };
    worker.onmessage = ({ data }) => {
      worker.terminate();
      if (data.code === 0 && data.frame?.gray) {
        const { width, height, rows, gray } = data.frame;
        canvas.width = width;
        canvas.height = height;
        canvas.style.aspectRatio = `${width} / ${height * rows}`;
        drawGray(canvas.getContext('2d'), gray, width, height);
        state.lines = new TextDecoder().decode(data.key);
        linesText.textContent = state.lines;
        canvas.setAttribute('aria-label', `The law of ${form.of.value} over the seeds: ${state.lines.split('\n')[0]}`);
        chartArea.hidden = false;
      }
      resolve(data);
    };
    worker.postMessage({ id: 0, arguments: [...words, '--values-from', 'values.bin'], values: joined,
                         valuesFile: 'values.bin' }, [joined.buffer]);
  });
}

// Ends the study's workers at once (Cancel); null while none runs.
let stopping = null;
cancel.addEventListener('click', () => stopping?.());

const seconds = (ms) => (ms < 60000 ? `${Math.ceil(ms / 1000)} s` : `${Math.ceil(ms / 60000)} min`);

// Signed 32-bit seeds, as BigInt-free integers: the ranges stay exact below 2^53.
function ranges(first, last) {
  const out = [];
  for (let a = first; a <= last; a += RangeSeeds) out.push([a, Math.min(a + RangeSeeds - 1, last)]);
  return out;
}

async function runStudy(event) {
  event.preventDefault();
  if (state.running) return;
  const law = form.law.value;
  const parameters = form.parameters.value.trim().split(/\s+/).filter((w) => w !== '');
  const first = Number(form.first.value), last = Number(form.last.value);
  const lawWords = [law, ...parameters, '--size', form.size.value.trim()];
  const of = form.of.value;
  const chartWords = of ? ['--of', of] : [];
  // Spaced: every range counts the stream from the first seed, so the ranges join into the
  // whole range's key (sample_study --spaced-from).
  const spacing = form.spaced.checked ? ['--spaced-from', form.first.value.trim()] : [];
  const common = [...lawWords, '--threads', '1', ...spacing, ...chartWords,
                  ...(of ? ['--values', 'values.bin'] : [])];
  Object.assign(state, { running: true, done: false, code: null, key: null, error: '', lines: null,
                         cancelled: false, seedsDone: 0 });
  link.hidden = true;
  chartArea.hidden = true;
  form.querySelector('button[type=submit]').disabled = true;
  cancel.hidden = false;
  const started = performance.now();
  const work = Number.isInteger(first) && Number.isInteger(last) && first <= last ? ranges(first, last) : [[form.first.value, form.last.value]];
  const seedsOf = (range) => (typeof range[0] === 'number' ? range[1] - range[0] + 1 : 1);
  const total = work.reduce((n, r) => n + seedsOf(r), 0);
  const keys = new Array(work.length);
  const values = new Array(work.length);
  let next = 0, finished = 0, failed = null;
  progress.max = total;
  progress.value = 0;
  status.textContent = `0 of ${total} seeds done`;
  const count = Math.min(navigator.hardwareConcurrency || 1, work.length);
  const workers = Array.from({ length: count }, () => new Worker('study-worker.js'));
  state.workers = count;
  await new Promise((resolve) => {
    stopping = () => {
      for (const worker of workers) worker.terminate();
      state.workers = 0;
      state.cancelled = true;
      resolve();
    };
    const give = (worker) => {
      if (state.cancelled) return;
      if (failed !== null || next >= work.length) {
        worker.terminate();
        --state.workers;
        if (finished === work.length || failed !== null) resolve();
        return;
      }
      const id = next++;
      worker.postMessage({ id, arguments: [...common, '--seeds', `${work[id][0]}..${work[id][1]}`],
                           valuesFile: of ? 'values.bin' : undefined });
    };
    for (const worker of workers) {
      worker.onmessage = ({ data }) => {
        if (data.code !== 0) failed = failed ?? data;
        keys[data.id] = data.key;
        values[data.id] = data.values;
        ++finished;
        state.seedsDone += seedsOf(work[data.id]);
        progress.value = state.seedsDone;
        const left = (performance.now() - started) * (total - state.seedsDone) / state.seedsDone;
        status.textContent = `${state.seedsDone} of ${total} seeds done, about ${seconds(left)} left`;
        give(worker);
      };
      give(worker);
    }
  });
  const chart = !state.cancelled && failed === null && of ? await drawChart([...lawWords, ...chartWords, '--bins', form.bins.value.trim()], values) : null;
  stopping = null;
  form.querySelector('button[type=submit]').disabled = false;
  cancel.hidden = true;
  state.seconds = (performance.now() - started) / 1000;
  if (state.cancelled) {
    Object.assign(state, { running: false, done: true });
    status.textContent = `Cancelled after ${state.seedsDone} of ${total} seeds; no key.`;
    return;
  }
  if (chart && chart.code !== 0) failed = chart;
  if (failed !== null) {
    Object.assign(state, { running: false, done: true, code: failed.code, error: failed.error });
    status.textContent = `refused (exit code ${failed.code}): ${failed.error}`;
    return;
  }
  // The first range's key whole; the others after their header line.
  const parts = keys.map((k, i) => (i === 0 ? k : k.subarray(k.indexOf(10) + 1)));
  const key = new Uint8Array(parts.reduce((n, p) => n + p.length, 0));
  let at = 0;
  for (const p of parts) {
    key.set(p, at);
    at += p.length;
  }
  Object.assign(state, { running: false, done: true, code: 0, key });
  if (link.href) URL.revokeObjectURL(link.href);
  link.href = URL.createObjectURL(new Blob([key], { type: 'text/csv' }));
  link.hidden = false;
  status.textContent = `${last - first + 1} seeds in ${state.seconds.toFixed(1)} s`;
}
form.addEventListener('submit', runStudy);
