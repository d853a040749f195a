// The page's console: the terminal widget (xterm.js, loaded by the page as the global
// Terminal), its font fitted to the 80 columns and the text size, and a line editor in
// front of the program, as in a modern prompt. The line is edited in place (Left, Right,
// Home, End, Backspace, Delete; Up and Down bring back the answers given before) and
// Enter hands the program exactly the line shown, with CR LF. Ctrl-C ends the run with
// 255, Ctrl-D on an empty line ends the input, Ctrl-Z (shown as ^Z) types the
// end-of-input mark, byte 26.
import { LineEditor, escapeSequence } from './line_editor.mjs';

const cp866 = new TextDecoder('ibm866');
const fromUnicode = new Map();
for (let b = 128; b < 256; ++b) fromUnicode.set(cp866.decode(Uint8Array.of(b)), b);

// Typed text to code page 866; a character it lacks becomes "?".
function encode866(text) {
  const bytes = [];
  for (const ch of text) {
    const c = ch.codePointAt(0);
    bytes.push(c < 128 ? c : fromUnicode.get(ch) ?? 63);
  }
  return bytes;
}

// The console's own lines, broken between words at its 80 columns.
function wrapped(text, width = 80) {
  const lines = [''];
  for (const word of text.split(' ')) {
    const last = lines.length - 1;
    if (lines[last] === '') lines[last] = word;
    else if (lines[last].length + 1 + word.length <= width) lines[last] += ` ${word}`;
    else lines.push(word);
  }
  return lines.join('\r\n');
}

const BaseFontSize = 15;
// Below it the terminal scrolls sideways instead: on a phone, 80 columns at a readable size.
const LeastFontSize = 10;
// A line as long as a terminal's own line discipline takes (N_TTY's 4095).
const LongestLine = 4095;
// Only a printable character reaches the line (and the terminal that shows it): no C0 or
// C1 control, no format character, nothing unassigned; Ctrl-Z is the one control typed.
const printable = (ch) => ch === '\x1a' || !/\p{C}/u.test(ch);

// element: where the terminal goes; frame: the box it fits; settings: { scale, reader },
// the text size and the screen-reader mode; onInput(): the program was handed input;
// onWait(): the program waits for a line no one has typed yet.
export class Console {
  constructor({ element, frame, settings, onInput, onWait }) {
    this.frame = frame;
    this.settings = settings;
    this.onInput = onInput;
    this.onWait = onWait;
    this.session = null;
    // The terminal opens no links: a program's output (or a typed answer) cannot make one.
    this.term = new Terminal({ cols: 80, rows: 30, scrollback: 2000, cursorBlink: true,
                               fontFamily: 'DejaVu Sans Mono, monospace', fontSize: BaseFontSize,
                               screenReaderMode: settings.reader === true,
                               linkHandler: { activate() {}, allowNonHttpProtocols: false } });
    this.term.open(element);
    this.editor = new LineEditor((text) => this.term.write(text));
    this.term.onData((data) => {
      if (this.session) this.type(data);
    });
    // With no program running, Tab moves on as anywhere on the page. While one runs, Esc,
    // then Tab (or Shift-Tab), leaves the terminal; Esc alone stays with the terminal.
    let escaped = false;
    this.term.attachCustomKeyEventHandler((e) => {
      if (e.type !== 'keydown') return true;
      if (e.key === 'Tab' && (escaped || !this.session)) {
        escaped = false;
        return false;
      }
      if (e.key !== 'Shift') escaped = e.key === 'Escape';
      return true;
    });
    new ResizeObserver(() => this.fit()).observe(frame);
    this.fit();
  }

  // The font as large as the text size asks, but no larger than lets 80 columns fit. The
  // terminal's own scrollbar, where the browser draws one beside the text (12 to 17 px),
  // gets room of its own to the right of column 80 instead of covering it. A larger text
  // size gives the console the page's whole width, the other panels going below it.
  fit() {
    const scale = Number(this.settings.scale ?? 1);
    document.body.style.setProperty('--scale', String(scale));
    document.body.classList.toggle('large-text', scale > 1);
    const wanted = Math.round(BaseFontSize * scale);
    const term = this.term;
    term.options.fontSize = wanted;
    const viewport = term.element.querySelector('.xterm-viewport');
    const bar = viewport.offsetWidth - viewport.clientWidth;  // 0 where scrollbars overlay
    term.element.style.paddingRight = `${bar}px`;
    const screen = term.element.querySelector('.xterm-screen');
    const perPoint = screen.offsetWidth / wanted;  // the terminal's width for each point of font
    const room = this.frame.clientWidth - 8 - bar;  // the terminal's padding and scrollbar
    if (perPoint > 0 && screen.offsetWidth > room) {
      term.options.fontSize = Math.max(LeastFontSize, Math.floor(room / perPoint));
    }
  }

  set readerMode(on) {
    this.term.options.screenReaderMode = on;
  }

  // The terminal's lines as shown, for a test.
  screenText() {
    const buffer = this.term.buffer.active;
    const lines = [];
    for (let i = 0; i < buffer.length; ++i) lines.push(buffer.getLine(i).translateToString(true));
    return lines.join('\n');
  }

  clear() {
    if (this.session) this.term.clear();
    else this.term.reset();
  }

  focus() {
    this.term.focus();
  }

  // A line of the page's own, dimmed, between the program's lines.
  say(text) {
    this.term.write(`\r\n\x1b[2m${wrapped(text)}\x1b[0m\r\n`);
  }

  // A run begins: keys typed from now on wait for the program, even before it has loaded.
  // answers are a link's, typed in one each time the program waits, as a user types.
  begin(answers = []) {
    this.session = { input: [], typed: '', ended: false, broken: false, wake: null,
                     answers: [...answers], lines: [] };
    this.errorText = new TextDecoder('ibm866');
    this.editor.reset();
  }

  // The run has ended: gives the lines it was handed (the answers), without their line ends.
  end() {
    const lines = this.session?.lines ?? [];
    this.session = null;
    return lines;
  }

  // Bytes handed to the program as if typed (a line end that ends the chart's wait).
  feed(bytes) {
    const session = this.session;
    this.onInput();
    for (const b of bytes) session.input.push(b);  // no spread: a pasted line can be long
    session.wake?.();
  }

  // Ctrl-C: counts at once, whatever was typed ahead.
  break() {
    this.term.write('^C');
    this.session.typed = '';
    this.session.broken = true;
    this.session.wake?.();
  }

  // The number of the signal that ends the run: SIGINT's after Ctrl-C, 0 while none came.
  breakTyped() {
    return this.session?.broken ? 2 : 0;
  }

  // Keys wait until the program reads: then they go through the line editor up to the
  // first Enter, so that an answer typed ahead (or pasted, or a link's) is shown after the
  // prompt that reads it, as a terminal shows type-ahead.
  type(data) {
    if (data.includes('\x03')) {
      this.break();
      return;
    }
    this.session.typed += data;
    if (this.session.wake) this.editTyped();
  }

  editTyped() {
    const session = this.session;
    const editor = this.editor;
    const data = session.typed;
    let i = 0;
    while (i < data.length) {
      if (data[i] === '\x1b') {
        const sequence = escapeSequence(data.slice(i, i + 16));
        editor.key(sequence);
        i += sequence.length;
        continue;
      }
      const ch = String.fromCodePoint(data.codePointAt(i));
      i += ch.length;
      if (ch === '\r') {
        const line = editor.enter();
        session.lines.push(line);
        this.feed([...encode866(line), 13, 10]);
        break;
      } else if (ch === '\x7f' || ch === '\b') {
        editor.backspace();
      } else if (ch === '\x04') {  // Ctrl-D: the end of the input on an empty line
        if (editor.empty) session.ended = true;
        const line = editor.line;
        editor.reset();
        this.feed(encode866(line));
        break;
      } else if (printable(ch) && editor.chars.length < LongestLine) {
        editor.insert(ch);
      }
    }
    session.typed = data.slice(i);
  }

  takeInput(max) {
    const session = this.session;
    if (session.broken) return new Uint8Array(0);
    if (session.input.length > 0) return Uint8Array.from(session.input.splice(0, max));
    if (session.ended) return new Uint8Array(0);
    return null;
  }

  // The program's read of at most max bytes: a promise of them, an empty array at the end
  // of the input.
  read(max) {
    const session = this.session;
    if (session.input.length === 0) {
      if (session.typed === '' && !session.ended && session.answers.length > 0) {
        session.typed = `${session.answers.shift()}\r`;
      }
      this.editTyped();
    }
    const now = this.takeInput(max);
    if (now !== null) return Promise.resolve(now);
    this.onWait();
    return new Promise((resolve) => {
      session.wake = () => {
        const bytes = this.takeInput(max);
        if (bytes === null) return;
        session.wake = null;
        resolve(bytes);
      };
    });
  }

  // The program's output, code page 866.
  write(bytes) {
    this.term.write(cp866.decode(bytes));
  }

  // Standard error, in red; gives its text. The diagnostics quote typed answers in the
  // console's own code page.
  writeError(bytes) {
    const text = this.errorText.decode(bytes, { stream: true });
    this.term.write(`\x1b[31m${text.replace(/\n/g, '\r\n')}\x1b[0m`);
    return text;
  }
}
