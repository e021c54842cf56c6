// SPDX-License-Identifier: MIT
// The page's side of the game: xterm.js as its terminal, typed bytes queued in order
// for the game to await, the game's words for a screen reader, a fresh game after the
// end, and any failure shown. Loaded first, in the head: the game compiles at once.
'use strict';

// ---- Failures, from the first moment --------------------------------------------------

function whenReady(run) {
  if (document.readyState === 'loading') {
    document.addEventListener('DOMContentLoaded', run, { once: true });
  } else {
    run();
  }
}

// 'loading', 'running', 'ended' or 'failed'.
let state = 'loading';

function showFailure(what) {
  if (state === 'failed') {
    return;
  }
  state = 'failed';
  const reason = what instanceof Error ? what.message : String(what);
  whenReady(() => {
    document.getElementById('loading').hidden = true;
    document.getElementById('ended').hidden = true;
    document.getElementById('failure-text').textContent =
      'The game stopped with an error: ' + reason + '. Reload the page to start again.';
    document.getElementById('failed').hidden = false;
    document.getElementById('reload').focus();
  });
}

// A file's name without the release it is asked for with.
const fileName = (address) => address.replace(/\?.*$/, '');

// A script or style sheet that fails reports only to a listener that captures.
window.addEventListener('error', (event) => {
  const element = event.target;
  if (element instanceof HTMLScriptElement) {
    showFailure(`${fileName(element.getAttribute('src'))} could not be loaded`);
  } else if (element instanceof HTMLLinkElement && element.rel === 'stylesheet') {
    showFailure(`${fileName(element.getAttribute('href'))} could not be loaded`);
  }
}, true);

// The release the page names its files with (`?r=...`), for the files it asks for itself.
const release = new URL(document.currentScript.src).search;
// Errors without an error object are the browser's notices (a ResizeObserver loop), not the game's.
window.addEventListener('error', (event) => {
  if (event.error) {
    showFailure(event.error);
  }
});
window.addEventListener('unhandledrejection', (event) => showFailure(event.reason));

// ---- The game's WebAssembly ------------------------------------------------------------

// A page opened from a file cannot fetch: there the WebAssembly comes in a script, as hex.
function loadEmbeddedGame() {
  return new Promise((resolve, reject) => {
    const script = document.createElement('script');
    script.src = `goblins-wasm.js${release}`;
    script.onload = () => {
      const hex = window.goblinsWasmHex || '';
      const bytes = new Uint8Array(hex.length / 2);
      for (let i = 0; i < bytes.length; ++i) {
        bytes[i] = parseInt(hex.substr(i * 2, 2), 16);
      }
      resolve(WebAssembly.compile(bytes));
    };
    script.onerror = () => reject(new Error('goblins-wasm.js could not be loaded'));
    document.head.append(script);
  });
}

// Fetched (the preloaded response) and compiled once, while the page and its terminal are
// set up: a new game starts from it even offline.
async function fetchAndCompile() {
  const response = await fetch(`goblins.wasm${release}`);
  if (!response.ok) {
    throw new Error(`goblins.wasm could not be loaded (${response.status} ${response.statusText})`);
  }
  const type = response.headers.get('Content-Type') || '';
  return type.startsWith('application/wasm')
    ? WebAssembly.compileStreaming(response)
    : WebAssembly.compile(await response.arrayBuffer());
}
const servedPage = location.protocol !== 'file:';
const compiledGame = servedPage ? fetchAndCompile() : loadEmbeddedGame();
compiledGame.catch(() => {}); // reported when a game starts from it

// Installable where it is served; a page opened from a file cannot have the manifest.
if (servedPage) {
  const manifest = document.createElement('link');
  manifest.rel = 'manifest';
  manifest.href = 'manifest.webmanifest';
  document.head.append(manifest);
}

// Installed and offline: the service worker keeps the site. Once the first prompt is
// drawn, so that keeping the site does not slow the first visit's start.
function keepForOffline() {
  if ('serviceWorker' in navigator && location.protocol.startsWith('http')) {
    navigator.serviceWorker.register('sw.js').then(tellOfNewRelease, (error) => console.warn('No offline copy:', error));
  }
}

// A new release kept while this one plays takes over at the next load: the player is told.
function tellOfNewRelease(registration) {
  const show = () => {
    if (registration.waiting && navigator.serviceWorker.controller) {
      document.getElementById('new-release').hidden = false;
    }
  };
  const follow = (worker) => worker?.addEventListener('statechange', show);
  follow(registration.installing);
  registration.addEventListener('updatefound', () => follow(registration.installing));
  show();
}

// ---- Typed bytes -----------------------------------------------------------------------

// The game works through what is typed in slices of about this long: between them the
// terminal catches up with what it wrote, the page draws and takes keys, so that a burst
// (a paste) never holds the page for long.
const sliceMs = 10;
const framedEveryMs = 30;
// The most the game is handed at once, and the least when its work on them runs long.
const largestPortion = 4096;
const smallestPortion = 16;
// The most written to the terminal at once.
const writtenPiece = 2048;

// Resolves in a task of its own, after what is waiting (a key, a timer).
function nextTask() {
  return new Promise((resolve) => {
    const channel = new MessageChannel();
    channel.port1.onmessage = () => resolve();
    channel.port2.postMessage(null);
  });
}

// Resolves in a task of its own after the next frame is drawn.
function afterNextFrame() {
  return new Promise((resolve) => requestAnimationFrame(() => nextTask().then(resolve)));
}

// Typed bytes in the order they came, kept as the blocks they came in; the game awaits
// them (ASYNCIFY), so nothing runs while nobody types. A resize comes before any bytes.
// `caughtUp` resolves once the terminal has drawn what the game wrote.
class TypedBytes {
  constructor(caughtUp = () => Promise.resolve()) {
    this.blocks = [];
    this.head = 0; // the first block not wholly taken
    this.offset = 0; // what is taken of it
    this.length = 0;
    this.resized = false;
    this.waiter = null;
    this.waitingForever = false;
    this.caughtUp = caughtUp;
    this.sliceStart = 0; // when the game last came back from a wait or a pause
    this.drawnAt = 0; // when a pause last waited for a frame
    this.takenAt = null; // when it was last handed bytes with more to come, or null after a wait
    this.portion = 256; // bytes handed at once: fewer while each portion's work runs long, more while short
    // Called when the game next waits for ever with nothing typed (for tests).
    this.idleListeners = [];
  }

  add(bytes) {
    if (bytes.length > 0) {
      this.blocks.push(bytes);
      this.length += bytes.length;
      this.wake();
    }
  }

  // The terminal has a new width: the game redraws the line it is reading.
  resize() {
    this.resized = true;
    this.wake();
  }

  // Up to `capacity` bytes at once, or 'resized'.
  takeNow(capacity) {
    if (this.resized) {
      this.resized = false;
      return 'resized';
    }
    const taken = new Uint8Array(Math.min(capacity, this.length));
    let filled = 0;
    while (filled < taken.length) {
      const block = this.blocks[this.head];
      const part = block.subarray(this.offset, this.offset + taken.length - filled);
      taken.set(part, filled);
      filled += part.length;
      this.offset += part.length;
      if (this.offset === block.length) {
        this.blocks[this.head++] = null;
        this.offset = 0;
      }
    }
    this.length -= taken.length;
    // Taken blocks go once they are half the list: constant time per block.
    if (this.head > 32 && this.head * 2 > this.blocks.length) {
      this.blocks = this.blocks.slice(this.head);
      this.head = 0;
    }
    return taken;
  }

  // The next portion of a burst: halved while the game's work on the last ran past a
  // slice, doubled again while it is short.
  takePortion(capacity) {
    const now = performance.now();
    if (this.takenAt !== null) {
      const worked = now - this.takenAt;
      if (worked > sliceMs) {
        this.portion = Math.max(smallestPortion, this.portion >> 1);
      } else if (worked < sliceMs / 4) {
        this.portion = Math.min(largestPortion, this.portion * 2);
      }
    }
    const taken = this.takeNow(Math.min(capacity, this.portion));
    this.takenAt = this.length > 0 ? performance.now() : null;
    return taken;
  }

  // Ends the slice: the terminal draws what was written, and the page has a turn.
  async pause() {
    await this.caughtUp();
    // A browser may put drawing after tasks such as these: a frame is waited for now and then.
    if (performance.now() - this.drawnAt > framedEveryMs) {
      await afterNextFrame();
      this.drawnAt = performance.now();
    } else {
      await nextTask();
    }
    this.sliceStart = performance.now();
    if (this.takenAt !== null) {
      this.takenAt = this.sliceStart;
    }
  }

  // Everything not taken, for the next game.
  rest() {
    this.resized = false;
    return this.takeNow(this.length);
  }

  // Up to `capacity` bytes, waiting at most `timeoutMs` (-1: for ever); none when the wait
  // ran out. What is typed already is handed on at once while the slice lasts.
  take(capacity, timeoutMs) {
    if (this.length > 0 || this.resized || timeoutMs === 0) {
      if (performance.now() - this.sliceStart < sliceMs) {
        return Promise.resolve(this.takePortion(capacity));
      }
      return this.pause().then(() => this.takePortion(capacity));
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
        this.sliceStart = performance.now();
        this.takenAt = null;
        resolve(this.takePortion(capacity));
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

// ---- Characters whole ---------------------------------------------------------------

// A character past U+FFFF may come from the terminal in two events, each with half of its
// UTF-16 pair (a keyboard that sends the halves as two keys). A first half at an event's end
// waits for the next; a half that never pairs becomes U+FFFD, as the text encoder makes it.
// WebKit, after a composition that ended in a whole pair, sends that pair's second half once
// more at the start of the next key's text: the repeat is dropped.
class WholeCharacters {
  constructor() {
    this.firstHalf = '';
    this.lastSecondHalf = ''; // the second half of a pair that ended the last text, or ''
  }

  // The text of `data`, with a first half held back from it and the one held before it.
  take(data) {
    const repeated = this.firstHalf === '' && this.lastSecondHalf !== '' && data.startsWith(this.lastSecondHalf);
    const text = this.firstHalf + (repeated ? data.slice(1) : data);
    const last = text.charCodeAt(text.length - 1);
    const endsInFirstHalf = last >= 0xd800 && last <= 0xdbff;
    const beforeLast = text.charCodeAt(text.length - 2);
    const endsInPair = last >= 0xdc00 && last <= 0xdfff && beforeLast >= 0xd800 && beforeLast <= 0xdbff;
    this.firstHalf = endsInFirstHalf ? text.slice(-1) : '';
    this.lastSecondHalf = endsInPair ? text.slice(-1) : '';
    return endsInFirstHalf ? text.slice(0, -1) : text;
  }
}

// ---- A soft keyboard -------------------------------------------------------------------

const clusters = new Intl.Segmenter();

// What a phone's soft keyboard does in the terminal's text box that the terminal does not
// send on, sent as the keys it stands for: a line break it inserts (a break in inserted
// text comes as an event of its own, or with no text) is Enter; a word it replaces (an
// autocorrection) is erased with a Backspace for each character from the word on, and the
// new word and what followed it typed again. The box holds what the keyboard has typed: the
// replacement is what changed in it. Where a keyboard's key came as "composition" (229), the
// terminal sends the change itself.
function followSoftKeyboard(box, send) {
  let composedKey = false;
  let before = '';
  box.addEventListener('keydown', (event) => {
    composedKey = event.keyCode === 229;
  }, true);
  box.addEventListener('keyup', () => {
    composedKey = false;
  }, true);
  box.addEventListener('beforeinput', () => {
    before = box.value;
  }, true);
  box.addEventListener('input', (event) => {
    if (composedKey) {
      return;
    }
    const lineBreak = event.inputType === 'insertLineBreak' || event.inputType === 'insertParagraph' ||
      (event.inputType === 'insertText' && event.data === null && box.value[box.selectionStart - 1] === '\n');
    if (lineBreak) {
      send('\r');
    } else if (event.inputType === 'insertReplacementText') {
      // WebKit's editing keeps a space in the box as a no-break space; what was sent was a space.
      const typed = (text) => text.replace(/\u00a0/g, ' ');
      send(replacementAsKeys(typed(before), typed(box.value)));
    }
  });
}

// The keys that change the text `before` into `after` at its end: a Backspace for each
// character from where they part (from the start of the character they part in: an erase
// takes a whole one), then the rest of `after`.
function replacementAsKeys(before, after) {
  let parted = 0;
  while (parted < before.length && parted < after.length && before[parted] === after[parted]) {
    ++parted;
  }
  if (parted === before.length) {
    return after.slice(parted);
  }
  let from = 0;
  for (const { index } of clusters.segment(before)) {
    if (index > parted) {
      break;
    }
    from = index;
  }
  const erased = [...clusters.segment(before.slice(from))].length;
  return '\x7f'.repeat(erased) + after.slice(from);
}

// ---- What a screen reader hears --------------------------------------------------------

// The game's output, not the echo of what is typed (a screen reader echoes keys itself),
// a line at a time in a live region, as plain text. Added once the terminal has drawn what
// came with it: the words for a screen reader do not hold up the screen. The last
// `keptLines` lines stay, to read back; the work is the same for each line written, however
// many come at once.
const keptLines = 1000;
const lineEnd = new Uint8Array([10]);

class SpokenLog {
  constructor(element) {
    this.element = element;
    this.decoder = new TextDecoder();
    this.unsaid = null; // bytes written since the last frame drawn, or null
    this.lineCount = 0; // the lines in the log, counted here: the element would count them anew each time
    this.saidListeners = [];
  }

  restart() {
    this.sayNow();
    this.decoder = new TextDecoder();
  }

  add(bytes) {
    if (this.unsaid === null) {
      this.unsaid = [];
      // A task of its own after the next frame is drawn.
      requestAnimationFrame(() => setTimeout(() => this.sayNow()));
    }
    this.unsaid.push(bytes);
  }

  // The echo of what is typed is not said, but the line end it has ends the line said, as
  // it does on the screen: the prompts of pasted answers each on a line of their own.
  addEcho(bytes) {
    if (bytes.includes(10)) {
      this.add(lineEnd);
    }
  }

  // Resolves once everything written so far is in the log (for tests).
  said() {
    return this.unsaid === null ? Promise.resolve() : new Promise((resolve) => this.saidListeners.push(resolve));
  }

  sayNow() {
    if (this.unsaid === null) {
      return;
    }
    const text = this.unsaid
      .map((bytes) => this.decoder.decode(bytes, { stream: true }))
      .join('')
      .replace(/\x1b\[[0-?]*[ -/]*[@-~]|\x1b\][^\x07\x1b]*(\x07|\x1b\\)|\x1b.|[\x00-\x08\x0b-\x1f\x7f]/g, '');
    this.unsaid = null;
    // Only the lines that stay are made into elements.
    const lines = text.split('\n').filter((line) => line.trim() !== '').slice(-keptLines);
    const added = document.createDocumentFragment();
    for (const line of lines) {
      const said = document.createElement('p');
      said.textContent = line;
      added.append(said);
    }
    this.element.append(added);
    this.lineCount += lines.length;
    for (; this.lineCount > keptLines; --this.lineCount) {
      this.element.firstElementChild.remove();
    }
    this.saidListeners.splice(0).forEach((listener) => listener());
  }
}

// ---- The page --------------------------------------------------------------------------

// The banner, the widest fixed line, and the smallest font that stays readable.
const widestLine = 41;
const fullFontSize = 16;
const smallestFontSize = 10;

const encoder = new TextEncoder();
let typed = new TypedBytes();
let game = null;
const measured = { text: new Uint8Array(0), shown: '' };

function setUpPage() {
  const terminalElement = document.getElementById('terminal');
  const loadingLine = document.getElementById('loading');
  const endedNotice = document.getElementById('ended');
  const failedNotice = document.getElementById('failed');
  const spoken = new SpokenLog(document.getElementById('spoken'));

  if (typeof Terminal === 'undefined' || typeof FitAddon === 'undefined' ||
      typeof Unicode11Addon === 'undefined' || typeof createGoblins === 'undefined') {
    showFailure('a script of the page did not run');
    return;
  }

  const term = new Terminal({
    convertEol: true, // "\n" starts a fresh line, as a terminal's output processing does
    cursorBlink: false,
    scrollback: 10000,
    fontFamily: 'monospace',
    fontSize: fullFontSize,
    allowProposedApi: true, // the Unicode 11 widths
  });
  const fit = new FitAddon.FitAddon();
  term.loadAddon(fit);
  term.loadAddon(new Unicode11Addon.Unicode11Addon());
  term.unicode.activeVersion = '11';
  term.open(terminalElement);

  // The font as large as it can be up to the full size, down to the smallest readable one
  // if the widest line would wrap; then the terminal fills its box.
  function fitTerminal() {
    for (let size = fullFontSize; size >= smallestFontSize; --size) {
      if (term.options.fontSize !== size) {
        term.options.fontSize = size;
      }
      const proposed = fit.proposeDimensions();
      if (!proposed || proposed.cols >= widestLine) {
        break;
      }
    }
    fit.fit();
  }
  // The box changes with the window, and when a notice or the touch row shows or hides.
  new ResizeObserver(() => fitTerminal()).observe(terminalElement);
  fitTerminal();

  // A resize reflows a wrapped line that is being typed: back to its first row, cleared,
  // and the game redraws it at the new width.
  term.onResize(() => {
    const buffer = term.buffer.active;
    let rowsUp = 0;
    while (rowsUp < buffer.cursorY && buffer.getLine(buffer.baseY + buffer.cursorY - rowsUp)?.isWrapped) {
      ++rowsUp;
    }
    if (rowsUp > 0) {
      term.write(`\x1b[${rowsUp}A\r\x1b[J`);
    }
    typed.resize();
  });

  function focusPlay() {
    if (!failedNotice.hidden) {
      document.getElementById('reload').focus();
    } else if (!endedNotice.hidden) {
      document.getElementById('again').focus();
    } else {
      term.focus();
    }
  }
  window.addEventListener('focus', () => focusPlay());
  document.addEventListener('click', (event) => {
    if (!event.target.closest('button, a')) {
      focusPlay();
    }
  });

  // Escape, then Tab leaves the terminal (Tab alone is the game's): the browser moves the focus.
  let afterEscape = false;
  term.attachCustomKeyEventHandler((event) => {
    if (event.type !== 'keydown' || ['Shift', 'Control', 'Alt', 'Meta'].includes(event.key)) {
      return true;
    }
    const leaving = afterEscape && event.key === 'Tab';
    afterEscape = event.key === 'Escape';
    return !leaving;
  });

  // Bytes as typed: to the game while it runs; after its end, Enter starts the next game
  // and what follows it goes there.
  function receive(bytes) {
    if (state === 'loading' || state === 'running') {
      typed.add(bytes);
    } else if (state === 'ended') {
      const enter = bytes.indexOf(13);
      if (enter >= 0) {
        playAgain();
        typed.add(bytes.subarray(enter + 1));
      }
    }
  }
  // Each key as the bytes a terminal sends; a paste as one burst, in order.
  const whole = new WholeCharacters();
  term.onData((data) => receive(encoder.encode(whole.take(data))));

  followSoftKeyboard(term.textarea, (text) => receive(encoder.encode(whole.take(text))));

  // A touch screen's keys, the focus (and the soft keyboard) staying where it is.
  for (const button of document.querySelectorAll('#touch-keys button')) {
    const key = button.dataset.key === 'Enter' ? '\r' : button.dataset.key;
    button.addEventListener('pointerdown', (event) => event.preventDefault());
    button.addEventListener('mousedown', (event) => event.preventDefault());
    button.addEventListener('click', () => receive(encoder.encode(whole.take(key))));
  }

  // The terminal parses a write whole before it lets the page draw: the game's output
  // (gathered up to 64 KiB while keys are queued) goes to it in pieces it parses in turn.
  function writeInPieces(bytes) {
    for (let start = 0; start < bytes.length; start += writtenPiece) {
      term.write(bytes.subarray(start, start + writtenPiece));
    }
  }

  function showEnded(leftOver) {
    if (state !== 'running') {
      return;
    }
    state = 'ended';
    endedNotice.hidden = false;
    focusPlay();
    // Once the farewell is drawn: the next game's reset would otherwise come before it.
    term.write('', () => receive(leftOver));
  }

  function startGame() {
    state = 'loading';
    endedNotice.hidden = true;
    spoken.restart();
    typed = new TypedBytes(() => new Promise((resolve) => term.write('', resolve)));
    const gameInput = typed;
    createGoblins({
      typed: gameInput,
      measure: measured,
      terminal: {
        write: (bytes) => {
          writeInPieces(bytes);
          spoken.add(bytes);
        },
        echo: (bytes) => {
          writeInPieces(bytes);
          spoken.addEcho(bytes);
        },
        cols: () => term.cols,
        close: (leftOver) => showEnded(leftOver),
      },
      preRun: [() => {
        state = 'running';
        loadingLine.hidden = true;
      }],
      instantiateWasm(imports, receiveInstance) {
        compiledGame
          .then((module) => WebAssembly.instantiate(module, imports).then((instance) => receiveInstance(instance, module)))
          .catch(showFailure);
        return {};
      },
      print: (text) => console.log(text),
      printErr: (text) => console.warn(text),
      onAbort: (what) => showFailure(what),
    }).then((module) => {
      game = module;
    }, showFailure);
    focusPlay();
  }

  // The first game has a new terminal; each next one, a cleared one.
  function playAgain() {
    term.reset();
    startGame();
  }

  document.getElementById('again').addEventListener('click', () => playAgain());
  document.getElementById('reload').addEventListener('click', () => location.reload());
  document.getElementById('update').addEventListener('click', () => location.reload());

  // What the terminal shows, for tests: its lines, wrapped ones joined, trailing blanks cut.
  window.goblins = {
    term,
    state: () => state,
    // The typed bytes the game has not taken yet.
    unread: () => typed.length,
    // Resolves once the game waits for a key or a line with nothing left to read, its output
    // drawn and in the log.
    whenIdle: () => typed.whenIdle()
      .then(() => new Promise((resolve) => term.write('', resolve)))
      .then(() => spoken.said()),
    // The columns the game counts for a text, and the text as the game shows it.
    measure(text) {
      measured.text = encoder.encode(text);
      const columns = game._goblinsMeasure();
      return { columns, shown: measured.shown };
    },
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
  // The game waits, its prompt parsed; then a task after the frame that draws it.
  typed.whenIdle()
    .then(() => new Promise((resolve) => term.write('', resolve)))
    .then(() => requestAnimationFrame(() => setTimeout(keepForOffline)));
}

whenReady(() => {
  if (state !== 'failed') {
    setUpPage();
  }
});
