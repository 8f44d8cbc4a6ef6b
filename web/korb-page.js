// The page of intro_korb: reads the run its address asks for and checks it before anything
// starts, maps the run for the timeline, waits for a first click, tap or key (browsers start
// sound only after one), then runs the program of korb.wasm (through korb.js, which defines
// createKorb) and shows it on the canvas at the emulated refresh, in step with the sound
// card's output. Seeking starts a new run that goes to the moment as fast as it can; a link
// carries the run (seed, keys by frame) and the moment. window.korb tells tests and the
// curious what happens. The single file (intro_korb.html) carries everything the folder
// holds in window.korbEmbedded.

import {clockText, linkTo, pageOptionError, readAddress, without} from './korb-address.js';
import {Sound} from './korb-clocks.js';
import {mapRun} from './korb-map.js';
import {Panel} from './korb-panel.js';
import {instantiateKorb, LEAD_AUDIO_S, Run, Screen, takeText, wakeFrameWaiters, withText} from './korb-run.js';
import {Controls} from './korb-ui.js';

const canvas = document.getElementById('screen');
const context2d = canvas.getContext('2d', {alpha: false, desynchronized: true});
const embedded = window.korbEmbedded || null;
// How long the sound may take to start after the gesture before the show goes on without.
const SOUND_START_MS = 2000;
// A seek by the arrow keys.
const STEP_MS = 5000;
// Keys that start nothing: on their own they are no gesture that lets sound play.
const NOT_A_START = new Set([
  'Shift', 'Control', 'Alt', 'AltGraph', 'Meta', 'CapsLock', 'NumLock', 'ScrollLock', 'Escape',
  'Tab', 'F1', 'F2', 'F5', 'F11', 'Pause', 'ArrowLeft', 'ArrowRight'
]);

// window.korb: the state of the page and of the show, for tests and measurement.
const korb = {
  state: 'loading',  // loading, ready, held, starting, running, ended, failed
  options: null,
  run: {seed: null, keys: [], start: null, position: 0, shownMs: 0},
  map: null,   // {frames, endMs, scenes}
  frames: 0,   // frames the program composed (retraces it waited for)
  shown: 0,    // number of the last composed frame drawn on the canvas
  hashes: [],  // with ?hashes: the hash of frame n at [n], as the recorder's --hash-log
  keys: [],    // for each key the program got in this run: the frame after which it went in
  stdout: '',
  exitCode: null,
  finalText: null,  // the text page at the program's end, as the recorder's final.txt
  error: null,
  notices: [],  // what the page said of the run (the host's words)
  paused: false,
  seek: null,                        // the last seek: {frame, requestedAt, shownAt}
  module: null,                      // the music file: {name, bytes} or null
  panel: {open: false, view: null},  // the panel, and the view it shows
  timing: {ready: null, start: null, firstFrame: null},  // performance.now() of each
  work: {programMs: 0, presentMs: 0, emulatedMs: 0, longestStepMs: 0, longestStepAtMs: 0},
  audio: {
    running: false,
    rate: 0,
    latencyMs: null,
    peak: 0,
    recentPeak: 0,
    gapFrames: 0,
    gapsAtMs: []
  },
  sync: {presented: 0, maxLagMs: 0, late: 0},
};
window.korb = korb;

let address;
let wasmModule = null;   // compiled once, instantiated for every run
let moduleBytes = null;  // the music file, or null: the show then plays without its music
let moduleInfo = {name: 'data.ZEB', place: 'beside the page'};
let sound = null;
let run = null;
let runMap = null;
let startKey = null;  // the key that started the show, kept from the program until released
let helpOpen = false;
let panelOpen = false;
let panelShown = null;  // the view (JSON) the panel shows

// Rows of a picture width x height onto the canvas at row `first` (a picture of another size
// comes whole).
function draw(rows, first, width, height) {
  if (canvas.width !== width || canvas.height !== height) {
    canvas.width = width;
    canvas.height = height;
  }
  context2d.putImageData(rows, 0, first);
}
const pictures = new Screen(draw);

const panel = new Panel((muted, solo) => {
  if (run) run.listen(muted, solo);
  refreshPanel();
});

// The panel opens with the view of the picture on screen, and follows each one after.
function setPanel(open) {
  panelOpen = open;
  korb.panel.open = open;
  document.getElementById('panel').hidden = !open;
  document.body.classList.toggle('panel-open', open);
  const button = document.getElementById('panel-button');
  button.setAttribute('aria-pressed', String(open));
  button.setAttribute(
      'aria-label', open ? 'Close the panel' : 'Show the machine and the music at work');
  if (run) run.setPanel(open);
  panelShown = null;
  if (open) refreshPanel();
}

function refreshPanel() {
  if (!panelOpen || !run) return;
  const view = run.currentView();
  if (view) renderPanel(view);
}

function renderPanel(view) {
  korb.panel.view = view;
  panel.render(view);
}

const controls = new Controls({
  togglePause,
  key: () => {
    if (run && !run.ended)
      run.key(' ', false);
    else if (canStart())
      start();
  },
  seekTo,
  copyLink,
  pickModule: (file) => takeModule(file, 'picked'),
  toggleHelp: () => setHelp(!helpOpen),
  togglePanel: () => setPanel(!panelOpen),
  toggleFullscreen,
});

function fail(text) {
  korb.state = 'failed';
  korb.error = text;
  controls.prompt(text, [], {error: true});
  console.error(`intro_korb: ${text}`);
}

function notice(text) {
  const line = text.charAt(0).toUpperCase() + text.slice(1);
  korb.notices.push(line);
  controls.notice(line, {stays: true});
}

function soundStatus(s) {
  korb.audio.peak = Math.max(korb.audio.peak, s.peak);
  korb.audio.recentPeak = s.peak;
  korb.audio.gapFrames = s.gaps;
  korb.audio.gapsAtMs = s.gapRuns.map((k) => (k / sound.rate) * 1000);
  korb.audio.latencyMs = sound.latencyMs(LEAD_AUDIO_S);
}

// The seed of this page's runs: the address's, or the time of day now, as a PC's clock
// seeds its random numbers.
function chooseSeed() {
  if (address.seed !== null) return address.seed;
  const now = new Date();
  return String(
      ((now.getHours() * 60 + now.getMinutes()) * 60 + now.getSeconds()) * 1000 +
      now.getMilliseconds());
}

// What the module reads for a run (see page.cpp's Options).
function runOptions(extra) {
  return {
    silent: address.silent,
    hashes: address.hashes,
    fast: address.fast,
    frames: address.frames === null ? 0 : Number(address.frames),
    seed: korb.run.seed,
    keys: korb.run.keys.join(','),
    start: null,
    hold: false,
    moduleName: moduleInfo.name,
    modulePlace: moduleInfo.place,
    ...extra,
  };
}

function base64Bytes(text) {
  const binary = atob(text);
  const bytes = new Uint8Array(binary.length);
  for (let i = 0; i < binary.length; ++i) bytes[i] = binary.charCodeAt(i);
  return bytes;
}

async function loadProgram() {
  if (embedded) return WebAssembly.compile(base64Bytes(embedded.wasm));
  // Compiled while it arrives where the server names its type (application/wasm).
  return WebAssembly.compileStreaming(fetch('korb.wasm'))
      .catch(
          () => fetch('korb.wasm')
                    .then((r) => {
                      if (!r.ok) throw new Error(`korb.wasm: ${r.status} ${r.statusText}`);
                      return r.arrayBuffer();
                    })
                    .then((b) => WebAssembly.compile(b)));
}

async function loadMusic() {
  if (address.silent) return null;
  if (embedded) return embedded.module ? base64Bytes(embedded.module) : null;
  try {
    const r = await fetch('data.ZEB');
    return r.ok ? new Uint8Array(await r.arrayBuffer()) : null;
  } catch {
    return null;
  }
}

async function load() {
  address = readAddress(location.search);
  korb.options = address;
  if (location.protocol === 'file:' && !embedded) {
    fail('This page needs a web server; to play it from the disk, open intro_korb.html beside it.');
    return;
  }
  try {
    [wasmModule, moduleBytes] = await Promise.all([loadProgram(), loadMusic()]);
  } catch (e) {
    fail(`The program could not be loaded: ${e.message}`);
    return;
  }
  korb.module = moduleBytes ? {name: moduleInfo.name, bytes: moduleBytes.length} : null;
  // The address checked by the hosts' rules, in a first instance of the program.
  const checker = await instantiateKorb(wasmModule, {korbPage: {}});
  const bad = [];
  const problem = pageOptionError(address);
  if (problem) return fail(problem);
  const check = (name) => {
    const value = (n) => (name === n ? address[n] ?? '' : '');
    const text = withText(
        checker, value('seed'),
        (seed) => withText(
            checker, value('t'),
            (t) => withText(
                checker, value('keys'),
                (keys) => takeText(checker, checker._korb_address_error(seed, t, keys)))));
    if (text) bad.push([name, text]);
  };
  for (const name of ['seed', 't', 'keys']) check(name);
  korb.run.seed = bad.some(([n]) => n === 'seed') ? null : chooseSeed();
  korb.run.keys =
      !address.keys || bad.some(([n]) => n === 'keys') ? [] : address.keys.split(',').map(Number);
  if (bad.length > 0) {
    offerWithout(bad);
    return;
  }
  controls.setSeed(korb.run.seed);
  await ready();
}

// Names each bad value of the address and offers to start without them.
function offerWithout(bad) {
  korb.state = 'failed';
  korb.error = bad.map(([, text]) => text).join(' ');
  controls.prompt(
      `${korb.error}`,
      [
        [
          'Start without it',
          () => {
            location.search = without(location.search, bad.map(([name]) => name));
          }
        ],
      ],
      {error: true});
}

// The map of the run, then the prompt (over the start's picture when the address names one).
async function ready() {
  const mapped = await mapRun(wasmModule, moduleBytes, runOptions({}), address.args, korb);
  runMap = mapped.map;
  korb.map = {frames: runMap.count, endMs: runMap.endMs, scenes: runMap.scenes};
  if (runMap.count > 0) controls.setMap(runMap);
  korb.timing.ready = performance.now();
  if (address.t !== null) {
    const startMs = momentMs(address.t);
    if (runMap.count > 0 && startMs > runMap.endMs) {
      offerWithout([
        ['t', `?t=${address.t}: the show ends at ${clockText(runMap.endMs)}, frame ${runMap.count}`]
      ]);
      return;
    }
    await startRun({start: address.t, hold: true});
  } else {
    korb.state = 'ready';
  }
  promptToStart();
}

function momentMs(t) {
  if (t.startsWith('f')) {
    const frame = Number(t.slice(1));
    return frame > runMap.count ? Infinity : runMap.timeOf(frame);
  }
  return Number(t) * 1000;
}

function touchFirst() { return window.matchMedia('(pointer: coarse)').matches; }

function promptToStart() {
  const verb = touchFirst() ? 'Tap' : 'Click or press a key';
  const what = address.silent || !moduleBytes ? 'the show' : 'the show with its music';
  const at = korb.state === 'held' ? ` at ${clockText(korb.run.shownMs)}` : '';
  const missing = !address.silent && !moduleBytes && moduleInfo.place === 'beside the page' ?
      ' (there is no data.ZEB beside the page: it plays without music)' :
      '';
  const with_ = moduleInfo.place !== 'beside the page' ? ` with ${moduleInfo.name}` : '';
  controls.prompt(`${verb} to start ${what}${with_}${at}${missing}.`);
  controls.setPlaying(false, false);
}

// A new run (the old one given up) with these options; the program starts at once.
async function startRun(extra) {
  if (run) run.discard();
  Object.assign(
      korb,
      {frames: 0, shown: 0, hashes: [], keys: [], stdout: '', exitCode: null, finalText: null});
  korb.run.start = extra.start ?? null;
  run = new Run({
    options: runOptions(extra),
    sound: extra.hold ? null : sound,
    korb,
    screen: pictures,
    events: {
      notice,
      fail,
      held: () => {
        korb.state = 'held';
      },
      ended: (code) => {
        korb.exitCode = code;
        if (korb.state !== 'failed') korb.state = 'ended';
        controls.setPlaying(false, false);
      },
    },
  });
  if (!extra.hold) korb.state = 'running';
  const current = run;
  try {
    await run.start(wasmModule, moduleBytes, address.args);
  } catch (e) {
    if (current === run) fail(`The program failed: ${e.message || e}`);
  }
  if (current === run && panelOpen) {
    run.setPanel(true);
    run.listen(panel.muted, panel.solo);
    refreshPanel();
  }
}

// The sound output, made inside the start gesture; null when the browser has none that runs.
async function openSound() {
  if (address.silent || address.fast || sound) return sound;
  let opened = null;
  try {
    opened = new Sound(soundStatus);
    const worklet = embedded ? `data:text/javascript;base64,${embedded.worklet}` : 'korb-audio.js';
    await Promise.race(
        [opened.open(worklet), new Promise((resolve) => setTimeout(resolve, SOUND_START_MS))]);
    if (!opened.node || !opened.running()) throw new Error('the sound output does not start');
  } catch (e) {
    if (opened) opened.ctx.close().catch(() => {});
    controls.notice('There is no sound output here: the show plays without sound.', {stays: true});
    korb.notices.push('There is no sound output here: the show plays without sound.');
    return null;
  }
  sound = opened;
  korb.audio.running = true;
  korb.audio.latencyMs = sound.latencyMs(LEAD_AUDIO_S);
  return sound;
}

function resetFigures() {
  korb.timing.start = performance.now();
  korb.timing.firstFrame = null;
  Object.assign(
      korb.work, {programMs: 0, presentMs: 0, emulatedMs: 0, longestStepMs: 0, longestStepAtMs: 0});
  Object.assign(korb.audio, {peak: 0, recentPeak: 0, gapFrames: 0, gapsAtMs: []});
  Object.assign(korb.sync, {presented: 0, maxLagMs: 0, late: 0});
}

// The start gesture: the sound opened, then the held run goes on, or a run starts.
async function start() {
  const held = korb.state === 'held' ? run : null;
  korb.state = 'starting';
  controls.prompt('');
  controls.clearNotices();
  korb.notices = [];
  resetFigures();
  await openSound();
  korb.paused = false;
  controls.setPlaying(true, false);
  if (held && run === held) {
    korb.state = 'running';
    held.go(sound);
  } else {
    await startRun({});
  }
}

function canStart() {
  return korb.state === 'ready' || korb.state === 'held' || (korb.state === 'ended' && run.over);
}

function togglePause() {
  if (canStart()) return start();
  if (!run || run.ended || korb.state !== 'running') return;
  korb.paused = !korb.paused;
  if (korb.paused) {
    run.pause();
  } else {
    run.resume();
  }
  controls.setPlaying(true, korb.paused);
}

// The run again from the moment ms, as fast as it goes there; paused or before the start, it
// holds there.
async function seekTo(ms) {
  if (!runMap || runMap.count === 0 || !wasmModule) return;
  const frame = runMap.frameAt(Math.max(0, ms));
  korb.seek = {frame, requestedAt: performance.now(), shownAt: null};
  const hold = korb.state !== 'running' || korb.paused;
  korb.run.keys = [...korb.run.keys, ...korb.keys].sort((a, b) => a - b);
  controls.setPosition(runMap.timeOf(frame));
  if (hold) {
    await startRun({start: `f${frame}`, hold: true});
    promptToStart();
    if (korb.paused) korb.paused = false;
  } else {
    await startRun({start: `f${frame}`});
  }
}

async function copyLink() {
  const link = linkTo(location, address, {
    seed: korb.run.seed,
    keys: [...korb.run.keys, ...korb.keys].sort((a, b) => a - b),
    frame: korb.shown,
  });
  korb.link = link;
  try {
    await navigator.clipboard.writeText(link);
    controls.notice('A link to this moment is copied.');
  } catch {
    controls.notice(`A link to this moment: ${link}`);  // to select and copy by hand
  }
}

// A module of the user's, dropped or picked: the show plays it from the start.
async function takeModule(file, how) {
  const bytes = new Uint8Array(await file.arrayBuffer());
  moduleBytes = bytes;
  moduleInfo = {name: file.name, place: how === 'dropped' ? 'dropped on the page' : 'picked'};
  korb.module = {name: file.name, bytes: bytes.length};
  if (address.silent) {
    controls.notice('The silent program plays no music: open the page without ?silent.');
    return;
  }
  controls.clearNotices();
  korb.notices = [];
  if (korb.state === 'ready' || korb.state === 'held' || korb.state === 'failed') {
    if (korb.state === 'held') {
      run.discard();
      run = null;
    }
    korb.state = 'ready';
    promptToStart();
    return;
  }
  resetFigures();
  await openSound();
  korb.paused = false;
  controls.setPlaying(true, false);
  await startRun({});
}

function setHelp(open) {
  helpOpen = open;
  controls.setHelpOpen(open);
}

function toggleFullscreen() {
  if (document.fullscreenElement) {
    document.exitFullscreen().catch(() => {});
    return;
  }
  document.documentElement.requestFullscreen()
      .then(
          () => screen.orientation && screen.orientation.lock &&
              screen.orientation.lock('landscape').catch(() => {}))
      .catch(() => {});
}

// The page's own keys never reach the program; on a control, keys are the control's.
function pageKey(e) {
  switch (e.key) {
    case 'F1':
      setHelp(!helpOpen);
      return true;
    case 'F2':
      if (!e.repeat) setPanel(!panelOpen);
      return true;
    case 'F11':
      if (!e.repeat) toggleFullscreen();
      return true;
    case 'F5':
    case 'Pause':
      if (!e.repeat) togglePause();
      return true;
    case 'Escape':
      if (helpOpen)
        setHelp(false);
      else if (panelOpen)
        setPanel(false);
      return true;
    case 'ArrowLeft':
    case 'ArrowRight':
      if (runMap) {
        const sign = e.key === 'ArrowLeft' ? -1 : 1;
        seekTo(Math.max(0, (korb.run.shownMs || 0) + sign * STEP_MS));
      }
      return true;
    default:
      return false;
  }
}

window.addEventListener('keydown', (e) => {
  const swallow = () => {
    e.preventDefault();
    e.stopImmediatePropagation();
  };
  if (e.key === 'Tab') return;  // focus moves as on any page
  const onControl = e.target instanceof Element && e.target !== canvas &&
      e.target.closest('#controls, #prompt, #help');
  if (onControl && (e.key === 'Enter' || e.key === ' ')) return;
  if (e.ctrlKey || e.metaKey) return;  // the browser's
  if (pageKey(e)) {
    swallow();
  } else if (startKey !== null && e.code === startKey) {
    swallow();
  } else if (canStart() && !NOT_A_START.has(e.key)) {
    swallow();
    startKey = e.code;
    start();
  } else if (run && korb.state === 'running' && run.key(e.key, e.altKey)) {
    swallow();
  }
}, true);
window.addEventListener('keyup', (e) => {
  if (e.code === startKey) startKey = null;
}, true);
window.addEventListener('blur', () => {
  startKey = null;
});

// A click or tap on the picture starts the show; during it, a tap only brings the bar back.
document.getElementById('stage').addEventListener('click', () => {
  if (canStart()) start();
});
document.getElementById('prompt').addEventListener('click', () => {
  if (canStart()) start();
});

// A module dropped anywhere on the page.
const dropHint = document.getElementById('drop');
document.addEventListener('dragover', (e) => {
  e.preventDefault();
  dropHint.hidden = false;
});
document.addEventListener('dragleave', (e) => {
  if (e.relatedTarget === null) dropHint.hidden = true;
});
document.addEventListener('drop', (e) => {
  e.preventDefault();
  dropHint.hidden = true;
  const file = e.dataTransfer && e.dataTransfer.files[0];
  if (file) takeModule(file, 'dropped');
});

// A hidden page holds the show; it goes on in step where it stopped.
document.addEventListener('visibilitychange', () => {
  if (!run || korb.paused) return;
  if (document.visibilityState === 'hidden') {
    run.clock.pause();
  } else {
    run.clock.resume();
  }
});

function present(time) {
  if (run) {
    const over = run.present(time);
    if (korb.seek && korb.seek.shownAt === null && korb.shown >= korb.seek.frame) {
      korb.seek.shownAt = performance.now();
    }
    if (panelOpen && run.view && run.view !== panelShown) {
      panelShown = run.view;
      renderPanel(JSON.parse(run.view));
    }
    const shownMs = korb.run.shownMs || 0;
    if (Math.abs(shownMs - controls.positionMs) >= 100) controls.setPosition(shownMs);
    if (over && korb.state === 'ended') {
      // The last screen stays, as after a DOS program, until the next gesture.
      controls.notice(
          touchFirst() ? 'The program has ended. Tap to run it again.' :
                         'The program has ended. Click or press a key to run it again.');
    }
  }
  wakeFrameWaiters();
  requestAnimationFrame(present);
}
requestAnimationFrame(present);

load();
