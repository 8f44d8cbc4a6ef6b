// The page of intro_korb: reads its options from the address, waits for a first click or
// key (browsers start sound only after one), then runs the program of korb.wasm and shows
// what it composes on the canvas at the emulated refresh, in step with the sound card's
// output in an AudioWorklet. window.korb tells tests and the curious what happens.
'use strict';

(() => {
  // How far the show runs ahead of the clock that paces it: the sound it renders must reach
  // the audio thread before it is played.
  const LEAD_AUDIO_S = 0.05;
  const LEAD_SILENT_S = 0.02;
  // Further behind than this (a busy machine), the show starts again from now instead of
  // racing to catch up.
  const MAX_LAG_S = 0.25;
  // The longest the program runs without handing the browser its thread.
  const YIELD_EVERY_MS = 50;
  // Without progress of the audio clock for this long, the show goes on without sound.
  const AUDIO_STALL_MS = 1500;
  // The sound card's setting, as the play command sets it.
  const ULTRASND = '240,1,1,11,5';

  const canvas = document.getElementById('screen');
  const context2d = canvas.getContext('2d', {alpha: false});
  const message = document.getElementById('message');

  // window.korb: the state of the page and of the show, for tests and measurement.
  const korb = {
    state: 'loading',  // loading, ready, starting, running, ended, failed
    options: null,
    frames: 0,  // frames the program composed (retraces it waited for)
    shown: 0,  // number of the last composed frame drawn on the canvas
    hashes: [],  // with ?hashes: hash of frame n at [n], as the recorder's --hash-log
    keys: [],  // for each key the program got: the frame it went in after
    stdout: '',
    exitCode: null,
    finalText: null,  // the text page at the program's end, as the recorder's final.txt
    error: null,
    timing: {ready: null, start: null, firstFrame: null},
    work: {programMs: 0, presentMs: 0, emulatedMs: 0, longestStepMs: 0, longestStepAtMs: 0},
    audio: {running: false, rate: 0, latencyMs: null, peak: 0, recentPeak: 0, gapFrames: 0,
            gapsAtMs: []},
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

  // The address: ?silent, the program's arguments ?greetinx ?h ?nogus ?e, ?seed=N, and for
  // tests ?hashes and ?frames=N.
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
      frames: frames === null ? 0 : Number(frames),
      seed: q.get('seed'),
      args,
    };
  }

  function sleep(ms) {
    return new Promise((resolve) => {
      if (ms >= 1) {
        setTimeout(resolve, ms);
      } else {
        // A message comes back at once, where a timer would wait at least 4 ms.
        const channel = new MessageChannel();
        channel.port1.onmessage = () => resolve();
        channel.port2.postMessage(0);
      }
    });
  }

  function hidden() {
    return document.visibilityState === 'hidden';
  }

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

  // The clock of a show without sound: the page's own, stopped while the page is hidden.
  class WallClock {
    constructor() {
      this.pausedMs = 0;
      this.pausedAt = null;
    }
    seconds() {
      return ((this.pausedAt ?? performance.now()) - this.pausedMs) / 1000;
    }
    head() {
      return this.seconds();
    }
    audible() {
      return this.seconds();
    }
    pause() {
      if (this.pausedAt === null) this.pausedAt = performance.now();
    }
    resume() {
      if (this.pausedAt === null) return;
      this.pausedMs += performance.now() - this.pausedAt;
      this.pausedAt = null;
    }
  }

  // The sound: an AudioContext with the card's output worklet. Its clock paces the show:
  // head() is where the audio thread renders, audible() what the listener hears now.
  class Sound {
    // Made inside the start gesture, so that the browser lets it play.
    constructor() {
      this.ctx = new AudioContext({latencyHint: 'interactive', sampleRate: 44100});
      this.node = null;
      this.rate = 0;
      this.lastHead = -1;
      this.lastHeadAt = performance.now();
    }
    async open() {
      await this.ctx.audioWorklet.addModule('korb-audio.js');
      this.node = new AudioWorkletNode(this.ctx, 'korb-output',
                                       {numberOfInputs: 0, outputChannelCount: [2]});
      this.node.connect(this.ctx.destination);
      this.node.port.onmessage = (event) => this.status(event.data);
      await this.ctx.resume();
    }
    status(s) {
      korb.audio.peak = Math.max(korb.audio.peak, s.peak);
      korb.audio.recentPeak = s.peak;
      korb.audio.gapFrames = s.gaps;
      korb.audio.gapsAtMs = s.gapRuns.map((k) => (k / this.rate) * 1000);
    }
    head() {
      return this.ctx.currentTime;
    }
    audible() {
      const ts = this.ctx.getOutputTimestamp();
      const head = this.ctx.currentTime;
      if (!ts.performanceTime || this.ctx.state !== 'running') {
        return head - this.ctx.baseLatency - (this.ctx.outputLatency || 0);
      }
      return Math.min(head, ts.contextTime + (performance.now() - ts.performanceTime) / 1000);
    }
    // True while the audio thread is seen to move on.
    moving() {
      const head = this.head();
      if (head !== this.lastHead) {
        this.lastHead = head;
        this.lastHeadAt = performance.now();
      }
      return performance.now() - this.lastHeadAt < AUDIO_STALL_MS;
    }
    pause() {
      this.ctx.suspend();
    }
    resume() {
      this.ctx.resume();
      this.lastHeadAt = performance.now();
    }
    latencyMs(lead) {
      return (lead + this.ctx.baseLatency + (this.ctx.outputLatency || 0)) * 1000;
    }
    post(m, transfer) {
      this.node.port.postMessage(m, transfer || []);
    }
  }

  // Pictures waiting to be drawn, reused so that the show makes no garbage.
  class PicturePool {
    constructor() {
      this.free = new Map();
    }
    take(width, height) {
      const key = `${width}x${height}`;
      const list = this.free.get(key);
      return (list && list.pop()) || new ImageData(width, height);
    }
    give(picture) {
      const key = `${picture.width}x${picture.height}`;
      if (!this.free.has(key)) this.free.set(key, []);
      this.free.get(key).push(picture);
    }
  }

  // One run of the program: the module's bridge (Module.korbPage), its pacing against the
  // clock and the pictures waiting for their time.
  class Run {
    constructor(options, sound) {
      this.options = options;
      this.sound = sound;
      this.clock = sound || new WallClock();
      this.lead = sound ? LEAD_AUDIO_S : LEAD_SILENT_S;
      this.anchor = null;  // virtual time anchor.ms is due on the clock at anchor.at
      this.queue = [];  // {picture, ms, number}, in time order
      this.pool = new PicturePool();
      this.resumedAt = performance.now();
      this.lastYield = performance.now();
      this.lastMs = 0;
      this.ended = false;
      this.over = false;  // ended, and its last screen drawn
      this.interval = 1 / 60;  // between two animation frames, measured
      this.lastFrameTime = null;
      this.settled = false;  // past the show's first moments, for the sync figures
    }

    due(ms) {
      return this.anchor.at + (ms - this.anchor.ms) / 1000;
    }

    setAnchor(ms, at) {
      this.anchor = {ms, at};
      this.settled = false;
      this.settleAt = ms + 500;
      if (this.sound && this.sound.rate) this.sendAnchor();
    }

    sendAnchor() {
      const ctxRate = this.sound.ctx.sampleRate;
      this.sound.post({
        type: 'anchor',
        frame: Math.round(this.anchor.at * ctxRate),
        sample: Math.round((this.anchor.ms / 1000) * this.sound.rate),
        step: this.sound.rate / ctxRate,
      });
    }

    // What the module calls (src/host/web/page.cpp).
    bridge() {
      return {
        options: {...this.options, audio: !!this.sound},
        show: (pixels, width, height, number, ms) => this.show(pixels, width, height, number, ms),
        frameHash: (number, hex) => {
          korb.hashes[number] = hex;
        },
        audio: (samples, first, rate) => this.audio(samples, first, rate),
        wait: (ms) => this.wait(ms),
        output: (bytes) => this.output(bytes),
        keyTaken: (frame) => korb.keys.push(frame),
        finalScreen: (pixels, width, height, text) => this.finalScreen(pixels, width, height, text),
        ended: (code) => this.end(code),
        fail: (text) => fail(text),
      };
    }

    show(pixels, width, height, number, ms) {
      if (number > 0) korb.frames = number;
      const picture = this.pool.take(width, height);
      picture.data.set(pixels);
      this.queue.push({picture, ms, number});
      this.lastMs = ms;
    }

    audio(samples, first, rate) {
      if (!this.sound) return;
      if (rate !== this.sound.rate) {
        this.sound.rate = rate;
        korb.audio.rate = rate;
        if (this.anchor) this.sendAnchor();
      }
      const data = samples.slice();
      this.sound.post({type: 'chunk', first, data}, [data.buffer]);
    }

    async wait(ms) {
      const now = performance.now();
      const step = now - this.resumedAt;
      korb.work.programMs += step;
      if (step > korb.work.longestStepMs) {
        korb.work.longestStepMs = step;
        korb.work.longestStepAtMs = ms;
      }
      korb.work.emulatedMs = ms;
      for (;;) {
        if (hidden()) {
          await whenVisible();
          continue;
        }
        if (this.sound && !this.sound.moving()) this.withoutSound();
        const head = this.clock.head();
        if (!this.anchor || this.due(ms) < head - MAX_LAG_S) this.setAnchor(ms, head + this.lead);
        const ahead = this.due(ms) - (head + this.lead);
        if (ahead <= 0 && performance.now() - this.lastYield < YIELD_EVERY_MS) break;
        await sleep(Math.max(0, ahead * 1000));
        this.lastYield = performance.now();
        if (ahead <= 0) break;
      }
      this.resumedAt = performance.now();
    }

    // The audio clock stands still (no output device): the show goes on by the page's clock.
    withoutSound() {
      console.warn('intro_korb: the audio output does not run; the show goes on without sound');
      this.sound.post({type: 'end'});
      this.sound = null;
      korb.audio.running = false;
      const clock = new WallClock();
      if (this.anchor) {
        const shift = clock.head() - this.clock.head();
        this.anchor.at += shift;
      }
      this.clock = clock;
      this.lead = LEAD_SILENT_S;
    }

    output(bytes) {
      let text = '';
      for (const b of bytes) text += String.fromCharCode(b);
      korb.stdout += text;
      for (const line of text.split(/\r?\n/)) if (line.trim()) console.log(line);
    }

    finalScreen(pixels, width, height, text) {
      korb.finalText = text || null;
      const picture = this.pool.take(width, height);
      picture.data.set(pixels);
      if (this.anchor) {
        this.queue.push({picture, ms: this.lastMs, number: 0});
      } else {
        this.draw(picture);
      }
    }

    end(code) {
      korb.exitCode = code;
      this.ended = true;
      if (this.sound) this.sound.post({type: 'end'});
      if (korb.state !== 'failed') korb.state = 'ended';
    }

    draw(picture) {
      if (canvas.width !== picture.width || canvas.height !== picture.height) {
        canvas.width = picture.width;
        canvas.height = picture.height;
      }
      context2d.putImageData(picture, 0, 0);
      if (korb.timing.firstFrame === null) korb.timing.firstFrame = performance.now();
    }

    // At each animation frame: the newest picture that is due when this drawing reaches the
    // screen (one animation frame from now).
    present(time) {
      const started = performance.now();
      if (this.lastFrameTime !== null) {
        const interval = Math.min(0.05, Math.max(0.004, (time - this.lastFrameTime) / 1000));
        this.interval += (interval - this.interval) * 0.1;
      }
      this.lastFrameTime = time;
      if (this.anchor && this.queue.length > 0 && !hidden()) {
        const on_screen = this.clock.audible() + this.interval;
        let pick = -1;
        while (pick + 1 < this.queue.length && this.due(this.queue[pick + 1].ms) <= on_screen) {
          ++pick;
        }
        if (pick >= 0) {
          const entry = this.queue[pick];
          this.draw(entry.picture);
          if (entry.number > 0) korb.shown = entry.number;
          this.measureSync(on_screen - this.due(entry.ms), entry.ms);
          for (let i = 0; i <= pick; ++i) this.pool.give(this.queue[i].picture);
          this.queue.splice(0, pick + 1);
        }
      }
      if (this.ended && !this.over && this.queue.length === 0) {
        // The last screen stays, as after a DOS program, until the next gesture.
        this.over = true;
        if (korb.state === 'ended') {
          say('The program has ended. Click or press a key to run it again.', {corner: true});
        }
      }
      korb.work.presentMs += performance.now() - started;
    }

    // How far the picture on screen trails the sound heard with it.
    measureSync(lagS, ms) {
      if (ms < this.settleAt) return;
      const lagMs = lagS * 1000;
      const sync = korb.sync;
      sync.presented += 1;
      sync.maxLagMs = Math.max(sync.maxLagMs, lagMs);
      if (lagMs > 1000 / 59.94 + 1) sync.late += 1;
    }
  }

  // The page's life: load, wait for the gesture, run, and again after the end.
  let options;
  let wasmModule = null;  // compiled once, instantiated for every run
  let moduleBytes = null;  // data.ZEB, or null: the show then plays without its music
  let sound = null;
  let run = null;
  let startKey = null;  // the key that started the show, kept from the program until released

  async function load() {
    try {
      options = readOptions(location.search);
    } catch (e) {
      fail(e.message);
      return;
    }
    korb.options = options;
    const wasm = WebAssembly.compileStreaming(fetch('korb.wasm'));
    const music = options.silent ? Promise.resolve(null) :
                                   fetch('data.ZEB').then((r) => (r.ok ? r.arrayBuffer() : null),
                                                          () => null);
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

  async function start() {
    korb.state = 'starting';
    say('');
    korb.timing.start = performance.now();
    Object.assign(korb, {frames: 0, shown: 0, hashes: [], keys: [], stdout: '', exitCode: null,
                         finalText: null});
    Object.assign(korb.work,
                  {programMs: 0, presentMs: 0, emulatedMs: 0, longestStepMs: 0, longestStepAtMs: 0});
    Object.assign(korb.audio, {peak: 0, recentPeak: 0, gapFrames: 0, gapsAtMs: []});
    Object.assign(korb.sync, {presented: 0, maxLagMs: 0, late: 0});
    if (!options.silent && !sound) {
      try {
        sound = new Sound();
        await sound.open();
      } catch (e) {
        console.warn(`intro_korb: no audio output: ${e.message}`);
        sound = null;
      }
    }
    if (sound) {
      sound.post({type: 'reset'});
      korb.audio.running = true;
      korb.audio.latencyMs = sound.latencyMs(LEAD_AUDIO_S);
    }
    const presenting = run !== null;
    run = new Run(options, sound);
    if (!presenting) {
      const frame = (time) => {
        run.present(time);
        requestAnimationFrame(frame);
      };
      requestAnimationFrame(frame);
    }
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
      run.resumedAt = performance.now();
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

  function canStart() {
    return korb.state === 'ready' || (korb.state === 'ended' && run.over);
  }

  const MODIFIERS = new Set(['Shift', 'Control', 'Alt', 'AltGraph', 'Meta', 'CapsLock',
                             'NumLock', 'ScrollLock', 'Escape']);

  // Ahead of the module's own listener: F11, and the gesture that starts the show, which
  // the program never sees (a waiting key would shorten its scenes).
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
    } else if (canStart() && !e.ctrlKey && !e.metaKey && !MODIFIERS.has(e.key)) {
      swallow();
      startKey = e.code;
      start();
    }
  }, true);
  window.addEventListener('keyup', (e) => {
    if (e.code === startKey) startKey = null;
  }, true);
  window.addEventListener('blur', () => {
    startKey = null;
  });

  document.addEventListener('pointerdown', (e) => {
    if (e.button === 0 && canStart() && e.target !== fullscreenButton) start();
  });
  const fullscreenButton = document.getElementById('fullscreen');
  fullscreenButton.addEventListener('click', (e) => {
    toggleFullscreen();
    fullscreenButton.blur();
    if (canStart()) start();
    e.stopPropagation();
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
})();
