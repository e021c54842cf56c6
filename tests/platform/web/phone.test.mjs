// SPDX-License-Identifier: MIT
// The page on a phone (390×844, a touch screen): the banner on one row each, and a row of
// the game's keys, each named for what it does, that sends exactly them while the soft
// keyboard stays for names.
import assert from 'node:assert/strict';
import { after, before, test } from 'node:test';
import { lacks, launch, nativeTranscript, phone, playToQuit, quitSteps } from './harness.mjs';

let browser;
before(async () => {
  browser = await launch();
});
after(async () => {
  await browser.close();
});

const keys = ['A', 'S', 'I', 'C', 'R', '?', 'Q', 'Y', 'N', 'Enter'];

const tap = (game, key) => game.page.tap(`#touch-keys button[data-key="${key === 'Enter' ? 'Enter' : key.toLowerCase()}"]`);

const focusedInTerminal = (game) => game.page.evaluate(() => document.activeElement.closest('.xterm') !== null);

test('on a phone the widest line fits at a readable size, unwrapped, as the native game shows it', { skip: lacks('touch') }, async () => {
  const game = await browser.open({ viewport: phone });
  await playToQuit(game);
  const shown = await game.page.evaluate(() => {
    const { term } = window.goblins;
    const buffer = term.buffer.active;
    const wrapped = [];
    for (let i = 0; i < buffer.length; ++i) {
      if (buffer.getLine(i).isWrapped) {
        wrapped.push(i);
      }
    }
    const screen = document.querySelector('.xterm-screen').getBoundingClientRect();
    return { cols: term.cols, fontSize: term.options.fontSize, wrapped, right: screen.right, width: window.innerWidth };
  });
  assert.ok(shown.cols >= 41, `${shown.cols} columns`);
  assert.ok(shown.fontSize >= 10, `a font of ${shown.fontSize} px`);
  assert.ok(shown.right <= shown.width, `the terminal reaches ${shown.right} px of ${shown.width}`);
  assert.deepEqual(shown.wrapped, []);
  assert.deepEqual(await game.lines(), nativeTranscript('quit', quitSteps));
});

test('on a phone the row of keys sends exactly its keys, and the focus stays with the terminal', { skip: lacks('touch') }, async () => {
  const game = await browser.open({ viewport: phone });
  await game.waitForText('name:');
  assert.ok(await game.page.$eval('#touch-keys', (row) => row.checkVisibility()), 'the row shows');
  // At the name prompt every key but Enter is a letter of the name.
  for (const key of keys.slice(0, -1)) {
    await tap(game, key);
  }
  await game.idle();
  assert.equal((await game.lines()).at(-1), "What's your name: asicr?qyn");
  assert.ok(await focusedInTerminal(game), 'the soft keyboard stays');
  await tap(game, 'Enter');
  await game.waitForText('Q) Quit');
  await tap(game, 'S');
  await game.waitForText(' Con:');
  await tap(game, '?');
  await game.waitForText('Q) Quit', 2);
  await tap(game, 'Q');
  await game.waitForText('quit?');
  await tap(game, 'N');
  await game.idle();
  await tap(game, 'Q');
  await game.waitForText('quit?', 2);
  await tap(game, 'Y');
  await game.waitForText('Goodbye');
  const steps = [
    ['name:', 'asicr?qyn\r'],
    ['Q) Quit', 's'],
    [' Con:', '?'],
    ['Q) Quit', 'q'],
    ['quit?', 'n'],
    ['', 'q'],
    ['quit?', 'y'],
  ];
  assert.deepEqual(await game.lines(), nativeTranscript('touch', steps));
  // After the end the row's Enter starts the next game, as the key does.
  await tap(game, 'Enter');
  await game.page.waitForFunction(() => window.goblins.state() === 'running');
  await game.waitForText('name:');
  assert.deepEqual(await game.lines(), ["What's your name:"]);
});

// Each touch key's name, as a screen reader says it, and the letter it shows and sends.
const named = [
  ['Attack', 'A'], ['Status', 'S'], ['Inventory', 'I'], ['Create item', 'C'], ['Respawn', 'R'],
  ['Menu', '?'], ['Quit', 'Q'], ['Yes', 'Y'], ['No', 'N'], ['Enter', 'Enter'],
];

test('on a phone each touch key is named for what it does and shows its letter', { skip: lacks('touch') }, async () => {
  const game = await browser.open({ viewport: phone });
  await game.waitForText('name:');
  for (const [name, letter] of named) {
    const button = await game.page.$(`aria/${name}[role="button"]`);
    assert.ok(button, `a key named ${name}`);
    const shown = await button.evaluate((key) => ({ text: key.innerText, key: key.dataset.key }));
    assert.ok(shown.text.split(/\s+/).includes(letter), `${name} shows ${letter}: ${JSON.stringify(shown.text)}`);
    assert.equal(shown.key, letter === 'Enter' ? 'Enter' : letter.toLowerCase());
  }
  await game.type('Hero');
  await (await game.page.$('aria/Enter[role="button"]')).tap();
  await game.waitForText('Q) Quit');
  await (await game.page.$('aria/Status[role="button"]')).tap();
  await game.waitForText(' Con:');
});

// Phones held sideways with the soft keyboard open: what is left of the window above it.
const sidewaysWithKeyboard = [[640, 180], [667, 187], [740, 180], [780, 190], [844, 195], [896, 207], [915, 206], [932, 215]];

for (const [width, height] of sidewaysWithKeyboard) {
  test(`a phone on its side with the soft keyboard open (${width}×${height}) shows five rows of the game or more, the keys in one row`, { skip: lacks('touch') }, async () => {
    const game = await browser.open({ viewport: { ...phone, width, height } });
    await game.waitForText('name:');
    const shown = await game.page.evaluate(() => {
      const keys = [...document.querySelectorAll('#touch-keys button')].map((key) => key.getBoundingClientRect());
      const screen = document.querySelector('.xterm-screen').getBoundingClientRect();
      return {
        rows: window.goblins.term.rows,
        cols: window.goblins.term.cols,
        keyTops: [...new Set(keys.map((key) => Math.round(key.top)))],
        keysBottom: Math.max(...keys.map((key) => key.bottom)),
        screenBottom: screen.bottom,
        hint: document.querySelector('.hint').checkVisibility(),
        windowHeight: window.innerHeight,
      };
    });
    assert.ok(shown.rows >= 5, `${shown.rows} rows`);
    assert.ok(shown.cols >= 41, `${shown.cols} columns`);
    assert.equal(shown.keyTops.length, 1, `the keys in rows at ${shown.keyTops.join(', ')} px`);
    assert.ok(shown.keysBottom <= shown.windowHeight && shown.screenBottom <= shown.windowHeight, JSON.stringify(shown));
    assert.equal(shown.hint, false, 'the hint for a keyboard with Escape and Tab shows');
  });
}

test('a desktop window with no touch screen has no row of keys', async () => {
  const game = await browser.open();
  await game.waitForText('name:');
  assert.equal(await game.page.$eval('#touch-keys', (row) => row.checkVisibility()), false);
});
