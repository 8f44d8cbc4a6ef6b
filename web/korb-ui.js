// The page's controls as a person meets them: the prompt, the notices, the bar (pause, the
// program's key, the timeline with its scenes, the time, the seed, the link, music, help,
// fullscreen), shown while the show stands and hidden while it plays until the mouse moves or
// the screen is touched, as video players do; and the hint to turn a phone.

import {clockText} from './korb-address.js';

const $ = (id) => document.getElementById(id);
// The bar stays this long after the last move of the mouse or touch.
const BAR_MS = 2500;
// A notice of the page's own goes after this long; the host's words stay.
const NOTICE_MS = 6000;

export class Controls {
  // actions: {togglePause(), key(), seekTo(ms), copyLink(), pickModule(file), toggleHelp(),
  // togglePanel(), toggleFullscreen()}
  constructor(actions) {
    this.actions = actions;
    this.map = null;
    this.positionMs = 0;
    this.dragging = null;  // the time shown while the thumb is dragged
    this.playing = false;
    this.lastMove = 0;
    this.wire();
    this.layout();
  }

  wire() {
    const a = this.actions;
    $('play').addEventListener('click', () => a.togglePause());
    $('key').addEventListener('click', () => a.key());
    $('link').addEventListener('click', () => a.copyLink());
    $('music').addEventListener('click', () => $('module-file').click());
    $('module-file').addEventListener('change', (e) => {
      const file = e.target.files[0];
      e.target.value = '';
      if (file) a.pickModule(file);
    });
    $('help-button').addEventListener('click', () => a.toggleHelp());
    $('panel-button').addEventListener('click', () => a.togglePanel());
    $('fullscreen').addEventListener('click', () => a.toggleFullscreen());
    document.addEventListener('fullscreenchange', () => this.fullscreenShown());

    const timeline = $('timeline');
    const timeAt = (e) => {
      const box = timeline.getBoundingClientRect();
      const share = Math.min(1, Math.max(0, (e.clientX - box.left) / box.width));
      return share * (this.map ? this.map.endMs : 0);
    };
    timeline.addEventListener('pointerdown', (e) => {
      if (!this.map) return;
      timeline.setPointerCapture(e.pointerId);
      this.dragging = timeAt(e);
      this.drawPosition();
    });
    timeline.addEventListener('pointermove', (e) => {
      if (this.dragging === null) return;
      this.dragging = timeAt(e);
      this.drawPosition();
    });
    const release = (e, seek) => {
      if (this.dragging === null) return;
      const ms = timeAt(e);
      this.dragging = null;
      if (seek) a.seekTo(ms);
    };
    timeline.addEventListener('pointerup', (e) => release(e, true));
    timeline.addEventListener('pointercancel', (e) => release(e, false));

    for (const type of ['pointermove', 'pointerdown', 'touchstart']) {
      document.addEventListener(type, () => this.moved(), {passive: true});
    }
    document.addEventListener('focusin', () => this.moved());
    window.addEventListener('resize', () => this.layout());
    new ResizeObserver(() => this.layout()).observe($('controls'));
    setInterval(() => this.autoHide(), 250);
  }

  // The bar's state, said in every control's label.
  setPlaying(playing, paused) {
    this.playing = playing && !paused;
    const play = $('play');
    const [text, label, title] = !playing ? ['▶', 'Start the show', 'Start'] :
        paused                            ? ['▶', 'Go on with the show', 'Go on (F5)'] :
                                            ['❚❚', 'Pause the show', 'Pause (F5)'];
    play.textContent = text;
    play.setAttribute('aria-label', label);
    play.title = title;
    this.autoHide();
  }

  setSeed(seed) { $('seed').textContent = `seed ${seed}`; }

  setHelpOpen(open) {
    $('help').hidden = !open;
    $('help-button').setAttribute('aria-expanded', String(open));
    $('help-button')
        .setAttribute('aria-label', open ? 'Close the help' : 'Help: keys and address options');
  }

  fullscreenShown() {
    const on = !!document.fullscreenElement;
    const button = $('fullscreen');
    button.setAttribute('aria-pressed', String(on));
    button.setAttribute('aria-label', on ? 'Leave fullscreen' : 'Fullscreen');
    button.textContent = on ? 'Window' : 'Full screen';
    button.title = on ? 'Leave fullscreen (F11, Esc)' : 'Fullscreen (F11)';
    this.layout();
  }

  // The scenes of a map of the run, marked on the timeline.
  setMap(map) {
    this.map = map;
    const scenes = $('scenes');
    scenes.textContent = '';
    const end = map.endMs || 1;
    for (const scene of map.scenes) {
      const span = document.createElement('span');
      span.textContent = scene.name;
      span.title = `${scene.name} from ${clockText(scene.startMs)}`;
      span.style.width = `${((scene.endMs - scene.startMs) / end) * 100}%`;
      if (scenes.children.length === 0) span.style.marginLeft = `${(scene.startMs / end) * 100}%`;
      scenes.appendChild(span);
    }
    const timeline = $('timeline');
    timeline.setAttribute('aria-valuemax', String(Math.round(map.endMs)));
    this.drawPosition();
  }

  setPosition(ms) {
    this.positionMs = ms;
    // A bar that is away is drawn anew when it comes back.
    if (!$('controls').classList.contains('away')) this.drawPosition();
  }

  drawPosition() {
    const ms = this.dragging ?? this.positionMs;
    const end = this.map ? this.map.endMs : 0;
    const share = end > 0 ? Math.min(1, Math.max(0, ms / end)) : 0;
    $('played').style.width = `${share * 100}%`;
    $('thumb').style.left = `${share * 100}%`;
    const scene = this.map && this.map.sceneAt(ms);
    const text = `${clockText(ms)} / ${clockText(end)}`;
    $('time').textContent = text;
    const timeline = $('timeline');
    timeline.setAttribute('aria-valuenow', String(Math.round(ms)));
    timeline.setAttribute('aria-valuetext', `${clockText(ms)}${scene ? `, ${scene.name}` : ''}`);
  }

  // The prompt in the middle: a text and buttons ([label, action]); none hides it.
  prompt(text, buttons = [], {error = false} = {}) {
    const box = $('prompt');
    box.hidden = !text;
    box.classList.toggle('error', error);
    $('prompt-text').textContent = text || '';
    const actions = $('prompt-actions');
    actions.textContent = '';
    for (const [label, action] of buttons) {
      const button = document.createElement('button');
      button.type = 'button';
      button.textContent = label;
      button.addEventListener('click', (e) => {
        e.stopPropagation();
        action();
      });
      actions.appendChild(button);
    }
  }

  // A line at the top: the host's words stay until cleared, the page's own go after a while.
  notice(text, {stays = false} = {}) {
    const box = $('notices');
    for (const p of box.children) {
      if (p.textContent === text) return;
    }
    const p = document.createElement('p');
    p.textContent = text;
    box.appendChild(p);
    if (!stays) setTimeout(() => p.remove(), NOTICE_MS);
  }

  clearNotices() { $('notices').textContent = ''; }

  moved() {
    this.lastMove = performance.now();
    this.autoHide();
  }

  // Away while the show plays and nobody moves, unless a control has the focus or the help is
  // open.
  autoHide() {
    const bar = $('controls');
    const busy =
        bar.contains(document.activeElement) || !$('help').hidden || this.dragging !== null;
    const away = this.playing && !busy && performance.now() - this.lastMove > BAR_MS;
    if (!away && bar.classList.contains('away')) this.drawPosition();
    bar.classList.toggle('away', away);
  }

  // A phone held upright shows the picture at the top and the hint to turn it.
  layout() {
    const portrait = window.innerHeight > window.innerWidth && window.innerWidth <= 700;
    $('turn').hidden = !portrait;
    // What lies over the picture (the panel, the help) keeps clear of the bar.
    document.documentElement.style.setProperty('--bar-height', `${$('controls').offsetHeight}px`);
  }
}
