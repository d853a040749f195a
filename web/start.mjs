// One start of a program of the module, for the page's runs, its tools, the study's
// workers and the command-line runner: the module's options joined to its host
// (host.mjs), and a promise of the run's end, its exit code and, given the files of its
// directory, the files it left there, taken before the module stops. A module that
// cannot start (its code refused, an abort) rejects.
//
// createProgram(options, failed) starts a module (loader.mjs, or the glue's own factory);
// options.files, a Map of name to bytes, makes the current directory /samples with them.
import { makeModuleOptions } from './host.mjs';

// The files as a program leaves them in its directory; their bytes, not the modes the
// module gave them.
function filesLeft(FS) {
  FS.ignorePermissions = true;
  const files = new Map();
  for (const entry of FS.readdir('.')) {
    if (FS.isFile(FS.stat(entry).mode)) files.set(entry, FS.readFile(entry));
  }
  return files;
}

export function startProgram(createProgram, host, { files, mountFiles, ...options }) {
  return new Promise((resolve, reject) => {
    let fs = null;
    const ending = {
      ...host,
      exit(code) {
        host.exit?.(code);
        resolve({ code, files: files ? filesLeft(fs) : null });
      },
    };
    const started = createProgram(makeModuleOptions(ending, {
      ...options,
      mountFiles(FS) {
        fs = FS;
        if (files) {
          FS.mkdirTree('/samples');
          FS.chdir('/samples');
          for (const [name, bytes] of files) FS.writeFile(name, bytes);
        }
        mountFiles?.(FS);
      },
    }), reject);
    Promise.resolve(started).catch(reject);
  });
}
