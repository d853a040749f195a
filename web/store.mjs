// The page's sample files, one IndexedDB record per file: name -> bytes. A failure of the
// browser's store is a StoreError, told apart from the network's; a file the store would
// not take stays in the page's memory (unkept) until it is taken, so the next run still
// finds it.
export class StoreError extends Error {
  constructor(cause) {
    super(cause?.message || String(cause?.name ?? cause));
    this.name = 'StoreError';
    this.full = cause?.name === 'QuotaExceededError';
  }
}
const unkept = new Map();
const db = new Promise((resolve, reject) => {
  const request = indexedDB.open('random-samples', 1);
  request.onupgradeneeded = () => request.result.createObjectStore('files');
  request.onsuccess = () => resolve(request.result);
  request.onerror = () => reject(request.error);
});
db.catch(() => {});  // told at each use

async function withStore(mode, work) {
  try {
    const tx = (await db).transaction('files', mode);
    const done = new Promise((resolve, reject) => {
      tx.oncomplete = resolve;
      tx.onerror = tx.onabort = () => reject(tx.error);
    });
    let result;
    try {
      result = work(tx.objectStore('files'));
    } catch (e) {
      tx.abort();
      done.catch(() => {});
      throw e;
    }
    await done;
    return result;
  } catch (e) {
    throw e instanceof StoreError ? e : new StoreError(e);
  }
}

export async function loadFiles() {
  const files = new Map();
  await withStore('readonly', (store) => {
    store.openCursor().onsuccess = (e) => {
      const cursor = e.target.result;
      if (!cursor) return;
      files.set(cursor.key, new Uint8Array(cursor.value));
      cursor.continue();
    };
  });
  for (const [name, bytes] of unkept) files.set(name, bytes);
  return files;
}

// Other tabs hear of each change, and show their files panel again.
export const filesChanged = 'BroadcastChannel' in window ? new BroadcastChannel('random-samples-files') : null;
let persistenceAsked = false;
export async function saveFiles(files) {
  try {
    await withStore('readwrite', (store) => {
      for (const [name, bytes] of files) store.put(bytes, name);
    });
  } catch (e) {
    for (const [name, bytes] of files) unkept.set(name, bytes);
    e.files = [...files.keys()];
    throw e;
  }
  for (const name of files.keys()) unkept.delete(name);
  filesChanged?.postMessage('saved');
  // The samples are the class's work: the browser is asked not to evict them.
  if (!persistenceAsked) {
    persistenceAsked = true;
    navigator.storage?.persist?.().catch(() => {});
  }
}
export async function deleteFile(name) {
  unkept.delete(name);
  await withStore('readwrite', (store) => store.delete(name));
  filesChanged?.postMessage('deleted');
}

// What a store's failure means, and for the files it was to keep when told them.
export function storeFailure(error, withFiles = true) {
  const files = withFiles ? error.files?.join(', ') : null;
  const what = error.full ? "the browser's storage is full" : `the browser's storage failed (${error.message})`;
  return files ? `${what}; ${files} ${error.files.length > 1 ? 'were' : 'was'} not kept` : what;
}

// One writer at a time over the stored files, in this tab and any other: a run in another
// tab is waited for (waiting() is told), so each run starts from the files as the last
// one left them.
export async function withFilesLock(waiting, body) {
  if (!navigator.locks) return body();
  return navigator.locks.request('random-samples-files', { ifAvailable: true }, (lock) => {
    if (lock) return body();
    waiting();
    return navigator.locks.request('random-samples-files', () => body());
  });
}
