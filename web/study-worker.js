// One Web Worker of the study panel: runs the browser build of sample_study on the
// range of seeds it is sent, and sends back the key's CSV (standard output), the exit
// code and, asked for a statistic, the file of its values (--values). Sent the values of
// all the ranges, it runs the chart instead (--values-from) and sends back the frame the
// program presents, as gray levels, and its text lines (standard output). A classic
// worker, so that the module's script loads as the page loads it; no shared memory, so
// any static host serves it.
importScripts('programs/samples.js');  // the programs' one module, run as sample_study
const modules = Promise.all([import('./start.mjs'), import('./frame.mjs')]);
let wasmBinary = null;  // fetched once, compiled by each run

self.onmessage = async ({ data }) => {
  const [{ startProgram }, { grayLevels }] = await modules;
  if (wasmBinary === null) {
    wasmBinary = new Uint8Array(await (await fetch('programs/samples.wasm')).arrayBuffer());
  }
  // Standard output grows into one buffer: the key of a range is a few hundred kB.
  let out = new Uint8Array(1 << 16);
  let length = 0;
  const errors = [];
  let frame = null;  // the chart run's last presented frame
  const host = {
    read: () => Promise.resolve(new Uint8Array(0)),
    write(bytes) {
      if (length + bytes.length > out.length) {
        const bigger = new Uint8Array(Math.max(out.length * 2, length + bytes.length));
        bigger.set(out.subarray(0, length));
        out = bigger;
      }
      out.set(bytes, length);
      length += bytes.length;
      return bytes.length;
    },
    writeError(bytes) {
      for (const b of bytes) errors.push(b);
    },
    isTerminal: () => false,
    breakTyped: () => 0,
    hasScreen: () => data.values !== undefined,
    openScreen: (width, height, rows = 1) => {
      frame = { width, height, rows, gray: null };
      return true;
    },
    showScreen: () => {},
    present: (pixels) => {
      frame.gray = grayLevels(pixels);
    },
  };
  const files = new Map(data.values !== undefined ? [[data.valuesFile, data.values]] : []);
  const end = await startProgram((options) => self.createSamplesProgram(options), host,
                                 { thisProgram: 'sample_study', arguments: data.arguments, wasmBinary, files })
    .catch(() => ({ code: -1, files: new Map() }));
  const key = out.slice(0, length);
  const values = end.code === 0 && data.valuesFile && data.values === undefined ? end.files.get(data.valuesFile) : null;
  const moved = [key.buffer, ...(values ? [values.buffer] : []), ...(frame?.gray ? [frame.gray.buffer] : [])];
  self.postMessage({ id: data.id, code: end.code, key, values, frame,
                     error: new TextDecoder().decode(Uint8Array.from(errors)) }, moved);
};
