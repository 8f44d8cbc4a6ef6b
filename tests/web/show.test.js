// The whole show with its music in the browser with a fixed seed, as fast as the page can
// (unpaced, unheard): every frame as the native recorder composes it, its end screen, and the
// canvas in each scene pixel for pixel as the recorder's picture of that frame.
import assert from 'node:assert/strict';
import fs from 'node:fs';
import path from 'node:path';
import {before, test} from 'node:test';

import {canvasPixels, korb, readPng, record, screenshot, siteSession, startShow, until} from './browser.js';

const SEED = 77;
// A frame in each scene of the show: sphere, dots, bouncing balls, logos.
const SCENES = [['sphere', 600], ['dots', 2000], ['balls', 3300], ['logos', 4200]];

const session = siteSession();
let errors;
const seen = {};

async function ended(query) {
  const opened = await session.open(query);
  await startShow(opened.page);
  await until(opened.page, () => window.korb.state === 'ended');
  await new Promise((resolve) => setTimeout(resolve, 300));  // the last picture drawn
  return opened;
}

before(async () => {
  let page;
  ({page, errors} = await ended(`?seed=${SEED}&hashes&fast`));
  seen.end = await screenshot(page, 'show-end');
  seen.korb = await korb(page);
  await page.close();
  for (const [name, frame] of SCENES) {
    const scene = await ended(`?seed=${SEED}&fast&frames=${frame}`);
    seen[name] = {
      file: await screenshot(scene.page, `show-${name}`),
      canvas: await canvasPixels(scene.page),
      errors: scene.errors
    };
    await scene.page.close();
  }
});

test('the page plays without a console error', () => {
  assert.deepEqual(errors, []);
  for (const [name] of SCENES) assert.deepEqual(seen[name].errors, [], name);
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

test('the canvas shows the recorder\'s picture of the frame, pixel for pixel', async (t) => {
  const frames = SCENES.map(([, frame]) => frame).join(',');
  const native = await record('scenes', ['--seed', String(SEED), '--frames', frames]);
  for (const [name, frame] of SCENES) {
    const png = readPng(path.join(native.dir, `frame-${String(frame).padStart(5, '0')}.png`));
    const canvas = seen[name].canvas;
    assert.deepEqual([canvas.width, canvas.height], [png.width, png.height], name);
    assert.ok(canvas.rgb.equals(png.rgb), `${name}: the canvas differs from frame ${frame}`);
  }
  t.diagnostic(`screenshots in ${path.dirname(seen.end)}`);
});
