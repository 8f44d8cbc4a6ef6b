// The sound card's output in the browser: an AudioWorklet processor that plays the card's
// samples by their index on a timeline fixed by the page. The page anchors card sample
// `sample` at context frame `frame` (step: card samples per output frame); a sample that
// arrives too late is silence and counted as a gap, so a late page never shifts the sound
// against the pictures. It reports its peak level and the gaps to the page.
'use strict';

const RING = 1 << 17;  // card samples held, about 3 s
const MASK = RING - 1;
const REPORT_FRAMES = 2048;
const MAX_GAP_RUNS = 100;

class KorbOutput extends AudioWorkletProcessor {
  constructor() {
    super();
    this.left = new Float32Array(RING);
    this.right = new Float32Array(RING);
    this.reset();
    this.port.onmessage = (event) => this.receive(event.data);
  }

  reset() {
    this.start = -1;  // first sample of the stream; samples [start, end) have arrived
    this.end = 0;
    this.anchor = null;
    this.counting = false;  // gaps count from the first sample to the program's end
    this.peak = 0;
    this.gaps = 0;
    this.gapRuns = [];  // first card sample of each gap
    this.inGap = false;
    this.unreported = 0;
  }

  receive(m) {
    if (m.type === 'chunk') {
      const data = m.data;
      const n = data.length >> 1;
      if (this.start < 0 || m.first !== this.end) this.start = m.first;
      for (let i = 0; i < n; ++i) {
        const k = (m.first + i) & MASK;
        this.left[k] = data[2 * i] / 32768;
        this.right[k] = data[2 * i + 1] / 32768;
      }
      this.end = m.first + n;
      this.counting = true;
    } else if (m.type === 'anchor') {
      this.anchor = m;
    } else if (m.type === 'end') {
      this.counting = false;
    } else if (m.type === 'reset') {
      this.reset();
    }
  }

  process(inputs, outputs) {
    const out = outputs[0];
    const left = out[0];
    const right = out[1] || out[0];
    const n = left.length;
    const a = this.anchor;
    const low = Math.max(this.start, this.end - RING);
    let peak = 0;
    for (let i = 0; i < n; ++i) {
      let l = 0;
      let r = 0;
      if (a && this.start >= 0) {
        const p = a.sample + (currentFrame + i - a.frame) * a.step;
        const k = Math.floor(p);
        const f = p - k;
        if (k >= low && k + (f > 0 ? 1 : 0) < this.end) {
          l = this.left[k & MASK];
          r = this.right[k & MASK];
          if (f > 0) {
            l += (this.left[(k + 1) & MASK] - l) * f;
            r += (this.right[(k + 1) & MASK] - r) * f;
          }
        } else if (this.counting && p >= this.start) {
          left[i] = 0;
          right[i] = 0;
          if (!this.inGap && this.gapRuns.length < MAX_GAP_RUNS) this.gapRuns.push(k);
          this.inGap = true;
          ++this.gaps;
          continue;
        }
      }
      this.inGap = false;
      left[i] = l;
      right[i] = r;
      peak = Math.max(peak, Math.abs(l), Math.abs(r));
    }
    this.peak = Math.max(this.peak, peak);
    this.unreported += n;
    if (this.unreported >= REPORT_FRAMES) {
      this.port.postMessage(
          {peak: this.peak, gaps: this.gaps, gapRuns: this.gapRuns, frame: currentFrame});
      this.peak = 0;
      this.unreported = 0;
    }
    return true;
  }
}

registerProcessor('korb-output', KorbOutput);
