// One Web Worker of the study panel: runs the browser build of sample_study on the
// range of seeds it is sent, and sends back the key's CSV (standard output) and the exit
// code. A classic worker, so that the module's script loads as the page loads it; no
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
    hasScreen: () => false,
    openScreen: () => false,
    showScreen: () => {},
    present: () => {},
    exit(code) {
      if (done) return;
      done = true;
      const key = out.slice(0, length);
      self.postMessage({ id: data.id, code, key, error: new TextDecoder().decode(Uint8Array.from(errors)) },
                       [key.buffer]);
    },
  };
  try {
    await self.createSamplesProgram(makeModuleOptions(host, {
      thisProgram: 'sample_study', arguments: data.arguments, wasmBinary,
    }));
  } catch (e) {
    if (!e || e.name !== 'ExitStatus') host.exit(-1);
  }
};
