// SPDX-License-Identifier: MIT
// Typing in the browser: the terminal's editing keys over letters of two bytes and of two
// columns, names in other scripts on the status sheet, keys that do nothing at the menu, a
// name that wraps, erased or redrawn at a new width or height (also while the game works
// through a paste), keys typed while the game loads, the terminal's widths and the game's,
// characters past U+FFFF whose halves come in two events, and the line breaks and
// corrections of a soft keyboard.
import assert from 'node:assert/strict';
import { readdirSync, readFileSync } from 'node:fs';
import { dirname, join } from 'node:path';
import { fileURLToPath } from 'node:url';
import { after, before, test } from 'node:test';
import { columns, holdBack, lacks, launch, underline } from './harness.mjs';

// The menu as every test expects it, from the tests' one source of fixed texts.
const screens = JSON.parse(readFileSync(new URL('../../support/screens.json', import.meta.url), 'utf8'));
const here = dirname(fileURLToPath(import.meta.url));

let browser;
before(async () => {
  browser = await launch();
});
after(async () => {
  await browser.close();
});

const prompt = "What's your name: ";

test('Backspace, Ctrl+U and Ctrl+W edit the name as a terminal does; Ctrl+C and Ctrl+Z do nothing', async () => {
  const game = await browser.open();
  await game.waitForText('name:');
  const edits = [
    // [keys, what they do, what the line shows after them]
    ['Ann Bob Ж漢', () => game.type('Ann Bob Ж漢'), 'Ann Bob Ж漢'],
    ['Backspace over a wide letter', () => game.press('Backspace'), 'Ann Bob Ж'],
    ['Backspace over a two-byte letter', () => game.press('Backspace'), 'Ann Bob '],
    ['Ctrl+W', () => game.press('KeyW', 'Control'), 'Ann '],
    ['Zoë 李', () => game.type('Zoë 李'), 'Ann Zoë 李'],
    ['Ctrl+U', () => game.press('KeyU', 'Control'), ''],
    ['Юля', () => game.type('Юля'), 'Юля'],
    // A tab has no shell to interrupt or stop the game for.
    ['Ctrl+C', () => game.press('KeyC', 'Control'), 'Юля'],
    ['Ctrl+Z', () => game.press('KeyZ', 'Control'), 'Юля'],
  ];
  for (const [keys, edit, shown] of edits) {
    await edit();
    await game.idle();
    assert.equal((await game.lines()).at(-1), (prompt + shown).trimEnd(), `after ${keys}`);
    assert.equal(await game.cursorColumn(), columns(prompt + shown), `the cursor after ${keys}`);
  }
  await game.type('\rs');
  await game.waitForText(' Con:', 2);
  const lines = await game.lines();
  const sheet = lines.indexOf('Юля');
  assert.ok(sheet > 0);
  assert.equal(lines[sheet + 1], underline('Юля'));
});

for (const name of ['Ярослава Мудрая', '诸葛亮']) {
  test(`the status sheet underlines the name ${name}`, async () => {
    const game = await browser.open();
    await game.waitForText('name:');
    await game.type(`${name}\rs`);
    await game.waitForText(' Con:', 2);
    const lines = await game.lines();
    assert.equal(lines[0], prompt + name);
    assert.deepEqual(lines.slice(lines.indexOf(name), lines.indexOf(name) + 3), [name, underline(name), ' level: 1']);
  });
}

test('Ctrl+C, Ctrl+Z, Esc and the cursor keys at the menu do nothing', async () => {
  const game = await browser.open();
  await game.waitForText('name:');
  await game.type('Hero\r');
  await game.waitForText('Q) Quit');
  await game.idle();
  const before = await game.lines();
  const keys = [
    ['KeyC', 'Control'],
    ['KeyZ', 'Control'],
    ['ArrowUp'],
    ['ArrowDown'],
    ['ArrowLeft'],
    ['ArrowRight'],
    ['Home'],
    ['PageDown'],
    ['F1'],
    ['Escape'],
  ];
  for (const [key, modifier] of keys) {
    await game.press(key, modifier);
    await game.idle();
    assert.deepEqual(await game.lines(), before, `after ${key}`);
  }
  // The game still answers, and only with the menu asked for.
  await game.type('?');
  await game.waitForText('Q) Quit', 2);
  await game.idle();
  const menu = screens.aliveMenu.split('\n').filter((line) => line !== '');
  assert.deepEqual(await game.lines(), [...before, '', ...menu]);
  assert.equal(await game.page.evaluate(() => window.goblins.state()), 'running');
});

test('the terminal fills the window, follows its size and keeps the keys', async () => {
  const game = await browser.open();
  await game.waitForText('name:');
  const size = () =>
    game.page.evaluate(() => {
      const screen = document.querySelector('.xterm-screen').getBoundingClientRect();
      return { cols: window.goblins.term.cols, rows: window.goblins.term.rows, width: screen.width, height: screen.height,
        windowWidth: window.innerWidth, windowHeight: window.innerHeight };
    });
  const wide = await size();
  await game.page.setViewport({ width: 640, height: 400 });
  await game.page.waitForFunction((cols) => window.goblins.term.cols < cols, {}, wide.cols);
  const narrow = await size();
  for (const shown of [wide, narrow]) {
    assert.ok(shown.width <= shown.windowWidth && shown.width > shown.windowWidth * 0.8, JSON.stringify(shown));
    assert.ok(shown.height <= shown.windowHeight && shown.height > shown.windowHeight * 0.6, JSON.stringify(shown));
  }
  assert.ok(narrow.rows < wide.rows);
  // A click beside the terminal (the footer's left end) leaves the keys with it.
  await game.page.mouse.click(5, narrow.windowHeight - 3);
  await game.type('Hero\r');
  await game.waitForText('Q) Quit');
});

// The rows a line of text takes at `width` columns: a wide letter that does not fit starts the next.
function layout(text, width) {
  const rows = [''];
  let column = 0;
  for (const letter of text) {
    const wide = columns(letter);
    if (column + wide > width) {
      rows.push('');
      column = 0;
    }
    rows[rows.length - 1] += letter;
    column += wide;
  }
  return rows.map((row) => row.replace(/ +$/, ''));
}

// The screen's rows from the last one that starts with `start`, blanks at their ends cut.
function rowsFrom(game, start) {
  return game.page.evaluate((prefix) => {
    const buffer = window.goblins.term.buffer.active;
    const rows = [];
    for (let i = 0; i < buffer.length; ++i) {
      rows.push(buffer.getLine(i).translateToString(true).replace(/ +$/, ''));
    }
    const first = rows.findLastIndex((row) => row.startsWith(prefix));
    const shown = rows.slice(first);
    while (shown.length > 1 && shown.at(-1) === '') {
      shown.pop();
    }
    return shown;
  }, start);
}

// Once the page has fitted its terminal to its box, which it would otherwise do again after.
const resizeTo = async (game, cols) => {
  await game.settle();
  await game.page.evaluate((width) => {
    const { term } = window.goblins;
    term.resize(width, term.rows);
    return window.goblins.whenIdle();
  }, cols);
};

test('a resize while a wrapped name is typed draws it again at the new width, and the name kept is what shows', async () => {
  const game = await browser.open();
  await game.waitForText('name:');
  await resizeTo(game, 80);
  const name = 'Bartholomew Fitzwilliam 漢字 Montgomery-Smythe of the Northern Marches';
  await game.type(name);
  await game.idle();
  assert.deepEqual(await rowsFrom(game, prompt), layout(prompt + name, 80));
  await resizeTo(game, 48);
  assert.deepEqual(await rowsFrom(game, prompt), layout(prompt + name, 48));
  await game.type(' tail');
  await game.idle();
  assert.deepEqual(await rowsFrom(game, prompt), layout(prompt + name + ' tail', 48));
  await resizeTo(game, 60);
  for (let i = 0; i < 20; ++i) {
    await game.press('Backspace');
  }
  await game.idle();
  const kept = [...(name + ' tail')].slice(0, -20).join('');
  assert.deepEqual(await rowsFrom(game, prompt), layout(prompt + kept, 60));
  await game.type('\rs');
  await game.waitForText(' Con:', 2);
  const lines = await game.lines();
  assert.equal(lines[lines.indexOf(kept) + 1], underline(kept));
});

test('a resize of the height alone while a wrapped name is typed draws it again, the name kept whole', async () => {
  const game = await browser.open();
  await game.waitForText('name:');
  await resizeTo(game, 48);
  const name = 'Ann of the Hills and the 漢字 of the Long Valleys';
  await game.type(name);
  await game.idle();
  await game.page.evaluate(() => {
    const { term } = window.goblins;
    term.resize(term.cols, term.rows - 3);
    return window.goblins.whenIdle();
  });
  assert.deepEqual(await rowsFrom(game, prompt), layout(prompt + name, 48));
  await game.type('\rs');
  await game.waitForText(' Con:', 2);
  const lines = await game.lines();
  assert.equal(lines[lines.indexOf(name) + 1], underline(name));
});

test('a resize while the game works through a long pasted name draws it at the new width before any key', async () => {
  const game = await browser.open();
  await game.waitForText('name:');
  await resizeTo(game, 80);
  const name = 'Ярослава 漢字 of the Long Valleys, '.repeat(6000);
  // At the first frame drawn while the paste is still being read: the game is busy in the line read.
  const resizedWhileBusy = await game.page.evaluate((text) => {
    const { term } = window.goblins;
    term.paste(text);
    return new Promise((resolve) => {
      requestAnimationFrame(() => {
        const busy = window.goblins.unread() > 0;
        term.resize(60, term.rows);
        resolve(busy);
      });
    }).then((busy) => window.goblins.whenIdle().then(() => busy));
  }, name);
  assert.ok(resizedWhileBusy, 'the paste was read before the frame');
  assert.deepEqual((await rowsFrom(game, prompt)).slice(-3), layout(prompt + name, 60).slice(-3));
  assert.equal(await game.cursorColumn(), columns(layout(prompt + name + '|', 60).at(-1).slice(0, -1)));
});

test("a resize that comes while the game is busy is what the page's queue hands it next, without a wait for a key", async () => {
  const game = await browser.open();
  await game.waitForText('name:');
  const { waited, first } = await game.page.evaluate(async () => {
    // The page's own queue of typed bytes, a fresh one: resized while nobody waits on it.
    const queue = new TypedBytes();
    queue.resize();
    const next = queue.take(16, -1);
    const waitedForKey = queue.waitingForever;
    queue.add(new TextEncoder().encode('a'));
    return { waited: waitedForKey, first: await next };
  });
  assert.equal(first, 'resized');
  assert.equal(waited, false, 'the queue waited for a key first');
});

test('a name typed while the page is still loading the game is kept, and answered once it runs', { skip: lacks('interception') }, async () => {
  const held = {};
  const game = await browser.open({ beforeLoad: holdBack('/goblins.wasm', held), noWait: true });
  await game.page.waitForFunction(() => window.goblins !== undefined && window.goblins.state() === 'loading');
  await game.page.focus('.xterm-helper-textarea');
  await game.type('Hero\rs');
  held.release();
  await game.waitForText(' Con:', 2);
  const lines = await game.lines();
  assert.equal(lines[0], `${prompt}Hero`);
  assert.deepEqual(lines.slice(lines.indexOf('Hero'), lines.indexOf('Hero') + 2), ['Hero', '----']);
});

test('a name typed past the width of the page and erased back over the wrap shows what is kept', async () => {
  const game = await browser.open();
  await game.waitForText('name:');
  await resizeTo(game, 48);
  // Past the right edge by a row and a half, a wide letter where the first row ends.
  const name = 'Ann of the Hills and the 漢字 of the Long Valleys';
  await game.type(name);
  await game.idle();
  assert.deepEqual(await rowsFrom(game, prompt), layout(prompt + name, 48));
  let erasedSoFar = 0;
  for (const erased of [5, 19, 20, 30]) {
    for (; erasedSoFar < erased; ++erasedSoFar) {
      await game.press('Backspace');
    }
    await game.idle();
    const kept = [...name].slice(0, -erased).join('');
    assert.deepEqual(await rowsFrom(game, prompt), layout(prompt + kept, 48), `${erased} letters erased`);
    const lastRow = layout(prompt + kept + '|', 48).at(-1).slice(0, -1);
    assert.equal(await game.cursorColumn(), columns(lastRow), `the cursor, ${erased} letters erased`);
  }
});

// Every first and last code point of a range, and its neighbours, in the game's width tables
// and in the page terminal's (xterm.js's Unicode 11 addon).
function rangeEdges() {
  const edges = new Set();
  const add = (first, last) => [first - 1, first, last, last + 1].forEach((point) => edges.add(point));
  const sources = join(here, '..', '..', '..', 'src', 'console');
  for (const file of readdirSync(sources).filter((name) => name.endsWith('.hpp'))) {
    for (const [, first, last] of readFileSync(join(sources, file), 'utf8').matchAll(/\{0x([0-9A-Fa-f]+), 0x([0-9A-Fa-f]+)\}/g)) {
      add(parseInt(first, 16), parseInt(last, 16));
    }
  }
  const addon = readFileSync(join(process.env.GOBLINS_SITE, 'xterm', 'addon-unicode11.js'), 'utf8');
  for (const [, first, last] of addon.matchAll(/\[(\d+),(\d+)\]/g)) {
    add(Number(first), Number(last));
  }
  const shown = (point) =>
    point >= 0x20 && point <= 0x10ffff && !(point >= 0x7f && point <= 0x9f) && !(point >= 0xd800 && point <= 0xdfff);
  return [...edges].filter(shown).sort((a, b) => a - b);
}

const clusters = ['😀', '✅', '🇫🇷', '👨‍👩‍👧', '漢字', 'e\u0301', 'n\u0303\u0323', '👍🏽', '❤️', '🏳️‍🌈', 'क्षि', '\u1100\u1161\u11a8', 'ก่า'];

test("the page's terminal moves its cursor as far as the game counts, for every range edge of the width tables and for clusters", async () => {
  const game = await browser.open();
  await game.waitForText('name:');
  await game.settle();
  assert.equal(await game.page.evaluate(() => window.goblins.term.unicode.activeVersion), '11');
  // After a letter, so that a mark has one to sit on.
  const texts = [...rangeEdges().map((point) => `a${String.fromCodePoint(point)}`), ...clusters.map((cluster) => `a${cluster}b`)];
  const differ = await game.page.evaluate(async (all) => {
    const { term } = window.goblins;
    const found = [];
    for (const text of all) {
      // What the game would write for the text: a character it shows as a stand-in is drawn as that.
      const { columns: counted, shown } = window.goblins.measure(text);
      await new Promise((resolve) => term.write(`\r\x1b[2K${shown}`, resolve));
      const drawn = term.buffer.active.cursorX;
      if (drawn !== counted) {
        found.push(`${[...text].map((letter) => letter.codePointAt(0).toString(16)).join(' ')}: drawn ${drawn}, counted ${counted}`);
      }
    }
    return found;
  }, texts);
  assert.deepEqual(differ, [], `${differ.length} of ${texts.length} differ`);
});

test('ab😀, Backspace, Z at the name prompt shows abZ, and the name kept is abZ', async () => {
  const game = await browser.open();
  await game.waitForText('name:');
  await game.type('ab😀');
  await game.press('Backspace');
  await game.type('Z');
  await game.idle();
  assert.equal((await game.lines()).at(-1), `${prompt}abZ`);
  assert.equal(await game.cursorColumn(), columns(`${prompt}abZ`));
  await game.type('\rs');
  await game.waitForText(' Con:', 2);
  const lines = await game.lines();
  assert.deepEqual(lines.slice(lines.indexOf('abZ'), lines.indexOf('abZ') + 2), ['abZ', '---']);
});

// Text sent in events, as a browser's keyboard or composition may split it: a character
// past U+FFFF in two halves, or a half alone.
const splitTexts = [
  // [what it is, the events, the name kept]
  ['an emoji in two halves', ['A\ud83d', '\ude00B'], 'A😀B'],
  ['an emoji in two halves, each alone', ['\ud83d', '\ude00'], '😀'],
  ['a first half never paired', ['A\ud83d', 'B'], 'A\ufffdB'],
  ['a second half alone', ['A', '\ude00B'], 'A\ufffdB'],
  ['a first half, then a whole pair split', ['A\ud83d', '\ud83d', '\ude00B'], 'A\ufffd😀B'],
  ['a whole pair, then its second half again with the next key, as WebKit sends them', ['A😀', '\ude00B'], 'A😀B'],
  ['a whole pair, then another second half', ['A😀', '\ude01B'], 'A😀\ufffdB'],
];

for (const [what, events, name] of splitTexts) {
  test(`${what} at the name prompt: the name ${JSON.stringify(name)}`, async () => {
    const game = await browser.open();
    await game.waitForText('name:');
    await game.page.evaluate((parts) => parts.forEach((part) => window.goblins.term.input(part)), events);
    await game.type('\rs');
    await game.waitForText(' Con:', 2);
    const lines = await game.lines();
    assert.equal(lines[0], prompt + name);
    assert.ok(lines.includes(name), `the sheet names ${name}:\n${lines.join('\n')}`);
  });
}

// What a phone's soft keyboard does to the terminal's text box, as the browser does it: text
// inserted (a line break splits it into events of its own), and a word replaced (an
// autocorrection), the box's text changed between the events before and after.
const softKeyboard = {
  insert: (game, text) =>
    game.page.evaluate((inserted) => {
      document.querySelector('.xterm-helper-textarea').focus();
      document.execCommand('insertText', false, inserted);
    }, text),
  lineBreak: (game) =>
    game.page.evaluate(() => {
      document.querySelector('.xterm-helper-textarea').focus();
      document.execCommand('insertLineBreak');
    }),
  replace: (game, word, replacement) =>
    game.page.evaluate((old, text) => {
      const box = document.querySelector('.xterm-helper-textarea');
      const start = box.value.lastIndexOf(old);
      box.dispatchEvent(new InputEvent('beforeinput', { inputType: 'insertReplacementText', bubbles: true, cancelable: true }));
      box.setRangeText(text, start, start + old.length, 'end');
      box.dispatchEvent(new InputEvent('input', { inputType: 'insertReplacementText', bubbles: true }));
    }, word, replacement),
};

const softKeyboardCases = [
  // [what, the keyboard's steps, the name kept]
  ['text with a line break in it', [['insert', 'Bob\n']], 'Bob'],
  ['a line break alone', [['insert', 'Ann'], ['lineBreak']], 'Ann'],
  ['a word corrected', [['insert', 'teh'], ['replace', 'teh', 'the'], ['insert', '\n']], 'the'],
  ['a word corrected before the space after it', [['insert', 'Sir teh '], ['replace', 'teh', 'the'], ['insert', 'Bold\n']], 'Sir the Bold'],
  ['a word corrected to a longer one with an accent', [['insert', 'cafe'], ['replace', 'cafe', 'Café漢'], ['insert', '\n']], 'Café漢'],
];

for (const [what, steps, name] of softKeyboardCases) {
  test(`a soft keyboard at the name prompt, ${what}: the name ${name}`, async () => {
    const game = await browser.open();
    await game.waitForText('name:');
    for (const [step, ...args] of steps) {
      await softKeyboard[step](game, ...args);
    }
    await game.waitForText('Q) Quit');
    await game.type('s');
    await game.waitForText(' Con:', 2);
    const lines = await game.lines();
    assert.equal(lines[0], prompt + name);
    assert.deepEqual(lines.slice(lines.indexOf(name), lines.indexOf(name) + 2), [name, underline(name)]);
  });
}
