// The one module of all the programs for the page: its glue loaded once, its code fetched
// and compiled once (the bytes told as they come), an instance for each run.
let glue = null;
function loadGlue() {
  glue ??= new Promise((resolve, reject) => {
    const script = document.createElement('script');
    script.src = 'programs/samples.js';
    script.onload = () => resolve(window.createSamplesProgram);
    script.onerror = () => {
      glue = null;  // the next try fetches it again
      script.remove();
      reject(new Error('programs/samples.js did not load'));
    };
    document.head.append(script);
  });
  return glue;
}
let compiled = null;
const loading = new Set();  // who wants to hear of the bytes that came
function loadCode() {
  compiled ??= (async () => {
    const response = await fetch('programs/samples.wasm');
    if (!response.ok) throw new Error(`programs/samples.wasm: HTTP ${response.status}`);
    const reader = response.body.getReader();
    const chunks = [];
    let received = 0;
    for (;;) {
      const { done, value } = await reader.read();
      if (done) break;
      chunks.push(value);
      received += value.length;
      for (const tell of loading) tell(received);
    }
    return WebAssembly.compile(await new Blob(chunks).arrayBuffer());
  })().catch((e) => {
    compiled = null;
    throw e;
  });
  return compiled;
}
// Resolves with a function that starts a module with the given options, telling
// failed(error) when it cannot.
export async function loadProgram(progress = () => {}) {
  loading.add(progress);
  try {
    const [createProgram, code] = await Promise.all([loadGlue(), loadCode()]);
    return (options, failed) => createProgram({
      ...options,
      locateFile: (file) => `programs/${file}`,
      instantiateWasm(imports, receive) {
        WebAssembly.instantiate(code, imports).then((instance) => receive(instance), failed);
        return {};
      },
    });
  } finally {
    loading.delete(progress);
  }
}

// Once the code that was asked for has come and compiled (or failed): at once when none was.
export function whenCompiled() {
  return compiled ? compiled.then(() => {}, () => {}) : Promise.resolve();
}
