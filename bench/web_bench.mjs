#!/usr/bin/env node
// SPDX-License-Identifier: MIT
// The web page measured side by side with a minimal xterm.js page in one headless Chromium:
// key press to the reply drawn, navigation to the name prompt served as it is and served
// with gzip as static hosts serve it, idle work at a prompt, bursts of pasted keys at the
// menu, and the size of what the page loads. Run by hand after `cmake --workflow --preset web`:
//   node bench/web_bench.mjs [build-web/site]
import { cpSync, mkdtempSync, readdirSync, readFileSync, rmSync, statSync, writeFileSync } from 'node:fs';
import { createServer } from 'node:http';
import { tmpdir } from 'node:os';
import { dirname, extname, join, relative, sep } from 'node:path';
import { fileURLToPath } from 'node:url';
import { gzipSync } from 'node:zlib';
import puppeteer from 'puppeteer-core';
import { types } from '../tests/platform/web/static_server.mjs';

const here = dirname(fileURLToPath(import.meta.url));
const site = process.argv[2] || join(here, '..', 'build-web', 'site');
const chromium = process.env.GOBLINS_CHROMIUM || '/usr/bin/chromium';
// Fewer for a quick look: WEB_BENCH_KEY_ROUNDS=2 WEB_BENCH_LOAD_ROUNDS=2 node bench/web_bench.mjs
const keyRounds = Number(process.env.WEB_BENCH_KEY_ROUNDS) || 60;
const loadRounds = Number(process.env.WEB_BENCH_LOAD_ROUNDS) || 15;
// Pasted bursts of `?` at the menu, each given up after WEB_BENCH_BURST_LIMIT seconds.
const burstCounts = (process.env.WEB_BENCH_BURSTS || '1000,10000,100000').split(',').map(Number);
const burstLimit = Number(process.env.WEB_BENCH_BURST_LIMIT) || 180;


function filesOf(folder) {
  return readdirSync(folder).flatMap((entry) => {
    const path = join(folder, entry);
    return statSync(path).isDirectory() ? filesOf(path) : [path];
  });
}

// Serves `root` from memory on 127.0.0.1, as a static host would: each file with its time
// and a tag, which a browser may keep it by and ask again with (as `python3 -m http.server`
// serves it, so that the service worker's checks of the files already loaded are answered
// "not modified"); with
// `gzip`, every file compressed once beforehand (gzip -9, as precompressed files are) and
// sent so to a browser that accepts it. Counts the body bytes sent and the files asked for
// since the last reset().
function serveSite(root, gzip) {
  const files = new Map(filesOf(root).map((path) => {
    const body = readFileSync(path);
    const { mtime, mtimeMs } = statSync(path);
    return [`/${relative(root, path).split(sep).join('/')}`, {
      body,
      packed: gzipSync(body, { level: 9 }),
      modified: mtime.toUTCString(),
      tag: `"${body.length}-${Math.floor(mtimeMs)}${gzip ? '-gz' : ''}"`,
    }];
  }));
  let sent = 0;
  let asked = new Set();
  const server = createServer((request, response) => {
    let path = decodeURIComponent(new URL(request.url, 'http://localhost').pathname);
    path += path.endsWith('/') ? 'index.html' : '';
    const file = files.get(path);
    if (!file) {
      response.writeHead(404).end();
      return;
    }
    const headers = {
      'Content-Type': types[extname(path)] || 'application/octet-stream',
      'Last-Modified': file.modified,
      ETag: file.tag,
      Vary: 'Accept-Encoding',
    };
    if (request.headers['if-none-match'] === file.tag || request.headers['if-modified-since'] === file.modified) {
      response.writeHead(304, headers).end();
      asked.add(path.slice(1));
      return;
    }
    const packed = gzip && /\bgzip\b/.test(request.headers['accept-encoding'] || '');
    const body = packed ? file.packed : file.body;
    response.writeHead(200, packed ? { ...headers, 'Content-Encoding': 'gzip' } : headers);
    response.end(body);
    sent += body.length;
    asked.add(path.slice(1));
  });
  return new Promise((resolve, reject) => {
    server.once('error', reject);
    server.listen(0, '127.0.0.1', () => {
      resolve({
        url: `http://127.0.0.1:${server.address().port}/`,
        reset: () => {
          sent = 0;
          asked = new Set();
        },
        sent: () => sent,
        asked: () => [...asked].sort(),
        close: () =>
          new Promise((done) => {
            server.close(done);
            server.closeAllConnections();
          }),
      });
    });
  });
}

function median(values) {
  const sorted = [...values].sort((a, b) => a - b);
  return sorted[Math.floor(sorted.length / 2)];
}

function percentile(values, share) {
  const sorted = [...values].sort((a, b) => a - b);
  return sorted[Math.min(sorted.length - 1, Math.floor(sorted.length * share))];
}

// Keeps what the page writes to its terminal from now on, decoded, in window.written: the
// replies are looked for there, which costs the game and the baseline the same whatever the
// terminal holds (its lines, read back at each write, would cost more as they grow).
async function keepWhatIsWritten(page) {
  await page.evaluate(() => {
    const term = window.goblins.term;
    const write = term.write.bind(term);
    const decoder = new TextDecoder();
    window.written = '';
    term.write = (data, callback) => {
      window.written += typeof data === 'string' ? data : decoder.decode(data, { stream: true });
      return write(data, callback);
    };
  });
}

// Sets window.reply to the times from the next key press until the writes since then,
// showing `text` `count` times, are parsed by the terminal (the game's own part: a frame
// does not round it), and until its next drawing after that.
async function watchForReply(page, text, count) {
  await page.evaluate(
    (wanted, times) => {
      window.written = '';
      window.reply = new Promise((resolve) => {
        const term = window.goblins.term;
        let pressed = null;
        document.addEventListener('keydown', () => {
          pressed = performance.now();
        }, { capture: true, once: true });
        const shown = () => window.written.split(wanted).length - 1 >= times;
        const parsed = term.onWriteParsed(() => {
          if (pressed !== null && shown()) {
            parsed.dispose();
            const parsedAfter = performance.now() - pressed;
            const drawn = term.onRender(() => {
              drawn.dispose();
              resolve({ parsed: parsedAfter, drawn: performance.now() - pressed });
            });
          }
        });
      });
    },
    text,
    count,
  );
}

// Every key the game answers with a fixed screen, and a text that each answer shows once
// more (the status sheet shows its marker twice); C and Q ask, N answers.
const presses = [
  ['Enter', 'Enter', null, 0],
  ['?', '?', 'Q) Quit', 1],
  ['/', '/', 'Q) Quit', 1],
  ['s', 's', ' Con: 15', 2],
  ['i', 'i', 'inventory is empty', 1],
  ['c', 'c', 'Add item to inventory?:', 1],
  ['n', 'n', 'Item Creation Cancelled', 1],
  ['q', 'q', 'Are you sure you wish to quit?', 1],
  ['n', 'n', 'Ok, stay then', 1],
  ['r', 'r', 'You have respawned', 1],
];

// Key press to its answer drawn, at the key prompt, every key `keyRounds` times.
async function keyToReply(browser, url, name) {
  const page = await browser.newPage();
  await page.setViewport({ width: 1280, height: 900 });
  await page.goto(url);
  await page.waitForFunction(() => window.goblins && window.goblins.lines().join('\n').includes('name:'));
  await page.keyboard.type('Hero\r');
  await page.waitForFunction(() => window.goblins.lines().join('\n').includes('Q) Quit'));
  await keepWhatIsWritten(page);
  const times = {};
  for (let round = 0; round < keyRounds; ++round) {
    for (const [label, key, marker, more] of presses) {
      // Enter answers with a line end alone: timed as the next drawing after its write.
      await watchForReply(page, marker ?? '', marker === null ? 0 : more);
      await page.keyboard.press(key);
      (times[label] ||= []).push(await page.evaluate(() => window.reply));
    }
  }
  await page.close();
  return { name, times };
}

// One navigation to the name prompt drawn, in a fresh context (nothing cached): its time,
// the bytes the server sent until then and the files asked for.
async function loadToPrompt(browser, server, path) {
  const context = await browser.createBrowserContext();
  const page = await context.newPage();
  await page.setViewport({ width: 1280, height: 900 });
  await page.evaluateOnNewDocument(() => {
    const look = () => {
      if (window.goblins && window.goblins.lines().join('\n').includes("What's your name:")) {
        window.promptShown = performance.now();
      } else {
        requestAnimationFrame(look);
      }
    };
    requestAnimationFrame(look);
  });
  server.reset();
  await page.goto(server.url + path);
  await page.waitForFunction(() => window.promptShown !== undefined);
  const time = await page.evaluate(() => window.promptShown);
  const load = { time, sent: server.sent(), asked: server.asked() };
  await context.close();
  return load;
}

// Navigations of the game and the baseline in turn, which goes first changing each round.
async function loads(browser, server) {
  const found = { game: [], baseline: [] };
  for (let round = 0; round < loadRounds; ++round) {
    const order = round % 2 === 0 ? ['game', 'baseline'] : ['baseline', 'game'];
    for (const name of order) {
      found[name].push(await loadToPrompt(browser, server, name === 'game' ? '' : 'baseline.html'));
    }
  }
  return found;
}

// The page's main-thread work while the game waits at the name prompt.
async function idleWork(browser, url, seconds) {
  const page = await browser.newPage();
  await page.goto(url);
  await page.waitForFunction(() => window.goblins && window.goblins.lines().join('\n').includes('name:'));
  const before = await page.metrics();
  await new Promise((resolve) => setTimeout(resolve, seconds * 1000));
  const after = await page.metrics();
  await page.close();
  return (after.TaskDuration - before.TaskDuration) / (after.Timestamp - before.Timestamp);
}

// A burst of `count` pasted `?` at the menu (a menu each), worked through to the end: the
// time from the paste until the last menu is drawn (for the game: it waits again, its
// output drawn and in the screen-reader log), and the longest task and the tasks of 50 ms
// or more on the main thread meanwhile. Given up after `limitSeconds`.
async function burstAtMenu(browser, url, count, limitSeconds) {
  const context = await browser.createBrowserContext();
  const page = await context.newPage();
  await page.setViewport({ width: 1280, height: 900 });
  await page.goto(url);
  await page.waitForFunction(() => window.goblins && window.goblins.lines().join('\n').includes('name:'));
  await page.keyboard.type('Hero\r');
  await page.waitForFunction(() => window.goblins.lines().join('\n').includes('Q) Quit'));
  const run = page.evaluate(async (n) => {
    const long = [];
    const observer = new PerformanceObserver((list) => long.push(...list.getEntries()));
    observer.observe({ type: 'longtask' });
    // The frames drawn meanwhile: the longest time between two is the longest the page froze.
    let lastFrame = performance.now();
    let longestGap = 0;
    let drawing = true;
    const frame = () => {
      const now = performance.now();
      longestGap = Math.max(longestGap, now - lastFrame);
      lastFrame = now;
      if (drawing) {
        requestAnimationFrame(frame);
      }
    };
    requestAnimationFrame(frame);
    const { term } = window.goblins;
    const start = performance.now();
    // The paste wakes the game at once: its next wait is the one after the burst.
    term.paste('?'.repeat(n));
    await (window.goblins.whenIdle ? window.goblins.whenIdle() : new Promise((resolve) => term.write('', resolve)));
    const time = performance.now() - start;
    drawing = false;
    long.push(...observer.takeRecords());
    observer.disconnect();
    return { time, longestGap, longest: Math.max(0, ...long.map((task) => task.duration)), long: long.length };
  }, count);
  let timer;
  const limit = new Promise((resolve) => {
    timer = setTimeout(() => resolve(null), limitSeconds * 1000);
  });
  const found = await Promise.race([run, limit]);
  clearTimeout(timer);
  run.catch(() => {});
  await context.close();
  return found;
}

// The size of each file `loaded`, as it is and with gzip -9.
function sizes(folder, loaded) {
  const rows = loaded.map((file) => {
    const bytes = readFileSync(join(folder, file));
    return { file, raw: bytes.length, gzip: gzipSync(bytes, { level: 9 }).length };
  });
  const all = filesOf(folder).reduce((sum, path) => sum + statSync(path).size, 0);
  return { rows, all, allFiles: filesOf(folder).map((path) => relative(folder, path)).length };
}

const work = mkdtempSync(join(tmpdir(), 'goblins-web-bench-'));
cpSync(site, work, { recursive: true, preserveTimestamps: true });
// The baseline's texts from the tests' one source of them.
const screens = JSON.parse(readFileSync(join(here, '..', 'tests', 'support', 'screens.json'), 'utf8'));
delete screens['SPDX-License-Identifier'];
delete screens.about;
writeFileSync(join(work, 'baseline.html'),
  readFileSync(join(here, 'web_baseline.html'), 'utf8').replace('/*SCREENS*/', JSON.stringify(screens)));
const server = await serveSite(work, false);
const gzipped = await serveSite(work, true);
const browser = await puppeteer.launch({
  executablePath: chromium,
  headless: true,
  args: ['--no-sandbox', '--disable-gpu', '--no-first-run', '--no-default-browser-check'],
});
try {
  const game = server.url;
  const baseline = `${server.url}baseline.html`;
  const chromiumVersion = (await browser.version()).replace(/^.*\//, '');
  console.error('web bench: key press to its answer drawn, every key');
  const keys = [];
  for (const [name, url] of [['game', game], ['baseline', baseline], ['game', game], ['baseline', baseline]]) {
    keys.push(await keyToReply(browser, url, name));
  }
  const keyTimes = (name, label, until = 'drawn') => keys.filter((run) => run.name === name)
    .flatMap((run) => (label ? run.times[label] : Object.values(run.times).flat()))
    .map((reply) => reply[until]);
  console.error('web bench: navigation to the name prompt, served as it is and with gzip');
  const plain = await loads(browser, server);
  const packed = await loads(browser, gzipped);
  console.error('web bench: idle work at the name prompt');
  const idle = { game: await idleWork(browser, game, 3), baseline: await idleWork(browser, baseline, 3) };
  const bursts = [];
  for (const count of burstCounts) {
    console.error(`web bench: ${count} pasted ? at the menu`);
    bursts.push({ count, game: await burstAtMenu(browser, game, count, burstLimit), baseline: await burstAtMenu(browser, baseline, count, burstLimit) });
  }

  const ms = (value) => `${value.toFixed(value < 10 ? 2 : 1)} ms`;
  const table = [];
  const row = (what, gameValue, baselineValue, ratio) => table.push([what, gameValue, baselineValue, ratio]);
  for (const [what, pick] of [['every key to reply drawn, median', median], ['every key to reply drawn, 90th %', (v) => percentile(v, 0.9)]]) {
    const g = pick(keyTimes('game'));
    const b = pick(keyTimes('baseline'));
    row(what, ms(g), ms(b), `${(g / b).toFixed(2)}x`);
  }
  {
    const g = median(keyTimes('game', null, 'parsed'));
    const b = median(keyTimes('baseline', null, 'parsed'));
    row('every key to reply parsed, median', ms(g), ms(b), `${(g / b).toFixed(2)}x`);
  }
  for (const label of [...new Set(presses.map(([each]) => each))]) {
    const g = median(keyTimes('game', label));
    const b = median(keyTimes('baseline', label));
    row(`${label} to reply drawn, median`, ms(g), ms(b), `${(g / b).toFixed(2)}x`);
  }
  const kb = (bytes) => `${(bytes / 1000).toFixed(1)} KB`;
  for (const [how, found] of [['served as it is', plain], ['served with gzip', packed]]) {
    const lg = median(found.game.map((load) => load.time));
    const lb = median(found.baseline.map((load) => load.time));
    row(`navigation to name prompt, ${how}, median`, ms(lg), ms(lb), `${(lg / lb).toFixed(2)}x`);
    const sg = median(found.game.map((load) => load.sent));
    const sb = median(found.baseline.map((load) => load.sent));
    row(`bytes sent to the name prompt, ${how}`, kb(sg), kb(sb), `${(sg / sb).toFixed(2)}x`);
  }
  row('main-thread work idle at the prompt', `${(idle.game * 100).toFixed(2)} %`, `${(idle.baseline * 100).toFixed(2)} %`, '');
  const burstTime = (found) => (found ? ms(found.time) : `> ${burstLimit} s`);
  const longest = (found) => (found ? `${ms(found.longest)} (${found.long} of 50 ms or more)` : '');
  const gap = (found) => (found ? ms(found.longestGap) : '');
  for (const { count, game: g, baseline: b } of bursts) {
    row(`${count} pasted ? at the menu, to the last menu drawn`, burstTime(g), burstTime(b), g && b ? `${(g.time / b.time).toFixed(2)}x` : '');
    row(`${count} pasted ?, the longest task meanwhile`, longest(g), longest(b), '');
    row(`${count} pasted ?, the longest time between two frames drawn`, gap(g), gap(b), '');
  }
  console.log(`Chromium ${chromiumVersion}, ${keyRounds * 2} presses of each key and ${loadRounds} loads each, each way of serving`);
  console.log('| measure | game | baseline | game/baseline |');
  console.log('|---|---:|---:|---:|');
  for (const cells of table) {
    console.log(`| ${cells.join(' | ')} |`);
  }
  // What the server was asked for in the game's first navigation up to the prompt drawn.
  const { rows, all, allFiles } = sizes(site, plain.game[0].asked);
  console.log('\n| what the page asked for to the prompt | bytes | gzip -9 |');
  console.log('|---|---:|---:|');
  for (const { file, raw, gzip } of rows) {
    console.log(`| ${file} | ${raw} | ${gzip} |`);
  }
  const total = rows.reduce((sum, { raw, gzip }) => [sum[0] + raw, sum[1] + gzip], [0, 0]);
  console.log(`| total | ${total[0]} | ${total[1]} |`);
  console.log(`\nsite/ in all: ${allFiles} files, ${all} bytes (the licences included)`);
} finally {
  await browser.close();
  await server.close();
  await gzipped.close();
  rmSync(work, { recursive: true, force: true });
}
