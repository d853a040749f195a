// The road of one sample in a real browser: headless Chromium, driven by puppeteer-core,
// on the site served from a local static server, typed as a person types. Each result is
// compared with the native programs' own: standard output bytes, and the chart's canvas
// pixel by pixel with the native framebuffer (hist_h3_frame).
//
//   node web/test/browser.test.mjs SITE NATIVE_BIN [SCREENSHOT]
//
// Chromium is the one on PATH (or CHROMIUM); --no-sandbox only when running as root.
// Prints the figures: the compressed size of the site, the time from navigation to the
// first prompt, and a scripted 500-value gen_normal run in the page against the native.
import assert from 'node:assert/strict';
import { execFileSync, spawnSync } from 'node:child_process';
import fs from 'node:fs';
import os from 'node:os';
import path from 'node:path';
import zlib from 'node:zlib';
import puppeteer from 'puppeteer-core';

import { serve } from '../serve.mjs';

const [site, nativeBin, screenshot] = process.argv.slice(2).map((a) => path.resolve(a));
if (!site || !nativeBin) {
  console.error('usage: node browser.test.mjs SITE NATIVE_BIN [SCREENSHOT]');
  process.exit(2);
}

const work = fs.mkdtempSync(path.join(os.tmpdir(), 'samples-browser-'));
const Road = {
  gen_normal: '0\n200\n10\n2\n\n',
  hist_h3: '200\n12\n\n\n',
  chisq_normal: '\n',
};

// The native run of each step, in one directory, as the page will run them.
function native(program, input, env = {}, cwd = work) {
  const r = spawnSync(path.join(nativeBin, program), { cwd, input, env: { PATH: '/usr/bin:/bin', LANG: 'C', ...env } });
  return { out: r.stdout, code: r.status };
}
const expected = {
  gen_normal: native('gen_normal', Road.gen_normal),
  h3: null,
  hist_h3: native('hist_h3_frame', Road.hist_h3, { SAMPLES_FRAME_FILE: path.join(work, 'native.pgm') }),
  chisq_normal: native('chisq_normal', Road.chisq_normal),
};
expected.h3 = fs.readFileSync(path.join(work, 'h3'));
expected.h3text = spawnSync(path.join(nativeBin, 'sample_text'), ['h3'], { cwd: work }).stdout;
const frame = fs.readFileSync(path.join(work, 'native.pgm'));
const frameHeader = /^P5\n(\d+) (\d+)\n255\n/.exec(frame.toString('latin1', 0, 20));
const [frameWidth, frameHeight] = [Number(frameHeader[1]), Number(frameHeader[2])];
const framePixels = frame.subarray(frameHeader[0].length);
for (const step of ['gen_normal', 'hist_h3', 'chisq_normal']) assert.equal(expected[step].code, 0, step);

const failures = [];
let current = '';  // the browser that runs the steps
async function step(name, body) {
  const named = current ? `${current}: ${name}` : name;
  try {
    await body();
    console.log(`ok   ${named}`);
  } catch (e) {
    failures.push(named);
    console.log(`FAIL ${named}\n${e.stack ?? e}`);
  }
}

await step('run.mjs: hist_h3 gives the native bytes and framebuffer', async () => {
  const frameFile = path.join(work, 'runner.pgm');
  const r = spawnSync('node', [path.join(site, 'run.mjs'), 'hist_h3'], {
    cwd: work, input: Road.hist_h3, env: { PATH: process.env.PATH, SAMPLES_FRAME_FILE: frameFile } });
  assert.equal(r.status, 0, r.stderr.toString());
  assert.deepEqual(r.stdout, expected.hist_h3.out);
  assert.ok(fs.readFileSync(frameFile).equals(frame), 'the frame differs from the native one');
});

function chromiumPath() {
  if (process.env.CHROMIUM) return process.env.CHROMIUM;
  for (const dir of (process.env.PATH ?? '').split(':')) {
    for (const name of ['chromium', 'chromium-browser']) {
      const p = path.join(dir, name);
      if (fs.existsSync(p)) return p;
    }
  }
  throw new Error('no chromium on PATH (set CHROMIUM)');
}

const refused = new Set();  // paths the server fails as a broken network would
const server = await serve(site, 0, { refuse: (p) => refused.has(p) });
const url = `http://127.0.0.1:${server.address().port}/`;
const chromiumArgs = ['--headless=new', '--disable-gpu', '--disable-quic', '--no-first-run',
                      '--disable-background-networking', '--disable-component-update', '--disable-sync'];
if (process.getuid?.() === 0) chromiumArgs.push('--no-sandbox');  // Chromium will not start as root otherwise
// Firefox drives over WebDriver BiDi; the test runs in each browser found.
const firefoxPath = process.env.FIREFOX ?? ['/usr/bin/firefox-esr', '/usr/bin/firefox'].find((p) => fs.existsSync(p));
const kinds = ['chromium', ...(firefoxPath ? ['firefox'] : [])];
for (const kind of kinds) {
  const browser = kind === 'firefox'
    ? await puppeteer.launch({
      browser: 'firefox', protocol: 'webDriverBiDi', executablePath: firefoxPath, headless: true,
      userDataDir: fs.mkdtempSync(path.join(os.tmpdir(), 'samples-firefox-')),
    })
    : await puppeteer.launch({
      executablePath: chromiumPath(), headless: true, args: chromiumArgs,
      userDataDir: fs.mkdtempSync(path.join(os.tmpdir(), 'samples-chromium-')),
    });
  current = kind;
  const page = await browser.newPage();
  await page.setViewport({ width: 1360, height: 1080 });
  page.on('pageerror', (e) => console.log('page error:', e.message));

  const state = () => page.evaluate(() => ({ ...window.samplesPage, screenText: undefined }));
  const output = async () => Buffer.from(await page.evaluate(() => window.samplesPage.output));
  const waitFor = (fn, arg) => page.waitForFunction(fn, { timeout: 20000 }, arg);
  const outputHas = (text) => waitFor((t) => {
    const bytes = window.samplesPage.output;
    return new TextDecoder('latin1').decode(Uint8Array.from(bytes)).includes(t);
  }, text);
  // Until the output holds n line ends (CR LF).
  const outputLines = (n) => waitFor((count) => {
    const bytes = window.samplesPage.output;
    let ends = 0;
    for (let i = 1; i < bytes.length; ++i) if (bytes[i - 1] === 13 && bytes[i] === 10) ++ends;
    return ends >= count;
  }, n);

  // Runs a program from the list, typing each line of `lines` once the output holds
  // `waits[i]` line ends; resolves with the run's exit code.
  // A line is typed text, or a list of text and key names ({ key: 'ArrowLeft' }).
  async function typeLine(line) {
    for (const part of typeof line === 'string' ? [line] : line) {
      if (typeof part === 'string') {
        if (part !== '') await page.keyboard.type(part);
      } else {
        await page.keyboard.press(part.key);
      }
    }
    await page.keyboard.press('Enter');
  }

  async function runInPage(program, lines, waits) {
    const runs = (await state()).runs;
    await page.click(`button[data-program=${program}]`);
    await waitFor((p) => window.samplesPage.running === p, program);
    for (let i = 0; i < lines.length; ++i) {
      await outputLines(waits[i]);
      await typeLine(lines[i]);
    }
    await waitFor((n) => window.samplesPage.runs > n, runs);
    return (await state()).lastExit.code;
  }

  const records = (name) => page.$eval(`#files tr[data-file="${name}"] td:nth-child(2)`, (td) => td.textContent)
    .catch(() => null);

  await page.goto(url);
  await page.waitForSelector('button[data-program=gen_normal]');

  await step('gen_normal: SEED 0, 200 values, mean 10, standard deviation 2', async () => {
    // Four prompts, each on a line of its own, then the listing and its line end. The size
    // is corrected before Enter, as the terminal's line editing allows.
    // The answers are edited before Enter: Backspace, Home, Left, Delete, End, and Up and
    // Down through the answers given before; the program receives the lines shown.
    const [Left, Right, Home, End, Delete, Up, Down] =
      ['ArrowLeft', 'ArrowRight', 'Home', 'End', 'Delete', 'ArrowUp', 'ArrowDown'].map((key) => ({ key }));
    const code = await runInPage('gen_normal', [
      ['9', { key: 'Backspace' }, '0'],
      ['00', Home, '2', End],
      ['1x0', Left, Left, Delete, Right, Right],
      ['7', Up, Up, Up, Down, Down, Down, { key: 'Backspace' }, '2'],
      '',
    ], [1, 2, 3, 4, 5]);
    assert.equal(code, 0);
    assert.deepEqual(await output(), expected.gen_normal.out);
    assert.equal(await records('h3'), '200');
    // Code page 866 shown as Cyrillic: the prompts' own letters.
    const shown = await page.evaluate(() => window.samplesPage.screenText());
    assert.match(shown, /BBEДИTE ЗНAЧЕHИE БАЗЫ ГEHEPATOPA {8}SEED=\n0\n/);  // the answer echoed
    assert.match(shown, /V1=\n200\n/);
    assert.match(shown, /\n10\n[^\n]*\n2\n/);
  });

  await step('hist_h3: 12 bins, the chart equal to the native framebuffer', async () => {
    const runs = (await state()).runs;
    await page.click('button[data-program=hist_h3]');
    await outputLines(1);
    // The size from the history: Up three times past "2" and "10" to "200".
    await typeLine([{ key: 'ArrowUp' }, { key: 'ArrowUp' }, { key: 'ArrowUp' }]);
    await outputHas('39');  // the bin-count prompt, which does not end its line
    await page.keyboard.type('12');
    await page.keyboard.press('Enter');
    await outputLines(1 + 2 * 12);  // two lines a bin
    await page.keyboard.press('Enter');  // the table's wait: the chart opens
    await waitFor(() => window.samplesPage.frames > 0);
    const canvas = await page.evaluate(() => {
      const c = document.getElementById('chart');
      const data = c.getContext('2d').getImageData(0, 0, c.width, c.height).data;
      const gray = [];
      let colourful = 0;
      for (let i = 0; i < data.length; i += 4) {
        gray.push(data[i]);
        if (data[i] !== data[i + 1] || data[i] !== data[i + 2] || data[i + 3] !== 255) ++colourful;
      }
      return { width: c.width, height: c.height, gray, colourful,
               css: getComputedStyle(c).imageRendering, shownWidth: c.clientWidth,
               shownHeight: c.clientHeight };
    });
    assert.equal(canvas.width, frameWidth);
    assert.equal(canvas.height, frameHeight);
    assert.equal(canvas.colourful, 0);
    assert.equal(canvas.css, 'pixelated');
    assert.equal(canvas.shownWidth % frameWidth, 0, 'an integer scale');
    // Tall pixels of the mode stay whole rows at that scale.
    assert.equal(canvas.shownHeight % (frameHeight * (canvas.shownWidth / frameWidth)), 0);
    let differing = 0;
    for (let i = 0; i < framePixels.length; ++i) if (canvas.gray[i] !== framePixels[i]) ++differing;
    assert.equal(differing, 0, 'pixels that differ from the native framebuffer');
    if (screenshot && kind === 'chromium') await page.screenshot({ path: screenshot });
    await page.click('#chart');  // the chart's wait ends as with Enter
    await waitFor((n) => window.samplesPage.runs > n, runs);
    assert.equal((await state()).lastExit.code, 0);
    assert.deepEqual(await output(), expected.hist_h3.out);
  });

  await step('chisq_normal: the report equal to the native bytes', async () => {
    const code = await runInPage('chisq_normal', [''], [23]);  // header, 20 rows, blank, closing
    assert.equal(code, 0);
    assert.deepEqual(await output(), expected.chisq_normal.out);
    const shown = await page.$eval('#status', (e) => e.textContent);
    assert.match(shown, /chisq_normal ended \(exit code 0\): the run ended normally/);
  });

  await step('a reload keeps "h3"', async () => {
    await page.reload();
    await page.waitForSelector('#files tr[data-file="h3"]');
    assert.equal(await records('h3'), '200');
    const stored = await page.$eval('#files tr[data-file="h3"] td:nth-child(3)', (td) => td.textContent);
    assert.equal(stored, String(expected.h3.length));
  });

  await step('download "h3", upload it as "h1"', async () => {
    const downloaded = await page.$eval('#files tr[data-file="h3"] a', async (a) =>
      [...new Uint8Array(await (await fetch(a.href)).arrayBuffer())]);
    assert.deepEqual(Buffer.from(downloaded), expected.h3);
    assert.equal(await page.$eval('#files tr[data-file="h3"] a', (a) => a.download), 'h3');
    const file = path.join(work, 'sample-from-elsewhere');
    fs.writeFileSync(file, expected.h3);
    await page.select('#upload-name', 'h1');
    await (await page.$('#upload')).uploadFile(file);
    await page.waitForSelector('#files tr[data-file="h1"]');
    assert.equal(await records('h1'), '200');
  });

  const filesSaid = () => page.$eval('#files-status', (e) => e.textContent);
  async function uploadAs(name, kind, bytes) {
    const file = path.join(work, `upload-${kind}-${name}`);
    fs.writeFileSync(file, bytes);
    await page.select('#upload-name', name);
    await page.select('#upload-kind', kind);
    const before = await filesSaid();
    await (await page.$('#upload')).uploadFile(file);
    await waitFor((b) => document.getElementById('files-status').textContent !== b, before);
    return filesSaid();
  }

  await step('uploads refused with the reason: text, part records, no six-byte reals', async () => {
    const junk = Buffer.alloc(1 << 20);
    for (let i = 0; i < junk.length; ++i) junk[i] = (i * 2654435761) >>> 24;
    const zeroWithBits = Buffer.from(expected.h3);
    zeroWithBits[6 * 17] = 0;  // record 18's exponent
    const cases = [
      ['h2', Buffer.from('0.5\n0.25\n'), /the file is text/],
      ['h3', junk, /1048576 bytes are not a whole number of 6-byte records/],
      ['h2', zeroWithBits, /record 18 is not a six-byte real/],
      ['b', Buffer.from([1, 0, 2]), /3 bytes are not a whole number of 2-byte records/],
    ];
    for (const [name, bytes, reason] of cases) {
      const stored = await records(name);
      assert.match(await uploadAs(name, 'binary', bytes), reason);
      assert.equal(await records(name), stored, `${name} unchanged`);
    }
  });

  await step('"h3" as text, and back from text as "h2": the same bytes', async () => {
    await page.click('#files tr[data-file="h3"] button.as-text');
    await waitFor(() => window.samplesPage.lastDownload?.name === 'h3.txt');
    const text = Buffer.from(await page.evaluate(() => window.samplesPage.lastDownload.bytes));
    assert.deepEqual(text, expected.h3text);
    assert.match(await uploadAs('h2', 'text', text), /is now h2/);
    const h2 = await page.$eval('#files tr[data-file="h2"] a', async (a) =>
      [...new Uint8Array(await (await fetch(a.href)).arrayBuffer())]);
    assert.deepEqual(Buffer.from(h2), expected.h3);
    // A bad line: refused with its number, nothing written.
    assert.match(await uploadAs('h', 'text', Buffer.from('1.5\nabc\n')), /line 2/);
    assert.equal(await records('h'), null);
  });

  await step('delete asks nothing but offers undo', async () => {
    await page.click('#files tr[data-file="h2"] button.delete');
    await waitFor(() => !document.querySelector('#files tr[data-file="h2"]'));
    assert.match(await filesSaid(), /h2 deleted/);
    await page.click('#files-status button');
    await page.waitForSelector('#files tr[data-file="h2"]');
    assert.equal(await records('h2'), '200');
  });

  await step('Ctrl-C at a prompt ends the run with 255', async () => {
    const runs = (await state()).runs;
    await page.click('button[data-program=gen_uniform01]');
    await outputHas('SEED=');
    await page.keyboard.type('0');
    await page.keyboard.press('Enter');
    await outputHas('V1=');
    await page.keyboard.down('Control');
    await page.keyboard.press('c');
    await page.keyboard.up('Control');
    await waitFor((n) => window.samplesPage.runs > n, runs);
    assert.equal((await state()).lastExit.code, 255);
    assert.match(await page.$eval('#status', (e) => e.textContent), /exit code 255\): the run was ended by Ctrl-C/);
    assert.equal(await records('h'), null, 'no sample file at a break before the size');
  });

  await step('Ctrl-Z and Enter at the first prompt: the dialogue abandoned, as natively', async () => {
    const runs = (await state()).runs;
    await page.click('button[data-program=gen_uniform01]');
    await outputHas('SEED=');
    await page.keyboard.down('Control');
    await page.keyboard.press('z');
    await page.keyboard.up('Control');
    await page.keyboard.press('Enter');
    await waitFor((n) => window.samplesPage.runs > n, runs);
    const native99 = native('gen_uniform01', '\x1a\n');
    assert.equal((await state()).lastExit.code, native99.code);
    assert.deepEqual(await output(), native99.out);
    assert.equal(await records('h'), null, 'no sample file');
    assert.match(await page.$eval('#status', (e) => e.textContent), /exit code 99\): the input ended before the last answer/);
  });

  if (kind === 'chromium') {
    await step('a reload during the final wait keeps the sample just written', async () => {
    const elsewhere = fs.mkdtempSync(path.join(work, 'reload-'));
    const answers = ['7', '100', '5', '1'];
    native('gen_normal', `${answers.join('\n')}\n\n`, {}, elsewhere);
    const written = fs.readFileSync(path.join(elsewhere, 'h3'));
    await page.click('button[data-program=gen_normal]');
    for (let i = 0; i < answers.length; ++i) {
      await outputLines(i + 1);
      await typeLine(answers[i]);
    }
    await outputLines(5);  // the listing: the program waits for the final Enter
    // The store takes the file a moment after the close.
    await waitFor(() => new Promise((resolve) => {
      const open = indexedDB.open('random-samples');
      open.onsuccess = () => {
        const get = open.result.transaction('files').objectStore('files').get('h3');
        get.onsuccess = () => { open.result.close(); resolve(get.result?.length === 600); };
      };
    }));
    await page.reload();
    await page.waitForSelector('#files tr[data-file="h3"]');
    assert.equal(await records('h3'), '100');
    const stored = await page.$eval('#files tr[data-file="h3"] a', async (a) =>
      [...new Uint8Array(await (await fetch(a.href)).arrayBuffer())]);
    assert.deepEqual(Buffer.from(stored), written);
  });

  await step('a program that cannot be fetched: one sentence, try again, nothing left disabled', async () => {
    for (const file of ['/programs/gen_uniform.js', '/programs/gen_uniform.wasm']) {
      refused.add(file);
      let runs = (await state()).runs;
      await page.click('button[data-program=gen_uniform]');
      await waitFor((n) => window.samplesPage.runs > n, runs);
      assert.equal((await state()).lastExit.code, null, file);
      assert.match(await page.$eval('#status', (e) => e.textContent), /gen_uniform could not be loaded/);
      const disabled = await page.$$eval('button, input, select, textarea',
        (all) => all.filter((e) => e.disabled).map((e) => e.outerHTML));
      assert.deepEqual(disabled, [], file);
      assert.equal(await page.$eval('#retry', (b) => b.hidden), false);
      refused.delete(file);
      runs = (await state()).runs;
      await page.click('#retry');
      await outputHas('SEED=');
      await page.keyboard.down('Control');
      await page.keyboard.press('c');
      await page.keyboard.up('Control');
      await waitFor((n) => window.samplesPage.runs > n, runs);
      assert.equal((await state()).lastExit.code, 255, file);
      assert.equal(await page.$eval('#retry', (b) => b.hidden), true);
    }
  });

  // --- Figures.
    function gzipSize(dir) {
      let total = 0;
      for (const entry of fs.readdirSync(dir, { withFileTypes: true, recursive: true })) {
        const file = path.join(entry.parentPath ?? entry.path, entry.name);
        if (!entry.isFile() || entry.name === 'run.mjs') continue;  // the runner is for node only
        total += zlib.gzipSync(fs.readFileSync(file), { level: 9 }).length;
      }
      return total;
    }

    const firstPrompt = [];
    for (let i = 0; i < 5; ++i) {
      const fresh = await browser.newPage();
      await fresh.goto(`${url}?program=gen_normal`);
      await fresh.waitForFunction(() => window.samplesPage && window.samplesPage.firstOutputAt !== null, { timeout: 20000 });
      firstPrompt.push(await fresh.evaluate(() => window.samplesPage.firstOutputAt));
      await fresh.close();
    }
    firstPrompt.sort((a, b) => a - b);

    const pageRuns = [];
    for (let i = 0; i < 5; ++i) {
      const runs = (await state()).runs;
      const t0 = Date.now();
      await page.click('button[data-program=gen_normal]');
      await waitFor(() => window.samplesPage.running === 'gen_normal');
      await page.keyboard.type('0\r500\r10\r2\r\r');  // typed ahead, as a fast typist would
      await waitFor((n) => window.samplesPage.runs > n, runs);
      pageRuns.push(Date.now() - t0);
    }
    pageRuns.sort((a, b) => a - b);
    const nativeRuns = [];
    const timing = fs.mkdtempSync(path.join(work, 'timing-'));
    for (let i = 0; i < 5; ++i) {
      const t0 = process.hrtime.bigint();
      native('gen_normal', '0\n500\n10\n2\n\n', {}, timing);
      nativeRuns.push(Number(process.hrtime.bigint() - t0) / 1e6);
    }
    nativeRuns.sort((a, b) => a - b);

    console.log(`figure: site compressed (gzip -9, every file the page loads): ${(gzipSize(site) / 1024).toFixed(0)} KiB`);
    console.log(`figure: navigation to the first prompt: median ${firstPrompt[2].toFixed(0)} ms (${firstPrompt.map((t) => t.toFixed(0)).join(', ')})`);
    console.log(`figure: gen_normal, 500 values, in the page: median ${pageRuns[2]} ms; native: median ${nativeRuns[2].toFixed(1)} ms`);

  }
  await browser.close();
}
server.close();
fs.rmSync(work, { recursive: true, force: true });
if (failures.length > 0) {
  console.log(`browser test: ${failures.length} failed: ${failures.join('; ')}`);
  process.exit(1);
}
console.log('browser test passed');
