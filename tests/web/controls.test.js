// The page's own controls and keys: F1 opens the help and Esc closes it, F5 pauses and goes
// on, Tab moves between the show and the controls and Enter works the control in focus; none
// of these keys reaches the program. Every control's label says its state, and the bar goes
// away while the show plays and comes back when the mouse moves.
import assert from 'node:assert/strict';
import {before, test} from 'node:test';

import {korb, screenshot, siteSession, startShow, until} from './browser.js';

const session = siteSession();
const seen = {};

const label = (page, id) => page.$eval(`#${id}`, (e) => e.getAttribute('aria-label'));

before(async () => {
  const {page, errors} = await session.open('?silent&seed=77');
  await startShow(page);
  await until(page, () => window.korb.frames >= 30);
  await page.keyboard.press('F1');
  seen.helpOpen = await page.$eval('#help', (e) => !e.hidden);
  seen.helpLabel = await label(page, 'help-button');
  await screenshot(page, 'help');
  await page.keyboard.press('Escape');
  seen.helpClosed = await page.$eval('#help', (e) => e.hidden);

  await page.keyboard.press('F5');
  seen.pausedLabel = await label(page, 'play');
  const frames = (await korb(page)).frames;
  await new Promise((resolve) => setTimeout(resolve, 700));
  seen.pausedFrames = [frames, (await korb(page)).frames];
  seen.pausedBar = await page.$eval('#controls', (e) => e.classList.contains('away'));
  await page.keyboard.press('F5');
  seen.goingLabel = await label(page, 'play');

  // Tab to the first control, then on to the help button, and Enter opens the help.
  await page.keyboard.press('Tab');
  seen.focused = [await page.evaluate(() => document.activeElement.id)];
  for (let i = 0; i < 8 && (await page.evaluate(() => document.activeElement.id)) !== 'help-button';
       ++i) {
    await page.keyboard.press('Tab');
    seen.focused.push(await page.evaluate(() => document.activeElement.id));
  }
  await page.keyboard.press('Enter');
  seen.helpByEnter = await page.$eval('#help', (e) => !e.hidden);
  await page.keyboard.press('Escape');
  await page.evaluate(() => document.activeElement.blur());

  // Left alone while it plays, the bar goes; a move of the mouse brings it back.
  await new Promise((resolve) => setTimeout(resolve, 3200));
  seen.barAway = await page.$eval('#controls', (e) => e.classList.contains('away'));
  await page.mouse.move(300, 300);
  await page.mouse.move(320, 310);
  seen.barBack = await page.$eval('#controls', (e) => !e.classList.contains('away'));
  seen.korb = await korb(page);
  seen.errors = errors;
});

test('F1 opens the help, Esc closes it; their labels say so', () => {
  assert.ok(seen.helpOpen);
  assert.equal(seen.helpLabel, 'Close the help');
  assert.ok(seen.helpClosed);
});

test('F5 pauses the show and goes on', () => {
  assert.equal(seen.pausedLabel, 'Go on with the show');
  assert.equal(seen.pausedFrames[1], seen.pausedFrames[0], 'no frame while paused');
  assert.equal(seen.pausedBar, false, 'the bar stays while paused');
  assert.equal(seen.goingLabel, 'Pause the show');
});

test('Tab reaches the controls and Enter works the one in focus', () => {
  assert.equal(seen.focused[seen.focused.length - 1], 'help-button', seen.focused.join(' '));
  assert.ok(seen.helpByEnter);
});

test('the page\'s keys never reach the program', () => {
  assert.deepEqual(seen.errors, []);
  assert.deepEqual(seen.korb.keys, []);
});

test('the bar goes away while the show plays and comes back with the mouse', () => {
  assert.ok(seen.barAway);
  assert.ok(seen.barBack);
});
