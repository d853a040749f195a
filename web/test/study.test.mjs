// The study panel in a real browser: headless Chromium runs a small study over its Web
// Workers, and the key it offers for download must be the native sample_study's key
// byte for byte; a refused range is reported, not turned into a key. The chart of a
// statistic over the seeds, drawn from the ranges' values, is the native --png picture
// pixel for pixel, with the native text lines under it. With --figure N it
// also prints the time of a study of N seeds in the page.
//
//   node web/test/study.test.mjs SITE NATIVE_BIN [--figure N]
import assert from 'node:assert/strict';
import { spawnSync } from 'node:child_process';
import fs from 'node:fs';
import os from 'node:os';
import path from 'node:path';
import puppeteer from 'puppeteer-core';

import { serve } from '../serve.mjs';
import { decodePng } from './decode-png.mjs';
import { makeSteps } from './steps.mjs';

const [site, nativeBin] = process.argv.slice(2, 4).map((a) => path.resolve(a));
const figureAt = process.argv.indexOf('--figure');
const figureSeeds = figureAt > 0 ? Number(process.argv[figureAt + 1]) : 0;
if (!site || !nativeBin) {
  console.error('usage: node study.test.mjs SITE NATIVE_BIN [--figure N]');
  process.exit(2);
}

function nativeKey(args, cwd = undefined) {
  const r = spawnSync(path.join(nativeBin, 'sample_study'), args, { env: { PATH: '/usr/bin:/bin' }, cwd });
  assert.equal(r.status, 0, r.stderr.toString());
  return r.stdout;
}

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

const server = await serve(site, 0);
const url = `http://127.0.0.1:${server.address().port}/`;
const args = ['--headless=new', '--disable-gpu', '--no-first-run', '--disable-background-networking'];
if (process.getuid?.() === 0) args.push('--no-sandbox');
const browser = await puppeteer.launch({
  executablePath: chromiumPath(), headless: true, args,
  userDataDir: fs.mkdtempSync(path.join(os.tmpdir(), 'samples-chromium-')),
});
const page = await browser.newPage();
page.on('pageerror', (e) => console.log('page error:', e.message));
await page.setViewport({ width: 1360, height: 1400 });
await page.goto(url);
await page.waitForSelector('#study-form');

// Fills the form and runs the study; resolves with the panel's state at the end.
async function study(law, parameters, size, first, last, of = '', bins = '20', spaced = false) {
  await page.select('#study-form select[name=law]', law);
  await page.$eval('#study-form input[name=spaced]', (input, v) => { input.checked = v; }, spaced);
  await page.select('#study-form select[name=of]', of);
  for (const [name, value] of [['parameters', parameters], ['size', size], ['first', first], ['last', last],
                               ['bins', bins]]) {
    await page.$eval(`#study-form input[name=${name}]`, (input, v) => { input.value = v; }, value);
  }
  await page.click('#study-form button[type=submit]');  // a person's click
  await page.waitForFunction(() => window.samplesStudy.running, { timeout: 10000 }).catch(() => {});
  await page.waitForFunction(() => window.samplesStudy.done && !window.samplesStudy.running,
                             { timeout: 300000 });
  return page.evaluate(() => ({ ...window.samplesStudy,
                                key: window.samplesStudy.key && Array.from(window.samplesStudy.key) }));
}

const { step, end } = makeSteps();

await step('the key of 4500 seeds over the workers is the native key', async () => {
  const s = await study('normal', '10 2', '200', '-2500', '1999');
  assert.equal(s.code, 0, s.error);
  const expected = nativeKey(['normal', '10', '2', '--size', '200', '--seeds', '-2500..1999']);
  assert.ok(Buffer.from(s.key).equals(expected), 'the page\'s key differs from the native one');
  assert.equal(await page.$eval('#study-key', (a) => a.hidden), false);
});

await step('spaced seeds over the workers: the native --spaced key of the whole range', async () => {
  const s = await study('exponential', '1', '10', '-2100', '2999', '', '20', true);
  assert.equal(s.code, 0, s.error);
  const expected = nativeKey(['exponential', '1', '--size', '10', '--seeds', '-2100..2999', '--spaced']);
  assert.ok(Buffer.from(s.key).equals(expected), 'the page\'s spaced key differs from the native one');
});

await step('every law, a short range, the native bytes', async () => {
  for (const [law, parameters, size] of [['uniform01', '', '7'], ['uniform', '-3 1E3', '17'],
                                         ['exponential', '2', '500'], ['discrete', '', '33']]) {
    const s = await study(law, parameters, size, '2147483600', '2147483647');
    assert.equal(s.code, 0, s.error);
    const expected = nativeKey([law, ...parameters.split(' ').filter((w) => w), '--size', size,
                                '--seeds', '2147483600..2147483647']);
    assert.ok(Buffer.from(s.key).equals(expected), `${law}: the key differs from the native one`);
  }
});

// The canvas's pixels as gray bytes, each row twice as the picture keeps the mode's rows.
async function studyCanvas() {
  return page.evaluate(() => {
    const c = document.getElementById('study-chart');
    const data = c.getContext('2d').getImageData(0, 0, c.width, c.height).data;
    const gray = [];
    let colourful = 0;
    for (let y = 0; y < c.height; ++y) {
      const row = [];
      for (let x = 0; x < c.width; ++x) {
        const i = 4 * (y * c.width + x);
        row.push(data[i]);
        if (data[i] !== data[i + 1] || data[i] !== data[i + 2] || data[i + 3] !== 255) ++colourful;
      }
      gray.push(...row, ...row);
    }
    return { width: c.width, height: c.height, gray, colourful, hidden: c.closest('figure').hidden,
             lines: document.getElementById('study-lines').textContent, shown: c.clientWidth / c.clientHeight };
  });
}

await step('the chart of a statistic over 4100 seeds is the native --png picture', async () => {
  const work = fs.mkdtempSync(path.join(os.tmpdir(), 'samples-study-'));
  // More than two ranges, a negative first seed: the values joined in seed order.
  for (const [law, parameters, of, bins, first, last] of [['normal', '10 2', 'hiquard', '15', '-2100', '1999'],
                                                          ['exponential', '2', 'mean', '39', '7', '70']]) {
    const s = await study(law, parameters, '200', first, last, of, bins);
    assert.equal(s.code, 0, s.error);
    const args = [law, ...parameters.split(' '), '--size', '200', '--seeds', `${first}..${last}`];
    assert.ok(Buffer.from(s.key).equals(nativeKey(args)), `${of}: the key differs from the native one`);
    const lines = nativeKey([...args, '--of', of, '--bins', bins, '--png', 'chart.png', '--key', 'key.csv'], work);
    const picture = decodePng(fs.readFileSync(path.join(work, 'chart.png')));
    const shown = await studyCanvas();
    assert.equal(shown.hidden, false);
    assert.equal(shown.colourful, 0);
    assert.deepEqual([shown.width, shown.height * 2], [picture.width, picture.height]);
    assert.ok(Math.abs(shown.shown - picture.width / picture.height) < 0.01, 'each row shown twice');
    let differing = 0;
    for (let i = 0; i < picture.gray.length; ++i) if (shown.gray[i] !== picture.gray[i]) ++differing;
    assert.equal(differing, 0, `${of}: pixels that differ from the native --png`);
    assert.equal(shown.lines, lines.toString());
    assert.equal(s.lines, lines.toString());
  }
});

await step('without a statistic no chart; a refused chart says so', async () => {
  let s = await study('normal', '10 2', '200', '1', '5');
  assert.equal(s.code, 0, s.error);
  assert.equal(s.lines, null);
  assert.equal(await page.$eval('#study-chart-area', (f) => f.hidden), true);
  s = await study('normal', '10 2', '200', '1', '5', 'p', '40');
  assert.equal(s.code, 2);
  assert.match(s.error, /--bins takes 1\.\.39/);
  assert.equal(s.key, null);
  assert.equal(await page.$eval('#study-chart-area', (f) => f.hidden), true);
});

await step('a study of 10^8 seeds: progress in seeds and time left, every field named, cancelled at once', async () => {
  await page.select('#study-form select[name=of]', '');
  await page.$eval('#study-form input[name=first]', (input) => { input.value = '1'; });
  await page.$eval('#study-form input[name=last]', (input) => { input.value = '100000000'; });
  await page.click('#study-form button[type=submit]');
  await page.waitForFunction(() => window.samplesStudy.seedsDone > 0, { timeout: 30000 });
  assert.match(await page.$eval('#study-status', (e) => e.textContent), /^\d+ of 100000000 seeds done, about \d+ (s|min) left$/);
  assert.equal(await page.$eval('#study-status', (e) => e.getAttribute('role')), 'status');
  assert.equal(await page.$eval('#study-form button[type=submit]', (b) => b.disabled), true);
  // Every field and the bar have a name, in the running state as in the others.
  await page.evaluate(fs.readFileSync(path.join(path.dirname(new URL(import.meta.url).pathname), '../node_modules/axe-core/axe.min.js'), 'utf8'));
  const violations = await page.evaluate(async () => (await window.axe.run('#study', {
    runOnly: { type: 'tag', values: ['wcag2a', 'wcag2aa', 'wcag21a', 'wcag21aa', 'wcag22aa'] },
  })).violations.map((v) => `${v.id}: ${v.nodes.map((n) => n.target.join(' ')).join(', ')}`));
  assert.deepEqual(violations, []);
  const asked = Date.now();
  await page.click('#study-cancel');
  await page.waitForFunction(() => !window.samplesStudy.running, { timeout: 2000 });
  assert.ok(Date.now() - asked < 2000);
  const s = await page.evaluate(() => ({ ...window.samplesStudy, key: null }));
  assert.equal(s.cancelled, true);
  assert.equal(s.workers, 0);
  assert.ok(s.seedsDone < 100000000);
  assert.match(await page.$eval('#study-status', (e) => e.textContent), /^Cancelled after \d+ of 100000000 seeds; no key\.$/);
  assert.equal(await page.$eval('#study-key', (a) => a.hidden), true);
  assert.equal(await page.$eval('#study-cancel', (b) => b.hidden), true);
  // The next study runs as before.
  const next = await study('normal', '10 2', '200', '1', '5');
  assert.equal(next.code, 0, next.error);
  assert.equal(next.cancelled, false);
});

await step('a refused range says so and offers no key', async () => {
  const s = await study('normal', '0 1', '501', '0', '9');
  assert.equal(s.code, 2);
  assert.match(s.error, /--size takes 1\.\.500/);
  assert.equal(s.key, null);
});

if (figureSeeds > 0) {
  const s = await study('normal', '0 1', '200', '0', String(figureSeeds - 1));
  console.log(`figure: ${figureSeeds} seeds of 200 normal values in the page: ${s.seconds.toFixed(1)} s ` +
              `on ${await page.evaluate(() => navigator.hardwareConcurrency)} workers`);
}

await browser.close();
server.close();
end('study panel');
