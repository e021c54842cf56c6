// SPDX-License-Identifier: MIT
// Typing in the browser: the terminal's editing keys over letters of two bytes and of two
// columns, names in other scripts on the status sheet, and keys that do nothing at the menu.
import assert from 'node:assert/strict';
import { after, before, test } from 'node:test';
import { readFileSync } from 'node:fs';
import { columns, launch, underline } from './harness.mjs';

// The menu as every test expects it, from the tests' one source of fixed texts.
const screens = JSON.parse(readFileSync(new URL('../support/screens.json', import.meta.url), 'utf8'));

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
