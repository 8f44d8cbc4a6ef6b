// One run of the program in the page: what the module calls (Module.korbPage, see
// src/host/web/page.cpp), the waits that hand the browser its thread, and the pictures
// waiting for the moment they are due on screen.
//
// Virtual time (ms since the machine's power-on) maps onto the clock through an anchor that
// the host sets (src/host/common/pacing.h): the picture and the sound of virtual time ms are
// due at anchor.at + (ms - anchor.ms) / 1000. The program runs up to `lead` ahead of the
// clock's head, so that its sound reaches the audio thread in time; each picture is drawn at
// the first animation frame that shows it when its sound is heard.

import {WallClock} from './korb-clocks.js';

// How far the program runs ahead of the clock: the sound it renders must reach the audio
// thread before it is played. Without sound, one picture's worth.
export const LEAD_AUDIO_S = 0.05;
const LEAD_SILENT_S = 0.02;
// The longest the program runs without handing the browser its thread.
const YIELD_EVERY_MS = 50;
// Sound goes to the audio thread when the program waits, or once this much is ready.
const FLUSH_FRAMES = 2048;
// Sync figures start this long after an anchor is set.
const SETTLE_MS = 500;
// A picture later than this behind its sound counts as late: one frame at the slower of the
// emulated refresh rates.
const LATE_MS = 1000 / 59.94 + 1;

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

function whenVisible() {
  return new Promise((resolve) => {
    const check = () => {
      if (hidden()) return;
      document.removeEventListener('visibilitychange', check);
      resolve();
    };
    document.addEventListener('visibilitychange', check);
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

// The picture on the canvas: the rows that changed are put into it and only those drawn.
class Screen {
  constructor(draw) {
    this.drawRows = draw;
    this.image = null;
    this.dirty = null;  // {first, end} rows not yet drawn
  }

  // Rows from `first` on, width x height pixels in all.
  put(rows, width, height, first) {
    if (!this.image || this.image.width !== width || this.image.height !== height) {
      this.image = new ImageData(width, height);
      this.dirty = {first: 0, end: height};
    }
    if (rows.length === 0) return;
    this.image.data.set(rows, first * width * 4);
    const end = first + rows.length / (width * 4);
    this.dirty = this.dirty ? {first: Math.min(this.dirty.first, first),
                               end: Math.max(this.dirty.end, end)} :
                              {first, end};
  }

  draw() {
    if (!this.dirty) return false;
    this.drawRows(this.image, this.dirty.first, this.dirty.end);
    this.dirty = null;
    return true;
  }
}

export class Run {
  // korb is window.korb, whose figures this run keeps; draw(image, first, end) puts rows
  // first to end - 1 of an ImageData on the screen; fail(text) says a failure of the host.
  constructor({options, sound, korb, draw, fail}) {
    this.options = options;
    this.sound = options.fast ? null : sound;
    this.korb = korb;
    this.screen = new Screen(draw);
    this.fail = fail;
    this.clock = this.sound || new WallClock();
    this.lead = this.sound ? LEAD_AUDIO_S : LEAD_SILENT_S;
    this.anchor = null;
    this.settleAt = 0;
    this.queue = [];  // {rows, width, height, first, ms, number}, in time order
    this.pool = new RowPool();
    this.module = null;    // the program's module, once it runs
    this.keyboard = 0;     // the host's keyboard, for korb_key
    this.pending = {first: 0, frames: 0, data: new Int16Array(8192)};  // sound not yet sent
    this.resumedAt = performance.now();
    this.lastYield = performance.now();
    this.ended = false;
    this.over = false;       // ended, and its last screen drawn
    this.interval = 1 / 60;  // between two animation frames, measured
    this.lastFrameTime = null;
    if (this.sound) this.sound.post({type: 'reset'});
  }

  // What the module calls.
  bridge() {
    return {
      options: this.options,
      clock: () => this.clock.head(),
      lead: () => this.lead,
      anchor: (ms, at) => this.setAnchor(ms, at),
      show: (rows, width, height, first, number, ms) =>
          this.show(rows, width, height, first, number, ms),
      frameHash: (number, hex) => {
        this.korb.hashes[number] = hex;
      },
      audio: (samples, first, rate) => this.audio(samples, first, rate),
      mustWait: (ms, at) => this.mustWait(ms, at),
      wait: (at) => this.wait(at),
      output: (bytes) => this.output(bytes),
      keyboard: (pointer) => {
        this.keyboard = pointer;
      },
      keyTaken: (frame) => this.korb.keys.push(frame),
      finalText: (text) => {
        this.korb.finalText = text || null;
      },
      ended: (code) => this.end(code),
      fail: (text) => this.fail(text),
    };
  }

  // The program starts (or goes on after a wait) now.
  resume() { this.resumedAt = performance.now(); }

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

  // A key pressed in the page for the program; true when the program takes it.
  key(name, alt) {
    if (!this.module || !this.keyboard || this.ended) return false;
    return this.module.ccall('korb_key', 'number', ['number', 'string', 'number'],
                             [this.keyboard, name, alt ? 1 : 0]) === 1;
  }

  // The rows that changed since the picture before (none: the same picture again).
  show(changed, width, height, first, number, ms) {
    if (number > 0) this.korb.frames = number;
    const rows = this.pool.take(width * height * 4).subarray(0, changed.length);
    rows.set(changed);
    this.queue.push({rows, width, height, first, ms, number});
  }

  audio(samples, first, rate) {
    if (!this.sound) return;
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
    if (!this.sound || p.frames === 0) return;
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
    if (hidden()) return true;
    if (this.sound && !this.sound.moving()) this.withoutSound();
    return at > this.clock.head() + this.lead || now - this.lastYield >= YIELD_EVERY_MS;
  }

  async wait(at) {
    this.flushAudio();
    for (let yielded = false;; yielded = true) {
      if (hidden()) {
        await whenVisible();
        continue;
      }
      const ahead = at - (this.clock.head() + this.lead);
      if (ahead <= 0) {
        if (!yielded) await sleep(0);
        break;
      }
      await sleep(ahead * 1000);
    }
    this.lastYield = performance.now();
    this.resumedAt = this.lastYield;
  }

  // The audio clock stands still (no output device): the show goes on by the page's clock.
  withoutSound() {
    console.warn('intro_korb: the audio output does not run: the music plays unheard');
    this.sound.post({type: 'end'});
    const clock = new WallClock();
    if (this.anchor) this.anchor.at += clock.head() - this.clock.head();
    this.sound = null;
    this.clock = clock;
    this.lead = LEAD_SILENT_S;
    this.korb.audio.running = false;
  }

  output(bytes) {
    let text = '';
    for (const b of bytes) text += String.fromCharCode(b);
    this.korb.stdout += text;
    for (const line of text.split(/\r?\n/))
      if (line.trim()) console.log(line);
  }

  end(code) {
    this.flushAudio();
    if (this.sound) this.sound.post({type: 'end'});
    this.korb.exitCode = code;
    this.ended = true;
    if (this.korb.state !== 'failed') this.korb.state = 'ended';
    // A program that never waited (the help) has no timeline: its screen is drawn at once.
    if (!this.anchor && this.queue.length > 0) this.drawDue(this.queue.length - 1);
  }

  // Puts the pictures of the queue up to entry `last` on the screen and draws what changed.
  drawDue(last) {
    for (let i = 0; i <= last; ++i) {
      const entry = this.queue[i];
      this.screen.put(entry.rows, entry.width, entry.height, entry.first);
      if (entry.number > 0) this.korb.shown = entry.number;
      this.pool.give(new Uint8ClampedArray(entry.rows.buffer));
    }
    this.queue.splice(0, last + 1);
    if (this.screen.draw() && this.korb.timing.firstFrame === null)
      this.korb.timing.firstFrame = performance.now();
  }

  // At each animation frame: the newest picture that is due when this drawing reaches the
  // screen, one animation frame from now. True once the run is over and its last screen
  // drawn.
  present(time) {
    const started = performance.now();
    if (this.lastFrameTime !== null) {
      const interval = Math.min(0.05, Math.max(0.004, (time - this.lastFrameTime) / 1000));
      this.interval += (interval - this.interval) * 0.1;
    }
    this.lastFrameTime = time;
    if (this.queue.length > 0 && !hidden()) {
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
