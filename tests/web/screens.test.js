// The program's own options through the address, and a bad seed.
import assert from 'node:assert/strict';
import fs from 'node:fs';
import path from 'node:path';
import {test} from 'node:test';

import {korb, record, screenshot, settled, siteSession, startShow, until} from './browser.js';

const session = siteSession();

async function runPage(query) {
  const {page, errors} = await session.open(query);
  await startShow(page);
  await until(page, () => ['ended', 'failed'].includes(window.korb.state), undefined, 30000);
  await new Promise((resolve) => setTimeout(resolve, 300));  // the last screen drawn
  return {page, errors, seen: await korb(page)};
}

for (const [query, args, name] of [
         ['?h', ['-h'], 'help'], ['?greetinx', ['-greetinx'], 'greetinx'],
         ['?silent&h', ['-h'], 'silent-help']]) {
  test(`${query} shows the program's text screen`, async () => {
    const {page, errors, seen} = await runPage(query);
    await screenshot(page, name);
    await page.close();
    assert.deepEqual(errors, []);
    assert.equal(seen.exitCode, 0);
    const silent = query.includes('silent') ? ['--silent'] : [];
    const native = await record(name, [...silent, '--final'], args);
    assert.equal(seen.finalText, fs.readFileSync(path.join(native.dir, 'final.txt'), 'utf8'));
  });
}

// Each bad value of the address is named before anything starts, and the page offers to
// start without it.
for (const [query, says, rest] of [
         ['?seed=86400000', /0 to 86399999/, ''],
         ['?t=1:30', /seconds since the start \(12\.5\) or f and a frame/, ''],
         ['?keys=12,x', /frames after which a key went in/, ''],
         ['?t=f99999&silent', /the show ends at 1:07\.9, frame 4425/, '?silent'],
         ['?seed=5&t=500', /the show ends at/, '?seed=5'],
]) {
  test(`${query} is named before the start, with a start without it`, async () => {
    const {page, errors} = await session.open(query);
    await settled(page);
    const before = await korb(page);
    const shown = await page.$eval('#prompt', (m) => m.textContent);
    assert.equal(before.state, 'failed');
    assert.equal(before.frames, 0, 'nothing started');
    assert.match(shown, says);
    await Promise.all([page.waitForNavigation(), page.click('#prompt-actions button')]);
    assert.equal(new URL(page.url()).search, rest);
    await settled(page);
    assert.equal((await korb(page)).state, 'ready');
    await page.close();
    assert.deepEqual(errors, []);
  });
}
