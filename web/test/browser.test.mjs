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
import { decodePng } from './decode-png.mjs';
import { makeSteps } from './steps.mjs';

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

spawnSync(path.join(nativeBin, 'hist_h3'), ['--png', path.join(work, 'native.png')], { cwd: work, input: Road.hist_h3 });
const nativePicture = decodePng(fs.readFileSync(path.join(work, 'native.png')));

let current = '';  // the browser that runs the steps
const { step, end } = makeSteps(() => current);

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
let offline = false;        // and all of them
const server = await serve(site, 0, { refuse: (p) => offline || refused.has(p) });
const url = `http://127.0.0.1:${server.address().port}/`;
const chromiumArgs = ['--headless=new', '--disable-gpu', '--disable-quic', '--no-first-run',
                      '--disable-background-networking', '--disable-component-update', '--disable-sync'];
if (process.getuid?.() === 0) chromiumArgs.push('--no-sandbox');  // Chromium will not start as root otherwise
// Firefox drives over WebDriver BiDi; the test runs in each browser found.
const firefoxPath = process.env.FIREFOX ?? ['/usr/bin/firefox-esr', '/usr/bin/firefox'].find((p) => fs.existsSync(p));
const kinds = ['chromium', ...(firefoxPath ? ['firefox'] : [])];
for (const kind of kinds) {
  refused.clear();
  offline = false;
  const browser = kind === 'firefox'
    ? await puppeteer.launch({
      browser: 'firefox', protocol: 'webDriverBiDi', executablePath: firefoxPath, headless: true,
      userDataDir: fs.mkdtempSync(path.join(os.tmpdir(), 'samples-firefox-')),
    })
    : await puppeteer.launch({
      executablePath: chromiumPath(), headless: true, args: chromiumArgs,
      // Classic scrollbars, as desktop Linux and Windows draw them (puppeteer hides them).
      ignoreDefaultArgs: ['--hide-scrollbars'],
      userDataDir: fs.mkdtempSync(path.join(os.tmpdir(), 'samples-chromium-')),
    });
  current = kind;
  const page = await browser.newPage();
  await page.setViewport({ width: 1360, height: 1080 });
  // What the browser reports of the page's faults: errors thrown out of it, and console errors.
  const faults = [];
  const thrown = [];  // every step's, failures provoked included: none is expected
  page.on('pageerror', (e) => {
    console.log('page error:', e.message);
    faults.push(`page error: ${e.message}`);
    thrown.push(e.message);
  });
  page.on('console', (message) => {
    if (message.type() === 'error') faults.push(`console error: ${message.text()}`);
  });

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
  // A stored file's bytes as the browser's store holds them (the page's policy lets no
  // script fetch its blob: links), and that its row offers them for download.
  async function storedBytes(name) {
    assert.match(await page.$eval(`#files tr[data-file="${name}"] a`, (a) => `${a.download} ${a.href}`),
      new RegExp(`^${name} blob:`));
    return Buffer.from(await page.evaluate((file) => new Promise((resolve, reject) => {
      const open = indexedDB.open('random-samples');
      open.onerror = () => reject(open.error);
      open.onsuccess = () => {
        const get = open.result.transaction('files').objectStore('files').get(file);
        get.onsuccess = () => { open.result.close(); resolve([...new Uint8Array(get.result)]); };
      };
    }), name));
  }
  // The page's policy admits no script tag of a test: axe-core goes in as an evaluation.
  const axeSource = fs.readFileSync(path.join(path.dirname(new URL(import.meta.url).pathname), '../node_modules/axe-core/axe.min.js'), 'utf8');
  async function axeViolations() {
    if (!(await page.evaluate(() => 'axe' in window))) await page.evaluate(axeSource);
    return page.evaluate(async () => (await window.axe.run(document, {
      runOnly: { type: 'tag', values: ['wcag2a', 'wcag2aa', 'wcag21a', 'wcag21aa', 'wcag22aa'] },
    })).violations.map((v) => `${v.id}: ${v.nodes.map((n) => n.target.join(' ')).join(', ')}`));
  }
  const statusSaid = () => page.$eval('#status', (e) => e.textContent);
  // The terminal's lines once they match (xterm.js parses what it is given a moment later),
  // or as they are after the wait.
  async function screenShowing(pattern) {
    await waitFor((source) => new RegExp(source).test(window.samplesPage.screenText()), pattern.source).catch(() => {});
    return page.evaluate(() => window.samplesPage.screenText());
  }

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
  // The road goes on to the histogram of "h3".
  assert.equal(await page.$eval('#next button', (b) => b.dataset.next), 'hist_h3');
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
    // The picture saved from the page: the native --png's pixels, 640 x 400. Saved with
    // Enter, the focus goes back to the chart, so the next Enter ends the wait.
    await page.focus('#save-png');
    await page.keyboard.press('Enter');
    await waitFor(() => window.samplesPage.lastDownload?.name === 'hist_h3.png');
    assert.equal(await page.evaluate(() => document.activeElement.id), 'chart');
    const saved = decodePng(Buffer.from(await page.evaluate(() => window.samplesPage.lastDownload.bytes)));
    assert.deepEqual([saved.width, saved.height], [640, 400]);
    assert.deepEqual([nativePicture.width, nativePicture.height], [640, 400]);
    assert.ok(saved.gray.equals(nativePicture.gray), 'the saved picture differs from the native --png');
    // The chart as text: its twelve bins with their frequencies.
    const alternative = await page.$eval('#chart-text', (e) => e.textContent);
    assert.match(alternative, /12 bins/);
    assert.equal(alternative.match(/^bin \d+: from \S+ to \S+, relative frequency \S+$/gm)?.length, 12);
    assert.match(await page.$eval('#chart', (c) => c.getAttribute('aria-label')), /Histogram of the sample file "h3"/);
    assert.match(await page.$eval('#hint', (e) => (e.hidden ? '' : e.textContent)), /press Enter/);
    // No violations of levels A and AA with the most of the page shown.
    assert.deepEqual(await axeViolations(), []);
    await page.keyboard.press('Enter');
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

  // hist_h3 of the stored h3 up to its chart, and the chart's wait ended with Enter.
  async function showChart() {
    const frames = (await state()).frames;
    await page.click('button[data-program=hist_h3]');
    await outputLines(1);
    await typeLine('200');
    await outputHas('39');  // the bin-count prompt, which does not end its line
    await typeLine('12');
    await outputLines(1 + 2 * 12);
    await page.keyboard.press('Enter');
    await waitFor((n) => window.samplesPage.frames > n && !document.getElementById('chart-area').hidden, frames);
  }
  async function endChart() {
    const runs = (await state()).runs;
    await page.keyboard.press('Enter');
    await waitFor((n) => window.samplesPage.runs > n, runs);
    assert.equal((await state()).lastExit.code, 0);
  }

  await step('a whole run, its chart\'s too: no page error, unhandled rejection or console error', async () => {
    faults.length = 0;
    const rejections = (await state()).rejections.length;
    assert.equal(await runInPage('gen_normal', ['0', '200', '10', '2', ''], [1, 2, 3, 4, 5]), 0);
    await showChart();
    await endChart();
    // Whatever the browser reports late comes before the next step's run.
    await new Promise((resolve) => setTimeout(resolve, 500));
    assert.deepEqual(faults, []);
    assert.deepEqual((await state()).rejections.slice(rejections), []);
  });

  await step('the whole chart in the window, each of its pixels whole screen pixels: 1360 x 900, 1280 x 720 at 150 %', async () => {
    // The last: a 1280 x 720 screen at a zoom of 150 %, as the page sees it.
    for (const [width, height, deviceScaleFactor] of [[1360, 900, 1], [1280, 720, 1.5], [853, 480, 1.5]]) {
      await page.setViewport({ width, height, deviceScaleFactor });
      await page.evaluate(() => window.scrollTo(0, 0));
      await showChart();
      const shown = await page.evaluate(() => {
        const box = document.getElementById('chart').getBoundingClientRect();
        return { top: box.top, left: box.left, bottom: box.bottom, right: box.right, width: box.width,
                 height: box.height, innerWidth, innerHeight, ratio: devicePixelRatio };
      });
      const at = `${width} x ${height} at ${deviceScaleFactor}`;
      assert.equal(shown.ratio, deviceScaleFactor, at);
      assert.ok(shown.top >= 0 && shown.left >= 0 && shown.bottom <= shown.innerHeight && shown.right <= shown.innerWidth,
        `${at}: the chart at ${JSON.stringify(shown)}`);
      const screenPixels = shown.width * shown.ratio;
      assert.ok(Math.abs(screenPixels - Math.round(screenPixels)) < 0.05 && Math.round(screenPixels) % frameWidth === 0,
        `${at}: ${screenPixels} screen pixels for ${frameWidth}`);
      assert.ok(Math.abs(shown.height * shown.ratio - 2 * frameHeight * (Math.round(screenPixels) / frameWidth)) < 0.05,
        `${at}: ${shown.height * shown.ratio} screen pixels tall`);
      await endChart();
    }
    await page.setViewport({ width: 1360, height: 1080 });
  });

  await step('a reload keeps "h3"', async () => {
    await page.reload();
    await page.waitForSelector('#files tr[data-file="h3"]');
    assert.equal(await records('h3'), '200');
    const stored = await page.$eval('#files tr[data-file="h3"] td:nth-child(3)', (td) => td.textContent);
    assert.equal(stored, String(expected.h3.length));
  });

  await step('download "h3", upload it as "h1"', async () => {
    assert.deepEqual(await storedBytes('h3'), expected.h3);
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

  await step('uploads refused with the reason: text, part records, too large', async () => {
    const junk = Buffer.alloc(1001);
    for (let i = 0; i < junk.length; ++i) junk[i] = (i * 2654435761) >>> 24;
    // Part records: sample_text's own words, as it reads the file.
    const cases = [
      ['h2', Buffer.from('0.5\n0.25\n'), /the file is text/],
      ['h3', junk, /sample_text: h3: the last 5 bytes are not a whole record/],
      // More than 500 records: refused unread, of either kind.
      ['h3', Buffer.alloc(6e6, 0x81), /its 6000000 bytes are more than the 3000 of the largest sample file/],
      ['b', Buffer.alloc(1002), /its 1002 bytes are more than the 1000 of the largest sample file/],
      ['b', Buffer.from([1, 0, 2]), /sample_text: b: the last 1 bytes are not a whole record/],
    ];
    for (const [name, bytes, reason] of cases) {
      const stored = await records(name);
      assert.match(await uploadAs(name, 'binary', bytes), reason);
      assert.equal(await records(name), stored, `${name} unchanged`);
    }
    assert.match(await uploadAs('h', 'text', Buffer.alloc(70000, '1\n')), /70000 bytes are more than the 65536 of the text/);
    assert.equal(await records('h'), null);
  });

  await step('"h3" as text, and back from text as "h2": the same bytes', async () => {
    await page.click('#files tr[data-file="h3"] button.as-text');
    await waitFor(() => window.samplesPage.lastDownload?.name === 'h3.txt');
    const text = Buffer.from(await page.evaluate(() => window.samplesPage.lastDownload.bytes));
    assert.deepEqual(text, expected.h3text);
    assert.match(await uploadAs('h2', 'text', text), /is now h2/);
    assert.deepEqual(await storedBytes('h2'), expected.h3);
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

  await step('a program before its file: the words say to make it first; the page\'s line breaks between words', async () => {
    assert.equal(await records('h'), null);
    const runs = (await state()).runs;
    await page.click('button[data-program=hist_h]');
    await waitFor((n) => window.samplesPage.runs > n, runs);
    const nativeRun = native('hist_h', '', {}, fs.mkdtempSync(path.join(work, 'missing-')));
    assert.equal((await state()).lastExit.code, nativeRun.code, 'the exit code as natively');
    assert.match(await statusSaid(),
      new RegExp(`\\(exit code ${nativeRun.code}\\): the sample file h is not there yet: make it first with gen_uniform01`));
    // The page's own line at the end: whole words on each of its lines.
    const shown = (await page.evaluate(() => window.samplesPage.screenText())).split('\n');
    const from = shown.findLastIndex((l) => l.startsWith('[hist_h:'));
    const to = shown.findLastIndex((l) => l.endsWith(')]'));
    const said = shown.slice(from, to + 1);
    assert.ok(said.length > 1, 'the line is long enough to wrap');
    assert.ok(said.every((l) => l.length <= 80 && !l.endsWith(' ')));
    assert.equal(said.join(' '), `[hist_h: ${(await statusSaid()).replace(/^hist_h ended \(exit code \d+\): (.*)\. Choose the next program\.$/, '$1')} (exit code ${nativeRun.code})]`);
  });

  await step('answers typed ahead and pasted show after their prompts; a paste or a link cannot drive the terminal', async () => {
    // Typed before the first prompt: each answer shows after the prompt that reads it.
    let runs = (await state()).runs;
    await page.click('button[data-program=gen_uniform01]');
    await page.keyboard.type('0\r5\r');
    await waitFor(() => !document.getElementById('hint').hidden);
    let shown = await screenShowing(/SEED=\n0\n[^\n]*V1=\n5\n/);
    assert.match(shown, /SEED=\n0\n[^\n]*V1=\n5\n/);
    await page.keyboard.press('Enter');
    await waitFor((n) => window.samplesPage.runs > n, runs);
    await page.click('#files tr[data-file="h"] button.delete');
    await waitFor(() => !document.querySelector('#files tr[data-file="h"]'));
    // A pasted line of 200 000 characters: the run reads at most a terminal's line and
    // ends; the next run starts (the files' lock was released).
    runs = (await state()).runs;
    await page.click('button[data-program=gen_uniform01]');
    await outputHas('SEED=');
    await page.evaluate(() => {
      const data = new DataTransfer();
      data.setData('text/plain', `${'7'.repeat(200000)}\r`);
      document.querySelector('#terminal textarea').dispatchEvent(
        new ClipboardEvent('paste', { clipboardData: data, bubbles: true, cancelable: true }));
    });
    await waitFor(() => /V1=/.test(window.samplesPage.screenText()) || window.samplesPage.running === null);
    if ((await state()).running) {
      await page.keyboard.down('Control');
      await page.keyboard.press('c');
      await page.keyboard.up('Control');
    }
    await waitFor((n) => window.samplesPage.runs > n, runs);
    assert.ok(!(await page.evaluate(() => window.samplesPage.screenText())).includes('7'.repeat(4096)));
    // C1 controls in a link's answer (CSI, OSC, ST) never reach the terminal: the prompt
    // stays, the answer's printable characters follow it.
    const c1 = '\u009b2K\u009b1G\u009b31mX\u009d8;;http://elsewhere/\u009cY';
    await page.goto(`${url}?program=gen_uniform01&answers=${encodeURIComponent(c1)}`);
    await waitFor(() => window.samplesPage.runs > 0);
    shown = await screenShowing(/SEED=\n2K1G31mX8;;http:\/\/elsewhere\/Y\n/);
    assert.match(shown, /SEED=\n2K1G31mX8;;http:\/\/elsewhere\/Y\n/);
    assert.equal(await page.$$eval('#terminal a', (a) => a.length), 0);
    // A link with an answer of 200 000 characters is not followed; nothing stays disabled.
    await page.goto(`${url}?program=gen_uniform01&answers=${'9'.repeat(200000)},5`);
    await waitFor(() => /was not followed/.test(document.getElementById('status').textContent));
    assert.equal((await state()).running, null);
    assert.equal(await page.evaluate(() => location.search), '');
    assert.deepEqual(await page.$$eval('#programs button', (all) => all.filter((b) => b.disabled).length), 0);
  });

  await step('a full store: said as such, the new sample kept in the page, no unhandled rejection', async () => {
    const before = await records('h');
    await page.evaluate(() => {
      IDBObjectStore.prototype.put = () => { throw new DOMException('The quota has been exceeded.', 'QuotaExceededError'); };
    });
    const runs = (await state()).runs;
    await page.click('button[data-program=gen_uniform01]');
    await page.keyboard.type('0\r5\r\r');
    await waitFor((n) => window.samplesPage.runs > n, runs);
    assert.equal((await state()).lastExit.code, 0);
    assert.match(await statusSaid(), /exit code 0\): the run ended normally\. But the browser's storage is full; h was not kept/);
    assert.equal(await records('h'), '5', 'the page still has it');
    assert.match(await uploadAs('h2', 'binary', expected.h3), /The upload was not kept: the browser's storage is full\./);
    assert.deepEqual((await state()).rejections, []);
    await page.reload();  // the store as it was
    await page.waitForSelector('#files tr[data-file="h3"]');
    assert.equal(await records('h'), before);
  });

  await step('keyboard: Tab leaves an idle terminal, Esc then Tab a running one; its focus shows; Ctrl-C on the chart', async () => {
    const inTerminal = () => page.evaluate(() => document.getElementById('terminal').contains(document.activeElement));
    await page.focus('#terminal textarea');
    // The terminal's focus ring: an outline the page draws, as the other controls have.
    assert.equal(await page.$eval('#terminal', (e) => getComputedStyle(e).outlineStyle), 'solid');
    await page.keyboard.press('Tab');
    assert.ok(!(await inTerminal()), 'Tab leaves the terminal while nothing runs');
    const before = (await state()).runs;
    await page.click('button[data-program=gen_uniform01]');
    await outputHas('SEED=');
    await page.focus('#terminal textarea');
    await page.keyboard.press('Tab');
    assert.ok(await inTerminal(), 'Tab alone stays in the terminal while a program runs');
    await page.keyboard.press('Escape');
    await page.keyboard.press('Tab');
    assert.ok(await page.evaluate(() => !document.getElementById('terminal').contains(document.activeElement)),
      'Esc, Tab leaves it');
    await page.focus('#terminal textarea');
    await page.keyboard.press('Escape');
    await page.keyboard.down('Shift');
    await page.keyboard.press('Tab');
    await page.keyboard.up('Shift');
    assert.ok(await page.evaluate(() => !document.getElementById('terminal').contains(document.activeElement)),
      'Esc, Shift-Tab leaves it');
    await page.focus('#terminal textarea');
    await page.keyboard.down('Control');
    await page.keyboard.press('c');
    await page.keyboard.up('Control');
    await waitFor((n) => window.samplesPage.runs > n, before);
    // The order: the programs, the terminal, the chart, the files.
    const order = await page.evaluate(() => ['#programs button', '#terminal textarea', '#chart', '#files a']
      .map((s) => document.querySelector(s))
      .every((e, i, all) => i === 0 || (all[i - 1].compareDocumentPosition(e) & Node.DOCUMENT_POSITION_FOLLOWING)));
    assert.ok(order);
    // Ctrl-C reaches the program while the chart has the focus.
    const runs = (await state()).runs;
    await page.click('button[data-program=hist_h3]');
    await outputLines(1);
    await typeLine('200');
    await outputHas('39');
    await typeLine('12');
    await outputLines(1 + 2 * 12);
    await page.keyboard.press('Enter');
    await waitFor(() => document.activeElement === document.getElementById('chart'));
    await page.keyboard.down('Control');
    await page.keyboard.press('c');
    await page.keyboard.up('Control');
    await waitFor((n) => window.samplesPage.runs > n, runs);
    assert.equal((await state()).lastExit.code, 255);
  });

  await step('a phone and a projector: nothing wider than the window, all 80 columns shown, on a phone by scrolling the terminal', async () => {
    for (const [width, height] of [[390, 844], [1024, 768], [1920, 1080]]) {
      await page.setViewport({ width, height });
      await page.click('#chart').catch(() => {});
      await new Promise((resolve) => setTimeout(resolve, 300));  // the terminal's refit
      const layout = await page.evaluate(() => {
        const frame = document.getElementById('terminal-frame');
        const screen = document.querySelector('#terminal .xterm-screen');
        const wide = [...document.querySelectorAll('body *')]
          .filter((e) => !frame.contains(e) && e.getBoundingClientRect().right > window.innerWidth + 0.5)
          .map((e) => e.tagName + (e.id ? `#${e.id}` : ''));
        // Column 80 is left of the terminal's scrollbar, and within the frame's own view
        // (the frame scrolled as far right as it goes).
        frame.scrollLeft = frame.scrollWidth;
        const viewport = document.querySelector('#terminal .xterm-viewport');
        const right = screen.getBoundingClientRect().right;
        const font = parseFloat(getComputedStyle(document.querySelector('#terminal .xterm-rows')).fontSize);
        const scrolled = frame.scrollLeft;
        frame.scrollLeft = 0;
        return { page: document.documentElement.scrollWidth, window: window.innerWidth, wide, font, scrolled,
                 screen: screen.getBoundingClientRect().width, frame: frame.clientWidth,
                 scrollbar: viewport.offsetWidth - viewport.clientWidth,
                 underScrollbar: right - (viewport.getBoundingClientRect().left + viewport.clientWidth),
                 outOfFrame: right - (frame.getBoundingClientRect().left + frame.clientWidth),
                 chart: document.getElementById('chart').getBoundingClientRect().width };
      });
      assert.ok(layout.scrollbar > 0, `${width}: the browser draws a classic scrollbar`);
      assert.ok(layout.underScrollbar <= 0.5, `${width}: column 80 is ${layout.underScrollbar} px under the scrollbar`);
      assert.ok(layout.outOfFrame <= 0.5, `${width}: column 80 is ${layout.outOfFrame} px out of view`);
      assert.ok(layout.page <= layout.window, `${width}: the page is ${layout.page} px wide`);
      assert.deepEqual(layout.wide, [], `${width}: wider than the window`);
      if (width < 800) {
        // A readable font, the terminal scrolling sideways in its frame.
        assert.ok(layout.font >= 10, `${width}: a font of ${layout.font} px`);
        assert.ok(layout.scrolled > 0, `${width}: the terminal scrolls sideways`);
      } else {
        assert.ok(layout.screen <= layout.frame, `${width}: the terminal is cut (${layout.screen} > ${layout.frame})`);
      }
      assert.ok(layout.chart <= layout.window, `${width}: the chart`);
    }
    // The text size for a projector: a larger terminal font where the columns have room,
    // at 1024 x 768 too, where the other panels give way.
    const fontAt = () => page.evaluate(() => parseFloat(getComputedStyle(document.querySelector('#terminal .xterm-rows')).fontSize));
    const settle = () => new Promise((resolve) => setTimeout(resolve, 300));  // the terminal's refit
    for (const [width, height, larger] of [[1024, 768, 1.3], [1920, 1080, 1.5]]) {
      await page.setViewport({ width, height });
      await page.select('#font-size', '1');
      await settle();
      const normal = await fontAt();
      await page.select('#font-size', '1.75');
      await settle();
      const large = await fontAt();
      assert.ok(large > normal * larger, `the projector's font at ${width}: ${large} px against ${normal} px`);
    }
    assert.deepEqual(await axeViolations(), []);
    assert.ok(await page.evaluate(() => document.querySelector('#terminal .xterm-screen').getBoundingClientRect().width
      <= document.getElementById('terminal-frame').clientWidth), 'all 80 columns at the large size');
    await page.select('#font-size', '1');
    await page.setViewport({ width: 1360, height: 1080 });
  });

  await step('the screen-reader mode: a switch, kept across a reload', async () => {
    const tree = () => page.evaluate(() => document.querySelector('#terminal .xterm-accessibility') !== null);
    assert.equal(await tree(), false);
    await page.click('#reader');
    await waitFor(() => document.querySelector('#terminal .xterm-accessibility') !== null);
    await page.reload();
    await page.waitForSelector('#terminal .xterm-screen');
    assert.equal(await tree(), true);
    assert.equal(await page.$eval('#reader', (e) => e.checked), true);
    await page.click('#reader');
    await waitFor(() => document.querySelector('#terminal .xterm-accessibility') === null);
  });

  // A link to gen_normal over a stored "h3": offered, then run with a click, its four
  // answers typed and the final Enter pressed.
  async function replacingLink(answers) {
    await page.goto(`${url}?program=gen_normal&answers=${answers}`);
    await waitFor(() => !document.getElementById('retry').hidden);
    await page.click('#retry');
    await outputLines(5);
    await page.keyboard.press('Enter');
    await waitFor(() => window.samplesPage.runs > 0);
    await waitFor(() => document.querySelector('#programs button:disabled') === null);  // the page idle again
  }

  await step('a link that would replace a stored sample waits for a click, runs once, and offers the old one back', async () => {
    const old = await storedBytes('h3');
    await page.goto(`${url}?program=gen_normal&answers=0,200,10,2`);
    await waitFor(() => !document.getElementById('retry').hidden);
    assert.match(await statusSaid(), /This link runs gen_normal with the answers 0, 200, 10, 2\. It would replace the stored h3 \(200 records\)/);
    assert.equal((await state()).running, null);
    assert.deepEqual(await storedBytes('h3'), old);
    assert.deepEqual(await axeViolations(), []);
    await page.click('#retry');
    await waitFor(() => window.samplesPage.running === 'gen_normal');
    assert.equal(await page.evaluate(() => location.search), '', 'the query leaves the address as the run starts');
    await outputLines(5);
    await page.keyboard.press('Enter');
    await waitFor(() => window.samplesPage.runs > 0);
    assert.equal((await state()).lastExit.code, 0);
    assert.deepEqual(await output(), expected.gen_normal.out);
    // A reload runs nothing again.
    await page.reload();
    await page.waitForSelector('#files tr[data-file="h3"]');
    await new Promise((resolve) => setTimeout(resolve, 500));
    assert.equal((await state()).running, null);
    assert.equal((await state()).runs, 0);
    assert.match(await statusSaid(), /Choose a program/);
    // The undo after a link's run brings the old bytes back.
    await replacingLink('5,20,0,1');
    await waitFor(() => document.querySelector('#files tr[data-file="h3"] td:nth-child(2)')?.textContent === '20');
    assert.match(await filesSaid(), /h3 replaced by the link's run/);
    await page.click('#files-status button');
    await waitFor(() => document.querySelector('#files tr[data-file="h3"] td:nth-child(2)')?.textContent === '200');
    assert.deepEqual(await storedBytes('h3'), old);
    // A link that can replace nothing stored runs at once.
    assert.equal(await records('b'), null);
    await page.goto(`${url}?program=gen_discrete&answers=0,10`);
    await waitFor(() => window.samplesPage.running === 'gen_discrete');
    await waitFor(() => !document.getElementById('hint').hidden);
    await page.keyboard.press('Enter');
    await waitFor(() => window.samplesPage.runs > 0);
    assert.equal((await state()).lastExit.code, 0);
    await page.click('#files tr[data-file="b"] button.delete');  // as it was
    await waitFor(() => !document.querySelector('#files tr[data-file="b"]'));
    await replacingLink('0,200,10,2');
    await page.click('#copy-link');
    const link = new URL(await page.$eval('#link', (e) => e.value));
    assert.equal(link.searchParams.get('program'), 'gen_normal');
    assert.equal(link.searchParams.get('answers'), '0,200,10,2');
    assert.equal(link.searchParams.get('args'), null);
    await page.goto(url);
    await page.waitForSelector('#files tr[data-file="h3"]');
  });

  await step('two tabs: a run waits for the other tab to end, then reads its new file', async () => {
    const other = await browser.newPage();
    try {
      await other.goto(url);
      await other.waitForSelector('button[data-program=gen_normal]');
      await other.click('button[data-program=gen_normal]');
      await other.waitForFunction(() => window.samplesPage.output.length > 0);
      await page.bringToFront();
      await page.click('button[data-program=hist_h3]');
      await waitFor(() => /waits for the run in another tab/.test(document.getElementById('status').textContent));
      await other.bringToFront();
      await other.keyboard.type('3\r50\r1\r1\r\r');
      await other.waitForFunction(() => window.samplesPage.runs > 0);
      await page.bringToFront();
      await outputLines(1);  // hist_h3's first prompt names the record count of the new file
      const elsewhere = fs.mkdtempSync(path.join(work, 'tabs-'));
      native('gen_normal', '3\n50\n1\n1\n\n', {}, elsewhere);
      const first = native('hist_h3', '\x1a\n', {}, elsewhere).out;
      const shown = await output();
      assert.deepEqual(shown.subarray(0, shown.indexOf(10) + 1), first.subarray(0, first.indexOf(10) + 1));
      await page.keyboard.down('Control');
      await page.keyboard.press('c');
      await page.keyboard.up('Control');
      await waitFor(() => window.samplesPage.running === null);
      // A deletion here, and its undo, show in the other tab's files panel.
      await page.waitForSelector('#files tr[data-file="h2"] button.delete:not([disabled])');
      await page.click('#files tr[data-file="h2"] button.delete');
      // (a tab behind another draws no frames: polled by time, not by frame)
      await other.waitForFunction(() => !document.querySelector('#files tr[data-file="h2"]'), { timeout: 5000, polling: 100 });
      await page.click('#files-status button');
      await other.waitForFunction(() => document.querySelector('#files tr[data-file="h2"]') !== null, { timeout: 5000, polling: 100 });
    } finally {
      await other.close();
    }
  });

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
    await waitFor(() => !document.getElementById('hint').hidden);
    assert.match(await page.$eval('#hint', (e) => e.textContent), /gen_normal .*press Enter/);
    // The store takes the file a moment after the close.
    await waitFor(() => new Promise((resolve) => {
      const open = indexedDB.open('random-samples');
      open.onsuccess = () => {
        const get = open.result.transaction('files').objectStore('files').get('h3');
        get.onsuccess = () => { open.result.close(); resolve(get.result?.length === 600); };
      };
    }));
    // The panel already shows it, during the wait.
    await waitFor(() => document.querySelector('#files tr[data-file="h3"] td:nth-child(2)')?.textContent === '100');
    await page.reload();
    await page.waitForSelector('#files tr[data-file="h3"]');
    assert.equal(await records('h3'), '100');
    assert.deepEqual(await storedBytes('h3'), written);
  });

  await step('offline: a reload with no network runs the programs from the service worker', async () => {
    await waitFor(() => window.samplesPage.offline === true);
    const version = (await state()).version;
    assert.match(await page.$eval('#offline', (e) => e.textContent), new RegExp(`Available offline \\(version ${version}\\)`));
    offline = true;
    try {
      await page.reload();
      await page.waitForSelector('#files tr[data-file="h3"]');
      for (const program of ['gen_discrete', 'hist_h2']) {
        const runs = (await state()).runs;
        await page.click(`button[data-program=${program}]`);
        await waitFor(() => window.samplesPage.output.length > 0);
        await page.keyboard.down('Control');
        await page.keyboard.press('c');
        await page.keyboard.up('Control');
        await waitFor((n) => window.samplesPage.runs > n, runs);
        assert.equal((await state()).lastExit.code, 255, program);
      }
    } finally {
      offline = false;
    }
  });

  await step('a new build: kept whole beside the old one, and the page offers to switch to it', async () => {
    // A copy of the site on a server of its own (an origin of its own), then changed.
    const copy = fs.mkdtempSync(path.join(work, 'site-'));
    fs.cpSync(site, copy, { recursive: true });
    const copyServer = await serve(copy, 0);
    const copyUrl = `http://127.0.0.1:${copyServer.address().port}/`;
    const tab = await browser.newPage();
    try {
      await tab.goto(copyUrl);
      await tab.waitForFunction(() => window.samplesPage.offline === true, { timeout: 20000 });
      const before = await tab.evaluate(() => window.samplesPage.version);
      fs.appendFileSync(path.join(copy, 'style.css'), '\n/* the next build */\n');
      const finish = spawnSync('node', [path.join(path.dirname(new URL(import.meta.url).pathname), '../finish-site.mjs'), copy]);
      assert.equal(finish.status, 0, finish.stderr.toString());
      await tab.reload();
      await tab.waitForFunction(() => /A new version of the page is ready/.test(document.getElementById('offline').textContent), { timeout: 20000 });
      // Until the switch, the page runs the old build whole.
      assert.equal(await tab.evaluate(() => window.samplesPage.version), before);
      await Promise.all([tab.waitForNavigation(), tab.click('#offline button')]);
      await tab.waitForFunction((v) => window.samplesPage.offline === true && window.samplesPage.version !== v,
        { timeout: 20000 }, before);
      const after = await tab.evaluate(() => window.samplesPage.version);
      assert.deepEqual(await tab.evaluate(() => caches.keys()), [`random-samples-${after}`]);
      const css = await tab.evaluate(async () => (await (await fetch('style.css')).text()));
      assert.match(css, /the next build/);
    } finally {
      await tab.close();
      copyServer.close();
    }
  });

  // A copy of the site on a server of its own (an origin of its own), for a fresh visit.
  async function siteCopy(options = {}) {
    const dir = fs.mkdtempSync(path.join(work, 'site-'));
    fs.cpSync(site, dir, { recursive: true });
    const copyServer = await serve(dir, 0, options);
    return { dir, server: copyServer, url: `http://127.0.0.1:${copyServer.address().port}/` };
  }

  await step('a half-deployed new build fails the worker\'s install; the old build stays whole', async () => {
    const copy = await siteCopy();
    const next = await siteCopy();
    const tab = await browser.newPage();
    try {
      await tab.goto(copy.url);
      await tab.waitForFunction(() => window.samplesPage.offline === true, { timeout: 20000 });
      const before = await tab.evaluate(() => window.samplesPage.version);
      // The next build's worker is on the host, its style.css not yet.
      fs.appendFileSync(path.join(next.dir, 'style.css'), '\n/* the next build */\n');
      const finish = spawnSync('node', [path.join(path.dirname(new URL(import.meta.url).pathname), '../finish-site.mjs'), next.dir]);
      assert.equal(finish.status, 0, finish.stderr.toString());
      for (const f of ['sw.js', 'sw.js.gz', 'sw.js.br']) fs.copyFileSync(path.join(next.dir, f), path.join(copy.dir, f));
      const outcome = await tab.evaluate(async () => {
        const registration = await navigator.serviceWorker.getRegistration();
        const found = new Promise((resolve) => {
          registration.addEventListener('updatefound', () => resolve(registration.installing), { once: true });
          setTimeout(() => resolve(null), 10000);
        });
        await registration.update().catch(() => {});
        const installing = await found;
        if (installing && installing.state !== 'redundant' && installing.state !== 'installed') {
          await new Promise((resolve) => {
            installing.addEventListener('statechange', () => { if (installing.state === 'redundant' || installing.state === 'installed') resolve(); });
          });
        }
        return { waiting: registration.waiting !== null, installState: installing?.state ?? null, caches: await caches.keys() };
      });
      assert.equal(outcome.installState, 'redundant', 'the install failed');
      assert.equal(outcome.waiting, false);
      assert.deepEqual(outcome.caches, [`random-samples-${before}`]);
    } finally {
      await tab.close();
      copy.server.close();
      next.server.close();
    }
  });

  await step('a first visit transfers the site once, the service worker included', async () => {
    let sent = 0;
    const copy = await siteCopy({ sent: (bytes) => { sent += bytes; } });
    const tab = await browser.newPage();
    try {
      await tab.goto(`${copy.url}?program=gen_normal`);
      await tab.waitForFunction(() => window.samplesPage.offline === true, { timeout: 30000 });
      // Once: each file the worker keeps, and the worker, as the server sends them to a
      // browser that takes brotli (both do, from 127.0.0.1).
      const worker = fs.readFileSync(path.join(site, 'sw.js'), 'utf8');
      const files = Object.keys(JSON.parse(/^const Files = (.*);$/m.exec(worker)[1])).filter((f) => f !== './');
      const once = [...files, 'sw.js'].reduce((n, f) => n + fs.statSync(path.join(site, `${f}.br`)).size, 0);
      console.log(`figure: ${current}: a first visit with its service worker transfers ${(sent / 1024).toFixed(0)} KiB (the site once, brotli: ${(once / 1024).toFixed(0)} KiB)`);
      assert.ok(sent < once * 1.25, `${sent} bytes sent for a site of ${once}`);
    } finally {
      await tab.close();
      copy.server.close();
    }
  });

  await step('a host whose policy forbids compiling WebAssembly: the words say so', async () => {
    const copy = await siteCopy({ headers: { 'Content-Security-Policy': "default-src 'self'; style-src 'self' 'unsafe-inline'" } });
    const tab = await browser.newPage();
    try {
      await tab.goto(copy.url);
      await tab.waitForSelector('button[data-program=gen_uniform01]');
      await tab.click('button[data-program=gen_uniform01]');
      await tab.waitForFunction(() => window.samplesPage.runs > 0, { timeout: 20000 });
      assert.match(await tab.$eval('#status', (e) => e.textContent),
        /gen_uniform01 could not be run: the browser would not compile the programs' code/);
    } finally {
      await tab.close();
      copy.server.close();
    }
  });

  await step('a program that cannot be fetched: one sentence, try again, nothing left disabled', async () => {
    // The network as it fails, with no offline copy to fall back on.
    await page.evaluate(async () => {
      for (const registration of await navigator.serviceWorker.getRegistrations()) await registration.unregister();
      for (const key of await caches.keys()) await caches.delete(key);
    });
    refused.clear();
    refused.add('/sw.js');
    for (const file of ['/programs/samples.js', '/programs/samples.wasm']) {
      // A fresh page: the programs are fetched once a page.
      await page.reload();
      await page.waitForSelector('button[data-program=gen_uniform]');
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
    refused.clear();
  });

  await step('keys typed at once after the choice, while the programs still load, reach the program', async () => {
    await page.reload();
    await page.waitForSelector('button[data-program=gen_uniform01]');
    await page.click('button[data-program=gen_uniform01]');
    await page.keyboard.type('0\r5\r\r');
    await waitFor(() => window.samplesPage.runs > 0);
    assert.equal((await state()).lastExit.code, 0);
    assert.deepEqual(await output(), native('gen_uniform01', '0\n5\n\n', {}, fs.mkdtempSync(path.join(work, 'ahead-'))).out);
  });

  await step('an answer that is no number: its letters in the message, the exit in plain words', async () => {
    const code = await runInPage('gen_uniform01', ['ёж'], [1]);
    assert.equal(code, 106);
    assert.match(await page.evaluate(() => window.samplesPage.screenText()), /typed answer "ёж" is not a number \(error 106\)/);
    assert.match(await page.$eval('#status', (e) => e.textContent),
      /\(exit code 106\): the answer was not a number, so the run stopped; write decimals with a point/);
  });

  await step('the switches: explain, fit and English given to the programs as their arguments', async () => {
    const dir = fs.mkdtempSync(path.join(work, 'options-'));
    const road = [
      ['gen_normal', ['--lang', 'en'], '0\n200\n10\n2\n\n'],
      ['hist_h3', ['--fit', '--lang', 'en'], Road.hist_h3],
      ['chisq_normal', ['--explain', '--lang', 'en'], Road.chisq_normal],
    ];
    for (const id of ['#opt-explain', '#opt-fit', '#opt-english']) await page.click(id);
    try {
      for (const [program, args, input] of road) {
        const nativeProgram = program === 'hist_h3' ? 'hist_h3_frame' : program;
        const r = spawnSync(path.join(nativeBin, nativeProgram), args, {
          cwd: dir, input, env: { PATH: '/usr/bin:/bin', LANG: 'C', SAMPLES_FRAME_FILE: path.join(dir, 'frame.pgm') } });
        const runs = (await state()).runs;
        await page.click(`button[data-program=${program}]`);
        await waitFor((p) => window.samplesPage.running === p, program);
        await page.keyboard.type(input.replace(/\n/g, '\r'));  // typed ahead
        await waitFor((n) => window.samplesPage.runs > n, runs);
        assert.equal((await state()).lastExit.code, r.status, program);
        assert.deepEqual(await output(), r.stdout, program);
        assert.deepEqual((await state()).lastRun.args, args, program);
        assert.equal(await page.$eval('#terminal', (e) => e.lang), 'en');
        if (program === 'hist_h3') {
          // The fitted law over the bars, pixel for pixel as natively.
          const pgm = fs.readFileSync(path.join(dir, 'frame.pgm'));
          const pixels = pgm.subarray(/^P5\n\d+ \d+\n255\n/.exec(pgm.toString('latin1', 0, 20))[0].length);
          const shown = Buffer.from(await page.evaluate(() => {
            const c = document.getElementById('chart');
            const data = c.getContext('2d').getImageData(0, 0, c.width, c.height).data;
            return Array.from({ length: data.length / 4 }, (_, i) => data[4 * i]);
          }));
          assert.ok(shown.equals(pixels), 'the --fit chart differs from the native framebuffer');
          assert.ok(!shown.equals(framePixels), 'the --fit chart is the chart without it');
        }
      }
    } finally {
      for (const id of ['#opt-explain', '#opt-fit', '#opt-english']) await page.click(id);
    }
  });

  // --- Figures.
  if (kind === 'chromium') {
    function gzipSize(dir) {
      let total = 0;
      for (const entry of fs.readdirSync(dir, { withFileTypes: true, recursive: true })) {
        const file = path.join(entry.parentPath ?? entry.path, entry.name);
        // The runner is for node only; the .gz and .br are the same files compressed.
        if (!entry.isFile() || /^run\.mjs|\.(gz|br)$/.test(entry.name)) continue;
        total += zlib.gzipSync(fs.readFileSync(file), { level: 9 }).length;
      }
      return total;
    }

    // A link to gen_normal runs at once where no "h3" is stored.
    await page.click('#files tr[data-file="h3"] button.delete');
    await waitFor(() => !document.querySelector('#files tr[data-file="h3"]'));
    const firstPrompt = [];
    for (let i = 0; i < 5; ++i) {
      const fresh = await browser.newPage();
      await fresh.goto(`${url}?program=gen_normal`);
      await fresh.waitForFunction(() => window.samplesPage && window.samplesPage.firstOutputAt !== null, { timeout: 20000 });
      firstPrompt.push(await fresh.evaluate(() => window.samplesPage.firstOutputAt));
      await fresh.close();
    }
    firstPrompt.sort((a, b) => a - b);

    // The first prompt on a slow school network, the first visit (nothing cached, no
    // service worker yet): 1.6 Mbit/s down, 750 kbit/s up, 150 ms round trips.
    const slowPrompt = [];
    let progress = [];
    for (let i = 0; i < 3; ++i) {
      const context = await browser.createBrowserContext();
      const fresh = await context.newPage();
      await fresh.emulateNetworkConditions({ download: 1.6e6 / 8, upload: 750e3 / 8, latency: 150 });
      await fresh.goto(`${url}?program=gen_normal`);
      await fresh.waitForFunction(() => window.samplesPage && window.samplesPage.firstOutputAt !== null, { timeout: 60000 });
      slowPrompt.push(await fresh.evaluate(() => window.samplesPage.firstOutputAt));
      progress = await fresh.evaluate(() => window.samplesPage.progress);
      await context.close();
    }
    slowPrompt.sort((a, b) => a - b);
    await step('a slow network: the status line counts the bytes of the programs as they come', async () => {
      assert.ok(progress.length > 1, 'progress lines');
      assert.match(progress[progress.length - 1], /gen_normal is loading: \d+ KiB of the programs have come/);
    });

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
    console.log(`figure: navigation to the first prompt at 1.6 Mbit/s, 150 ms round trips, first visit: median ${slowPrompt[1].toFixed(0)} ms (${slowPrompt.map((t) => t.toFixed(0)).join(', ')})`);
    console.log(`figure: navigation to the first prompt: median ${firstPrompt[2].toFixed(0)} ms (${firstPrompt.map((t) => t.toFixed(0)).join(', ')})`);
    console.log(`figure: gen_normal, 500 values, in the page: median ${pageRuns[2]} ms; native: median ${nativeRuns[2].toFixed(1)} ms`);

  }
  await step('no step left an uncaught error in the page, the failures it provoked included', async () => {
    assert.deepEqual(thrown, []);
  });
  await browser.close();
}
server.close();
fs.rmSync(work, { recursive: true, force: true });
end('browser test');
