// The histogram's chart on the page's canvas: the screen of a run (host.mjs: hasScreen,
// openScreen, present, showScreen), placed whole in the window at whole screen pixels,
// its text for those who cannot see it, and its picture as the PNG of --png.
import { drawGray, grayLevels } from './frame.mjs';
import { encodePng } from './png.mjs';

const cp866 = new TextDecoder('ibm866');

// The chart's bins and relative frequencies, from the table the program wrote.
function binsOf(output) {
  const text = cp866.decode(Uint8Array.from(output));
  const number = '([-+]?\\d[\\d.]*E[-+]\\d+)';
  const row = new RegExp(`${number}\\s+-\\s+${number}\\s*\\r?\\n\\s*\\S+\\s+${number}`, 'g');
  return [...text.matchAll(row)].map((m, i) =>
    `bin ${i + 1}: from ${Number(m[1])} to ${Number(m[2])}, relative frequency ${Number(m[3])}`);
}

// area: the chart's figure, holding the canvas, the save button and the text; onEnd(): Enter
// on the chart, or a click on it, ends the program's wait; onBreak(): Ctrl-C on it;
// download(name, bytes, type) hands a file to the user.
export class Chart {
  constructor({ area, onEnd, onBreak, download }) {
    this.area = area;
    this.canvas = area.querySelector('canvas');
    this.context = this.canvas.getContext('2d');
    this.text = area.querySelector('pre');
    this.rows = 1;      // each pixel of the mode `rows` times as tall as wide
    this.gray = null;   // the last frame's gray levels
    this.file = null;   // the sample file of the chart shown
    this.waiting = false;  // the program waits for the chart's Enter
    this.canvas.addEventListener('click', () => { if (this.waiting) onEnd(); });
    this.canvas.addEventListener('keydown', (e) => {
      if (e.key === 'Enter' && this.waiting) onEnd();
      if (e.ctrlKey && (e.key === 'c' || e.key === 'C')) {
        e.preventDefault();
        onBreak();
      }
    });
    area.querySelector('button').addEventListener('click', async () => {
      if (!this.gray) return;
      const png = await encodePng(this.gray, this.canvas.width, this.canvas.height, this.rows);
      download(`hist_${this.file ?? 'chart'}.png`, png, 'image/png');
      // The program still waits: Enter goes to the chart again, as the hint says.
      if (this.waiting) this.canvas.focus();
    });
    window.addEventListener('resize', () => { if (this.canvas.width > 0) this.place(); });
  }

  // The chart at the largest whole number of the screen's own pixels for each of its
  // pixels that lets the whole figure fit the column and the window's height, so that
  // every pixel of the mode keeps its shape at any zoom; where even one screen pixel each
  // is too large (a phone), the largest size that fits, the pixels still drawn as blocks.
  place() {
    const { area, canvas } = this;
    const hidden = area.hidden;
    area.hidden = false;
    const room = area.clientWidth;
    const roomHeight = window.innerHeight - area.querySelector('figcaption').offsetHeight - 16;
    area.hidden = hidden;
    const ratio = window.devicePixelRatio || 1;
    const tall = canvas.height * this.rows;
    const fit = Math.min(room / canvas.width, roomHeight / tall);
    const scale = Math.floor(fit * ratio);
    canvas.style.width = `${scale >= 1 ? (canvas.width * scale) / ratio : canvas.width * fit}px`;
    canvas.style.aspectRatio = `${canvas.width} / ${tall}`;
  }

  // The screen's part of a run's host, for the chart of `file`: output() gives the bytes
  // the run has written, presented() is told of each frame, shown() when the chart is up.
  screen({ file, output, presented, shown }) {
    return {
      hasScreen: () => this.context !== null,
      openScreen: (width, height, rows = 1) => {
        this.canvas.width = width;
        this.canvas.height = height;
        this.rows = rows;
        this.file = file;
        this.place();
        return true;
      },
      present: (pixels, width, height) => {
        this.gray = grayLevels(pixels);
        drawGray(this.context, this.gray, width, height);
        presented();
      },
      showScreen: () => {
        this.area.hidden = false;
        this.waiting = true;
        this.describe(binsOf(output()));
        this.place();
        shown();
        // The whole chart in view, and the keys to it.
        this.area.scrollIntoView({ block: 'nearest' });
        this.canvas.focus({ preventScroll: true });
      },
    };
  }

  describe(bins) {
    const summary = `Histogram of the sample file "${this.file}": ${bins.length} bins, bars as tall as their relative frequencies.`;
    this.canvas.setAttribute('aria-label', summary);
    this.text.textContent = [summary, ...bins].join('\n');
  }

  // The run has ended: the chart stays, waiting for nothing.
  ended() {
    this.waiting = false;
  }

  hide() {
    this.area.hidden = true;
  }
}
