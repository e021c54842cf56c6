// SPDX-License-Identifier: MIT
// The page around the game: heard by a screen reader, a line while it loads and any file
// that fails, the notices in full view, the keyboard's way out of the terminal, its
// Content-Security-Policy, keys after the end, the zip opened from a file, and offline play.
import assert from 'node:assert/strict';
import { spawnSync } from 'node:child_process';
import { createHash } from 'node:crypto';
import { cpSync, mkdtempSync, readFileSync, writeFileSync } from 'node:fs';
import { tmpdir } from 'node:os';
import { basename, join } from 'node:path';
import { pathToFileURL } from 'node:url';
import { after, before, test } from 'node:test';
import { holdBack, knownIn, lacks, launch, nativeTranscript, phone, playToQuit, quitSteps, reload } from './harness.mjs';
import { serveFolder } from './static_server.mjs';

const site = process.env.GOBLINS_SITE;
// The menu as every test expects it, from the tests' one source of fixed texts.
const screens = JSON.parse(readFileSync(new URL('../../support/screens.json', import.meta.url), 'utf8'));
const kill = '***A new enemy arrives***';

let browser;
before(async () => {
  browser = await launch();
});
after(async () => {
  await browser.close();
});

async function startPlaying(game) {
  await game.waitForText('name:');
  await game.type('Hero\r');
  await game.waitForText('Q) Quit');
}

// A fight to its end; the game then waits at the menu.
async function fight(game) {
  await game.type('a');
  await game.waitForAny([kill, 'You have died']);
  await game.idle();
}

// The texts in the accessibility tree under `selector`, in order, with its role.
async function heard(game, selector) {
  const root = await game.page.$(selector);
  const tree = await game.page.accessibility.snapshot({ root, interestingOnly: false });
  const texts = [];
  const walk = (node) => {
    if (node.role === 'StaticText' && node.name.trim() !== '') {
      texts.push(node.name);
    }
    (node.children || []).forEach(walk);
  };
  walk(tree);
  return { role: tree.role, live: tree.live, texts };
}

const spaced = (line) => line.replace(/\s+/g, ' ').trim();

test('a screen reader hears the banner, the prompts, the menu and every fight line once, in order, but not the echo', { skip: lacks('accessibility') }, async () => {
  const game = await browser.open();
  await startPlaying(game);
  await fight(game);
  const { role, live, texts } = await heard(game, '#spoken');
  assert.equal(role, 'log');
  assert.equal(live, 'polite');
  // What the game wrote, line for line; the typed name is the echo, which the reader says itself.
  const shown = (await game.lines()).filter((line) => line.trim() !== '').map(spaced);
  const prompt = shown.findIndex((line) => line.startsWith("What's your name:"));
  shown[prompt] = "What's your name:";
  assert.deepEqual(texts.map(spaced), shown);
  assert.ok(texts.some((text) => /^\(\d+ vs \d+ \) :: /.test(text)), 'a blow was heard');
});

test('a screen reader hears each prompt of a pasted dialogue on a line of its own, as the screen shows it', async () => {
  const game = await browser.open();
  await startPlaying(game);
  await game.paste('cySword\rblade\r3\r50\ryi');
  await game.waitForText('1. Sword');
  await game.idle();
  const said = await game.page.$$eval('#spoken p', (lines) => lines.map((line) => line.textContent));
  // The screen's lines, each answer typed cut from its prompt's line (the reader says those itself).
  const shown = (await game.lines()).filter((line) => line.trim() !== '').map((line) => line.replace(/^((?:What's your name|Name|Type|Level|Value): ).*$/, '$1'));
  assert.deepEqual(said.map(spaced), shown.map(spaced));
});

test('a line says the game is loading at once, before the terminal has come, and goes when the game starts', { skip: lacks('interception') }, async () => {
  const holder = {};
  const game = await browser.open({ beforeLoad: holdBack('/xterm/xterm.js', holder), noWait: true });
  await game.page.waitForSelector('#loading', { visible: true });
  assert.equal(await game.page.$eval('#loading', (line) => line.textContent), 'Loading the game…');
  assert.equal(await game.page.$('.xterm'), null);
  holder.release();
  await game.navigation;
  await game.waitForText('name:');
  assert.equal(await game.page.$eval('#loading', (line) => line.hidden), true);
});

for (const file of ['xterm/xterm.js', 'xterm/addon-fit.js', 'xterm/addon-unicode11.js', 'goblins.js', 'xterm/xterm.css', 'page.css']) {
  test(`a page whose ${file} fails to load says so`, { skip: lacks('interception') }, async () => {
    const game = await browser.open({
      async beforeLoad(page) {
        await page.setRequestInterception(true);
        page.on('request', (request) => {
          if (new URL(request.url()).pathname === `/${file}`) {
            request.respond({ status: 404, body: 'gone' });
          } else {
            request.continue();
          }
        });
      },
    });
    await game.page.waitForSelector('#failed', { visible: true });
    const message = await game.page.$eval('#failure-text', (text) => text.textContent);
    assert.equal(message, `The game stopped with an error: ${file} could not be loaded. Reload the page to start again.`);
    assert.equal(await game.page.$eval('#loading', (line) => line.hidden), true);
  });
}

// Whether the whole of the element is on the screen and on top: its corners hit it.
function wholeAndOnTop(selector) {
  const element = document.querySelector(selector);
  const box = element.getBoundingClientRect();
  const corners = [
    [box.left + 1, box.top + 1],
    [box.right - 1, box.top + 1],
    [box.left + 1, box.bottom - 1],
    [box.right - 1, box.bottom - 1],
  ];
  return (
    box.height > 0 &&
    box.bottom <= window.innerHeight &&
    corners.every(([x, y]) => element.contains(document.elementFromPoint(x, y)))
  );
}

for (const [where, viewport] of [['a desktop window', null], ['a phone', phone]]) {
  test(`on ${where} the end's notice shows whole and on top, and the terminal takes its room back after`, { skip: viewport === phone && lacks('touch') }, async () => {
    const game = await browser.open({ viewport });
    await startPlaying(game);
    // The rows once the page has fitted its terminal (WebKit fits it again after the prompt).
    await game.settle();
    const rows = await game.page.evaluate(() => window.goblins.term.rows);
    await game.type('qy');
    await game.waitForText('Goodbye');
    await game.page.waitForSelector('#ended', { visible: true });
    await game.page.waitForFunction(wholeAndOnTop, {}, '#ended');
    assert.ok(await game.page.evaluate(wholeAndOnTop, '#again'));
    await game.page.click('#again');
    await game.waitForText('name:');
    await game.page.waitForFunction((before) => window.goblins.term.rows === before, {}, rows);
  });
}

const activeElement = (game) =>
  game.page.evaluate(() => {
    const element = document.activeElement;
    return element.id || (element.closest('.xterm') ? 'terminal' : element.tagName.toLowerCase());
  });

test('the keyboard alone: Escape then Tab leaves the terminal, the notice takes the focus, the new game gives it back', async () => {
  const game = await browser.open();
  await game.waitForText('name:');
  assert.equal(await activeElement(game), 'terminal');
  // Tab alone is the game's.
  await game.press('Tab');
  await game.idle();
  assert.equal(await activeElement(game), 'terminal');
  await game.press('Backspace');
  await game.type('Hero\r');
  await game.waitForText('Q) Quit');
  await game.idle();
  const before = await game.lines();
  await game.press('Escape');
  await game.press('Tab');
  assert.equal(await activeElement(game), 'a');
  assert.equal(await game.page.evaluate(() => document.activeElement.textContent), 'Licences');
  await game.press('Tab', 'Shift');
  assert.equal(await activeElement(game), 'terminal');
  await game.idle();
  assert.deepEqual(await game.lines(), before);
  await game.type('qy');
  await game.page.waitForSelector('#ended', { visible: true });
  assert.equal(await activeElement(game), 'again');
  await game.press('Enter');
  await game.waitForText('name:');
  assert.equal(await activeElement(game), 'terminal');
  assert.deepEqual(await game.lines(), ["What's your name:"]);
});

const policy = (game) =>
  game.page.$eval('meta[http-equiv="Content-Security-Policy"]', (meta) => meta.content);

test("the page plays under its own Content-Security-Policy, also sent by the host, with nothing refused", async () => {
  const plain = await browser.open();
  const shipped = await policy(plain);
  const directives = Object.fromEntries(shipped.split(';').map((part) => part.trim().split(/\s+/)).map(([name, ...values]) => [name, values]));
  assert.deepEqual(directives['default-src'], ["'none'"]);
  assert.deepEqual(directives['script-src'], ["'self'", "'wasm-unsafe-eval'"]);
  const server = await serveFolder(site, { 'Content-Security-Policy': shipped });
  try {
    const game = await browser.open({ url: server.url });
    await startPlaying(game);
    await game.type('s');
    await game.waitForText(' Con:');
    await fight(game);
    assert.deepEqual(await game.page.evaluate(() => window.policyViolations), []);
    assert.deepEqual(game.messages.filter((text) => /Content.Security.Policy/i.test(text)), []);
    assert.deepEqual(game.errors, []);
    // xterm.js's own style is there: its cells are as wide as a monospace letter.
    const [rows, letter] = await game.page.evaluate(() => {
      const element = document.querySelector('.xterm-rows');
      const probe = document.createElement('span');
      probe.textContent = 'W'.repeat(10);
      probe.style.position = 'absolute';
      probe.style.fontFamily = getComputedStyle(element).fontFamily;
      probe.style.fontSize = getComputedStyle(element).fontSize;
      document.body.append(probe);
      const width = probe.getBoundingClientRect().width / 10;
      probe.remove();
      return [element.getBoundingClientRect().width / window.goblins.term.cols, width];
    });
    assert.ok(Math.abs(rows - letter) < 0.5, `cells of ${rows} px, letters of ${letter} px`);
  } finally {
    await server.close();
  }
});

test('what is pasted after the end goes to the next game, as typed keys do', async () => {
  const outcomes = [];
  for (const send of ['type', 'paste']) {
    const game = await browser.open();
    await startPlaying(game);
    await game[send]('qy\rBob\rs');
    await game.waitForText(' Con:');
    await game.idle();
    outcomes.push(await game.lines());
  }
  assert.deepEqual(outcomes[1], outcomes[0]);
  assert.equal(outcomes[1][0], "What's your name: Bob");
  assert.ok(outcomes[1].includes('Bob') && outcomes[1].includes('---'), outcomes[1].join('\n'));
});

test('a long paste in many pieces arrives whole and in order', {
  // At WebKit's 125 columns a wide letter falls at a row's end: the screen's lines join the
  // rows with the empty cell it leaves there, as a space.
  todo: knownIn(['webkit'], 'the sheet read back has a space wherever a row ends short of a wide letter'),
}, async () => {
  const game = await browser.open();
  await game.waitForText('name:');
  const pieces = Array.from({ length: 300 }, (_, i) => `${i % 10}ж漢`.repeat(7));
  await game.page.evaluate((parts) => parts.forEach((part) => window.goblins.term.paste(part)), pieces);
  await game.type('\rs');
  await game.waitForText(' Con:');
  const name = pieces.join('');
  assert.ok((await game.lines()).includes(name), 'the sheet shows the whole name');
});

test('a burst of ten thousand pasted keys is worked through with the page drawing between, the log keeping its last thousand lines', async () => {
  const game = await browser.open();
  await startPlaying(game);
  const count = 10000;
  const { framesWhileUnread, said } = await game.page.evaluate(async (keys) => {
    let frames = 0;
    let drawing = true;
    const frame = () => {
      frames += window.goblins.unread() > 0 ? 1 : 0;
      if (drawing) {
        requestAnimationFrame(frame);
      }
    };
    requestAnimationFrame(frame);
    window.goblins.term.paste('?'.repeat(keys));
    await window.goblins.whenIdle();
    drawing = false;
    return { framesWhileUnread: frames, said: [...document.querySelectorAll('#spoken p')].map((line) => line.textContent) };
  }, count);
  assert.ok(framesWhileUnread > 0, 'no frame was drawn while keys were left to read');
  const menu = screens.aliveMenu.split('\n').filter((line) => line.trim() !== '');
  assert.equal(said.length, 1000);
  assert.deepEqual(said.slice(-menu.length).map(spaced), menu.map(spaced));
  assert.deepEqual((await game.lines()).slice(-menu.length), menu);
});

// The web zip unpacked, as a player double-clicks its index.html.
function unzipped() {
  const zip = process.env.GOBLINS_WEB_ZIP;
  const folder = mkdtempSync(join(tmpdir(), 'goblins-web-'));
  const run = spawnSync(process.env.GOBLINS_PYTHON || 'python3', ['-m', 'zipfile', '-e', zip, folder], { encoding: 'utf8' });
  assert.equal(run.status, 0, run.stderr);
  return join(folder, basename(zip, '.zip'), 'index.html');
}

test('the zip plays when its index.html is opened from the file, also after a reload', async () => {
  const game = await browser.open({ url: pathToFileURL(unzipped()).href });
  await playToQuit(game);
  assert.deepEqual(await game.lines(), nativeTranscript('quit', quitSteps));
  await game.page.reload();
  await startPlaying(game);
  await game.type('s');
  await game.waitForText(' Con:');
  assert.equal(await game.page.evaluate(() => window.goblins.state()), 'running');
  assert.deepEqual(await game.page.evaluate(() => window.policyViolations), []);
  assert.deepEqual(game.errors, []);
});

test('opened from the file, the page asks only for what it can use there, with no errors logged', { skip: lacks('events', 'fileRequests') }, async () => {
  const game = await browser.open({ url: pathToFileURL(unzipped()).href });
  await startPlaying(game);
  const asked = game.requests.map((url) => new URL(url).pathname.split('/').at(-1));
  assert.ok(asked.includes('goblins-wasm.js'), asked.join(', '));
  assert.deepEqual(asked.filter((file) => ['goblins.wasm', 'manifest.webmanifest', 'sw.js'].includes(file)), []);
  assert.deepEqual(game.messages.filter((text) => /cross.origin|CORS|blocked|failed/i.test(text)), []);
});

test('once visited, the page installs and plays a fight with no network at all', async () => {
  const server = await serveFolder(site);
  try {
    const game = await browser.open({ url: server.url });
    await game.waitForText('name:');
    const manifest = await game.page.$eval('link[rel="manifest"]', (link) => fetch(link.href).then((answer) => answer.json()));
    assert.equal(manifest.display, 'standalone');
    assert.equal(manifest.name, 'goblins');
    assert.ok(manifest.icons.some((icon) => icon.src === 'goblins.svg' && icon.sizes === 'any'));
    await game.page.waitForFunction(() => navigator.serviceWorker.controller !== null);
    const caches = await game.page.evaluate(() => caches.keys());
    assert.equal(caches.length, 1);
    assert.match(caches[0], new RegExp(`^goblins-${process.env.GOBLINS_VERSION.replace(/\./g, '\\.')}-[0-9a-f]{12}$`));
    // No network: the site is gone and the page is offline (where the engine's automation
    // can say so; the site's going is enough for the page to find nothing there).
    await server.close();
    if (!lacks('offline')) {
      await game.page.setOfflineMode(true);
    }
    await game.page.reload();
    await startPlaying(game);
    await fight(game);
    assert.deepEqual(game.errors, []);
    assert.notEqual(await game.page.evaluate(() => window.goblins.state()), 'failed');
  } finally {
    await server.close();
  }
});

// A new release of `folder`, as a rebuild writes it: a mark in the page, its script and the
// game's script, the page naming its files with the new release, and the service worker
// naming the new files' digests and a new cache.
function release(folder, mark) {
  const marked = {
    'index.html': (text) => text.replace('<head>', `<head>\n  <meta name="release" content="${mark}">`)
      .replace(/\?r=[0-9a-f]+/g, `?r=${createHash('sha256').update(mark).digest('hex').slice(0, 12)}`),
    'page.js': (text) => `${text}\nwindow.pageRelease = '${mark}';\n`,
    'goblins.js': (text) => `${text}\nwindow.gameRelease = '${mark}';\n`,
  };
  for (const [file, change] of Object.entries(marked)) {
    const path = join(folder, file);
    writeFileSync(path, change(readFileSync(path, 'utf8')));
  }
  const worker = join(folder, 'sw.js');
  const digest = (file) => createHash('sha256').update(readFileSync(join(folder, file))).digest('hex');
  writeFileSync(worker, readFileSync(worker, 'utf8')
    .replace(/(const cacheName = 'goblins-[^']*-)[0-9a-f]{12}'/, `$1${createHash('sha256').update(mark).digest('hex').slice(0, 12)}'`)
    .replace(/'([^']+)': '[0-9a-f]{64}'/g, (_, file) => `'${file}': '${digest(file)}'`));
}

// Which release each part of the page came from: null for the first.
const releaseOf = (game) =>
  game.page.evaluate(() => ({
    page: document.querySelector('meta[name="release"]')?.content ?? null,
    script: window.pageRelease ?? null,
    game: window.gameRelease ?? null,
  }));

const oneRelease = (mark) => ({ page: mark, script: mark, game: mark });

const hosts = [
  ['a host', {}],
  // The browser checks the worker itself: a host that says it has not changed offers no release.
  ['a host that says the site files are unchanged when asked', { saysUnchanged: (path) => !path.endsWith('/sw.js') }],
];

for (const [host, behaviour] of hosts) {
  test(`a returning player gets a new release at the same address from ${host}, whole, by the second load, though the old files look fresh`, async () => {
    const copy = mkdtempSync(join(tmpdir(), 'goblins-site-'));
    cpSync(site, copy, { recursive: true });
    // Files dated long ago: a browser keeps them as fresh for weeks without asking again.
    const server = await serveFolder(copy, { 'Last-Modified': 'Wed, 01 Jan 2025 00:00:00 GMT' }, behaviour);
    try {
      const game = await browser.open({ url: server.url });
      await game.waitForText('name:');
      await game.page.waitForFunction(() => navigator.serviceWorker.controller !== null);
      const [first] = await game.page.evaluate(() => caches.keys());
      release(copy, 'next');
      const next = readFileSync(join(copy, 'sw.js'), 'utf8').match(/const cacheName = '([^']+)'/)[1];
      // The first load after the release: the old release whole (the player told a new one is
      // ready), or the new one whole.
      await reload(game);
      await game.waitForText('name:');
      await game.page.waitForFunction(async (name) => {
        const registration = await navigator.serviceWorker.getRegistration();
        return (await caches.keys()).includes(name) && registration.installing === null;
      }, {}, next);
      const shown = await releaseOf(game);
      if (shown.page === null) {
        assert.deepEqual(shown, oneRelease(null));
        await game.page.waitForSelector('#new-release', { visible: true });
      } else {
        assert.deepEqual(shown, oneRelease('next'));
      }
      // The second: the new release whole, its cache alone kept.
      await reload(game);
      await game.waitForText('name:');
      assert.deepEqual(await releaseOf(game), oneRelease('next'));
      assert.deepEqual(await game.page.evaluate(() => caches.keys()), [next]);
      assert.notEqual(next, first);
      await startPlaying(game);
      assert.deepEqual(game.errors, []);
    } finally {
      await server.close();
    }
  });
}
