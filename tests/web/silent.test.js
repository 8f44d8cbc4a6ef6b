// The silent program: no sound at all, and the frames of the native silent program.
import assert from 'node:assert/strict';
import {before, test} from 'node:test';

import {assertSilentRunIsRecorders, korb, siteSession, startShow, until} from './browser.js';

const SEED = 4242;
const FRAMES = 700;

const session = siteSession();
let seen;
let errors;

before(async () => {
  let page;
  ({page, errors} = await session.open(`?silent&seed=${SEED}&hashes&fast&frames=${FRAMES}`));
  await startShow(page);
  await until(page, () => window.korb.state === 'ended');
  seen = await korb(page);
});

test('the silent program makes no sound', () => {
  assert.deepEqual(errors, []);
  assert.equal(seen.audio.running, false);
  assert.equal(seen.audio.peak, 0);
});

test('its frames are the native silent program\'s', async () => {
  await assertSilentRunIsRecorders('silent', seen, SEED, FRAMES);
});
