// SPDX-License-Identifier: MIT
// The browser tests' harness: site/ served on 127.0.0.1, the page in the engine
// GOBLINS_BROWSER names (chromium, the default, and firefox through puppeteer; webkit through
// WebKitWebDriver), keys typed as a player types them, the screen read from xterm.js's buffer,
// and the native game's transcript of the same keys to compare with.
import { spawnSync } from 'node:child_process';
import { readFileSync, writeFileSync } from 'node:fs';
import { dirname, join } from 'node:path';
import { fileURLToPath } from 'node:url';
import { afterEach } from 'node:test';
import puppeteer from 'puppeteer-core';
import { serveFolder } from './static_server.mjs';
import { startWebKit } from './webdriver.mjs';

const here = dirname(fileURLToPath(import.meta.url));
const site = process.env.GOBLINS_SITE;
const chromium = process.env.GOBLINS_CHROMIUM || '/usr/bin/chromium';
export const engine = process.env.GOBLINS_BROWSER || 'chromium';
if (!['chromium', 'firefox', 'webkit'].includes(engine)) {
  throw new Error(`GOBLINS_BROWSER is chromium, firefox or webkit, not ${engine}`);
}
const firefox = process.env.GOBLINS_FIREFOX || '/usr/bin/firefox-esr';
const native = process.env.GOBLINS_NATIVE || '';
const waitMs = 30000;

if (!site) {
  throw new Error('GOBLINS_SITE names the built site/ folder');
}

// Columns on the screen: two for the wide letters the tests use.
export function columns(text) {
  return [...text].reduce((sum, letter) => sum + (/[\u4e00-\u9fff]/.test(letter) ? 2 : 1), 0);
}

// The status sheet underlines a name across the columns it takes.
export function underline(name) {
  return '-'.repeat(columns(name));
}

// The viewport of a phone held upright, with a touch screen.
export const phone = { width: 390, height: 844, isMobile: true, hasTouch: true, deviceScaleFactor: 3 };

// What each engine's automation cannot do, by the page methods that need it.
const lacking = {
  chromium: [],
  // Puppeteer over WebDriver BiDi: Chromium's own protocol alone has these, and it reports no
  // requests for a page opened from a file.
  firefox: ['accessibility', 'bypassCSP', 'metrics', 'touch', 'fileRequests'],
  // WebDriver's classic protocol: no page events, interception, network conditions or touch.
  webkit: ['accessibility', 'bypassCSP', 'metrics', 'touch', 'offline', 'interception', 'events', 'addScriptTag'],
};

// For a test's options: a reason to skip it where the engine lacks one of `features`, or false.
export function lacks(...features) {
  const missing = features.filter((feature) => lacking[engine].includes(feature));
  return missing.length > 0 && `${engine}'s automation has no ${missing.join(', ')}`;
}

// WebKit's pages are whole browsers: each test's go when it ends.
const webkitPages = [];
if (engine === 'webkit') {
  afterEach(async () => {
    await Promise.all(webkitPages.splice(0).map((page) => page.close()));
  });
}

// For a test's options: the reason it is known to fail in this engine, or false (a todo runs,
// and is reported, but does not fail the suite).
export function knownIn(engines, why) {
  return engines.includes(engine) && `in ${engine}: ${why}`;
}

async function startBrowser() {
  if (engine === 'webkit') {
    return startWebKit();
  }
  if (engine === 'firefox') {
    return puppeteer.launch({ browser: 'firefox', executablePath: firefox, headless: true });
  }
  return puppeteer.launch({
    executablePath: chromium,
    headless: true,
    // Chromium's sandbox refuses to run as root, and only there is it left off.
    args: [...(process.getuid?.() === 0 ? ['--no-sandbox'] : []), '--disable-gpu', '--no-first-run', '--no-default-browser-check'],
  });
}

export async function launch() {
  const server = await serveFolder(site);
  const browser = await startBrowser();
  return {
    url: server.url,
    browser,
    // Each page in a fresh context: no service worker, cache or storage of another test's.
    async open(options = {}) {
      let page;
      if (engine === 'webkit') {
        page = await browser.newPage();
        webkitPages.push(page);
      } else {
        const context = await browser.createBrowserContext();
        page = await context.newPage();
      }
      await page.setViewport(options.viewport || { width: 1280, height: 900 });
      const errors = [];
      page.on('pageerror', (error) => errors.push(error));
      const requests = [];
      page.on('request', (request) => requests.push(request.url()));
      const messages = [];
      page.on('console', (message) => messages.push(message.text()));
      // Every refusal of the page's Content-Security-Policy (in WebKit, once the page has loaded).
      if (engine !== 'webkit') {
        await page.evaluateOnNewDocument(() => {
          window.policyViolations = [];
          document.addEventListener('securitypolicyviolation', (event) =>
            window.policyViolations.push(`${event.violatedDirective} ${event.blockedURI}`));
        });
      }
      if (options.beforeLoad) {
        await options.beforeLoad(page);
      }
      const game = new Game(page, errors, requests, messages);
      // noWait: the page still loading, game.navigation its end.
      game.navigation = page.goto(options.url || server.url);
      if (!options.noWait) {
        await game.navigation;
      }
      return game;
    },
    async close() {
      await Promise.all(webkitPages.splice(0).map((page) => page.close()));
      await browser.close();
      await server.close();
    },
  };
}

export class Game {
  constructor(page, errors, requests, messages) {
    this.page = page;
    this.errors = errors;
    this.requests = requests;
    this.messages = messages;
  }

  async lines() {
    return this.page.evaluate(() => window.goblins.lines());
  }

  async text() {
    return (await this.lines()).join('\n');
  }

  // Waits until `text` is on the screen `count` times, checked after each write the terminal parses.
  async waitForText(text, count = 1) {
    await this.waitForAny([text], count);
  }

  // Waits until one of `texts` is on the screen `count` times; returns the one that is.
  async waitForAny(texts, count = 1) {
    // The time allowed is counted in the page too: a WebDriver session runs one script at a time.
    const seen = this.page.evaluate(
      (wanted, times, allowedMs) =>
        new Promise((resolve) => {
          setTimeout(() => resolve(null), allowedMs);
          const shown = () => {
            const screen = window.goblins.lines().join('\n');
            return wanted.find((text) => screen.split(text).length - 1 >= times);
          };
          if (shown() !== undefined) {
            resolve(shown());
            return;
          }
          const listener = window.goblins.term.onWriteParsed(() => {
            if (shown() !== undefined) {
              listener.dispose();
              resolve(shown());
            }
          });
        }),
      texts,
      count,
      waitMs,
    );
    let timer;
    const timeout = new Promise((resolve) => {
      timer = setTimeout(() => resolve(null), waitMs);
    });
    const found = await Promise.race([seen, timeout]);
    clearTimeout(timer);
    if (found === null) {
      throw new Error(`${JSON.stringify(texts)} x${count} never showed; the screen:\n${await this.text()}`);
    }
    return found;
  }

  // Waits until the game waits for input with nothing left to read, and its output is drawn.
  async idle() {
    await this.page.evaluate(() => window.goblins.whenIdle());
  }

  // Waits two frames, so that the page has had every change to its box reported and its
  // terminal fitted to it (WebKit reports the first after the prompt is drawn), then for idle.
  async settle() {
    await this.page.evaluate(() => new Promise((resolve) => requestAnimationFrame(() => requestAnimationFrame(() => resolve()))));
    await this.idle();
  }

  // Types text key by key; "\r" is Enter.
  async type(text) {
    await this.page.keyboard.type(text);
  }

  async press(key, modifier) {
    if (modifier) {
      await this.page.keyboard.down(modifier);
    }
    await this.page.keyboard.press(key);
    if (modifier) {
      await this.page.keyboard.up(modifier);
    }
  }

  // A paste, as the terminal takes one: a single burst of its bytes.
  async paste(text) {
    await this.page.evaluate((data) => window.goblins.term.paste(data), text);
  }

  async cursorColumn() {
    return this.page.evaluate(() => window.goblins.term.buffer.active.cursorX);
  }

  // Plays the steps, [text to wait for, keys to type], as the native transcript does.
  async play(steps) {
    const seen = new Map();
    for (const [waitFor, keys] of steps) {
      if (waitFor !== '') {
        const count = (seen.get(waitFor) || 0) + 1;
        seen.set(waitFor, count);
        await this.waitForText(waitFor, count);
      }
      await this.type(keys);
    }
  }
}

function expandTabs(line) {
  let out = '';
  for (const character of line) {
    out += character === '\t' ? ' '.repeat(8 - ([...out].length % 8)) : character;
  }
  return out;
}

// A terminal's raw output as its screen's lines: line ends, tab stops, blanks at the ends cut.
export function screenLines(raw) {
  const lines = raw.replace(/\r\n/g, '\n').split('\n').map((line) => expandTabs(line).replace(/ +$/, ''));
  while (lines.length > 0 && lines[lines.length - 1] === '') {
    lines.pop();
  }
  return lines;
}

// What the native game shows for the steps, played to its end in a pseudo-terminal; without
// a native build, the transcript it wrote last time (GOBLINS_UPDATE_FIXTURES=1 rewrites it).
export function nativeTranscript(name, steps) {
  const fixture = join(here, 'expected', `${name}.txt`);
  if (!native) {
    return screenLines(readFileSync(fixture, 'utf8'));
  }
  const run = spawnSync(process.env.GOBLINS_PYTHON || 'python3', [join(here, 'native_transcript.py'), native], {
    input: JSON.stringify(steps),
    encoding: 'utf8',
    timeout: 60000,
  });
  if (run.status !== 0) {
    throw new Error(`the native game's transcript failed: ${run.stderr}`);
  }
  if (process.env.GOBLINS_UPDATE_FIXTURES === '1') {
    writeFileSync(fixture, run.stdout.replace(/\r\n/g, '\n'));
  }
  return screenLines(run.stdout);
}

// Reloads the page and waits until its terminal is there, however many times the site's
// service worker has it load again on the way.
export async function reload(game) {
  await game.page.reload();
  await game.page.waitForFunction(() => window.goblins !== undefined);
}

// The shortest whole game: a name, then Q and Y. The native game's transcript of it is `quit`.
export const quitSteps = [
  ['name:', 'Hero\r'],
  ['Q) Quit', 'q'],
  ['quit?', 'y'],
];

// Plays the shortest whole game to its farewell.
export async function playToQuit(game) {
  await game.play(quitSteps);
  await game.waitForText('Goodbye');
}

// For open()'s beforeLoad: holds back the answer for the file whose path ends with `file`
// until `holder.release()` is called.
export function holdBack(file, holder) {
  return async (page) => {
    await page.setRequestInterception(true);
    page.on('request', (request) => {
      if (new URL(request.url()).pathname.endsWith(file)) {
        holder.release = () => request.continue();
      } else {
        request.continue();
      }
    });
  };
}
