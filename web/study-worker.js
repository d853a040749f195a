// One Web Worker of the study panel: runs the browser build of sample_study on the
// range of seeds it is sent, and sends back the key's CSV (standard output), the exit
// code and, asked for a statistic, the file of its values (--values). Sent the values of
// all the ranges, it runs the chart instead (--values-from) and sends back the frame the
// program presents and its text lines (standard output). A classic worker, so that the module's script loads as the page loads it; no
// shared memory, so any static host serves it.
importScripts('programs/samples.js');  // the programs' one module, run as sample_study
const hostModule = import('./host.mjs');
let wasmBinary = null;  // fetched once, compiled by each run

self.onmessage = async ({ data }) => {
  const { makeModuleOptions } = await hostModule;
  if (wasmBinary === null) {
    wasmBinary = new Uint8Array(await (await fetch('programs/samples.wasm')).arrayBuffer());
  }
  // Standard output grows into one buffer: the key of a range is a few hundred kB.
  let out = new Uint8Array(1 << 16);
  let length = 0;
  const errors = [];
  let done = false;
  let fs = null;
  let frame = null;  // the chart run's last presented pixels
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
    writeError: (bytes) => errors.push(...bytes),
    isTerminal: () => false,
    breakTyped: () => 0,
    hasScreen: () => data.values !== undefined,
    openScreen: (width, height, rows = 1) => {
      frame = { width, height, rows, pixels: null };
      return true;
    },
    showScreen: () => {},
    present: (pixels) => {
      frame.pixels = pixels.slice();
    },
    exit(code) {
      if (done) return;
      done = true;
      const key = out.slice(0, length);
      const values = code === 0 && data.valuesFile && data.values === undefined ? fs.readFile(data.valuesFile) : null;
      const moved = [key.buffer, ...(values ? [values.buffer] : []), ...(frame?.pixels ? [frame.pixels.buffer] : [])];
      self.postMessage({ id: data.id, code, key, values, frame,
                         error: new TextDecoder().decode(Uint8Array.from(errors)) }, moved);
    },
  };
  try {
    await self.createSamplesProgram(makeModuleOptions(host, {
      thisProgram: 'sample_study', arguments: data.arguments, wasmBinary,
      mountFiles(FS) {
        fs = FS;
        if (data.values !== undefined) FS.writeFile(data.valuesFile, data.values);
      },
    }));
  } catch (e) {
    if (!e || e.name !== 'ExitStatus') host.exit(-1);
  }
};
