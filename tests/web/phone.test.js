// The page on a phone (emulated: its screen, touch, a phone's browser): "Tap to start", a tap
// starts the show, the key button shortens a scene as a key does, no control covers another at
// 320x568 and 390x844 in both orientations, and held upright the page says to turn it.
import assert from 'node:assert/strict';
import {before, test} from 'node:test';

import {assertSameFrames, korb, record, screenshot, settled, siteSession, until} from './browser.js';

const MOBILE_UA = 'Mozilla/5.0 (Linux; Android 14; Pixel 8) AppleWebKit/537.36 (KHTML, like ' +
    'Gecko) Chrome/126.0 Mobile Safari/537.36';
function phone(width, height) {
  return {
    userAgent: MOBILE_UA,
    viewport: {
      width,
      height,
      deviceScaleFactor: 2,
      isMobile: true,
      hasTouch: true,
      isLandscape: width > height
    },
  };
}
const SIZES = [[320, 568], [568, 320], [390, 844], [844, 390]];
const DOTS = 1100;  // a frame in the dots, where the key ends them

const session = siteSession();
const seen = {
  layouts: []
};

// The boxes of what the page shows of its own: each control, the prompt, the hint.
function boxes(page) {
  return page.evaluate(() => {
    const shown = (e) => {
      const style = getComputedStyle(e);
      const box = e.getBoundingClientRect();
      return !e.hidden && style.display !== 'none' && style.visibility !== 'hidden' &&
          box.width > 0 && box.height > 0;
    };
    const parts = [
      ...document.querySelectorAll('#controls > button, #timeline, #time, #seed'),
      document.getElementById('prompt'), document.getElementById('turn')
    ];
    return parts.filter(shown).map((e) => {
      const b = e.getBoundingClientRect();
      return {id: e.id || e.textContent, x: b.x, y: b.y, w: b.width, h: b.height};
    });
  });
}

before(async () => {
  for (const [width, height] of SIZES) {
    const {page, errors} = await session.open('?seed=77', phone(width, height));
    await settled(page);
    seen.layouts.push({
      width,
      height,
      boxes: await boxes(page),
      errors,
      turn: await page.$eval('#turn', (e) => !e.hidden),
      prompt: await page.$eval('#prompt-text', (e) => e.textContent)
    });
    await screenshot(page, `phone-${width}x${height}`);
    await page.close();
  }
  const {page, errors} = await session.open(`?seed=77&t=f${DOTS}&hashes`, phone(390, 844));
  await settled(page);
  await page.tap('#screen');
  await until(page, () => window.korb.state === 'running');
  await until(page, (n) => window.korb.frames >= n, DOTS + 10);
  await page.tap('#key');
  await until(page, () => window.korb.keys.length > 0);
  const key = (await korb(page)).keys[0];
  await until(page, (n) => window.korb.frames >= n, key + 40);
  seen.key = {korb: await korb(page), errors};
  await screenshot(page, 'phone-balls');
  await page.close();
});

test('a phone is asked to tap, and held upright to turn', () => {
  for (const layout of seen.layouts) {
    assert.deepEqual(layout.errors, []);
    assert.match(layout.prompt, /^Tap to start/);
    assert.equal(layout.turn, layout.height > layout.width, `${layout.width}x${layout.height}`);
  }
});

test('no control covers another, and all are on the screen', () => {
  for (const {width, height, boxes: parts} of seen.layouts) {
    for (const a of parts) {
      assert.ok(
          a.x >= 0 && a.y >= 0 && a.x + a.w <= width + 0.5 && a.y + a.h <= height + 0.5,
          `${a.id} is off the ${width}x${height} screen`);
      for (const b of parts) {
        if (a === b) continue;
        const apart = a.x + a.w <= b.x + 0.5 || b.x + b.w <= a.x + 0.5 || a.y + a.h <= b.y + 0.5 ||
            b.y + b.h <= a.y + 0.5;
        assert.ok(apart, `${a.id} covers ${b.id} at ${width}x${height}`);
      }
    }
  }
});

test('a tap starts the show and the key button ends the dots as a key does', async () => {
  const k = seen.key.korb;
  assert.deepEqual(seen.key.errors, []);
  const key = k.keys[0];
  const native = await record(
      'phone', ['--seed', '77', '--key-at', String(key), '--max-frames', String(key + 40)]);
  assert.equal(native.hashes[key + 3].mode, '0d', 'the bouncing balls follow at once');
  assertSameFrames(k, native, DOTS, key + 40);
});
