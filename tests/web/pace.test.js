// The show in real time with its sound: frames follow the clock at the emulated refresh and
// the music plays. Limits a busy two-core machine meets; the figures are printed.
import assert from 'node:assert/strict';
import {before, test} from 'node:test';

import {korb, siteSession, startShow, until} from './browser.js';

const session = siteSession();
const seen = {};

before(async () => {
  const {page, errors} = await session.open('?seed=77');
  seen.errors = errors;
  await startShow(page);
  // The pace: frames against the page's own clock over 8 s in the sphere scene (70.086 Hz).
  await until(page, () => window.korb.frames >= 100);
  const [f0, t0] = await page.evaluate(() => [window.korb.frames, performance.now()]);
  await new Promise((resolve) => setTimeout(resolve, 8000));
  const [f1, t1] = await page.evaluate(() => [window.korb.frames, performance.now()]);
  seen.rate = ((f1 - f0) * 1000) / (t1 - t0);
  // The sound after the music's start, a few times over a second.
  seen.levels = [];
  for (let i = 0; i < 5; ++i) {
    seen.levels.push(await page.evaluate(() => window.korb.audio.recentPeak));
    await new Promise((resolve) => setTimeout(resolve, 200));
  }
  seen.korb = await korb(page);
  await page.close();
});

test('frames follow the clock at the emulated refresh', () => {
  assert.deepEqual(seen.errors, []);
  const hz = 70.086;
  assert.ok(Math.abs(seen.rate - hz) / hz < 0.15, `${seen.rate.toFixed(2)} frames/s`);
});

test('the music plays after its start', (t) => {
  const k = seen.korb;
  assert.ok(k.audio.running);
  assert.equal(k.audio.rate, 44100);
  assert.ok(seen.levels.every((peak) => peak > 0.01), `peaks ${seen.levels}`);
  t.diagnostic(`pace: ${seen.rate.toFixed(2)} frames/s`);
  t.diagnostic(
      `audio: peak ${k.audio.peak.toFixed(3)}, gap frames ${k.audio.gapFrames}, ` +
      `latency ${k.audio.latencyMs.toFixed(0)} ms`);
  t.diagnostic(
      `sync: ${k.sync.presented} pictures, the most behind the sound ` +
      `${k.sync.maxLagMs.toFixed(1)} ms, ${k.sync.late} late`);
  t.diagnostic(
      `work: program ${k.work.programMs.toFixed(0)} ms, drawing ` +
      `${k.work.presentMs.toFixed(0)} ms for ${(k.work.emulatedMs / 1000).toFixed(1)} ` +
      'emulated s');
});
