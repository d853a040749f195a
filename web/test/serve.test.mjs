// The site's server as a hostile client tries it: no file outside the site (by an encoded
// "..", by a sibling directory whose name starts with the site's, by a symbolic link), a
// bad request answered 400 without the server falling over, and the headers a static
// host sends, with a validator that answers an unchanged file 304.
//
//   node web/test/serve.test.mjs
import assert from 'node:assert/strict';
import fs from 'node:fs';
import http from 'node:http';
import os from 'node:os';
import path from 'node:path';

import { Headers, serve } from '../serve.mjs';
import { makeSteps } from './steps.mjs';

const work = fs.mkdtempSync(path.join(os.tmpdir(), 'samples-serve-'));
const site = path.join(work, 'site');
fs.mkdirSync(site);
fs.mkdirSync(path.join(work, 'site-private'));
fs.writeFileSync(path.join(work, 'site-private', 'secret.txt'), 'secret\n');
fs.writeFileSync(path.join(work, 'outside.txt'), 'outside\n');
fs.writeFileSync(path.join(site, 'index.html'), '<!doctype html><title>t</title>\n');
fs.writeFileSync(path.join(site, 'app.js'), 'export {};\n');
fs.writeFileSync(path.join(site, 'app.js.gz'), 'not really gzip');
fs.symlinkSync(path.join(work, 'outside.txt'), path.join(site, 'link.txt'));
fs.symlinkSync(path.join(site, 'app.js'), path.join(site, 'inner.js'));

const server = await serve(site, 0);
const port = server.address().port;

// One request with the path as written (no client-side normalising).
function get(pathname, headers = {}) {
  return new Promise((resolve, reject) => {
    const request = http.request({ host: '127.0.0.1', port, path: pathname, headers }, (response) => {
      const chunks = [];
      response.on('data', (c) => chunks.push(c));
      response.on('end', () => resolve({ code: response.statusCode, headers: response.headers,
                                         body: Buffer.concat(chunks).toString() }));
    });
    request.on('error', reject);
    request.end();
  });
}

const { step, end } = makeSteps();

await step('nothing outside the site, however the path is written', async () => {
  for (const p of ['/..%2fsite-private%2fsecret.txt', '/../site-private/secret.txt', '/%2e%2e/outside.txt',
                   '/link.txt', '/..%2foutside.txt', '/nothing-here']) {
    const r = await get(p);
    assert.equal(r.code, 404, p);
    assert.doesNotMatch(r.body, /secret|outside/, p);
  }
  // A link that stays inside is served.
  assert.equal((await get('/inner.js')).body, 'export {};\n');
});

await step('a bad request is answered 400, and the server serves on', async () => {
  for (const p of ['/%', '/%00', '/a%00.js', '/%E0%A4%A']) assert.equal((await get(p)).code, 400, p);
  assert.equal((await get('/')).code, 200);
});

await step('the headers of a static host; a validator, and 304 for an unchanged file', async () => {
  const r = await get('/');
  assert.equal(r.code, 200);
  for (const [name, value] of Object.entries(Headers)) assert.equal(r.headers[name.toLowerCase()], value, name);
  assert.match(r.headers['content-security-policy'], /script-src 'self' 'wasm-unsafe-eval'/);
  assert.equal(r.headers['content-type'], 'text/html; charset=utf-8');
  assert.equal(r.headers['cache-control'], 'no-cache');
  const again = await get('/', { 'If-None-Match': r.headers.etag });
  assert.equal(again.code, 304);
  assert.equal(again.body, '');
  // The precompressed copy has a validator of its own.
  const gz = await get('/app.js', { 'Accept-Encoding': 'gzip' });
  assert.equal(gz.headers['content-encoding'], 'gzip');
  assert.equal(gz.body, 'not really gzip');
  assert.notEqual(gz.headers.etag, (await get('/app.js')).headers.etag);
  assert.equal((await get('/app.js', { 'If-None-Match': gz.headers.etag })).code, 200, 'no gzip asked: not that copy');
});

server.close();
fs.rmSync(work, { recursive: true, force: true });
end('serve test');
