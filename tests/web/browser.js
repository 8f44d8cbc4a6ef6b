// What the browser tests share: the built site served on the loopback by a static file
// server, Debian's Chromium headless on a fresh profile, and the native recorder to compare
// with.
import assert from 'node:assert/strict';
import {execFile} from 'node:child_process';
import fs from 'node:fs';
import http from 'node:http';
import os from 'node:os';
import path from 'node:path';
import {after} from 'node:test';
import {fileURLToPath} from 'node:url';
import {promisify} from 'node:util';
import zlib from 'node:zlib';
import puppeteer from 'puppeteer-core';

const here = path.dirname(fileURLToPath(import.meta.url));
export const root = path.resolve(here, '../..');
export const site = process.env.KORB_SITE || path.join(root, 'build-web', 'site');
export const recorder = process.env.KORB_RECORDER || path.join(root, 'build/intro_korb_record');
export const shots = path.join(root, 'build-web', 'shots');

const types = {
  '.html': 'text/html; charset=utf-8',
  '.js': 'text/javascript; charset=utf-8',
  '.wasm': 'application/wasm',
  '.png': 'image/png',
};

// Serves a folder (the site, unless told) as any static file server would; resolves to its
// address.
export function serveSite(folder = site) {
  const server = http.createServer((req, res) => {
    const url = new URL(req.url, 'http://localhost');
    const file = path.join(folder, path.normalize(decodeURIComponent(url.pathname)));
    const target = file.endsWith(path.sep) ? path.join(file, 'index.html') : file;
    if (!target.startsWith(folder) || !fs.existsSync(target) || fs.statSync(target).isDirectory()) {
      res.writeHead(404);
      res.end();
      return;
    }
    res.writeHead(200, {'Content-Type': types[path.extname(target)] || 'application/octet-stream'});
    fs.createReadStream(target).pipe(res);
  });
  return new Promise((resolve) => {
    server.listen(0, '127.0.0.1', () => {
      resolve({url: `http://127.0.0.1:${server.address().port}/`, close: () => server.close()});
    });
  });
}

// A browser headless on a profile of its own: Debian's Chromium, kept off the network, or
// Debian's Firefox ESR (kind 'firefox'); env adds to the browser's environment (a sound
// server that is not there, say).
export async function launchBrowser(kind = 'chromium', env = {}) {
  const profile = fs.mkdtempSync(path.join(os.tmpdir(), `korb-${kind}-`));
  if (kind === 'firefox') {
    const browser = await puppeteer.launch({
      browser: 'firefox',
      executablePath: process.env.FIREFOX || '/usr/bin/firefox-esr',
      headless: true,
      userDataDir: profile,
      env: {...process.env, ...env},
      extraPrefsFirefox: {'media.autoplay.default': 0, 'media.autoplay.blocking_policy': 0},
    });
    return {
      browser,
      close: async () => {
        await browser.close();
        fs.rmSync(profile, {recursive: true, force: true});
      },
    };
  }
  const browser = await puppeteer.launch({
    env: {...process.env, ...env},
    executablePath: process.env.CHROMIUM || '/usr/bin/chromium',
    headless: true,
    args: [
      '--no-sandbox',
      '--headless',
      '--disable-gpu',
      '--disable-quic',
      '--no-first-run',
      '--disable-background-networking',
      '--disable-component-update',
      '--disable-sync',
      `--user-data-dir=${profile}`,
      '--window-size=1024,768',
    ],
  });
  return {
    browser,
    close: async () => {
      await browser.close();
      fs.rmSync(profile, {recursive: true, force: true});
    },
  };
}

// Opens the page with the address's query and collects its console errors; device, when
// given, is a puppeteer device to emulate (a phone: its screen, touch, user agent).
export async function openPage(browser, base, query = '', device = null) {
  const page = await browser.newPage();
  if (device) {
    await page.emulate(device);
  } else {
    await page.setViewport({width: 1024, height: 768});
  }
  const errors = [];
  page.on('console', (m) => {
    if (m.type() === 'error') errors.push(m.text());
  });
  page.on('pageerror', (e) => errors.push(String(e)));
  await page.goto(`${base}${query}`);
  await page.waitForFunction(
      () => window.korb && window.korb.state !== 'loading', {timeout: 60000});
  return {page, errors};
}

// The site (or another folder) served and a browser on it for one test file: started by the
// first page the file opens, closed after its tests. (Hooks of node:test at the top level do
// not run in the order they were registered, so the start is not a hook of its own.)
export function siteSession(kind = 'chromium', env = {}, folder = site) {
  let started;
  const start = () => started ??= (async () => ({
                                     server: await serveSite(folder),
                                     chromium: await launchBrowser(kind, env),
                                   }))();
  after(async () => {
    if (!started) return;
    const {server, chromium} = await started;
    await chromium.close();
    server.close();
  });
  return {
    browser: async () => (await start()).chromium.browser,
    open: async (query, device = null) => {
      const {server, chromium} = await start();
      return openPage(chromium.browser, server.url, query, device);
    },
    url: async () => (await start()).server.url,
  };
}

// Starts the show with a click on the picture, as a person would.
export async function startShow(page) {
  await page.waitForFunction(() => ['ready', 'held'].includes(window.korb.state));
  await page.click('#screen');
  await page.waitForFunction(() => !['ready', 'held', 'starting'].includes(window.korb.state));
}

// Waits until the page is ready to start, or has said what is wrong.
export async function settled(page) {
  await page.waitForFunction(
      () => ['ready', 'held', 'failed'].includes(window.korb.state), {timeout: 60000});
}

export function korb(page) { return page.evaluate(() => window.korb); }

// Waits until the page's expression is true, polling; the show runs in real time.
export async function until(page, fn, arg, timeout = 180000) {
  await page.waitForFunction(fn, {timeout, polling: 200}, arg);
}

const run = promisify(execFile);

// The native recorder's run in its own folder (with data.ZEB beside it): the hash log as
// hashes by frame number, and the folder (where --view writes frame-NNNNN.json).
export async function record(name, options, programArgs = []) {
  const dir = fs.mkdtempSync(path.join(os.tmpdir(), `korb-web-${name}-`));
  const module = path.join(site, 'data.ZEB');
  if (fs.existsSync(module)) fs.copyFileSync(module, path.join(dir, 'data.ZEB'));
  await run(
      recorder, [...options, '--hash-log', 'hash.log', '--', ...programArgs],
      {cwd: dir, env: {...process.env, ULTRASND: '240,1,1,11,5'}, maxBuffer: 1 << 24});
  const hashes = [];
  for (const line of fs.readFileSync(path.join(dir, 'hash.log'), 'utf8').split('\n')) {
    const [n, mode, , , hash] = line.split(' ');
    if (hash) hashes[Number(n)] = {mode, hash};
  }
  return {dir, hashes};
}

// The pixels of an 8-bit RGB or RGBA PNG file (the recorder's frames) as RGB bytes.
export function readPng(file) {
  const bytes = fs.readFileSync(file);
  let width = 0;
  let height = 0;
  let channels = 0;
  const idat = [];
  for (let at = 8; at < bytes.length;) {
    const length = bytes.readUInt32BE(at);
    const type = bytes.toString('latin1', at + 4, at + 8);
    const data = bytes.subarray(at + 8, at + 8 + length);
    if (type === 'IHDR') {
      width = data.readUInt32BE(0);
      height = data.readUInt32BE(4);
      channels = {2: 3, 6: 4}[data[9]];
    } else if (type === 'IDAT') {
      idat.push(data);
    }
    at += 12 + length;
  }
  const raw = zlib.inflateSync(Buffer.concat(idat));
  const stride = width * channels;
  const pixels = Buffer.alloc(stride * height);
  for (let y = 0; y < height; ++y) {
    const filter = raw[y * (stride + 1)];
    const line = raw.subarray(y * (stride + 1) + 1, (y + 1) * (stride + 1));
    for (let x = 0; x < stride; ++x) {
      const a = x >= channels ? pixels[y * stride + x - channels] : 0;
      const b = y > 0 ? pixels[(y - 1) * stride + x] : 0;
      const c = x >= channels && y > 0 ? pixels[(y - 1) * stride + x - channels] : 0;
      const p = a + b - c;
      const paeth = Math.abs(p - a) <= Math.abs(p - b) && Math.abs(p - a) <= Math.abs(p - c) ? a :
          Math.abs(p - b) <= Math.abs(p - c)                                                 ? b :
                                                                                               c;
      const predictor = [0, a, b, (a + b) >> 1, paeth][filter];
      pixels[y * stride + x] = (line[x] + predictor) & 0xFF;
    }
  }
  const rgb = Buffer.alloc(width * height * 3);
  for (let i = 0; i < width * height; ++i) pixels.copy(rgb, i * 3, i * channels, i * channels + 3);
  return {width, height, rgb};
}

// The canvas's pixels as RGB bytes, with its size.
export async function canvasPixels(page) {
  const {width, height, data} = await page.evaluate(() => {
    const canvas = document.getElementById('screen');
    const rgba = canvas.getContext('2d').getImageData(0, 0, canvas.width, canvas.height).data;
    let binary = '';
    for (let i = 0; i < rgba.length; i += 4) {
      binary += String.fromCharCode(rgba[i], rgba[i + 1], rgba[i + 2]);
    }
    return {width: canvas.width, height: canvas.height, data: btoa(binary)};
  });
  return {width, height, rgb: Buffer.from(data, 'base64')};
}

// Frames from to last of a page's run (window.korb with ?hashes) are the recorder's frames
// of the same numbers.
export function assertSameFrames(seen, native, from, last, label = 'frame') {
  for (let n = from; n <= last; ++n)
    assert.equal(seen.hashes[n], native.hashes[n].hash, `${label} ${n}`);
}

// A silent page run from power-on that ended after `frames` frames (window.korb with
// ?hashes) is the recorder's run of the same seed, frame for frame.
export async function assertSilentRunIsRecorders(name, seen, seed, frames) {
  const native =
      await record(name, ['--silent', '--seed', String(seed), '--max-frames', String(frames)]);
  assert.equal(seen.frames, frames);
  assertSameFrames(seen, native, 1, frames);
}

export async function screenshot(page, name) {
  fs.mkdirSync(shots, {recursive: true});
  const file = path.join(shots, `${name}.png`);
  await page.screenshot({path: file});
  return file;
}
