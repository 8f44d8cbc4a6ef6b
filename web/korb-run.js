// One run of the program in the page: its instance of the module, what the module calls
// (Module.korbPage, see src/host/web/page.cpp), the waits that hand the browser its thread,
// and the pictures waiting for the moment they are due on screen.
//
// Virtual time (ms since the machine's power-on) maps onto the clock through an anchor that
// the host sets (src/host/common/pacing.h): the picture and the sound of virtual time ms are
// due at anchor.at + (ms - anchor.ms) / 1000. The program runs up to `lead` ahead of the
// clock's head, so that its sound reaches the audio thread in time; each picture is drawn at
// the first animation frame that shows it when its sound is heard.

import {WallClock} from './korb-clocks.js';

// How far the program runs ahead of the clock: the sound it renders must reach the audio
// thread before it is played, whatever else holds the page's thread meanwhile (drawing, a
// collection of garbage, a busy machine). Without sound, one picture's worth.
export const LEAD_AUDIO_S = 0.15;
const LEAD_SILENT_S = 0.02;
// The longest the program runs without handing the browser its thread.
const YIELD_EVERY_MS = 12;
// Once it waits, the program waits until it is only `lead` ahead, then runs this much more
// before it waits again: a few pictures a time, so that waking it costs the page less.
const BATCH_S = 0.04;
// Sound goes to the audio thread when the program waits, or once this much is ready.
const FLUSH_FRAMES = 1024;
// Sync figures start this long after an anchor is set.
const SETTLE_MS = 500;
// A picture later than this behind its sound counts as late: one frame at the slower of the
// emulated refresh rates.
const LATE_MS = 1000 / 59.94 + 1;
// The card's setting, as the play command sets it.
const ULTRASND = '240,1,1,11,5';

// A message comes back at once, where a timer would wait at least 4 ms.
const wakeChannel = new MessageChannel();
const woken = [];
wakeChannel.port1.onmessage = () => woken.shift()();

function sleep(ms) {
  return new Promise((resolve) => {
    if (ms >= 1) {
      setTimeout(resolve, ms);
    } else {
      woken.push(resolve);
      wakeChannel.port2.postMessage(0);
    }
  });
}

export function hidden() { return document.visibilityState === 'hidden'; }

// Runs waiting for the next animation frame: a program that is ahead of its clock goes on
// in the same turn as the drawing, so that waking it costs the page no task of its own.
const frameWaiters = [];
function nextAnimationFrame() { return new Promise((resolve) => frameWaiters.push(resolve)); }
// Called by the page at every animation frame, after drawing.
export function wakeFrameWaiters() {
  for (const resolve of frameWaiters.splice(0)) resolve();
}

// Calls fn with text in the module's memory, for as long as the call lasts.
export function withText(module, text, fn) {
  const bytes = new TextEncoder().encode(`${text}\0`);
  const pointer = module._malloc(bytes.length);
  module.HEAPU8.set(bytes, pointer);
  try {
    return fn(pointer);
  } finally {
    module._free(pointer);
  }
}

// The text a function of the module handed back in memory of its own, which is then freed.
export function takeText(module, pointer) {
  const text = module.UTF8ToString(pointer);
  module._free(pointer);
  return text;
}

// An instance of the compiled program (korb.js's createKorb) with the page's bridge and
// settings; the program's own output and the host's words reach the page through the bridge.
export function instantiateKorb(wasmModule, settings) {
  return createKorb({
    instantiateWasm: (imports, done) => {
      WebAssembly.instantiate(wasmModule, imports).then((i) => done(i));
      return {};
    },
    print: () => {},
    printErr: () => {},
    ...settings,
  });
}

// Buffers for the rows of the pictures waiting to be drawn, by the size of a whole picture,
// reused so that the show makes no garbage.
class RowPool {
  constructor() { this.free = new Map(); }

  take(bytes) {
    const list = this.free.get(bytes);
    return (list && list.pop()) || new Uint8ClampedArray(bytes);
  }

  give(buffer) {
    if (!this.free.has(buffer.length)) this.free.set(buffer.length, []);
    this.free.get(buffer.length).push(buffer);
  }
}

// The picture on the canvas, one for the page whatever run draws on it: each picture's rows
// that changed go onto it straight from where they wait.
export class Screen {
  // draw(image, first): puts an ImageData of whole rows onto the canvas at row `first`, the
  // canvas made width x height first.
  constructor(draw) { this.drawRows = draw; }

  // Rows from `first` on, of a picture width x height pixels in all; true when drawn.
  put(rows, width, height, first) {
    if (rows.length === 0) return false;
    this.drawRows(new ImageData(rows, width, rows.length / (width * 4)), first, width, height);
    return true;
  }
}

export class Run {
  // options: what the module reads (page.cpp's Options); sound: the page's output or null;
  // korb: window.korb, whose figures this run keeps; screen: the page's Screen; events:
  // {notice(text), fail(text), held(), ended(code)}.
  constructor({options, sound, korb, screen, events}) {
    this.options = options;
    this.sound = options.fast || options.map ? null : sound;
    this.korb = korb;
    this.screen = screen;
    this.events = events;
    this.clock = this.sound || new WallClock();
    this.lead = this.sound ? LEAD_AUDIO_S : LEAD_SILENT_S;
    this.anchor = null;
    this.settleAt = 0;
    this.queue = [];  // {buffer, rows, width, height, first, ms, number, view}, in time order
    this.pool = new RowPool();
    this.pending = {first: 0, frames: 0, data: new Int16Array(8192)};  // sound not yet sent
    this.module = null;  // the program's module, once it runs
    this.keyboard = 0;   // the host's keyboard, for korb_key
    this.frames = [];    // a map's frames: [number, time ms, mode, mode sets]
    this.dead = false;   // given up (a seek, a new module): it never goes on
    this.paused = false;
    this.holding = null;  // resolves a hold
    this.resumedAt = performance.now();
    this.lastYield = performance.now();
    this.ended = false;
    this.over = false;       // ended, and its last screen drawn
    this.interval = 1 / 60;  // between two animation frames, measured
    this.lastFrameTime = null;
    if (this.sound) this.sound.post({type: 'reset'});
  }

  // Makes the run's instance of the compiled module (the music file as data.ZEB, if any)
  // and starts the program; resolves once it first waits or has ended.
  async start(wasmModule, moduleBytes, args) {
    this.module = await instantiateKorb(wasmModule, {
      korbPage: this.bridge(),
      preRun: [(m) => {
        m.ENV.ULTRASND = ULTRASND;
        if (moduleBytes) m.FS.writeFile('/data.ZEB', moduleBytes);
      }],
    });
    this.resumedAt = performance.now();
    this.module.callMain(args);
  }

  // What the module calls.
  bridge() {
    return {
      options: this.options,
      clock: () => this.clock.head(),
      lead: () => this.lead,
      anchor: (ms, at) => this.setAnchor(ms, at),
      show: (rows, width, height, first, number, ms, view) =>
          this.show(rows, width, height, first, number, ms, view),
      host: (pointer) => {
        this.hostPointer = pointer;
      },
      frameHash: (number, hex) => {
        this.korb.hashes[number] = hex;
      },
      frameInfo: (number, mode, ms, modeSets) => this.frames.push([number, ms, mode, modeSets]),
      audio: (samples, first, rate) => this.audio(samples, first, rate),
      mustWait: (ms, at) => this.mustWait(ms, at),
      wait: (at) => this.wait(at),
      hold: () => this.hold(),
      output: (bytes) => this.output(bytes),
      keyboard: (pointer) => {
        this.keyboard = pointer;
      },
      keyTaken: (frame) => {
        if (!this.dead) this.korb.keys.push(frame);
      },
      finalText: (text) => {
        if (!this.dead) this.korb.finalText = text || null;
      },
      notice: (text) => {
        if (!this.dead) this.events.notice(text);
      },
      ended: (code) => this.end(code),
      fail: (text) => {
        if (!this.dead) this.events.fail(text);
      },
    };
  }

  // A key pressed in the page for the program; true when the program takes it. (The
  // module's functions are called straight: the program may be in one of its waits, where
  // ccall would hand back a promise of the wait's end instead of the answer.)
  key(name, alt) {
    if (!this.module || !this.keyboard || this.ended || this.dead) return false;
    return withText(
               this.module, name,
               (text) => this.module._korb_key(this.keyboard, text, alt ? 1 : 0)) === 1;
  }

  due(ms) { return this.anchor.at + (ms - this.anchor.ms) / 1000; }

  setAnchor(ms, at) {
    this.anchor = {ms, at};
    this.settleAt = ms + SETTLE_MS;
    if (this.sound && this.sound.rate) this.sendAnchor();
  }

  // The worklet's timeline: card sample `sample` plays at context frame `frame`.
  sendAnchor() {
    const ctxRate = this.sound.ctx.sampleRate;
    this.sound.post({
      type: 'anchor',
      frame: Math.round(this.anchor.at * ctxRate),
      sample: Math.round((this.anchor.ms / 1000) * this.sound.rate),
      step: this.sound.rate / ctxRate,
    });
  }

  // The rows that changed since the picture before (none: the same picture again), and the
  // panel's view of that moment while the panel is open.
  show(changed, width, height, first, number, ms, view) {
    if (this.dead) return;
    if (number > 0) this.korb.frames = number;
    const buffer = this.pool.take(width * height * 4);
    const rows = buffer.subarray(0, changed.length);
    rows.set(changed);
    this.queue.push({buffer, rows, width, height, first, ms, number, view});
  }

  // The panel's view of the run now, from the host.
  currentView() {
    if (!this.module || !this.hostPointer || this.dead) return null;
    return JSON.parse(takeText(this.module, this.module._korb_view(this.hostPointer)));
  }

  // The panel opened or closed: the host reads the view with each picture meanwhile.
  setPanel(open) {
    if (this.module && this.hostPointer && !this.dead)
      this.module._korb_panel(this.hostPointer, open ? 1 : 0);
  }

  // The channels heard: four booleans each, muted and alone heard.
  listen(muted, solo) {
    if (!this.module || !this.hostPointer || this.dead) return;
    const bits = (list) => list.reduce((b, on, c) => b | (on ? 1 << c : 0), 0);
    this.module._korb_listen(this.hostPointer, bits(muted), bits(solo));
  }

  audio(samples, first, rate) {
    if (!this.sound || this.dead) return;
    if (rate !== this.sound.rate) {
      this.sound.rate = rate;
      this.korb.audio.rate = rate;
      if (this.anchor) this.sendAnchor();
    }
    const p = this.pending;
    if (p.frames > 0 && first !== p.first + p.frames) this.flushAudio();
    if (p.frames === 0) p.first = first;
    const frames = samples.length / 2;
    if ((p.frames + frames) * 2 > p.data.length) {
      const grown = new Int16Array((p.frames + frames) * 4);
      grown.set(p.data.subarray(0, p.frames * 2));
      p.data = grown;
    }
    p.data.set(samples, p.frames * 2);
    p.frames += frames;
    if (p.frames >= FLUSH_FRAMES) this.flushAudio();
  }

  flushAudio() {
    const p = this.pending;
    if (!this.sound || p.frames === 0 || this.dead) return;
    const data = p.data.slice(0, p.frames * 2);
    this.sound.post({type: 'chunk', first: p.first, data}, [data.buffer]);
    p.frames = 0;
  }

  // At each step of the program (a retrace, a slice of a delay), due at `at` on the clock:
  // true when it must wait for the clock or hand the browser its thread, which wait() then
  // does.
  mustWait(ms, at) {
    const now = performance.now();
    const work = this.korb.work;
    const step = now - this.resumedAt;
    this.resumedAt = now;
    work.programMs += step;
    if (step > work.longestStepMs) {
      work.longestStepMs = step;
      work.longestStepAtMs = ms;
    }
    work.emulatedMs = ms;
    this.korb.run.position = ms;
    if (this.dead || this.paused || hidden()) return true;
    if (this.sound && !this.sound.moving()) this.withoutSound();
    return at > this.clock.head() + this.lead + BATCH_S || now - this.lastYield >= YIELD_EVERY_MS;
  }

  async wait(at) {
    this.flushAudio();
    for (let yielded = false;; yielded = true) {
      if (this.dead) await new Promise(() => {});  // given up: it never goes on
      if (this.paused || hidden()) {
        await this.whenGoing();
        continue;
      }
      const ahead = at - (this.clock.head() + this.lead);
      if (ahead <= 0) {
        if (!yielded) await sleep(0);
        break;
      }
      await nextAnimationFrame();
    }
    this.lastYield = performance.now();
    this.resumedAt = this.lastYield;
  }

  // Resolves when the run is neither paused nor hidden, and not given up.
  whenGoing() {
    return new Promise((resolve) => {
      const check = () => {
        if (this.dead || this.paused || hidden()) return;
        document.removeEventListener('visibilitychange', check);
        this.onResume = null;
        resolve();
      };
      document.addEventListener('visibilitychange', check);
      this.onResume = check;
    });
  }

  // Holds at the start's picture, drawn now, until go().
  hold() {
    this.drawDue(this.queue.length - 1);
    if (!this.dead) this.events.held();
    return new Promise((resolve) => {
      this.holding = resolve;
    });
  }

  // Lets a held run go on, with the page's sound now that there is one.
  go(sound) {
    if (!this.holding) return;
    if (sound && !this.options.fast) {
      this.sound = sound;
      this.clock = sound;
      this.lead = LEAD_AUDIO_S;
      sound.post({type: 'reset'});
    }
    this.resumedAt = performance.now();
    const resolve = this.holding;
    this.holding = null;
    resolve();
  }

  pause() {
    this.paused = true;
    this.clock.pause();
  }

  resume() {
    this.paused = false;
    this.clock.resume();
    if (this.onResume) this.onResume();
  }

  // Given up for a new run: it draws, sounds and counts nothing more, and never goes on.
  discard() {
    this.dead = true;
    if (this.sound) this.sound.post({type: 'reset'});
    if (this.holding) this.holding = null;
  }

  // The audio clock stands still (no output device): the show goes on by the page's clock.
  withoutSound() {
    this.sound.post({type: 'end'});
    const clock = new WallClock();
    if (this.anchor) this.anchor.at += clock.head() - this.clock.head();
    this.sound = null;
    this.clock = clock;
    this.lead = LEAD_SILENT_S;
    this.korb.audio.running = false;
    this.events.notice('The sound output does not play: the show goes on without sound.');
  }

  output(bytes) {
    if (this.dead) return;
    let text = '';
    for (const b of bytes) text += String.fromCharCode(b);
    this.korb.stdout += text;
  }

  end(code) {
    if (this.dead) return;
    this.flushAudio();
    if (this.sound) this.sound.post({type: 'end'});
    this.ended = true;
    // A program that never waited (the help) has no timeline: its screen is drawn at once.
    if (!this.anchor && this.queue.length > 0) this.drawDue(this.queue.length - 1);
    this.events.ended(code);
  }

  // Puts the pictures of the queue up to entry `last` on the screen and draws what changed.
  drawDue(last) {
    let drawn = false;
    for (let i = 0; i <= last; ++i) {
      const entry = this.queue[i];
      if (entry.view) this.view = entry.view;
      drawn = this.screen.put(entry.rows, entry.width, entry.height, entry.first) || drawn;
      if (entry.number > 0) this.korb.shown = entry.number;
      this.korb.run.shownMs = entry.ms;
      this.pool.give(entry.buffer);
    }
    this.queue.splice(0, last + 1);
    if (drawn && this.korb.timing.firstFrame === null)
      this.korb.timing.firstFrame = performance.now();
  }

  // At each animation frame: the newest picture that is due when this drawing reaches the
  // screen, one animation frame from now. True once the run is over and its last screen
  // drawn.
  present(time) {
    if (this.dead) return false;
    const started = performance.now();
    if (this.lastFrameTime !== null) {
      const interval = Math.min(0.05, Math.max(0.004, (time - this.lastFrameTime) / 1000));
      this.interval += (interval - this.interval) * 0.1;
    }
    this.lastFrameTime = time;
    if (this.queue.length > 0 && !hidden() && !this.holding) {
      if (this.options.fast) {
        this.drawDue(this.queue.length - 1);  // unpaced: the newest picture
      } else if (this.anchor) {
        const onScreen = this.clock.audible() + this.interval;
        let pick = -1;
        while (pick + 1 < this.queue.length && this.due(this.queue[pick + 1].ms) <= onScreen) {
          ++pick;
        }
        if (pick >= 0) {
          const ms = this.queue[pick].ms;
          this.drawDue(pick);
          this.measureSync(onScreen - this.due(ms), ms);
        }
      }
    }
    this.korb.work.presentMs += performance.now() - started;
    const over = this.ended && !this.over && this.queue.length === 0;
    if (over) this.over = true;
    return over;
  }

  // How far the picture on screen trails the sound heard with it.
  measureSync(lagS, ms) {
    if (ms < this.settleAt) return;
    const lagMs = lagS * 1000;
    const sync = this.korb.sync;
    sync.presented += 1;
    sync.maxLagMs = Math.max(sync.maxLagMs, lagMs);
    if (lagMs > LATE_MS) sync.late += 1;
  }
}
