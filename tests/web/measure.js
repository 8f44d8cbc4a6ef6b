// Figures of the web build, printed, never asserted: sizes of what the page loads (raw and
// gzip), the time from load to the first frame, and the work of the show per emulated second
// in each scene (program and drawing, from performance.now() in the page) with the CPU time
// of the whole browser. Run: node tests/web/measure.js [query, default ?seed=77]
import {execFileSync} from 'node:child_process';
import fs from 'node:fs';
import path from 'node:path';
import zlib from 'node:zlib';

import {korb, launchBrowser, openPage, serveSite, site, startShow} from './browser.js';

// Last frame of each scene in the show: sphere, dots, bouncing balls, logos.
const SCENES = [['sphere', 1000], ['dots', 2954], ['balls', 3725], ['logos', 4425]];

// The page, its scripts and the programs' module (not the music, data.ZEB).
function sizes() {
  let raw = 0;
  let gz = 0;
  const files = fs.readdirSync(site).filter((n) => /\.(html|js|wasm)$/.test(n)).sort();
  for (const name of files) {
    const bytes = fs.readFileSync(path.join(site, name));
    const packed = zlib.gzipSync(bytes, {level: 9}).length;
    raw += bytes.length;
    gz += packed;
    console.log(`${name.padEnd(14)} ${String(bytes.length).padStart(8)} B  gzip ${packed} B`);
  }
  console.log(`${'total'.padEnd(14)} ${String(raw).padStart(8)} B  gzip ${gz} B`);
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
const {page} = await openPage(chromium.browser, server.url, process.argv[2] || '?seed=77');
await startShow(page);
const pid = chromium.browser.process().pid;
let mark = {
  work: {programMs: 0, presentMs: 0, emulatedMs: 0},
  cpu: cpuSeconds(pid),
  wall: Date.now()
};
for (const [name, last] of SCENES) {
  await page.waitForFunction(
      (n) => window.korb.frames >= n || window.korb.state === 'ended',
      {timeout: 120000, polling: 50}, last);
  const k = await korb(page);
  const now = {work: k.work, cpu: cpuSeconds(pid), wall: Date.now()};
  const emulated = (now.work.emulatedMs - mark.work.emulatedMs) / 1000;
  const per = (ms) => (ms / emulated).toFixed(1);
  console.log(
      `${name.padEnd(7)} ${emulated.toFixed(1)} emulated s: program ` +
      `${per(now.work.programMs - mark.work.programMs)} ms/s, drawing ` +
      `${per(now.work.presentMs - mark.work.presentMs)} ms/s; the page's thread ` +
      `${per((now.cpu.main - mark.cpu.main) * 1000)} CPU ms/s; the browser ` +
      `${(((now.cpu.all - mark.cpu.all) / (now.wall - mark.wall)) * 1e6).toFixed(0)} CPU ms/s`);
  mark = now;
}
await page.waitForFunction(() => window.korb.state === 'ended', {timeout: 60000});
const k = await korb(page);
console.log(
    `load to ready ${k.timing.ready.toFixed(0)} ms; gesture at ` +
    `${k.timing.start.toFixed(0)} ms, first frame ${
        (k.timing.firstFrame - k.timing.start).toFixed(0)} ms after it`);
console.log(
    `audio: latency ${k.audio.latencyMs?.toFixed(0)} ms, peak ${k.audio.peak.toFixed(3)}, ` +
    `gap frames ${k.audio.gapFrames} at ${k.audio.gapsAtMs.map((t) => t.toFixed(0))} ms`);
console.log(
    `sync: ${k.sync.presented} pictures, the most behind the sound ` +
    `${k.sync.maxLagMs.toFixed(1)} ms, ${k.sync.late} late`);
console.log(`longest step ${k.work.longestStepMs.toFixed(1)} ms at ${k.work.longestStepAtMs} ms`);
await chromium.close();
server.close();
