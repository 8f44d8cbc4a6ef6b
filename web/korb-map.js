// A map of a run: the program run as fast as the page can, composing nothing and sounding
// nothing, to learn each frame's time and scene. The timeline is drawn from it, and a moment
// of the run found in it.

import {Run} from './korb-run.js';

// The show's scenes, in the order the program plays them; each sets its video mode (the
// sphere takes the text mode before it), so the frames between two mode sets are a scene's.
const SCENES = ['sphere', 'dots', 'bouncing balls', 'logos'];

export class RunMap {
  // frames: [number, time ms, mode, mode sets] of every frame, in order.
  constructor(frames, endMs) {
    this.count = frames.length;
    this.times = new Float64Array(frames.map((f) => f[1]));
    this.endMs = endMs;
    this.scenes = [];
    for (const [number, ms, , sets] of frames) {
      const last = this.scenes[this.scenes.length - 1];
      if (last && last.sets === sets) continue;
      if (last) last.endMs = ms;
      this.scenes.push({
        name: SCENES[this.scenes.length % SCENES.length],
        sets,
        first: number,
        startMs: ms,
        endMs,
      });
    }
  }

  // The first frame at or after ms (the last when ms is past it), or 0 without frames.
  frameAt(ms) {
    let lo = 0;
    let hi = this.count;
    while (lo < hi) {
      const mid = (lo + hi) >> 1;
      if (this.times[mid] < ms)
        lo = mid + 1;
      else
        hi = mid;
    }
    return Math.min(lo, this.count - 1) + 1;
  }

  timeOf(frame) {
    if (frame < 1 || this.count === 0) return 0;
    return this.times[Math.min(frame, this.count) - 1];
  }

  sceneAt(ms) {
    let found = null;
    for (const scene of this.scenes) {
      if (scene.startMs <= ms) found = scene;
    }
    return found;
  }
}

// Runs the program once as a map (with the page's options, its seed and keys) and resolves
// to the RunMap, and the text of a failure if the run failed.
export async function mapRun(wasmModule, moduleBytes, options, args, korb) {
  let failure = null;
  let endedCode = null;
  const ended = new Promise((resolve) => {
    const run = new Run({
      options: {...options, map: true, fast: false, hashes: false, hold: false},
      sound: null,
      korb: {
        ...korb,
        hashes: [],
        keys: [],
        work: {...korb.work},
        run: {},
        timing: {},
        audio: {},
        sync: {}
      },
      screen: null,
      events: {
        notice: () => {},
        fail: (text) => {
          failure = text;
        },
        held: () => {},
        ended: (code) => {
          endedCode = code;
          resolve(run);
        },
      },
    });
    run.start(wasmModule, moduleBytes, args).catch((e) => {
      failure = `the program failed: ${e.message || e}`;
      resolve(run);
    });
  });
  const run = await ended;
  const frames = run.frames;
  const endMs = frames.length > 0 ? frames[frames.length - 1][1] : 0;
  return {map: new RunMap(frames, endMs), failure, exitCode: endedCode};
}
