// node finish-site.mjs SITE: the last step of the site's build. Writes the service
// worker's version (a digest of every file the page can load) and its files with the
// SHA-256 of each, and a .gz and a .br beside each file for hosts that serve them.
import crypto from 'node:crypto';
import fs from 'node:fs';
import path from 'node:path';
import zlib from 'node:zlib';

const site = path.resolve(process.argv[2] ?? '');
if (!process.argv[2] || !fs.existsSync(site)) {
  process.stderr.write('usage: node finish-site.mjs SITE\n');
  process.exit(2);
}

const compressed = /\.(gz|br)$/;
const files = fs.readdirSync(site, { recursive: true })
  .map((f) => f.split(path.sep).join('/'))
  .filter((f) => fs.statSync(path.join(site, f)).isFile() && !compressed.test(f))
  .sort();

// The page loads all but the node runner and the worker itself.
const cached = files.filter((f) => f !== 'run.mjs' && f !== 'sw.js');
const digest = crypto.createHash('sha256');
const digests = {};
for (const f of cached) {
  const bytes = fs.readFileSync(path.join(site, f));
  digest.update(f).update('\0').update(bytes);
  digests[f] = crypto.createHash('sha256').update(bytes).digest('hex');
}
const version = digest.digest('hex').slice(0, 12);

// The page's own address is its index.html.
const worker = path.join(site, 'sw.js');
const source = fs.readFileSync(worker, 'utf8')
  .replace(/^const Version = .*;$/m, `const Version = '${version}';`)
  .replace(/^const Files = .*;$/m, `const Files = ${JSON.stringify({ './': digests['index.html'], ...digests })};`);
fs.writeFileSync(worker, source);

for (const f of files) {
  const file = path.join(site, f);
  const bytes = fs.readFileSync(file);
  fs.writeFileSync(`${file}.gz`, zlib.gzipSync(bytes, { level: 9 }));
  fs.writeFileSync(`${file}.br`, zlib.brotliCompressSync(bytes, {
    params: { [zlib.constants.BROTLI_PARAM_QUALITY]: 11, [zlib.constants.BROTLI_PARAM_SIZE_HINT]: bytes.length },
  }));
}
process.stdout.write(`the site's version: ${version}, ${cached.length} files\n`);
