// SPDX-License-Identifier: MIT
// Whole sessions in the browser, compared with the native game's transcript of the same
// keys; the end of a game and a fresh one; a page whose game cannot load.
import assert from 'node:assert/strict';
import { after, before, test } from 'node:test';
import { lacks, launch, nativeTranscript } from './harness.mjs';

let browser;
before(async () => {
  browser = await launch();
});
after(async () => {
  await browser.close();
});

// Fight-free, so no dice: start-up, S, I, an item made and kept, I, the menu, Q, Y.
const sessionSteps = [
  ['name:', 'Hero\r'],
  ['Q) Quit', 's'],
  [' Con:', 'i'],
  ['empty', 'c'],
  ['inventory?:', 'y'],
  ['Name:', 'Sword of Жар-птица\r'],
  ['Type:', 'blade\r'],
  ['Level:', '3\r'],
  ['Value:', '50\r'],
  ['Keep this item?:', 'y'],
  ['Item added!', 'i'],
  ['1. Sword', '?'],
  ['Q) Quit', 'q'],
  ['quit?', 'y'],
];

// The same item dialogue, pasted at the key prompt in one burst.
const pastedSteps = [
  ['name:', 'Hero\r'],
  ['Q) Quit', 'cySword\rblade\r3\r50\ryi'],
  ['1. Sword', 'q'],
  ['quit?', 'y'],
];

test('a session shows what the native game shows for the same keys', async () => {
  const game = await browser.open();
  await game.play(sessionSteps);
  await game.waitForText('Goodbye');
  assert.deepEqual(await game.lines(), nativeTranscript('session', sessionSteps));
});

// A name with a letter beyond 16 bits, typed key by key as a player types it.
const emojiSteps = [
  ['name:', 'A😀B\r'],
  ['Q) Quit', 's'],
  [' Con:', 'q'],
  ['quit?', 'y'],
];

test('a whole game with an emoji in the name shows what the native game shows', async () => {
  const game = await browser.open();
  await game.play(emojiSteps);
  await game.waitForText('Goodbye');
  assert.deepEqual(await game.lines(), nativeTranscript('emoji', emojiSteps));
});

test('an item dialogue pasted at the key prompt acts as typed, in order', async () => {
  const game = await browser.open();
  await game.waitForText('name:');
  await game.type('Hero\r');
  await game.waitForText('Q) Quit');
  await game.paste('cySword\rblade\r3\r50\ryi');
  await game.waitForText('1. Sword');
  await game.type('q');
  await game.waitForText('quit?');
  await game.type('y');
  await game.waitForText('Goodbye');
  assert.deepEqual(await game.lines(), nativeTranscript('pasted', pastedSteps));
});

test('after Q, Y the farewell stays and Enter or the button starts a fresh game, offline too', { skip: lacks('offline') }, async () => {
  const game = await browser.open();
  await game.waitForText('name:');
  await game.page.setOfflineMode(true);
  for (const restart of ['Enter', 'button']) {
    await game.waitForText('name:');
    await game.type('Hero\r');
    await game.waitForText('Q) Quit');
    await game.type('qy');
    await game.waitForText('Goodbye');
    await game.page.waitForSelector('#ended', { visible: true });
    assert.equal(await game.page.evaluate(() => window.goblins.state()), 'ended');
    assert.ok((await game.text()).endsWith('Goodbye'));
    if (restart === 'Enter') {
      await game.press('Enter');
    } else {
      await game.page.click('#again');
    }
    await game.waitForText("What's your name:");
    assert.deepEqual(await game.lines(), ["What's your name:"]);
    assert.ok(await game.page.$eval('#ended', (notice) => notice.hidden));
  }
  await game.type('Hero\r');
  await game.waitForText('Q) Quit');
  assert.deepEqual(game.errors, []);
  // Everything the page asked for came from the site.
  assert.deepEqual(game.requests.filter((url) => !url.startsWith(browser.url)), []);
});

test('a game that stops with an error says so in the page', { skip: lacks('bypassCSP', 'addScriptTag') }, async () => {
  // The page's policy allows no inline script, which is how the fault comes in.
  const game = await browser.open({ beforeLoad: (page) => page.setBypassCSP(true) });
  await game.waitForText('name:');
  // A script of the page's own, as the game's runtime is: the browser reports its failures as the page's.
  await game.page.addScriptTag({
    content: "window.goblins.term.write = () => { throw new Error('the terminal broke'); };",
  });
  await game.type('H');
  await game.page.waitForSelector('#failed', { visible: true });
  const message = await game.page.$eval('#failure-text', (text) => text.textContent);
  assert.equal(message, 'The game stopped with an error: the terminal broke. Reload the page to start again.');
  assert.equal(await game.page.evaluate(() => window.goblins.state()), 'failed');
});

test('a game that cannot load says so in the page', { skip: lacks('interception') }, async () => {
  const game = await browser.open({
    async beforeLoad(page) {
      await page.setRequestInterception(true);
      page.on('request', (request) => {
        if (new URL(request.url()).pathname.endsWith('.wasm')) {
          request.respond({ status: 404, body: 'gone' });
        } else {
          request.continue();
        }
      });
    },
  });
  await game.page.waitForSelector('#failed', { visible: true });
  const message = await game.page.$eval('#failure-text', (text) => text.textContent);
  assert.match(message, /^The game stopped with an error: .+\. Reload the page to start again\.$/);
  // For the keyboard, the way on is in reach at once.
  assert.equal(await game.page.evaluate(() => document.activeElement.id), 'reload');
});
