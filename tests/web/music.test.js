// Music of the user's own: a module picked with the button or dropped on the page plays as
// the show's data.ZEB from the start; one the card cannot take gets the native host's reason,
// worded for the page; without a data.ZEB beside the page, the page says so and the show
// plays silently.
import assert from 'node:assert/strict';
import fs from 'node:fs';
import os from 'node:os';
import path from 'node:path';
import {after, before, test} from 'node:test';

import {korb, settled, site, siteSession, startShow, until} from './browser.js';

const work = fs.mkdtempSync(path.join(os.tmpdir(), 'korb-web-music-'));
// The site without its music.
const bare = path.join(work, 'bare');
fs.mkdirSync(bare);
for (const name of fs.readdirSync(site)) {
  if (name !== 'data.ZEB' && fs.statSync(path.join(site, name)).isFile())
    fs.copyFileSync(path.join(site, name), path.join(bare, name));
}
const tune = path.join(work, 'tune.mod');
fs.copyFileSync(path.join(site, 'data.ZEB'), tune);
// The module with a tag no MOD module has: not one the player takes.
const wide = path.join(work, 'wide.mod');
const bytes = Buffer.from(fs.readFileSync(tune));
bytes.write('XM!!', 1080, 'latin1');
fs.writeFileSync(wide, bytes);

const session = siteSession('chromium', {}, bare);
const seen = {};

async function playing(page) {
  await until(page, () => window.korb.frames >= 120);
  await new Promise((resolve) => setTimeout(resolve, 1000));
  return korb(page);
}

before(async () => {
  const {page, errors} = await session.open('?seed=77');
  await settled(page);
  seen.prompt = await page.$eval('#prompt-text', (e) => e.textContent);
  await startShow(page);
  seen.missing = await playing(page);
  // Picked with the button while the show runs: it starts again with the module.
  const picker = await page.$('#module-file');
  await picker.uploadFile(tune);
  await until(
      page,
      () =>
          window.korb.module && window.korb.module.name === 'tune.mod' && window.korb.frames < 50);
  seen.picked = await playing(page);
  // Dropped on the page.
  await page.evaluate(async (data) => {
    const file = new File([Uint8Array.from(atob(data), (c) => c.charCodeAt(0))], 'wide.mod');
    const transfer = new DataTransfer();
    transfer.items.add(file);
    document.dispatchEvent(
        new DragEvent('drop', {dataTransfer: transfer, bubbles: true, cancelable: true}));
  }, fs.readFileSync(wide).toString('base64'));
  await until(page, () => window.korb.module.name === 'wide.mod' && window.korb.frames < 50);
  seen.dropped = await playing(page);
  seen.errors = errors;
});

after(() => fs.rmSync(work, {recursive: true, force: true}));

test('without data.ZEB beside the page, the page says so and the show plays silently', () => {
  assert.match(seen.prompt, /there is no data\.ZEB beside the page: it plays without music/);
  assert.ok(
      seen.missing.notices.some(
          (n) => /^No music: data\.ZEB not found beside the page \(drop a four-track MOD file/.test(
              n)),
      seen.missing.notices.join(' | '));
  assert.equal(seen.missing.audio.peak, 0);
});

test('a module picked with the button plays from the start', () => {
  assert.deepEqual(seen.picked.notices, []);
  assert.ok(seen.picked.audio.peak > 0.01, `peak ${seen.picked.audio.peak}`);
});

test('a dropped module the card cannot play is named with the reason', () => {
  // The one error: the browser's own, for the data.ZEB that is not there.
  assert.deepEqual(
      seen.errors,
      ['Failed to load resource: the server responded with a status of 404 (Not Found)']);
  assert.deepEqual(seen.dropped.notices, [
    'No music: wide.mod dropped on the page is not a four-track MOD module (its tag at byte ' +
        '1080 is "XM!!") (drop a four-track MOD file on the page to hear one)',
  ]);
  assert.equal(seen.dropped.audio.recentPeak, 0);
});
