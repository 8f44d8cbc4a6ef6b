// The page of intro_korb: reads its options from the address, waits for a first click or
// key (browsers start sound only after one), then runs the program of korb.wasm (through
// korb.js, which defines createKorb) and shows what it composes on the canvas at the
// emulated refresh, in step with the sound card's output. window.korb tells tests and the
// curious what happens.

import {Sound} from './korb-clocks.js';
import {hidden, LEAD_AUDIO_S, Run} from './korb-run.js';

// The sound card's setting, as the play command sets it.
const ULTRASND = '240,1,1,11,5';

const canvas = document.getElementById('screen');
const context2d = canvas.getContext('2d', {alpha: false});
const message = document.getElementById('message');
const fullscreenButton = document.getElementById('fullscreen');

// window.korb: the state of the page and of the show, for tests and measurement.
const korb = {
  state: 'loading',  // loading, ready, starting, running, ended, failed
  options: null,
  frames: 0,   // frames the program composed (retraces it waited for)
  shown: 0,    // number of the last composed frame drawn on the canvas
  hashes: [],  // with ?hashes: the hash of frame n at [n], as the recorder's --hash-log
  keys: [],    // for each key the program got: the frame after which it went in
  stdout: '',
  exitCode: null,
  finalText: null,  // the text page at the program's end, as the recorder's final.txt
  error: null,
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

function say(text, {error = false, corner = false} = {}) {
  message.textContent = text;
  message.hidden = !text;
  message.classList.toggle('error', error);
  message.classList.toggle('corner', corner);
}

function fail(text) {
  korb.state = 'failed';
  korb.error = text;
  say(text, {error: true});
  console.error(`intro_korb: ${text}`);
}

// Rows first to end - 1 of the picture onto the canvas (all of it when its size changes).
function draw(image, first, end) {
  if (canvas.width !== image.width || canvas.height !== image.height) {
    canvas.width = image.width;
    canvas.height = image.height;
    context2d.putImageData(image, 0, 0);
    return;
  }
  context2d.putImageData(image, 0, 0, 0, first, image.width, end - first);
}

// The address: ?silent, the program's arguments ?greetinx ?h ?nogus ?e, ?seed=N (checked by
// the host, as the native hosts check KORB_SEED), and for tests ?hashes, ?frames=N and ?fast
// (as fast as the page can, unpaced and unheard).
function readOptions(search) {
  const q = new URLSearchParams(search);
  const args = [];
  if (q.has('greetinx')) args.push('-greetinx');
  if (q.has('h')) args.push('-h');
  if (q.has('nogus')) args.push('-nogus');
  if (q.has('e')) args.push('-e');
  const frames = q.get('frames');
  if (frames !== null && !/^[0-9]+$/.test(frames)) {
    throw new Error(`?frames=${frames}: the frame to end at is a whole number`);
  }
  return {
    silent: q.has('silent'),
    hashes: q.has('hashes'),
    fast: q.has('fast'),
    frames: frames === null ? 0 : Number(frames),
    seed: q.get('seed'),
    args,
  };
}

let options;
let wasmModule = null;   // compiled once, instantiated for every run
let moduleBytes = null;  // data.ZEB, or null: the show then plays without its music
let sound = null;
let run = null;
let startKey = null;  // the key that started the show, kept from the program until released

function soundStatus(s) {
  korb.audio.peak = Math.max(korb.audio.peak, s.peak);
  korb.audio.recentPeak = s.peak;
  korb.audio.gapFrames = s.gaps;
  korb.audio.gapsAtMs = s.gapRuns.map((k) => (k / sound.rate) * 1000);
  korb.audio.latencyMs = sound.latencyMs(LEAD_AUDIO_S);
}

async function load() {
  try {
    options = readOptions(location.search);
  } catch (e) {
    fail(e.message);
    return;
  }
  korb.options = options;
  // Compiled while it arrives where the server names its type (application/wasm).
  const wasm = WebAssembly.compileStreaming(fetch('korb.wasm'))
                   .catch(
                       () => fetch('korb.wasm')
                                 .then((r) => r.arrayBuffer())
                                 .then((b) => WebAssembly.compile(b)));
  const music = options.silent ?
      Promise.resolve(null) :
      fetch('data.ZEB').then((r) => (r.ok ? r.arrayBuffer() : null), () => null);
  try {
    wasmModule = await wasm;
    const bytes = await music;
    moduleBytes = bytes ? new Uint8Array(bytes) : null;
  } catch (e) {
    fail(`cannot load the program: ${e.message}`);
    return;
  }
  korb.timing.ready = performance.now();
  korb.state = 'ready';
  say(options.silent ? 'Click or press a key to start the show.' :
                       'Click or press a key to start the show with sound.');
}

function present(time) {
  if (run.present(time) && korb.state === 'ended') {
    // The last screen stays, as after a DOS program, until the next gesture.
    say('The program has ended. Click or press a key to run it again.', {corner: true});
  }
  requestAnimationFrame(present);
}

async function start() {
  korb.state = 'starting';
  say('');
  korb.timing.start = performance.now();
  Object.assign(
      korb,
      {frames: 0, shown: 0, hashes: [], keys: [], stdout: '', exitCode: null, finalText: null});
  Object.assign(
      korb.work, {programMs: 0, presentMs: 0, emulatedMs: 0, longestStepMs: 0, longestStepAtMs: 0});
  Object.assign(korb.audio, {peak: 0, recentPeak: 0, gapFrames: 0, gapsAtMs: []});
  Object.assign(korb.sync, {presented: 0, maxLagMs: 0, late: 0});
  if (!options.silent && !options.fast && !sound) {
    try {
      sound = new Sound(soundStatus);  // inside the gesture
      await sound.open();
    } catch (e) {
      console.warn(`intro_korb: no audio output (${e.message}): the music plays unheard`);
      sound = null;
    }
  }
  korb.audio.running = !!sound;
  if (sound) korb.audio.latencyMs = sound.latencyMs(LEAD_AUDIO_S);
  const first = run === null;
  run = new Run({options, sound, korb, draw, fail});
  if (first) requestAnimationFrame(present);
  try {
    const instance = await createKorb({
      korbPage: run.bridge(),
      instantiateWasm: (imports, done) => {
        WebAssembly.instantiate(wasmModule, imports).then((i) => done(i));
        return {};
      },
      preRun: [(m) => {
        m.ENV.ULTRASND = ULTRASND;
        if (moduleBytes) m.FS.writeFile('/data.ZEB', moduleBytes);
      }],
      print: (text) => console.log(text),
      printErr: (text) => console.error(text),
    });
    korb.state = 'running';
    run.module = instance;
    run.resume();
    instance.callMain(options.args);
  } catch (e) {
    fail(`the program failed: ${e.message || e}`);
  }
}

function toggleFullscreen() {
  if (document.fullscreenElement) {
    document.exitFullscreen().catch(() => {});
  } else {
    document.documentElement.requestFullscreen().catch(() => {});
  }
}

function canStart() { return korb.state === 'ready' || (korb.state === 'ended' && run.over); }

// Keys that start nothing: on their own they are no gesture that lets sound play.
const NOT_A_START = new Set(
    ['Shift', 'Control', 'Alt', 'AltGraph', 'Meta', 'CapsLock', 'NumLock', 'ScrollLock', 'Escape']);

// The page's keys: F11, and the key that starts the show, which the program never sees (a
// waiting key would shorten its scenes); every other key goes to the running program, unless
// it is a browser's shortcut.
window.addEventListener('keydown', (e) => {
  const swallow = () => {
    e.preventDefault();
    e.stopImmediatePropagation();
  };
  if (e.key === 'F11') {
    swallow();
    if (!e.repeat) toggleFullscreen();
  } else if (startKey !== null && e.code === startKey) {
    swallow();
  } else if (canStart() && !e.ctrlKey && !e.metaKey && !NOT_A_START.has(e.key)) {
    swallow();
    startKey = e.code;
    start();
  } else if (run && !e.ctrlKey && !e.metaKey && run.key(e.key, e.altKey)) {
    swallow();
  }
}, true);
window.addEventListener('keyup', (e) => {
  if (e.code === startKey) startKey = null;
}, true);
window.addEventListener('blur', () => {
  startKey = null;
});

document.addEventListener('pointerdown', (e) => {
  if (e.button === 0 && e.target !== fullscreenButton && canStart()) start();
});
fullscreenButton.addEventListener('click', () => {
  toggleFullscreen();
  fullscreenButton.blur();
  if (canStart()) start();
});

// A hidden page holds the show; it goes on in step where it stopped.
document.addEventListener('visibilitychange', () => {
  if (!run) return;
  if (hidden()) {
    run.clock.pause();
  } else {
    run.clock.resume();
  }
});

load();
