// SPDX-License-Identifier: MIT
// The page's side of the game: xterm.js as its terminal, typed bytes queued in order
// for the game to await, a fresh game after the end, and any failure shown.
'use strict';

// Typed bytes in the order they came; the game awaits them (ASYNCIFY), so nothing
// runs while nobody types.
class TypedBytes {
  constructor() {
    this.bytes = [];
    this.waiter = null;
    this.waitingForever = false;
    // Called when the game next waits for ever with nothing typed (for tests).
    this.idleListeners = [];
  }

  add(bytes) {
    for (const byte of bytes) {
      this.bytes.push(byte);
    }
    this.wake();
  }

  // Up to `capacity` bytes, waiting at most `timeoutMs` (-1: for ever); none when the wait ran out.
  take(capacity, timeoutMs) {
    if (this.bytes.length > 0 || timeoutMs === 0) {
      return Promise.resolve(this.bytes.splice(0, capacity));
    }
    if (timeoutMs < 0) {
      this.waitingForever = true;
      this.idleListeners.splice(0).forEach((listener) => listener());
    }
    return new Promise((resolve) => {
      const timer = timeoutMs < 0 ? null : setTimeout(() => this.wake(), timeoutMs);
      this.waiter = () => {
        clearTimeout(timer);
        this.waiter = null;
        this.waitingForever = false;
        resolve(this.bytes.splice(0, capacity));
      };
    });
  }

  wake() {
    if (this.waiter) {
      this.waiter();
    }
  }

  whenIdle() {
    if (this.waitingForever) {
      return Promise.resolve();
    }
    return new Promise((resolve) => this.idleListeners.push(resolve));
  }
}

// The game's WebAssembly, fetched and compiled once, while the terminal is set up: a new
// game starts from it even offline.
async function fetchAndCompile() {
  const response = await fetch('goblins.wasm');
  if (!response.ok) {
    throw new Error(`goblins.wasm could not be loaded (${response.status} ${response.statusText})`);
  }
  const type = response.headers.get('Content-Type') || '';
  return type.startsWith('application/wasm')
    ? WebAssembly.compileStreaming(response)
    : WebAssembly.compile(await response.arrayBuffer());
}
const compiledGame = fetchAndCompile();
compiledGame.catch(() => {}); // reported when a game starts from it

const terminalElement = document.getElementById('terminal');
const endedNotice = document.getElementById('ended');
const failedNotice = document.getElementById('failed');

const term = new Terminal({
  convertEol: true, // "\n" starts a fresh line, as a terminal's output processing does
  cursorBlink: false,
  scrollback: 10000,
  fontFamily: 'monospace',
  fontSize: 16,
});
const fit = new FitAddon.FitAddon();
term.loadAddon(fit);
term.open(terminalElement);
fit.fit();
window.addEventListener('resize', () => fit.fit());
window.addEventListener('focus', () => term.focus());
document.addEventListener('click', () => term.focus());
term.focus();

const encoder = new TextEncoder();
let typed = new TypedBytes();
// 'loading', 'running', 'ended' or 'failed'.
let state = 'loading';

// Each key as the bytes a terminal sends; a paste as one burst, in order.
term.onData((data) => {
  if (state === 'loading' || state === 'running') {
    typed.add(encoder.encode(data));
  } else if (state === 'ended' && data === '\r') {
    startGame();
  }
});

function showFailure(what) {
  if (state === 'failed') {
    return;
  }
  state = 'failed';
  endedNotice.hidden = true;
  const reason = what instanceof Error ? what.message : String(what);
  document.getElementById('failure-text').textContent =
    'The game stopped with an error: ' + reason + '. Reload the page to start again.';
  failedNotice.hidden = false;
}

function showEnded() {
  if (state !== 'running') {
    return;
  }
  state = 'ended';
  endedNotice.hidden = false;
  term.focus();
}

function startGame() {
  state = 'loading';
  endedNotice.hidden = true;
  term.reset();
  typed = new TypedBytes();
  const gameInput = typed;
  createGoblins({
    typed: gameInput,
    terminal: {
      write: (bytes) => term.write(bytes),
      cols: () => term.cols,
      close: () => showEnded(),
    },
    preRun: [() => {
      state = 'running';
    }],
    instantiateWasm(imports, receive) {
      compiledGame
        .then((module) => WebAssembly.instantiate(module, imports).then((instance) => receive(instance, module)))
        .catch(showFailure);
      return {};
    },
    print: (text) => console.log(text),
    printErr: (text) => console.warn(text),
    onAbort: (what) => showFailure(what),
  }).catch(showFailure);
  term.focus();
}

// Errors without an error object are the browser's notices (a ResizeObserver loop), not the game's.
window.addEventListener('error', (event) => {
  if (event.error) {
    showFailure(event.error);
  }
});
window.addEventListener('unhandledrejection', (event) => showFailure(event.reason));
document.getElementById('again').addEventListener('click', () => startGame());
document.getElementById('reload').addEventListener('click', () => location.reload());

// What the terminal shows, for tests: its lines, wrapped ones joined, trailing blanks cut.
window.goblins = {
  term,
  state: () => state,
  // Resolves once the game waits for a key or a line with nothing left to read.
  whenIdle: () => typed.whenIdle().then(() => new Promise((resolve) => term.write('', resolve))),
  lines() {
    const buffer = term.buffer.active;
    const lines = [];
    for (let i = 0; i < buffer.length; ++i) {
      let text = buffer.getLine(i).translateToString(false);
      while (i + 1 < buffer.length && buffer.getLine(i + 1).isWrapped) {
        text += buffer.getLine(++i).translateToString(false);
      }
      lines.push(text.replace(/ +$/, ''));
    }
    while (lines.length > 0 && lines[lines.length - 1] === '') {
      lines.pop();
    }
    return lines;
  },
};

startGame();
