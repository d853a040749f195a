// node serve.mjs DIR [PORT]: serves the static files of DIR on http://127.0.0.1:PORT (8000
// by default), nothing else: any static web server does the same for the site.
import http from 'node:http';
import fs from 'node:fs';
import path from 'node:path';

const Types = {
  '.html': 'text/html; charset=utf-8', '.js': 'text/javascript', '.mjs': 'text/javascript',
  '.css': 'text/css', '.wasm': 'application/wasm', '.png': 'image/png',
  '.svg': 'image/svg+xml', '.webmanifest': 'application/manifest+json',
};

// options.refuse(pathname), when given and true, drops the connection as a failing
// network does (for the browser test).
export function serve(root, port = 8000, options = {}) {
  const base = path.resolve(root);
  const server = http.createServer((request, response) => {
    const url = new URL(request.url, 'http://127.0.0.1');
    if (options.refuse?.(url.pathname)) {
      request.socket.destroy();
      return;
    }
    let file = path.join(base, decodeURIComponent(url.pathname));
    if (!file.startsWith(base)) file = base;  // no way out of the site
    if (fs.existsSync(file) && fs.statSync(file).isDirectory()) file = path.join(file, 'index.html');
    // The precompressed copy the browser takes, where the build made one.
    const accepted = String(request.headers['accept-encoding'] ?? '');
    const encoding = [['br', '.br'], ['gzip', '.gz']]
      .find(([name, suffix]) => accepted.includes(name) && fs.existsSync(file + suffix));
    fs.readFile(encoding ? file + encoding[1] : file, (err, body) => {
      if (err) {
        response.writeHead(404, { 'Content-Type': 'text/plain' });
        response.end('not found\n');
        return;
      }
      const headers = { 'Content-Type': Types[path.extname(file)] ?? 'application/octet-stream',
                        'Cache-Control': 'no-cache', Vary: 'Accept-Encoding' };
      if (encoding) headers['Content-Encoding'] = encoding[0];
      response.writeHead(200, headers);
      response.end(body);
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
