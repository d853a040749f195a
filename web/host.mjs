// What the page and the command-line runner share: the programs, what their exit
// codes mean, and the options that join a program's module to its host.
//
// A host is the module's console and screen: read(max) gives a promise of the next bytes
// of input (an empty array at the end of the input, a negative number on failure),
// write(bytes) takes console output and gives the count written, a negative number on
// failure, or a promise of either while the output takes no bytes (the module waits),
// writeError(bytes) takes standard error, writeStraight(bytes), if there, takes the
// module's own writes to descriptor 1 (the stop line, --help) at once, isTerminal()
// decides the console's flushing, breakTyped() gives the number of the signal that ends
// the run (2 for Ctrl-C, 0 while none came), hasScreen(), openScreen(w, h, rows) (each
// pixel `rows` times as tall as wide, hidden; false when refused), present(pixels, w, h)
// (false when the display is lost) and showScreen() show the chart, exit(code), if there,
// is told how the run ended (start.mjs tells the run's starter too), umask(), if there,
// gives the mask for the files the module makes.
// The negative numbers: -1 EIO, -2 EPIPE, -3 ENOSPC, -4 EBADF, -5 EISDIR, -6 EAGAIN
// (system_console_web.cc).

// The programs of the page's list, and every program of the module, as the build adds
// them (generated into the site).
export { Programs, ModulePrograms } from './programs.mjs';
import { ExitWords } from './tables.mjs';

// The sample files (name, record size, writer), the most records a program reads, and
// the words of each exit code, from the programs' own tables (generated into the site).
export { SampleFiles, MostRecords } from './tables.mjs';

// What an exit code means, in plain words. A number the table lacks is a failure of the
// system's own that muted the run (below 200), or no end the programs know.
export function exitMeaning(code) {
  return ExitWords.get(code) ??
    (code > 0 && code < 200 ? 'an input/output failure muted the run (its number)' : 'an unknown end');
}

// The host's failure codes by their number (the negative numbers above), as errno names.
const HostErrors = [undefined, 'EIO', 'EPIPE', 'ENOSPC', 'EBADF', 'EISDIR', 'EAGAIN'];

// The module's start hands main each argument as UTF-8; an argument is a string (given
// as its UTF-8) or the bytes themselves, so it goes as a string of one character a byte,
// whose UTF-8 is never shorter, and main finds the bytes written back in its place.
function argumentsAsBytes(args) {
  const bytes = args.map((a) => (typeof a === 'string' ? new TextEncoder().encode(a) : a));
  return {
    strings: bytes.map((b) => Array.from(b, (c) => String.fromCharCode(c)).join('')),
    beforeMain(module) {
      const main = module._main;
      module._main = (argc, argv) => {
        bytes.forEach((b, i) => {
          const at = module.HEAPU32[(argv >> 2) + 1 + i];
          module.HEAPU8.set(b, at);
          module.HEAPU8[at + b.length] = 0;
        });
        return main(argc, argv);
      };
    },
  };
}

// options: thisProgram, arguments (after the program's name: strings or byte arrays),
// wasmBinary or locateFile,
// env (copied into the module's environment), closedAtStart (standard descriptors the
// program finds closed), terminals (the standard descriptors that are a terminal, for the
// C library's isatty: sample_text's hint at a terminal, sample_study's progress bar),
// mountFiles(FS) (prepares the current directory before main).
export function makeModuleOptions(rawHost, options) {
  // A read the module waits for; exit told once.
  let readsPending = 0;
  let exited = false;
  const host = {
    ...rawHost,
    read(max) {
      ++readsPending;
      return Promise.resolve(rawHost.read(max)).finally(() => --readsPending);
    },
    exit(code) {
      if (exited) return;
      exited = true;
      rawHost.exit?.(code);
    },
  };
  const byte = (sink) => (b) => {
    if (b !== null && b !== undefined) sink(Uint8Array.of(b & 0xff));
  };
  const args = argumentsAsBytes(options.arguments ?? []);
  const straight = rawHost.writeStraight ?? rawHost.write;
  return {
    samplesHost: host,
    thisProgram: options.thisProgram,
    arguments: args.strings,
    wasmBinary: options.wasmBinary,
    locateFile: options.locateFile,
    // The stop line and the diagnostics go through the module's descriptors 1 and 2.
    stdin: () => null,
    stdout: byte((bytes) => straight(bytes)),
    stderr: byte((bytes) => host.writeError(bytes)),
    print: (text) => host.writeError(new TextEncoder().encode(text + '\n')),
    printErr: (text) => host.writeError(new TextEncoder().encode(text + '\n')),
    preRun: [
      (module) => {
        for (const [k, v] of Object.entries(options.env ?? {})) module.ENV[k] = v;
        // The standard descriptors now, so that one can be closed before main.
        module.FS.init();
        for (const fd of options.closedAtStart ?? []) module.FS.close(module.FS.getStream(fd));
        // Descriptors 1 and 2 take the program's own writes (the stop line, --help,
        // sample_study's key and bar) whole through the host, and a failure comes back
        // with its own errno (a reader gone is EPIPE, as natively), not as EIO a byte.
        for (const [fd, sink] of [[1, straight], [2, (bytes) => host.writeError(bytes)]]) {
          const stream = module.FS.getStream(fd);
          if (!stream) continue;  // closed at start
          stream.stream_ops = {
            ...stream.stream_ops,
            write(s, buffer, offset, length) {
              const written = sink(buffer.slice(offset, offset + length));
              if (typeof written === 'number' && written < 0) {
                throw new module.FS.ErrnoError(module.FS.filesystems.NODEFS.convertNodeCode({ code: HostErrors[-written] }));
              }
              return length;
            },
          };
        }
        // The C library's isatty asks the stream for a terminal of its own; the bytes still
        // go through the host.
        for (const fd of options.terminals ?? []) {
          if (!options.closedAtStart?.includes(fd)) module.FS.getStream(fd).tty = {};
        }
        options.mountFiles?.(module.FS);
        args.beforeMain(module);
      },
    ],
    // Every end of a run tells host.exit itself, but for a return from main (a refused
    // argument, say). The module also comes here when main has only been unwound by
    // Asyncify: to wait for a read, which ends nothing, or at the run's end, told already.
    quit: (status, toThrow) => {
      if (readsPending === 0) host.exit(status);
      throw toThrow;
    },
  };
}
