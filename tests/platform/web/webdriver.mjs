// SPDX-License-Identifier: MIT
// The browser tests' page in WebKitGTK: WebKitWebDriver driving its MiniBrowser on an Xvfb
// screen of its own, spoken to in the WebDriver protocol over fetch, with the part of
// puppeteer's page the tests use (scripts, selectors, keys, the mouse, the window's size).
import { spawn } from 'node:child_process';
import { once } from 'node:events';
import { createServer } from 'node:net';

const driverPath = process.env.GOBLINS_WEBKIT_DRIVER || '/usr/bin/WebKitWebDriver';
const miniBrowser = process.env.GOBLINS_MINIBROWSER || '/usr/lib/x86_64-linux-gnu/webkit2gtk-4.1/MiniBrowser';
const scriptTimeoutMs = 90000;

// What WebDriver cannot do, for the error a test meets if it asks.
export class Unsupported extends Error {}

// Whatever ends the tests ends the screen and the drivers too; a browser whose screen has gone
// ends with it.
const children = new Set();
process.on('exit', () => children.forEach((child) => child.kill()));
function started(child) {
  children.add(child);
  child.once('exit', () => children.delete(child));
  return child;
}

// An X screen on the first free display, known once Xvfb has opened it.
async function startScreen() {
  // Quiet: it reports each display it finds taken on the way to a free one.
  const server = started(spawn('Xvfb', ['-displayfd', '3', '-screen', '0', '1920x1200x24', '-nolisten', 'tcp'], {
    stdio: ['ignore', 'ignore', 'ignore', 'pipe'],
  }));
  let written = '';
  for await (const chunk of server.stdio[3]) {
    written += chunk;
    if (written.includes('\n')) {
      break;
    }
  }
  if (!/^\d+\n/.test(written)) {
    throw new Error('Xvfb did not open a display');
  }
  return { server, display: `:${written.trim()}` };
}

async function freePort() {
  const probe = createServer().listen(0, '127.0.0.1');
  await once(probe, 'listening');
  const { port } = probe.address();
  await new Promise((done) => probe.close(done));
  return port;
}

async function request(url, method, body) {
  const answer = await fetch(url, {
    method,
    headers: { 'Content-Type': 'application/json; charset=utf-8' },
    body: body === undefined ? undefined : JSON.stringify(body),
  });
  const { value } = await answer.json();
  if (!answer.ok) {
    throw new Error(`WebDriver ${method} ${new URL(url).pathname}: ${value.error}: ${value.message}`);
  }
  return value;
}

// A driver for one session (WebKitWebDriver holds one at a time), listening once its status
// answers; on another free port if the one found was taken before the driver could listen.
async function startDriver(display) {
  for (let attempt = 1; ; ++attempt) {
    const port = await freePort();
    const driver = started(spawn(driverPath, [`--port=${port}`], {
      env: { ...process.env, DISPLAY: display },
      stdio: ['ignore', 'ignore', 'inherit'],
    }));
    const base = `http://127.0.0.1:${port}`;
    while (driver.exitCode === null && driver.signalCode === null) {
      try {
        if ((await request(`${base}/status`, 'GET')).ready) {
          return { driver, base };
        }
      } catch {
        // Not listening yet.
      }
      await new Promise((retry) => setTimeout(retry, 50));
    }
    if (attempt === 3) {
      throw new Error(`WebKitWebDriver ended (${driver.exitCode ?? driver.signalCode})`);
    }
  }
}

// The browsers' screen; each page a fresh browser with nothing kept, under a driver of its own.
export async function startWebKit() {
  const screen = await startScreen();
  return {
    async newPage() {
      const { driver, base } = await startDriver(screen.display);
      const session = await request(`${base}/session`, 'POST', {
        capabilities: {
          alwaysMatch: {
            browserName: 'MiniBrowser',
            'webkitgtk:browserOptions': { binary: miniBrowser, args: ['--automation'] },
          },
        },
      });
      const page = new WebDriverPage(`${base}/session/${session.sessionId}`, driver);
      await page.command('timeouts', 'POST', { script: scriptTimeoutMs });
      return page;
    },
    async close() {
      screen.server.kill();
      await ended(screen.server);
    },
  };
}

const ended = (child) => (child.exitCode === null && child.signalCode === null ? once(child, 'exit') : Promise.resolve());

// Puppeteer's key names as WebDriver's.
const keyValues = {
  Backspace: '\uE003', Tab: '\uE004', Enter: '\uE007', Shift: '\uE008', Control: '\uE009', Alt: '\uE00A',
  Escape: '\uE00C', PageUp: '\uE00E', PageDown: '\uE00F', End: '\uE010', Home: '\uE011',
  ArrowLeft: '\uE012', ArrowUp: '\uE013', ArrowRight: '\uE014', ArrowDown: '\uE015', Delete: '\uE017', Meta: '\uE03D',
  ...Object.fromEntries(Array.from({ length: 12 }, (_, i) => [`F${i + 1}`, String.fromCharCode(0xe031 + i)])),
};

function keyValue(key) {
  if (key in keyValues) {
    return keyValues[key];
  }
  const letter = key.match(/^Key([A-Z])$/) || key.match(/^Digit(\d)$/);
  return letter ? letter[1].toLowerCase() : key;
}

// A function and its arguments as a script WebDriver runs (never an eval in the page, whose
// policy forbids it): resolves to { value } or { error }.
function asyncScript(fn, args) {
  const call = typeof fn === 'function' ? `(${fn})(...args)` : `(${fn})`;
  return `const done = arguments[arguments.length - 1];
const args = ${JSON.stringify(args)};
(async () => ${call})().then((value) => done({ value: value === undefined ? null : value }),
  (error) => done({ error: String(error && error.stack || error) }));`;
}

// A function of the first element matching a selector, with the arguments after it.
const onElement = (selector, fn) =>
  `(async () => {
  const element = document.querySelector(${JSON.stringify(selector)});
  if (!element) throw new Error('no element matches ' + ${JSON.stringify(selector)});
  return (${fn})(element, ...args);
})()`;

// Whether an element shows, as puppeteer's `visible` means it.
const visibleTest = `(element) => {
  const style = getComputedStyle(element);
  const box = element.getBoundingClientRect();
  return style.visibility !== 'hidden' && box.width > 0 && box.height > 0;
}`;

class WebDriverPage {
  constructor(base, driver) {
    this.base = base;
    this.driver = driver;
    this.keyboard = {
      type: (text) => this.keys([...text].flatMap((letter) => {
        const value = letter === '\r' || letter === '\n' ? keyValues.Enter : letter;
        return [{ type: 'keyDown', value }, { type: 'keyUp', value }];
      })),
      press: (key) => this.keys([{ type: 'keyDown', value: keyValue(key) }, { type: 'keyUp', value: keyValue(key) }]),
      down: (key) => this.keys([{ type: 'keyDown', value: keyValue(key) }]),
      up: (key) => this.keys([{ type: 'keyUp', value: keyValue(key) }]),
    };
    this.mouse = {
      click: (x, y) =>
        this.command('actions', 'POST', {
          actions: [{
            type: 'pointer', id: 'mouse', parameters: { pointerType: 'mouse' },
            actions: [
              { type: 'pointerMove', origin: 'viewport', x: Math.round(x), y: Math.round(y) },
              { type: 'pointerDown', button: 0 },
              { type: 'pointerUp', button: 0 },
            ],
          }],
        }),
    };
  }

  command(path, method = 'GET', body = undefined) {
    return request(path === '' ? this.base : `${this.base}/${path}`, method, body);
  }

  // A key held down stays down between calls until let go (a modifier's down, then a press).
  async keys(actions) {
    await this.command('actions', 'POST', { actions: [{ type: 'key', id: 'keyboard', actions }] });
  }

  async evaluate(fn, ...args) {
    const answer = await this.command('execute/async', 'POST', { script: asyncScript(fn, args), args: [] });
    if (answer.error !== undefined) {
      throw new Error(`in the page: ${answer.error}`);
    }
    return answer.value;
  }

  $eval(selector, fn, ...args) {
    return this.evaluate(onElement(selector, fn), ...args);
  }

  $$eval(selector, fn, ...args) {
    return this.evaluate(`(async () => (${fn})([...document.querySelectorAll(${JSON.stringify(selector)})], ...args))()`, ...args);
  }

  async $(selector) {
    const found = await this.evaluate((wanted) => document.querySelector(wanted) !== null, selector);
    return found ? { selector } : null;
  }

  // Waits, in the page, for the function to return something true.
  waitForFunction(fn, options = {}, ...args) {
    return this.poll(fn, args);
  }

  // Tries `fn(...args)` in the page after every change to the page and every frame until true.
  poll(fn, args) {
    const test = typeof fn === 'function' ? `(${fn})` : `(() => (${fn}))`;
    return this.evaluate(`new Promise((resolve, reject) => {
  const test = ${test};
  let observer = null;
  const attempt = async () => {
    try {
      const value = await test(...args);
      if (value) {
        observer?.disconnect();
        resolve(value);
        return true;
      }
    } catch (error) {
      observer?.disconnect();
      reject(error);
      return true;
    }
    return false;
  };
  const frame = async () => {
    if (!(await attempt())) {
      requestAnimationFrame(frame);
    }
  };
  observer = new MutationObserver(() => attempt());
  observer.observe(document, { subtree: true, childList: true, attributes: true, characterData: true });
  frame();
})`, ...args);
  }

  async waitForSelector(selector, options = {}) {
    const shows = options.visible ? visibleTest : '() => true';
    await this.poll(`(selector) => { const element = document.querySelector(selector); return element !== null && (${shows})(element); }`, [selector]);
    return { selector };
  }

  async focus(selector) {
    await this.$eval(selector, (element) => element.focus());
  }

  async click(selector) {
    const element = await this.command('element', 'POST', { using: 'css selector', value: selector });
    await this.command(`element/${Object.values(element)[0]}/click`, 'POST', {});
  }

  async goto(url) {
    await this.command('url', 'POST', { url });
    await this.afterLoad();
  }

  async reload() {
    await this.command('refresh', 'POST', {});
    await this.afterLoad();
  }

  // What the harness has puppeteer add before a page's scripts, here once it has loaded.
  async afterLoad() {
    await this.evaluate(() => {
      window.policyViolations = window.policyViolations || [];
      document.addEventListener('securitypolicyviolation', (event) =>
        window.policyViolations.push(`${event.violatedDirective} ${event.blockedURI}`));
    });
  }

  // The window made as large as the viewport asked for, its inner size measured after.
  async setViewport(viewport) {
    if (viewport.isMobile || viewport.hasTouch) {
      throw new Unsupported('WebDriver cannot give WebKit a touch screen');
    }
    let outer = { width: viewport.width, height: viewport.height };
    for (let attempt = 0; attempt < 3; ++attempt) {
      await this.command('window/rect', 'POST', { x: 0, y: 0, ...outer });
      const inner = await this.poll(
        (width, height) => new Promise((resolve) => requestAnimationFrame(() => resolve({ width: innerWidth, height: innerHeight }))),
        [viewport.width, viewport.height],
      );
      if (inner.width === viewport.width && inner.height === viewport.height) {
        return;
      }
      outer = { width: outer.width + viewport.width - inner.width, height: outer.height + viewport.height - inner.height };
    }
    throw new Error(`the window's inside is not ${viewport.width}×${viewport.height}`);
  }

  on() {
    // WebDriver's classic protocol reports no page events: the lists stay empty.
  }

  async close() {
    if (this.driver.exitCode === null) {
      await this.command('', 'DELETE').catch(() => {});
      this.driver.kill();
      await ended(this.driver);
    }
  }
}

for (const name of ['evaluateOnNewDocument', 'setOfflineMode', 'setRequestInterception', 'setBypassCSP', 'tap', 'metrics', 'addScriptTag']) {
  WebDriverPage.prototype[name] = () => {
    throw new Unsupported(`${name} is not in WebDriver's classic protocol`);
  };
}
