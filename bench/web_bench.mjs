#!/usr/bin/env node
// SPDX-License-Identifier: MIT
// The web page measured side by side with a minimal xterm.js page in one headless Chromium:
// key press to the reply drawn, navigation to the name prompt, idle work at a prompt, and
// the gzip size of what the page loads. Run by hand after `cmake --workflow --preset web`:
//   node bench/web_bench.mjs [build-web/site]
import { cpSync, mkdtempSync, readdirSync, readFileSync, rmSync, statSync, writeFileSync } from 'node:fs';
import { tmpdir } from 'node:os';
import { dirname, join, relative } from 'node:path';
import { fileURLToPath } from 'node:url';
import { gzipSync } from 'node:zlib';
import puppeteer from 'puppeteer-core';
import { serveFolder } from '../tests/web/static_server.mjs';

const here = dirname(fileURLToPath(import.meta.url));
const site = process.argv[2] || join(here, '..', 'build-web', 'site');
const chromium = process.env.GOBLINS_CHROMIUM || '/usr/bin/chromium';
const keyRounds = 60;
const loadRounds = 15;

function median(values) {
  const sorted = [...values].sort((a, b) => a - b);
  return sorted[Math.floor(sorted.length / 2)];
}

function percentile(values, share) {
  const sorted = [...values].sort((a, b) => a - b);
  return sorted[Math.min(sorted.length - 1, Math.floor(sorted.length * share))];
}

// Sets window.reply to the time from the next key press to the terminal's next drawing
// after a write that shows `text` `count` times.
async function watchForReply(page, text, count) {
  await page.evaluate(
    (wanted, times) => {
      window.reply = new Promise((resolve) => {
        const term = window.goblins.term;
        let pressed = null;
        document.addEventListener('keydown', () => {
          pressed = performance.now();
        }, { capture: true, once: true });
        const shown = () => window.goblins.lines().join('\n').split(wanted).length - 1 >= times;
        const parsed = term.onWriteParsed(() => {
          if (pressed !== null && shown()) {
            parsed.dispose();
            const drawn = term.onRender(() => {
              drawn.dispose();
              resolve(performance.now() - pressed);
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
  const times = {};
  for (let round = 0; round < keyRounds; ++round) {
    for (const [label, key, marker, more] of presses) {
      if (marker === null) {
        // Enter answers with a line end alone: timed as the next drawing after its write.
        await watchForReply(page, '', 0);
      } else {
        const shown = await page.evaluate((text) => window.goblins.lines().join('\n').split(text).length - 1, marker);
        await watchForReply(page, marker, shown + more);
      }
      await page.keyboard.press(key);
      (times[label] ||= []).push(await page.evaluate(() => window.reply));
    }
  }
  await page.close();
  return { name, times };
}

// Navigation to the name prompt drawn, each time in a fresh context (nothing cached).
async function loadToPrompt(browser, url) {
  const times = [];
  for (let round = 0; round < loadRounds; ++round) {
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
    await page.goto(url);
    await page.waitForFunction(() => window.promptShown !== undefined);
    times.push(await page.evaluate(() => window.promptShown));
    await context.close();
  }
  return times;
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

function filesOf(folder) {
  return readdirSync(folder).flatMap((entry) => {
    const path = join(folder, entry);
    return statSync(path).isDirectory() ? filesOf(path) : [path];
  });
}

function sizes(folder) {
  const loaded = ['index.html', 'page.js', 'page.css', 'goblins.js', 'goblins.wasm', 'goblins.svg',
    'xterm/xterm.js', 'xterm/xterm.css', 'xterm/addon-fit.js'];
  const rows = loaded.map((file) => {
    const bytes = readFileSync(join(folder, file));
    return { file, raw: bytes.length, gzip: gzipSync(bytes, { level: 9 }).length };
  });
  const all = filesOf(folder).reduce((sum, path) => sum + statSync(path).size, 0);
  return { rows, all, allFiles: filesOf(folder).map((path) => relative(folder, path)).length };
}

const work = mkdtempSync(join(tmpdir(), 'goblins-web-bench-'));
cpSync(site, work, { recursive: true });
// The baseline's texts from the tests' one source of them.
const screens = JSON.parse(readFileSync(join(here, '..', 'tests', 'support', 'screens.json'), 'utf8'));
delete screens['SPDX-License-Identifier'];
delete screens.about;
writeFileSync(join(work, 'baseline.html'),
  readFileSync(join(here, 'web_baseline.html'), 'utf8').replace('/*SCREENS*/', JSON.stringify(screens)));
const server = await serveFolder(work);
const browser = await puppeteer.launch({
  executablePath: chromium,
  headless: true,
  args: ['--no-sandbox', '--disable-gpu', '--no-first-run', '--no-default-browser-check'],
});
try {
  const game = server.url;
  const baseline = `${server.url}baseline.html`;
  console.error('web bench: key press to its answer drawn, every key');
  const keys = [];
  for (const [name, url] of [['game', game], ['baseline', baseline], ['game', game], ['baseline', baseline]]) {
    keys.push(await keyToReply(browser, url, name));
  }
  const keyTimes = (name, label) => keys.filter((run) => run.name === name)
    .flatMap((run) => (label ? run.times[label] : Object.values(run.times).flat()));
  console.error('web bench: navigation to the name prompt');
  const loads = { game: await loadToPrompt(browser, game), baseline: await loadToPrompt(browser, baseline) };
  console.error('web bench: idle work at the name prompt');
  const idle = { game: await idleWork(browser, game, 3), baseline: await idleWork(browser, baseline, 3) };

  const ms = (value) => `${value.toFixed(1)} ms`;
  const table = [];
  const row = (what, gameValue, baselineValue, ratio) => table.push([what, gameValue, baselineValue, ratio]);
  for (const [what, pick] of [['every key to reply drawn, median', median], ['every key to reply drawn, 90th %', (v) => percentile(v, 0.9)]]) {
    const g = pick(keyTimes('game'));
    const b = pick(keyTimes('baseline'));
    row(what, ms(g), ms(b), `${(g / b).toFixed(2)}x`);
  }
  for (const label of [...new Set(presses.map(([each]) => each))]) {
    const g = median(keyTimes('game', label));
    const b = median(keyTimes('baseline', label));
    row(`${label} to reply drawn, median`, ms(g), ms(b), `${(g / b).toFixed(2)}x`);
  }
  const lg = median(loads.game);
  const lb = median(loads.baseline);
  row('navigation to name prompt, median', ms(lg), ms(lb), `${(lg / lb).toFixed(2)}x`);
  row('main-thread work idle at the prompt', `${(idle.game * 100).toFixed(2)} %`, `${(idle.baseline * 100).toFixed(2)} %`, '');
  console.log(`Chromium ${(await browser.version()).replace(/^.*\//, '')}, ${keyRounds * 2} presses of each key and ${loadRounds} loads each`);
  console.log('| measure | game | baseline | game/baseline |');
  console.log('|---|---:|---:|---:|');
  for (const cells of table) {
    console.log(`| ${cells.join(' | ')} |`);
  }
  const { rows, all, allFiles } = sizes(site);
  console.log('\n| what the page loads | bytes | gzip -9 |');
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
  rmSync(work, { recursive: true, force: true });
}
