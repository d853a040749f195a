// The tests' reader of the suite's PNG pictures.
import assert from 'node:assert/strict';
import zlib from 'node:zlib';

// A PNG's pixels as gray bytes (0 or 255 for one-bit pictures), any filter, no interlace.
export function decodePng(bytes) {
  assert.equal(bytes.toString('latin1', 1, 4), 'PNG');
  let at = 8;
  let width;
  let height;
  let depth;
  let colour;
  const data = [];
  while (at < bytes.length) {
    const length = bytes.readUInt32BE(at);
    const type = bytes.toString('latin1', at + 4, at + 8);
    const body = bytes.subarray(at + 8, at + 8 + length);
    if (type === 'IHDR') [width, height, depth, colour] = [body.readUInt32BE(0), body.readUInt32BE(4), body[8], body[9]];
    if (type === 'IDAT') data.push(body);
    at += 12 + length;
  }
  assert.equal(colour, 0, 'grayscale');
  const raw = zlib.inflateSync(Buffer.concat(data));
  const stride = Math.ceil((width * depth) / 8);
  const lines = [];
  let previous = Buffer.alloc(stride);
  for (let y = 0; y < height; ++y) {
    const filter = raw[y * (stride + 1)];
    const line = Buffer.from(raw.subarray(y * (stride + 1) + 1, (y + 1) * (stride + 1)));
    const bpp = Math.max(1, depth / 8);
    for (let i = 0; i < stride; ++i) {
      const a = i >= bpp ? line[i - bpp] : 0;
      const b = previous[i];
      const c = i >= bpp ? previous[i - bpp] : 0;
      const p = a + b - c;
      const pa = Math.abs(p - a);
      const pb = Math.abs(p - b);
      const pc = Math.abs(p - c);
      const predictor = [0, a, b, (a + b) >> 1, pa <= pb && pa <= pc ? a : pb <= pc ? b : c][filter];
      line[i] = (line[i] + predictor) & 255;
    }
    lines.push(line);
    previous = line;
  }
  const gray = Buffer.alloc(width * height);
  for (let y = 0; y < height; ++y) {
    for (let x = 0; x < width; ++x) {
      gray[y * width + x] = depth === 8 ? lines[y][x] : (lines[y][x >> 3] >> (7 - (x & 7))) & 1 ? 255 : 0;
    }
  }
  return { width, height, gray };
}
