// The page in Debian's Firefox ESR: the same frames as the recorder (and so as Chromium),
// from the start and from a link's moment; its music heard through a sound server (a null
// sink of PulseAudio, as the test command starts it); and without any sound server, the show
// plays on its own clock, silently, and says so.
import assert from 'node:assert/strict';
import {before, test} from 'node:test';

import {assertSameFrames, assertSilentRunIsRecorders, korb, record, settled, siteSession, startShow, until} from './browser.js';

const SEED = 4242;
const FRAMES = 700;
const KEY = 1200;
const LINK_FRAME = 1500;
const AFTER = 20;

const session = siteSession('firefox');
const noSound = siteSession('firefox', {PULSE_SERVER: 'unix:/nonexistent/pulse/native'});
const seen = {};

before(async () => {
  {
    const {page, errors} = await session.open(`?silent&seed=${SEED}&hashes&fast&frames=${FRAMES}`);
    await startShow(page);
    await until(page, () => window.korb.state === 'ended');
    seen.silent = {korb: await korb(page), errors};
    await page.close();
  } {
    const {page, errors} = await session.open(`?seed=77&keys=${KEY}&t=f${LINK_FRAME}&hashes`);
    await settled(page);
    seen.held = await korb(page);
    await startShow(page);
    await until(page, (n) => window.korb.frames >= n, LINK_FRAME + AFTER);
    await new Promise((resolve) => setTimeout(resolve, 1500));
    seen.link = {
      korb: await korb(page),
      errors
    };
    await page.close();
  } {
    const {page, errors} = await noSound.open('?seed=77');
    await startShow(page);
    await until(page, () => window.korb.frames >= 300);
    seen.noSound = {
      korb: await korb(page),
      errors,
      said: await page.$eval('#notices', (n) => n.textContent)
    };
    await page.close();
  }
});

test('the same frames as the recorder in Firefox', async () => {
  assert.deepEqual(seen.silent.errors, []);
  await assertSilentRunIsRecorders('firefox', seen.silent.korb, SEED, FRAMES);
});

test('a link\'s moment in Firefox: its frame, then the run from there, with music', async () => {
  assert.deepEqual(seen.link.errors, []);
  assert.equal(seen.held.state, 'held');
  assert.equal(seen.held.shown, LINK_FRAME);
  const native = await record('firefox_link', ['--seed', '77', '--key-at', String(KEY)]);
  assertSameFrames(seen.link.korb, native, LINK_FRAME, LINK_FRAME + AFTER);
  assert.ok(seen.link.korb.audio.running, 'the sound server plays');
  assert.ok(seen.link.korb.audio.peak > 0.01, `peak ${seen.link.korb.audio.peak}`);
});

test('without a sound server the show plays silently and says so', () => {
  assert.deepEqual(seen.noSound.errors, []);
  assert.equal(seen.noSound.korb.state, 'running');
  assert.equal(seen.noSound.korb.audio.running, false);
  assert.match(seen.noSound.said, /no sound output here: the show plays without sound/);
});
