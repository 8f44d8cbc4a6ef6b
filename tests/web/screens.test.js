// The program's own options through the address, and a bad seed.
import assert from 'node:assert/strict';
import fs from 'node:fs';
import path from 'node:path';
import {test} from 'node:test';

import {korb, record, screenshot, siteSession, startShow, until} from './browser.js';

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

test('a seed out of the day\'s range is refused on the page', async () => {
  const {page, seen} = await runPage('?seed=86400000');
  const shown = await page.$eval('#message', (m) => m.textContent);
  await page.close();
  assert.equal(seen.state, 'failed');
  assert.equal(seen.exitCode, 64);
  assert.match(shown, /0 to 86399999/);
});
