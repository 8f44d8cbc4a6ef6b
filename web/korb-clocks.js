// The clocks that pace the show: the sound's (an AudioContext playing the card's output
// through the worklet of korb-audio.js), or without sound the page's own. Both stop while
// the page is hidden. head() is how far the output has been produced, audible() what is
// heard (or would be) now, in seconds.

// Without progress of the audio clock for this long, it is taken as stalled.
const AUDIO_STALL_MS = 1500;

export class WallClock {
  constructor() {
    this.pausedMs = 0;
    this.pausedAt = null;
  }

  seconds() { return ((this.pausedAt ?? performance.now()) - this.pausedMs) / 1000; }

  head() { return this.seconds(); }

  audible() { return this.seconds(); }

  pause() {
    if (this.pausedAt === null) this.pausedAt = performance.now();
  }

  resume() {
    if (this.pausedAt === null) return;
    this.pausedMs += performance.now() - this.pausedAt;
    this.pausedAt = null;
  }
}

// The sound output, made inside the start gesture so that the browser lets it play. status
// receives the worklet's reports: {peak, gaps, gapRuns, frame}.
export class Sound {
  constructor(status) {
    this.ctx = new AudioContext({latencyHint: 'interactive', sampleRate: 44100});
    this.status = status;
    this.node = null;
    this.rate = 0;  // of the card's output, once known
    this.lastHead = -1;
    this.lastHeadAt = performance.now();
  }

  // worklet: the address of korb-audio.js (a blob's, in the single file).
  async open(worklet) {
    await this.ctx.audioWorklet.addModule(worklet);
    this.node =
        new AudioWorkletNode(this.ctx, 'korb-output', {numberOfInputs: 0, outputChannelCount: [2]});
    this.node.connect(this.ctx.destination);
    this.node.port.onmessage = (event) => this.status(event.data);
    await this.ctx.resume();
  }

  head() { return this.ctx.currentTime; }

  audible() {
    const head = this.ctx.currentTime;
    // Where the browser does not say when the output is heard, it is estimated.
    const ts = this.ctx.getOutputTimestamp ? this.ctx.getOutputTimestamp() : {};
    if (!ts.performanceTime || this.ctx.state !== 'running') return head - this.latency();
    return Math.min(head, ts.contextTime + (performance.now() - ts.performanceTime) / 1000);
  }

  // Seconds from the audio thread's rendering to the output.
  latency() { return (this.ctx.baseLatency || 0) + (this.ctx.outputLatency || 0); }

  // False once the audio thread has not moved on for a while (no output device).
  moving() {
    const head = this.head();
    if (head !== this.lastHead) {
      this.lastHead = head;
      this.lastHeadAt = performance.now();
    }
    return performance.now() - this.lastHeadAt < AUDIO_STALL_MS;
  }

  running() { return this.ctx.state === 'running'; }

  pause() { this.ctx.suspend(); }

  resume() {
    this.ctx.resume();
    this.lastHeadAt = performance.now();
  }

  // From the sound's rendering to the listener's ear, with `lead` of it waiting to be played.
  latencyMs(lead) { return (lead + this.latency()) * 1000; }

  post(message, transfer = []) { this.node.port.postMessage(message, transfer); }
}
