// The line editor in front of a program at the page's terminal, as in a modern prompt:
// the line is edited in place (Left, Right, Home, End, Backspace, Delete; Up and Down
// bring back the lines given before) and Enter gives exactly the line shown. It writes
// the terminal's own control sequences through write(text).

const shownAs = (ch) => (ch === '\x1a' ? '^Z' : ch);
const widthOf = (chars) => chars.reduce((n, ch) => n + shownAs(ch).length, 0);
const left = (n) => (n > 0 ? `\x1b[${n}D` : '');
const right = (n) => (n > 0 ? `\x1b[${n}C` : '');

export class LineEditor {
  constructor(write) {
    this.write = write;
    this.history = [];  // the lines given, oldest first, for Up and Down
    this.reset();
  }

  reset() {
    this.chars = [];     // the line, one character each
    this.cursor = 0;     // in characters
    this.recalled = -1;  // the history entry shown, -1 for the line being typed
    this.typed = [];     // that line, kept while Up and Down show others
  }

  get empty() {
    return this.chars.length === 0;
  }

  get line() {
    return this.chars.join('');
  }

  // The characters from the cursor on written again, the row erased after them.
  tail() {
    const rest = this.chars.slice(this.cursor);
    return `${rest.map(shownAs).join('')}\x1b[K${left(widthOf(rest))}`;
  }

  insert(ch) {
    this.chars.splice(this.cursor, 0, ch);
    ++this.cursor;
    this.write(shownAs(ch) + this.tail());
  }

  backspace() {
    if (this.cursor === 0) return;
    const [gone] = this.chars.splice(--this.cursor, 1);
    this.write(left(widthOf([gone])) + this.tail());
  }

  remove() {
    if (this.cursor === this.chars.length) return;
    this.chars.splice(this.cursor, 1);
    this.write(this.tail());
  }

  move(to) {
    to = Math.max(0, Math.min(this.chars.length, to));
    const from = widthOf(this.chars.slice(0, this.cursor));
    const there = widthOf(this.chars.slice(0, to));
    this.write(there < from ? left(from - there) : right(there - from));
    this.cursor = to;
  }

  replace(chars) {
    this.move(0);
    this.chars = [...chars];
    this.cursor = this.chars.length;
    this.write(`${this.chars.map(shownAs).join('')}\x1b[K`);
  }

  recall(step) {
    const { history } = this;
    // Past the newest entry is the line being typed.
    if (this.recalled === -1 ? step > 0 || history.length === 0 : this.recalled + step < 0) return;
    const next = this.recalled === -1 ? history.length - 1
      : this.recalled + step >= history.length ? -1 : this.recalled + step;
    if (this.recalled === -1) this.typed = this.chars;
    this.recalled = next;
    this.replace(next === -1 ? this.typed : [...history[next]]);
  }

  // Enter: the line as shown, to go to the program.
  enter() {
    const { line } = this;
    this.move(this.chars.length);
    this.write('\r\n');
    if (line !== '' && this.history[this.history.length - 1] !== line) this.history.push(line);
    this.reset();
    return line;
  }

  // An escape sequence the terminal sent: an editing key does its work; any other is
  // dropped, so that no part of it reaches the line.
  key(sequence) {
    const keys = {
      '\x1b[D': () => this.move(this.cursor - 1),
      '\x1b[C': () => this.move(this.cursor + 1),
      '\x1b[H': () => this.move(0),
      '\x1bOH': () => this.move(0),
      '\x1b[1~': () => this.move(0),
      '\x1b[F': () => this.move(this.chars.length),
      '\x1bOF': () => this.move(this.chars.length),
      '\x1b[4~': () => this.move(this.chars.length),
      '\x1b[3~': () => this.remove(),
      '\x1b[A': () => this.recall(-1),
      '\x1b[B': () => this.recall(1),
    };
    keys[sequence]?.();
  }
}

// The escape sequence at the start of text: ESC alone, or a CSI or SS3 sequence.
export function escapeSequence(text) {
  return /^\x1b(\[[0-9;]*[ -\/]*[@-~]|O[@-~])?/.exec(text)[0];
}
