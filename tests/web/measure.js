// Figures of the web build, printed, never asserted: sizes of the site (raw and gzip) and of
// the single file, the time from opening the page to its prompt and to the first frame, the
// work of the show per emulated second in each scene (program and drawing, from
// performance.now() in the page; the page's thread and the whole browser, from /proc), the
// sound's gaps over the whole show, and the time of a seek into each scene.
// Run: node tests/web/measure.js [query, default ?seed=77] [shows, default 1] [panel]
// (with "panel", each show is watched with the panel open)
import {execFileSync} from 'node:child_process';
import fs from 'node:fs';
import path from 'node:path';
import zlib from 'node:zlib';

import {korb, launchBrowser, openPage, serveSite, site, startShow} from './browser.js';

// Last frame of each scene in the show: sphere, dots, bouncing balls, logos.
const SCENES = [['sphere', 1000], ['dots', 2954], ['balls', 3725], ['logos', 4425]];

// The site's files: the page, its scripts, the programs' module, the icon and the poster (the
// music, data.ZEB, and the single file apart).
function sizes() {
  let raw = 0;
  let gz = 0;
  const files = fs.readdirSync(site)
                    .filter((n) => fs.statSync(path.join(site, n)).isFile())
                    .filter((n) => n !== 'data.ZEB' && n !== 'intro_korb.html')
                    .sort();
  for (const name of files) {
    const bytes = fs.readFileSync(path.join(site, name));
    const packed = zlib.gzipSync(bytes, {level: 9}).length;
    raw += bytes.length;
    gz += packed;
    console.log(`${name.padEnd(14)} ${String(bytes.length).padStart(8)} B  gzip ${packed} B`);
  }
  console.log(`${'site'.padEnd(14)} ${String(raw).padStart(8)} B  gzip ${gz} B (without data.ZEB)`);
  for (const name of ['data.ZEB', 'intro_korb.html']) {
    const bytes = fs.readFileSync(path.join(site, name));
    console.log(`${name.padEnd(14)} ${String(bytes.length).padStart(8)} B  gzip ${
        zlib.gzipSync(bytes, {level: 9}).length} B`);
  }
}

// A process and all its descendants.
function processTree(pid) {
  const rows = execFileSync('ps', ['-eo', 'pid=,ppid='])
                   .toString()
                   .trim()
                   .split('\n')
                   .map((l) => l.trim().split(/\s+/));
  const tree = new Set([String(pid)]);
  for (let grew = true; grew;) {
    grew = false;
    for (const [p, parent] of rows) {
      if (tree.has(parent) && !tree.has(p)) {
        tree.add(p);
        grew = true;
      }
    }
  }
  return [...tree];
}

// CPU seconds in /proc/.../stat (user + system).
function statSeconds(file) {
  try {
    const stat = fs.readFileSync(file, 'utf8');
    const fields = stat.slice(stat.lastIndexOf(')') + 2).split(' ');
    return (Number(fields[11]) + Number(fields[12])) / 100;
  } catch {
    return 0;  // gone meanwhile
  }
}

// CPU seconds of the whole browser, and of its renderers' main threads, where the page's
// scripts and the program run.
function cpuSeconds(pid) {
  let all = 0;
  let main = 0;
  for (const p of processTree(pid)) {
    all += statSeconds(`/proc/${p}/stat`);
    let cmd = '';
    try {
      cmd = fs.readFileSync(`/proc/${p}/cmdline`, 'utf8');
    } catch {
      continue;
    }
    if (!cmd.includes('--type=renderer')) continue;
    main += statSeconds(`/proc/${p}/task/${p}/stat`);  // the thread that has the process's id
  }
  return {all, main};
}

sizes();
const server = await serveSite();
const chromium = await launchBrowser();
const query = process.argv[2] || '?seed=77';
const shows = Number(process.argv[3] || 1);
const withPanel = process.argv[4] === 'panel';
const pid = chromium.browser.process().pid;
for (let show = 1; show <= shows; ++show) {
  const opened = performance.now();
  const {page} = await openPage(chromium.browser, server.url, query);
  await page.waitForFunction(() => ['ready', 'held'].includes(window.korb.state), {timeout: 60000});
  const toPrompt = performance.now() - opened;
  await startShow(page);
  let mark = {
    work: {programMs: 0, presentMs: 0, emulatedMs: 0},
    cpu: cpuSeconds(pid),
    wall: Date.now()
  };
  console.log(`show ${show}: ${toPrompt.toFixed(0)} ms from opening the page to its prompt`);
  for (const [name, last] of SCENES) {
    await page.waitForFunction(
        (n) => window.korb.frames >= n || window.korb.state === 'ended',
        {timeout: 120000, polling: 50}, last);
    const k = await korb(page);
    const now = {work: k.work, cpu: cpuSeconds(pid), wall: Date.now()};
    const emulated = (now.work.emulatedMs - mark.work.emulatedMs) / 1000;
    const per = (ms) => (ms / emulated).toFixed(1);
    console.log(
        `  ${name.padEnd(7)} ${emulated.toFixed(1)} emulated s: program ` +
        `${per(now.work.programMs - mark.work.programMs)} ms/s, drawing ` +
        `${per(now.work.presentMs - mark.work.presentMs)} ms/s; the page's thread ` +
        `${per((now.cpu.main - mark.cpu.main) * 1000)} CPU ms/s; the browser ` +
        `${(((now.cpu.all - mark.cpu.all) / (now.wall - mark.wall)) * 1e6).toFixed(0)} CPU ms/s`);
    mark = now;
  }
  await page.waitForFunction(() => window.korb.state === 'ended', {timeout: 60000});
  const k = await korb(page);
  console.log(
      `  first frame ${(k.timing.firstFrame - k.timing.start).toFixed(0)} ms after the gesture`);
  console.log(
      `  audio: latency ${k.audio.latencyMs?.toFixed(0)} ms, peak ${k.audio.peak.toFixed(3)}, ` +
      `gap frames ${k.audio.gapFrames} at ${k.audio.gapsAtMs.map((t) => t.toFixed(0))} ms`);
  console.log(
      `  sync: ${k.sync.presented} pictures, the most behind the sound ` +
      `${k.sync.maxLagMs.toFixed(1)} ms, ${k.sync.late} late`);
  console.log(
      `  longest step ${k.work.longestStepMs.toFixed(1)} ms at ${k.work.longestStepAtMs} ms`);
  await page.close();
}

// A seek into each scene from the show at its start, by the timeline.
const {page} = await openPage(chromium.browser, server.url, query);
await startShow(page);
await page.waitForFunction(() => window.korb.frames >= 30);
const box = await page.$eval('#timeline', (e) => {
  const b = e.getBoundingClientRect();
  return {x: b.x, y: b.y, w: b.width, h: b.height};
});
const endMs = (await korb(page)).map.endMs;
for (const [name, ms] of [['sphere', 8000], ['dots', 30000], ['balls', 52000], ['logos', 64000]]) {
  await page.mouse.move(box.x + 2, box.y + 2);
  await page.mouse.click(box.x + (box.w * ms) / endMs, box.y + box.h / 2);
  await page.waitForFunction(
      () => window.korb.seek && window.korb.seek.shownAt !== null, {timeout: 30000});
  const seek = (await korb(page)).seek;
  console.log(`seek into the ${name} (frame ${seek.frame}): ${
      (seek.shownAt - seek.requestedAt).toFixed(0)} ms`);
  await new Promise((resolve) => setTimeout(resolve, 500));
}
await chromium.close();
server.close();
