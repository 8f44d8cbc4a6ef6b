// The whole show with its music in the browser, once, with a fixed seed: every frame as the
// native recorder composes it, the pace of the emulated refresh, the sound, and a
// screenshot of each scene.
import assert from 'node:assert/strict';
import fs from 'node:fs';
import path from 'node:path';
import {before, test} from 'node:test';

import {korb, record, screenshot, siteSession, startShow, until} from './browser.js';

const SEED = 77;
// A frame in each scene of the show: sphere, dots, bouncing balls, logos.
const SCENES = [['sphere', 600], ['dots', 2000], ['balls', 3300], ['logos', 4200]];

const session = siteSession();
let page;
let errors;
const seen = {};  // what the show did, gathered while it runs

before(async () => {
  ({page, errors} = await session.open(`?seed=${SEED}&hashes`));
  seen.loadErrors = [...errors];
  await startShow(page);

  // The pace: frames against the page's own clock over 10 s in the sphere scene (70.086 Hz).
  await until(page, () => window.korb.frames >= 50);
  const [f0, t0] = await page.evaluate(() => [window.korb.frames, performance.now()]);
  await new Promise((resolve) => setTimeout(resolve, 10000));
  const [f1, t1] = await page.evaluate(() => [window.korb.frames, performance.now()]);
  seen.rate = ((f1 - f0) * 1000) / (t1 - t0);

  // The sound after the music's start, a few times over a second.
  seen.levels = [];
  for (let i = 0; i < 5; ++i) {
    seen.levels.push(await page.evaluate(() => window.korb.audio.recentPeak));
    await new Promise((resolve) => setTimeout(resolve, 200));
  }

  for (const [name, frame] of SCENES) {
    await until(page, (n) => window.korb.shown >= n, frame);
    seen[name] = await screenshot(page, `show-${name}`);
  }
  await until(page, () => window.korb.state === 'ended');
  await new Promise((resolve) => setTimeout(resolve, 500));
  seen.end = await screenshot(page, 'show-end');
  seen.korb = await korb(page);
});

test('the page loads and plays without a console error', () => {
  assert.deepEqual(seen.loadErrors, []);
  assert.deepEqual(errors, []);
  assert.equal(seen.korb.exitCode, 0);
});

test('every frame of the show is the native recorder\'s frame of the same number', async () => {
  const native = await record('show', ['--seed', String(SEED), '--final']);
  const hashes = seen.korb.hashes;
  assert.equal(seen.korb.frames, native.hashes.length - 1);
  const differing = [];
  for (let n = 1; n < native.hashes.length; ++n) {
    if (hashes[n] !== native.hashes[n].hash) differing.push(n);
  }
  assert.deepEqual(differing.slice(0, 10), [], `${differing.length} frames differ`);
  // And the end screen's text page, as the recorder's final.txt.
  assert.equal(seen.korb.finalText, fs.readFileSync(path.join(native.dir, 'final.txt'), 'utf8'));
});

test('frames follow the clock at the emulated refresh', () => {
  const hz = 70.086;
  assert.ok(Math.abs(seen.rate - hz) / hz < 0.03, `${seen.rate.toFixed(2)} frames/s`);
});

test('the music plays after its start', () => {
  const audio = seen.korb.audio;
  assert.ok(audio.running);
  assert.equal(audio.rate, 44100);
  assert.ok(seen.levels.every((peak) => peak > 0.01), `peaks ${seen.levels}`);
  assert.ok(audio.latencyMs < 100, `latency ${audio.latencyMs} ms`);
});

test('each scene shows a picture of its own', (t) => {
  // The screenshots are in build-web/shots for a person to look at.
  const pictures = [...SCENES.map(([n]) => n), 'end'].map((n) => fs.readFileSync(seen[n]));
  for (let i = 1; i < pictures.length; ++i) assert.ok(!pictures[i].equals(pictures[i - 1]));
  const k = seen.korb;
  t.diagnostic(`screenshots in ${path.dirname(seen.end)}`);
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
