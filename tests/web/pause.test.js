// A hidden page holds the show, sound and pictures, and it goes on where it stopped.
import assert from 'node:assert/strict';
import {before, test} from 'node:test';

import {siteSession, startShow, until} from './browser.js';

const session = siteSession();
const seen = {};

function sample(page) {
  return page.evaluate(() => ({
                         frames: window.korb.frames,
                         peak: window.korb.audio.recentPeak,
                         time: performance.now(),
                         visibility: document.visibilityState,
                       }));
}

before(async () => {
  const {page, errors} = await session.open('?seed=77');
  seen.errors = errors;
  await startShow(page);
  await until(page, () => window.korb.frames >= 200);
  const other = await (await session.browser()).newPage();
  await other.bringToFront();  // the show's page is hidden now
  await new Promise((resolve) => setTimeout(resolve, 500));
  seen.hidden = await sample(page);
  await new Promise((resolve) => setTimeout(resolve, 3000));
  seen.stillHidden = await sample(page);
  await page.bringToFront();
  await new Promise((resolve) => setTimeout(resolve, 500));
  seen.shown = await sample(page);
  await new Promise((resolve) => setTimeout(resolve, 3000));
  seen.later = await sample(page);
});

test('a hidden page holds the show', () => {
  assert.equal(seen.hidden.visibility, 'hidden');
  assert.equal(seen.stillHidden.frames, seen.hidden.frames);
  // The audio thread stands too: its last report is the one it made before.
  assert.equal(seen.stillHidden.peak, seen.hidden.peak);
});

test('shown again, the show goes on at its pace', () => {
  assert.deepEqual(seen.errors, []);
  assert.equal(seen.later.visibility, 'visible');
  const rate =
      ((seen.later.frames - seen.shown.frames) * 1000) / (seen.later.time - seen.shown.time);
  assert.ok(Math.abs(rate - 70.086) / 70.086 < 0.15, `${rate.toFixed(2)} frames/s`);
});
