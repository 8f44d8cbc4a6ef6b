// The page from the disk: intro_korb.html, the whole page in one file, plays opened as a file
// (its frames the recorder's, its music heard through its own AudioWorklet); the folder's
// own page, opened as a file, says in one sentence what to do.
import assert from 'node:assert/strict';
import path from 'node:path';
import {after, before, test} from 'node:test';
import {pathToFileURL} from 'node:url';

import {assertSilentRunIsRecorders, korb, launchBrowser, site, until} from './browser.js';

const SEED = 4242;
const FRAMES = 700;
let chromium;
const seen = {};

async function openFile(name, query) {
  const page = await chromium.browser.newPage();
  await page.setViewport({width: 1024, height: 768});
  const errors = [];
  page.on('console', (m) => {
    if (m.type() === 'error') errors.push(m.text());
  });
  page.on('pageerror', (e) => errors.push(String(e)));
  await page.goto(`${pathToFileURL(path.join(site, name)).href}${query}`);
  await page.waitForFunction(
      () => window.korb && window.korb.state !== 'loading', {timeout: 60000});
  return {page, errors};
}

before(async () => {
  chromium = await launchBrowser();
  {
    const {page, errors} =
        await openFile('intro_korb.html', `?silent&seed=${SEED}&hashes&fast&frames=${FRAMES}`);
    await until(page, () => window.korb.state === 'ready');
    await page.click('#screen');
    await until(page, () => window.korb.state === 'ended');
    seen.silent = {korb: await korb(page), errors};
    await page.close();
  }
  {
    const {page, errors} = await openFile('intro_korb.html', '?seed=77');
    await until(page, () => window.korb.state === 'ready');
    await page.click('#screen');
    await until(page, () => window.korb.frames >= 250);
    await new Promise((resolve) => setTimeout(resolve, 1000));
    seen.music = {korb: await korb(page), errors};
    await page.close();
  }
  {
    const {page, errors} = await openFile('index.html', '');
    seen.folder = {
      korb: await korb(page),
      text: await page.$eval('#prompt', (p) => p.textContent),
      errors
    };
    await page.close();
  }
});

after(async () => {
  if (chromium) await chromium.close();
});

test('the single file plays from the disk, its frames the recorder\'s', async () => {
  assert.deepEqual(seen.silent.errors, []);
  await assertSilentRunIsRecorders('single', seen.silent.korb, SEED, FRAMES);
});

test('its music is inside it and heard', () => {
  assert.deepEqual(seen.music.errors, []);
  assert.equal(seen.music.korb.module.name, 'data.ZEB');
  assert.ok(seen.music.korb.audio.running);
  assert.ok(seen.music.korb.audio.peak > 0.01, `peak ${seen.music.korb.audio.peak}`);
});

test('the folder\'s page opened as a file says what to do', () => {
  assert.equal(seen.folder.korb.state, 'failed');
  assert.match(seen.folder.text, /open intro_korb\.html beside it/);
});
