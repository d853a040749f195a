// The chart as a PNG picture with the pixels of the histograms' --png: black and white,
// one bit a pixel, each framebuffer row `rows` times (640 x 400 from the 640 x 200
// mode), and nothing that varies from one save to the next.

const crcTable = new Uint32Array(256);
for (let n = 0; n < 256; ++n) {
  let c = n;
  for (let k = 0; k < 8; ++k) c = c & 1 ? 0xedb88320 ^ (c >>> 1) : c >>> 1;
  crcTable[n] = c >>> 0;
}
function crc32(bytes) {
  let c = 0xffffffff;
  for (const b of bytes) c = crcTable[(c ^ b) & 255] ^ (c >>> 8);
  return (c ^ 0xffffffff) >>> 0;
}

function chunk(type, data) {
  const out = new Uint8Array(12 + data.length);
  const view = new DataView(out.buffer);
  view.setUint32(0, data.length);
  for (let i = 0; i < 4; ++i) out[4 + i] = type.charCodeAt(i);
  out.set(data, 8);
  view.setUint32(8 + data.length, crc32(out.subarray(4, 8 + data.length)));
  return out;
}

async function deflate(bytes) {
  const stream = new Blob([bytes]).stream().pipeThrough(new CompressionStream('deflate'));
  return new Uint8Array(await new Response(stream).arrayBuffer());
}

// gray: width x height bytes, 0 black, anything from 128 up white.
export async function encodePng(gray, width, height, rows = 1) {
  const stride = Math.ceil(width / 8);
  const raw = new Uint8Array((stride + 1) * height * rows);
  for (let y = 0; y < height; ++y) {
    const line = new Uint8Array(stride + 1);  // filter type 0, then the bits
    for (let x = 0; x < width; ++x) {
      if (gray[y * width + x] >= 128) line[1 + (x >> 3)] |= 0x80 >> (x & 7);
    }
    for (let r = 0; r < rows; ++r) raw.set(line, (y * rows + r) * (stride + 1));
  }
  const header = new Uint8Array(13);
  const view = new DataView(header.buffer);
  view.setUint32(0, width);
  view.setUint32(4, height * rows);
  header.set([1, 0, 0, 0, 0], 8);  // one bit, grayscale, deflate, adaptive filters, no interlace
  const parts = [Uint8Array.of(137, 80, 78, 71, 13, 10, 26, 10), chunk('IHDR', header),
                 chunk('IDAT', await deflate(raw)), chunk('IEND', new Uint8Array(0))];
  const png = new Uint8Array(parts.reduce((n, p) => n + p.length, 0));
  let at = 0;
  for (const p of parts) {
    png.set(p, at);
    at += p.length;
  }
  return png;
}
