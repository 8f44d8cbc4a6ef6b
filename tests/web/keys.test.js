// Keys: the gesture that starts the show never reaches the program, and a key pressed in the
// dots scene shortens it exactly as the recorder's --key-at does in the native show.
import assert from 'node:assert/strict';
import {before, test} from 'node:test';

import {assertSameFrames, korb, record, siteSession, until} from './browser.js';

const SEED = 77;
const DOTS = 1001;  // the dots scene's first frame (after the sphere's 1000)
const AFTER = 60;   // frames compared after the key

const session = siteSession();
let seen;
let errors;

before(async () => {
  let page;
  ({page, errors} = await session.open(`?silent&seed=${SEED}&hashes`));
  await until(page, () => window.korb.state === 'ready');
  await page.keyboard.press('Enter');  // the start gesture
  await until(page, (n) => window.korb.shown >= n, DOTS + 300);
  await page.keyboard.press('Space');
  await until(page, () => window.korb.keys.length > 0);
  const key = (await korb(page)).keys[0];
  await until(page, (n) => window.korb.frames >= n, key + AFTER);
  seen = await korb(page);
});

test('the key that starts the show is not the program\'s', () => {
  assert.deepEqual(errors, []);
  assert.equal(seen.keys.length, 1);
});

test('a key in the dots scene ends it as in the native show', async () => {
  const key = seen.keys[0];
  assert.ok(key > DOTS && key < DOTS + 1954, `key at frame ${key}`);
  const native = await record('keys', [
    '--silent', '--seed', String(SEED), '--key-at', String(key), '--max-frames', String(key + AFTER)
  ]);
  // The scene ends two frames after the key: the bouncing balls (mode 0d) follow.
  assert.equal(native.hashes[key + 1].mode, '12');
  assert.equal(native.hashes[key + 3].mode, '0d');
  assertSameFrames(seen, native, 1, key + AFTER);
});
