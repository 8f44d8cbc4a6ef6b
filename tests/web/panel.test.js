// The panel of the machine and the music at work: it opens and closes by its key and its
// control, shows for the frame on screen exactly what the native recorder's --view gives for
// that frame (in each scene before the start, and live with the scopes of the sound), mutes
// a channel, and stays within the window at phone and desktop sizes.
import assert from 'node:assert/strict';
import fs from 'node:fs';
import path from 'node:path';
import {before, test} from 'node:test';

import {korb, record, screenshot, settled, siteSession, startShow, until} from './browser.js';

const SEED = 7;
const SCENES = [['sphere', 500], ['dots', 1800], ['balls', 3100], ['logos', 3800]];
const SIZES = [[1024, 768], [320, 568], [568, 320], [390, 844], [844, 390]];

const session = siteSession();
const seen = {
  held: {},
  sizes: []
};

// A view without the scopes: a run brought to a frame has heard nothing yet.
function withoutScopes(view) {
  const copy = structuredClone(view);
  if (copy.music)
    for (const channel of copy.music.channels) channel.scope = [];
  return copy;
}

function nativeView(dir, frame) {
  return JSON.parse(
      fs.readFileSync(path.join(dir, `frame-${String(frame).padStart(5, '0')}.json`), 'utf8'));
}

before(async () => {
  for (const [name, frame] of SCENES) {
    const {page, errors} = await session.open(`?seed=${SEED}&t=f${frame}`);
    await settled(page);
    await page.keyboard.press('F2');
    await until(page, () => window.korb.panel.view !== null);
    seen.held[name] = {view: (await korb(page)).panel.view, errors};
    await screenshot(page, `panel-${name}`);
    await page.close();
  }
  const {page, errors} = await session.open(`?seed=${SEED}&t=f1800`);
  await settled(page);
  await page.click('#panel-button');
  seen.openedByControl = await page.$eval('#panel', (e) => !e.hidden);
  seen.controlLabel = await page.$eval('#panel-button', (e) => e.getAttribute('aria-label'));
  await startShow(page);
  await until(page, () => window.korb.frames >= 1900);
  seen.live = (await korb(page)).panel.view;
  await page.click('#panel-channels .channel:nth-child(2) .mute');
  // Heard no more at once; its voice is left out of the card's output from the next moment.
  await until(page, () => {
    const view = window.korb.panel.view;
    const channel = view.music.channels[1];
    return !channel.heard && view.card.voices.some((v) => v.number === channel.voice && v.muted);
  });
  seen.muted = (await korb(page)).panel.view;
  await page.keyboard.press('F2');
  seen.closedByKey = await page.$eval('#panel', (e) => e.hidden);
  seen.errors = errors;
  await page.close();

  for (const [width, height] of SIZES) {
    const device = {viewport: {width, height, isMobile: width < 900, hasTouch: width < 900}};
    const opened = await session.open(`?seed=${SEED}&t=f1800`, device);
    await settled(opened.page);
    await opened.page.click('#panel-button');
    seen.sizes.push({
      width,
      height,
      boxes: await opened.page.evaluate(() => {
        const box = (id) => {
          const b = document.getElementById(id).getBoundingClientRect();
          return {x: b.x, y: b.y, w: b.width, h: b.height};
        };
        return {panel: box('panel'), controls: box('controls')};
      })
    });
    await screenshot(opened.page, `panel-${width}x${height}`);
    await opened.page.close();
  }
});

test('the panel opens and closes by its key and its control', () => {
  assert.ok(seen.openedByControl);
  assert.equal(seen.controlLabel, 'Close the panel');
  assert.ok(seen.closedByKey);
  assert.deepEqual(seen.errors, []);
});

test('in each scene it shows what the native recorder gives for the frame', async () => {
  const native = await record('panel', [
    '--seed', String(SEED), '--view', SCENES.map(([, f]) => f).join(','), '--max-frames', '3800'
  ]);
  for (const [name, frame] of SCENES) {
    assert.deepEqual(seen.held[name].errors, []);
    assert.equal(seen.held[name].view.show.frame, frame, name);
    assert.deepEqual(
        withoutScopes(seen.held[name].view), withoutScopes(nativeView(native.dir, frame)), name);
  }
});

test('live, it shows the frame on screen, the scopes of the sound included', async () => {
  const frame = seen.live.show.frame;
  assert.ok(frame > 1850, `frame ${frame}`);
  const native = await record(
      'panel_live',
      ['--seed', String(SEED), '--view', String(frame), '--max-frames', String(frame)]);
  assert.ok(seen.live.music.channels.some((c) => c.scope.some((v) => v !== 0)), 'sound');
  assert.deepEqual(seen.live, nativeView(native.dir, frame));
});

test('a channel muted in the panel is heard no more: its voice is left out of the card\'s output', () => {
  const muted = seen.muted;
  assert.equal(muted.music.channels[1].heard, false);
  const voice = muted.music.channels[1].voice;
  assert.deepEqual(muted.card.voices.filter((v) => v.muted).map((v) => v.number), [voice]);
  assert.ok(muted.music.channels.every((c, i) => c.heard === (i !== 1)));
});

test('the panel stays within the window and clear of the bar', () => {
  for (const {width, height, boxes} of seen.sizes) {
    const {panel, controls} = boxes;
    const at = `${width}x${height}`;
    assert.ok(panel.x >= 0 && panel.x + panel.w <= width + 0.5, `across at ${at}`);
    assert.ok(panel.y >= 0 && panel.y + panel.h <= controls.y + 0.5, `down at ${at}`);
  }
});
