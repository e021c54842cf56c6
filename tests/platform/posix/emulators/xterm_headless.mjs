// SPDX-License-Identifier: MIT
// xterm.js's headless terminal, driven by emulators.py one JSON message a line on standard
// input: {"write": base64} (what the game wrote), {"resize": [columns, rows]} and {"rows": true},
// answered on standard output with {"rows": [...]} once every write before it is drawn.
// What the terminal answers the game (a cursor position report) goes out as {"reply": base64}.
//   node xterm_headless.mjs COLUMNS ROWS [--unicode11]
import { createRequire } from 'node:module';
import { createInterface } from 'node:readline';

const require = createRequire(import.meta.url);
const { Terminal } = require('@xterm/headless');

const [columns, rows, widths] = process.argv.slice(2);
const term = new Terminal({ cols: Number(columns), rows: Number(rows), allowProposedApi: true, scrollback: 1000 });
if (widths === '--unicode11') {
  // As the web page sets it up.
  const { Unicode11Addon } = require('@xterm/addon-unicode11');
  term.loadAddon(new Unicode11Addon());
  term.unicode.activeVersion = '11';
}

const send = (message) => process.stdout.write(`${JSON.stringify(message)}\n`);
term.onData((data) => send({ reply: Buffer.from(data, 'utf8').toString('base64') }));

function shownRows() {
  const buffer = term.buffer.active;
  const lines = [];
  for (let y = 0; y < buffer.length; ++y) {
    lines.push(buffer.getLine(y).translateToString(true));
  }
  return lines;
}

createInterface({ input: process.stdin }).on('line', (line) => {
  const message = JSON.parse(line);
  if (message.write !== undefined) {
    term.write(Buffer.from(message.write, 'base64'));
  } else if (message.resize) {
    term.resize(...message.resize);
  } else if (message.rows) {
    // Writes are parsed in turn: an empty one's callback runs after all before it.
    term.write('', () => send({ rows: shownRows() }));
  }
});
