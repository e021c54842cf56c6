// SPDX-License-Identifier: MIT
// A fight in the browser with real dice: its rules read from the text, the pause between
// exchanges on a timer that leaves the page idle, and keys typed during it acted on after.
import assert from 'node:assert/strict';
import { after, before, test } from 'node:test';
import { lacks, launch } from './harness.mjs';

let browser;
before(async () => {
  browser = await launch();
});
after(async () => {
  await browser.close();
});

// Each write to the terminal with the time it came, in the page's clock.
async function recordWrites(game) {
  await game.page.evaluate(() => {
    const term = window.goblins.term;
    const decoder = new TextDecoder();
    const write = term.write.bind(term);
    window.writes = [];
    term.write = (data, callback) => {
      window.writes.push({ at: performance.now(), text: typeof data === 'string' ? data : decoder.decode(data) });
      write(data, callback);
    };
  });
}

const startUp = { dex: 18, str: 18 };
const goblin = { dex: 13, str: 20, hp: 30 };

// The truncated r + dex × 0.2 for any remainder r of a draw by dex.
function defenceRange(dex) {
  return [Math.trunc(dex * 0.2), Math.trunc(dex - 1 + dex * 0.2)];
}

// The truncated (draw % 20) + str × 0.5 + 1.0.
function damageRange(str) {
  return [Math.trunc(str * 0.5 + 1), Math.trunc(19 + str * 0.5 + 1)];
}

function within(value, [low, high], what) {
  assert.ok(value >= low && value <= high, `${what} ${value} is outside ${low}..${high}`);
}

test('a fight to a kill follows the rules, pauses about a second on a timer, and keeps the keys typed', async (t) => {
  const game = await browser.open();
  await game.waitForText('name:');
  await game.type('Hero\r');
  await game.waitForText('Q) Quit');
  await recordWrites(game);
  await game.type('a');
  // The goblin's 30 health outlasts any first blow (at most 29): a pause always comes.
  await game.waitForText('Goblin: ');
  // The page's busy time, where the engine's automation can tell it.
  const measured = !lacks('metrics');
  const before = measured && (await game.page.metrics());
  await game.type('s?');
  // 100 health against a goblin's 30: the player dies first about once in a million fights.
  const kill = '***A new enemy arrives***';
  assert.equal(await game.waitForAny([kill, 'You have died']), kill);
  const afterFight = measured && (await game.page.metrics());
  await game.waitForText(' Con:', 2);
  await game.waitForText('Q) Quit', 3);
  await game.idle();

  const text = await game.text();
  const fight = text.slice(text.indexOf('Q) Quit') + 'Q) Quit'.length);
  let goblinHp = goblin.hp;
  let playerHp = 100;
  for (const [, roll, defence, rest] of fight.matchAll(/^\((\d+) vs (\d+) \) :: (.*)$/gm)) {
    if (rest.startsWith('You')) {
      within(Number(roll), [0, startUp.dex - 1], "the player's hit roll");
      within(Number(defence), defenceRange(goblin.dex), "the goblin's defence");
    } else {
      within(Number(roll), [0, goblin.dex - 1], "the goblin's hit roll");
      within(Number(defence), defenceRange(startUp.dex), "the player's defence");
    }
    assert.equal(rest.includes('miss'), Number(roll) < Number(defence), `a blow of ${roll} against ${defence}`);
    const dealt = rest.match(/^You inflict (\d+)pts damage on Goblin\.$/);
    const taken = rest.match(/^Goblin inflicts (\d+)pts damage on you\.$/);
    if (dealt) {
      within(Number(dealt[1]), damageRange(startUp.str), "the player's damage");
      goblinHp -= Number(dealt[1]);
    }
    if (taken) {
      within(Number(taken[1]), damageRange(goblin.str), "the goblin's damage");
      playerHp -= Number(taken[1]);
    }
  }
  assert.ok(goblinHp <= 0 && playerHp > 0, `the goblin at ${goblinHp}, the player at ${playerHp}`);
  assert.match(fight, /You killed him!\nYou gained 285exp\n\n\n\*\*\*A new enemy arrives\*\*\*\n/);

  // Between the brief status and the next exchange the game waits on its timer.
  const writes = await game.page.evaluate(() => window.writes);
  const pauses = [];
  for (let i = 0; i + 1 < writes.length; ++i) {
    if (/Goblin: -?\d+\n$/.test(writes[i].text) && writes[i + 1].text.startsWith('\n(')) {
      pauses.push(writes[i + 1].at - writes[i].at);
    }
  }
  assert.ok(pauses.length >= 1, 'the fight had a pause');
  for (const pause of pauses) {
    assert.ok(pause >= 990 && pause < 5000, `a pause of ${pause} ms`);
  }
  t.diagnostic(`pauses ${pauses.map((pause) => pause.toFixed(0)).join(', ')} ms`);
  if (measured) {
    const busy = afterFight.TaskDuration - before.TaskDuration;
    const wall = afterFight.Timestamp - before.Timestamp;
    t.diagnostic(`busy ${busy.toFixed(3)} s of ${wall.toFixed(3)} s`);
    // A busy wait would keep the page's thread at work for the whole pause, and its metrics
    // would wait for the end of the fight.
    assert.ok(wall >= 0.9, `the metrics spanned ${wall.toFixed(3)} s, not the pause after the first status`);
    assert.ok(busy < wall * 0.5, `the page worked ${busy.toFixed(3)} s of ${wall.toFixed(3)} s`);
  }

  // S and ? typed during the pause: the status sheets, then the menu, after the fight.
  const afterEnd = text.slice(text.lastIndexOf(kill) + kill.length);
  const sheet = afterEnd.indexOf('Hero\n----\n level: 1');
  const menu = afterEnd.indexOf('A) Attack', sheet);
  assert.ok(sheet > 0 && menu > sheet, `the status sheets, then the menu:\n${afterEnd}`);
});
