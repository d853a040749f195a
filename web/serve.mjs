// node serve.mjs DIR [PORT]: serves the static files of DIR on http://127.0.0.1:PORT (8000
// by default), nothing else: any static web server does the same for the site, with the
// same headers (Headers below; docs/manual.md gives them for any host).
import http from 'node:http';
import fs from 'node:fs';
import path from 'node:path';

const Types = {
  '.html': 'text/html; charset=utf-8', '.js': 'text/javascript', '.mjs': 'text/javascript',
  '.css': 'text/css', '.wasm': 'application/wasm', '.png': 'image/png',
  '.svg': 'image/svg+xml', '.webmanifest': 'application/manifest+json',
};

// What the page needs and nothing more: its own files, the programs' WebAssembly, the
// terminal's inline styles, the chart's and the downloads' blob: and data: images.
export const Headers = {
  'Content-Security-Policy': "default-src 'self'; script-src 'self' 'wasm-unsafe-eval'; " +
    "style-src 'self' 'unsafe-inline'; img-src 'self' blob: data:; worker-src 'self'; connect-src 'self'; " +
    "manifest-src 'self'; object-src 'none'; base-uri 'none'; frame-ancestors 'none'; form-action 'none'",
  'X-Content-Type-Options': 'nosniff',
  'Referrer-Policy': 'no-referrer',
};

// The real path of a file (links followed) when it is inside the site, else null.
function inside(base, candidate) {
  let file;
  try {
    file = fs.realpathSync(candidate);
    if (fs.statSync(file).isDirectory()) file = fs.realpathSync(path.join(file, 'index.html'));
    if (!fs.statSync(file).isFile()) return null;
  } catch {
    return null;
  }
  const relative = path.relative(base, file);
  return relative !== '' && !relative.startsWith('..') && !path.isAbsolute(relative) ? file : null;
}

// The file a request's path names inside the site, or null; a bad path throws a URIError.
function fileOf(base, pathname) {
  const decoded = decodeURIComponent(pathname);
  if (decoded.includes('\0')) throw new URIError('a NUL in the path');
  return inside(base, path.join(base, decoded));
}

// options.refuse(pathname), when given and true, drops the connection as a failing
// network does; options.headers replace some of the headers; options.sent(bytes) is told
// of each response's size, headers and body (both for the browser test).
export function serve(root, port = 8000, options = {}) {
  const base = fs.realpathSync(path.resolve(root));
  const headersOf = { ...Headers, ...options.headers };
  const answer = (response, code, headers, body) => {
    response.writeHead(code, headers);
    response.end(body);
    options.sent?.(Buffer.byteLength(body ?? '') + Object.entries(headers).join('\r\n').length);
  };
  const server = http.createServer((request, response) => {
    let file;
    let pathname;
    try {
      pathname = new URL(request.url, 'http://127.0.0.1').pathname;
      file = fileOf(base, pathname);
    } catch {
      answer(response, 400, { 'Content-Type': 'text/plain' }, 'bad request\n');
      return;
    }
    if (options.refuse?.(pathname)) {
      request.socket.destroy();
      return;
    }
    if (request.method !== 'GET' && request.method !== 'HEAD') {
      answer(response, 405, { 'Content-Type': 'text/plain', Allow: 'GET, HEAD' }, 'only GET and HEAD\n');
      return;
    }
    if (file === null) {
      answer(response, 404, { 'Content-Type': 'text/plain' }, 'not found\n');
      return;
    }
    // The precompressed copy the browser takes, where the build made one.
    const accepted = String(request.headers['accept-encoding'] ?? '');
    const encoding = [['br', '.br'], ['gzip', '.gz']]
      .find(([name, suffix]) => accepted.includes(name) && inside(base, file + suffix));
    const sent = encoding ? inside(base, file + encoding[1]) : file;
    let stat;
    try {
      stat = fs.statSync(sent);
    } catch {
      answer(response, 404, { 'Content-Type': 'text/plain' }, 'not found\n');
      return;
    }
    // Every response is checked again before use (no-cache), and a validator makes the
    // check cheap: an unchanged file is answered 304, without its bytes.
    const tag = `"${stat.size.toString(36)}-${Math.floor(stat.mtimeMs).toString(36)}${encoding ? `-${encoding[0]}` : ''}"`;
    const headers = { ...headersOf, 'Content-Type': Types[path.extname(file)] ?? 'application/octet-stream',
                      'Cache-Control': 'no-cache', ETag: tag, Vary: 'Accept-Encoding' };
    if (encoding) headers['Content-Encoding'] = encoding[0];
    if (String(request.headers['if-none-match'] ?? '').split(/\s*,\s*/).includes(tag)) {
      delete headers['Content-Type'];
      delete headers['Content-Encoding'];
      answer(response, 304, headers);
      return;
    }
    fs.readFile(sent, (err, body) => {
      if (err) {
        answer(response, 404, { 'Content-Type': 'text/plain' }, 'not found\n');
        return;
      }
      answer(response, 200, headers, request.method === 'HEAD' ? undefined : body);
    });
  });
  return new Promise((resolve, reject) => {
    server.once('error', reject);
    server.listen(port, '127.0.0.1', () => resolve(server));
  });
}

if (process.argv[1] && path.resolve(process.argv[1]) === path.resolve(new URL(import.meta.url).pathname)) {
  const [root, port] = process.argv.slice(2);
  if (!root) {
    process.stderr.write('usage: node serve.mjs DIR [PORT]\n');
    process.exit(2);
  }
  const server = await serve(root, Number(port ?? 8000));
  process.stdout.write(`serving ${path.resolve(root)} on http://127.0.0.1:${server.address().port}/\n`);
}
