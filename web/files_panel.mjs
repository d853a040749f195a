// The files panel: the stored sample files with their records and bytes, each to download
// as it is or as text (sample_text), or to delete with an undo; and the upload of a sample
// file, or of its text (sample_text --write), under one of the five names. The program
// reads what is uploaded: its words refuse a file.
import { MostRecords, SampleFiles, exitMeaning } from './host.mjs';
import { loadProgram } from './loader.mjs';
import { say } from './say.mjs';
import { startProgram } from './start.mjs';
import { StoreError, deleteFile, loadFiles, saveFiles, storeFailure, withFilesLock } from './store.mjs';

const cp866 = new TextDecoder('ibm866');

// The most bytes of text taken for a sample file: 500 numbers, each on a long line.
const MostTextBytes = 64 * 1024;

// sample_text, run out of sight: `input` is its standard input, `files` the directory it
// sees; gives its exit code, standard output and error, and the files it leaves.
async function runTool(args, files, input = new Uint8Array(0)) {
  const createProgram = await loadProgram();
  const out = [];
  const err = [];
  let unread = input;
  const host = {
    // The text as a redirected file gives it: in pieces of at most `max`, then the end.
    read(max) {
      const piece = unread.subarray(0, max);
      unread = unread.subarray(piece.length);
      return Promise.resolve(piece);
    },
    write(bytes) {
      for (const b of bytes) out.push(b);
      return bytes.length;
    },
    writeError(bytes) {
      for (const b of bytes) err.push(b);
    },
    isTerminal: () => false,
    breakTyped: () => 0,
    hasScreen: () => false,
  };
  const end = await startProgram(createProgram, host, { thisProgram: 'sample_text', arguments: args, files });
  return { code: end.code, out: Uint8Array.from(out), err: cp866.decode(Uint8Array.from(err)), files: end.files };
}

// Why an uploaded sample file cannot be used, or null when it can: sample_text reads it as
// every program reads a sample file, and says what it would not take.
async function refusal(name, bytes) {
  if (bytes.length === 0) return 'the file is empty';
  if (bytes.every((b) => b === 9 || b === 10 || b === 13 || (b >= 32 && b < 127))) {
    return 'the file is text; choose "text, one number a line" to read it as numbers';
  }
  const read = await runTool([name], new Map([[name, bytes]]));
  return read.code === 0 && read.err === '' ? null : read.err.trim() || exitMeaning(read.code);
}

const recordOf = (name) => SampleFiles.find((f) => f.name === name)?.record;

// table: the files' table; status: the panel's status line; upload, uploadName,
// uploadKind: the upload's file field and its choices; download(name, bytes, type) hands
// a file to the user.
export class FilesPanel {
  constructor({ table, status, upload, uploadName, uploadKind, download }) {
    this.body = table.querySelector('tbody');
    this.status = status;
    this.upload = upload;
    this.download = download;
    this.urls = [];  // the download links' Blob URLs of the rows shown, released as the rows go
    this.isBusy = false;
    for (const { name } of SampleFiles) uploadName.append(new Option(name, name, false, name === 'h3'));
    this.asText = this.work('The text download', async (name) => {
      const result = await withFilesLock(() => {}, async () =>
        runTool([name], new Map([[name, (await loadFiles()).get(name)]])));
      if (result.code !== 0) {
        this.say(`${name} could not be shown as text: ${result.err.trim()}`);
        return;
      }
      download(`${name}.txt`, result.out, 'text/plain');
    });
    this.remove = this.work('The deletion', async (name) => {
      const bytes = (await loadFiles()).get(name);
      await withFilesLock(() => {}, () => deleteFile(name));
      await this.show();
      this.offerUndo({ name, bytes }, 'deleted');
    });
    upload.addEventListener('change', this.work('The upload', async () => {
      const file = upload.files[0];
      if (!file) return;
      const name = uploadName.value;
      const text = uploadKind.value === 'text';
      upload.value = '';
      // Too large to be a sample file, or its text: refused before it is read.
      const most = text ? MostTextBytes : MostRecords * recordOf(name);
      if (file.size > most) {
        this.say(`${file.name} was not taken as ${name}: its ${file.size} bytes are more than the ${most} ${text ? 'of the text of' : 'of'} the largest sample file.`);
        return;
      }
      let bytes = new Uint8Array(await file.arrayBuffer());
      if (text) {
        const result = await runTool(['--write', name], new Map(), bytes);
        if (result.code !== 0 || !result.files.has(name)) {
          this.say(`${file.name} was not taken: ${result.err.trim()}`);
          return;
        }
        bytes = result.files.get(name);  // sample_text takes no more values than a sample file holds
      } else {
        const why = await refusal(name, bytes);
        if (why) {
          this.say(`${file.name} was not taken as ${name}: ${why}.`);
          return;
        }
      }
      await withFilesLock(() => {}, () => saveFiles(new Map([[name, bytes]])));
      this.say(`${file.name} is now ${name}.`);
      await this.show();
    }));
  }

  say(text, action) {
    say(this.status, text, action);
  }

  // While a program runs, the panel's buttons wait.
  set busy(busy) {
    this.isBusy = busy;
    for (const b of [...this.body.querySelectorAll('button'), ...this.status.querySelectorAll('button')]) {
      b.disabled = busy;
    }
    this.upload.disabled = busy;
  }

  get busy() {
    return this.isBusy;
  }

  // A failure of the panel's work (the network, the store) said where it shows.
  work(what, body) {
    return async (...args) => {
      try {
        await body(...args);
      } catch (error) {
        console.warn(what, error);
        this.say(error instanceof StoreError
          ? `${what} was not kept: ${storeFailure(error, false)}.`
          : `${what} did not succeed: ${error.message || error.name || error}. Try again.`);
      }
    };
  }

  // The old bytes of a file deleted or replaced, offered back once.
  offerUndo({ name, bytes }, what) {
    this.say(`${name} ${what}.`, {
      label: `undo: keep the old ${name}`,
      run: this.work('The undo', async () => {
        await withFilesLock(() => {}, () => saveFiles(new Map([[name, bytes]])));
        this.say(`${name} kept.`);
        await this.show();
      }),
    });
  }

  control(tag, text, label, act) {
    const element = document.createElement(tag);
    element.textContent = text;
    element.setAttribute('aria-label', label);
    if (tag === 'button') {
      element.type = 'button';
      element.disabled = this.isBusy;
      element.addEventListener('click', act);
    }
    return element;
  }

  // The stored files, one row each.
  async show() {
    const files = await loadFiles();
    for (const href of this.urls) URL.revokeObjectURL(href);
    this.urls = [];
    this.body.replaceChildren();
    for (const [name, bytes] of [...files].sort(([a], [b]) => a.localeCompare(b))) {
      const record = recordOf(name);
      const row = document.createElement('tr');
      row.dataset.file = name;
      for (const text of [name, record ? Math.floor(bytes.length / record) : '', bytes.length]) {
        const cell = document.createElement('td');
        cell.textContent = String(text);
        row.append(cell);
      }
      const actions = document.createElement('td');
      const link = this.control('a', 'download', `download ${name}`);
      link.download = name;
      link.href = URL.createObjectURL(new Blob([bytes], { type: 'application/octet-stream' }));
      this.urls.push(link.href);
      const text = this.control('button', 'as text', `download ${name} as text`, () => this.asText(name));
      text.className = 'as-text';
      const remove = this.control('button', 'delete', `delete ${name}`, () => this.remove(name));
      remove.className = 'delete';
      actions.append(link, ' ', text, ' ', remove);
      row.append(actions);
      this.body.append(row);
    }
  }
}
