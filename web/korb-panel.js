// The panel beside the show: what the machine and the music do for the picture on screen,
// as the host's view gives it (src/host/common/view_json.cpp): the show, the VGA with its
// registers and colours, the music's pattern around the row playing and each channel with a
// scope of its sound and buttons to hear it alone or not at all, the card's voices.

const $ = (id) => document.getElementById(id);
const hex = (n, digits = 2) => n.toString(16).toUpperCase().padStart(digits, '0');
const KINDS = {
  text: 'text',
  planar16: '16 colours, planar',
  colour256: '256 colours'
};
const BLOCKS = {
  'Sequencer': 'SEQ',
  'Graphics Controller': 'GC',
  'CRT Controller': 'CRTC',
  'Attribute Controller': 'ATTR',
};

function effectText(effect, argument) { return `${hex(effect, 1)}${hex(argument)}`; }

export class Panel {
  // listen(muted, solo): the channels heard, as four booleans each.
  constructor(listen) {
    this.listen = listen;
    this.muted = [false, false, false, false];
    this.solo = [false, false, false, false];
    this.view = null;
    const channels = $('panel-channels');
    for (let c = 0; c < 4; ++c) {
      const row = document.createElement('div');
      row.className = 'channel';
      row.innerHTML = `<span class="name">${c + 1}</span>` +
          `<button type="button" class="mute" aria-pressed="false">M</button>` +
          `<button type="button" class="solo" aria-pressed="false">S</button>` +
          `<canvas width="128" height="28"></canvas><span class="info"></span>`;
      row.querySelector('.mute').addEventListener('click', () => this.toggle(this.muted, c));
      row.querySelector('.solo').addEventListener('click', () => this.toggle(this.solo, c));
      channels.appendChild(row);
    }
    this.labels();
  }

  toggle(list, channel) {
    list[channel] = !list[channel];
    this.labels();
    this.listen(this.muted, this.solo);
  }

  // Every button says what it does now.
  labels() {
    const rows = $('panel-channels').children;
    for (let c = 0; c < 4; ++c) {
      const mute = rows[c].querySelector('.mute');
      const solo = rows[c].querySelector('.solo');
      mute.setAttribute('aria-pressed', String(this.muted[c]));
      mute.setAttribute('aria-label', `${this.muted[c] ? 'Hear' : 'Mute'} channel ${c + 1}`);
      solo.setAttribute('aria-pressed', String(this.solo[c]));
      solo.setAttribute(
          'aria-label', `${this.solo[c] ? 'Stop hearing only' : 'Hear only'} channel ${c + 1}`);
    }
  }

  render(view) {
    this.view = view;
    const s = view.show;
    $('panel-show').textContent =
        `${s.scene || '(before the first frame)'}${s.scene ? ` (${s.sceneNumber} of 4)` : ''}` +
        `  frame ${s.frame}  ${(s.timeMs / 1000).toFixed(3)} s\n` +
        `seed ${s.seed}  keys ${s.keys.length ? s.keys.map(([f]) => f).join(',') : 'none'}` +
        (s.ended ? '  (ended)' : '');
    const v = view.vga;
    const registers = v.registers.map(
        ([block, name, index, value]) =>
            `${(BLOCKS[block] || block).padEnd(4)} ${name.padEnd(22)} ` +
            `${hex(index)}h  ${hex(value)}`);
    $('panel-vga').textContent =
        `mode ${hex(v.mode)}h  ${v.width}x${v.height}  ${KINDS[v.kind]}  ${v.refreshHz} Hz\n` +
        `display start ${hex(v.displayStart, 4)}h  DAC entries written ${v.dacWritten}\n` +
        registers.join('\n');
    this.palette(v.palette);
    this.music(view.music);
    const c = view.card;
    const voices =
        c.voices.filter((voice) => voice.playing)
            .map(
                (voice) =>
                    `${String(voice.number).padStart(2)} ${voice.looping ? 'loop' : 'once'} ` +
                    `${hex(voice.position, 5)} ${hex(voice.loopStart, 5)} ${hex(voice.end, 5)} ` +
                    `${String(voice.frequency).padStart(5)} Hz vol ${
                        String(voice.volume).padStart(3)} ` +
                    `pan ${String(voice.pan).padStart(2)}${voice.muted ? ' muted' : ''}`);
    $('panel-card').textContent = `${c.outputRate} Hz  ${c.activeVoices} voices  timer ${
                                      c.timerRunning ? `${c.timerTicks} x 80 us` : 'stopped'}\n` +
        `voice      position start end     frequency\n` +
        (voices.length ? voices.join('\n') : '(no voice plays)');
  }

  // The colours as swatches: 16 a row; the ones the program wrote are marked.
  palette(swatches) {
    const canvas = $('panel-palette');
    const rows = Math.ceil(swatches.length / 16);
    const size = 16;
    if (canvas.height !== rows * size) canvas.height = rows * size;
    const g = canvas.getContext('2d');
    swatches.forEach(([dac, r, gr, b, written], i) => {
      const x = (i % 16) * size;
      const y = Math.floor(i / 16) * size;
      const wide = (c) => (c << 2) | (c >> 4);
      g.fillStyle = `rgb(${wide(r)},${wide(gr)},${wide(b)})`;
      g.fillRect(x, y, size, size);
      if (written) {
        g.strokeStyle = '#fff';
        g.strokeRect(x + 1.5, y + 1.5, size - 3, size - 3);
      }
    });
    canvas.setAttribute(
        'aria-label', `${swatches.length} colours: ` + swatches.map(([dac]) => hex(dac)).join(' '));
  }

  music(m) {
    if (!m) {
      $('panel-music').textContent = 'none: a program without music';
      $('panel-channels').hidden = true;
      return;
    }
    $('panel-channels').hidden = false;
    const header = `order ${hex(m.order)}/${hex(m.songLength)}  pattern ${hex(m.pattern)}  row ` +
        `${hex(m.row)}  speed ${m.speed}  ${m.tempoBpm} BPM`;
    const rows = m.rows.map(
        ([row, notes]) => `${row === m.row ? '>' : ' '}${hex(row)} ` +
            notes
                .map(([note, sample, effect,
                       arg]) => `${note} ${hex(sample)} ${effectText(effect, arg)}`)
                .join(' | '));
    $('panel-music').textContent = `${header}\n${rows.join('\n')}`;
    const channels = $('panel-channels').children;
    m.channels.forEach((ch, c) => {
      const row = channels[c];
      row.classList.toggle('unheard', !ch.heard);
      row.querySelector('.info').textContent =
          `vol ${String(ch.volume).padStart(2)} smp ${hex(ch.sample)} voice ${ch.voice}`;
      const canvas = row.querySelector('canvas');
      const g = canvas.getContext('2d');
      g.clearRect(0, 0, canvas.width, canvas.height);
      if (ch.scope.length === 0) return;
      g.strokeStyle = ch.heard ? '#7d7' : '#575';
      g.beginPath();
      ch.scope.forEach((v, i) => {
        const x = (i / (ch.scope.length - 1)) * (canvas.width - 1);
        const y = canvas.height / 2 - (v / 32768) * (canvas.height / 2);
        if (i === 0)
          g.moveTo(x, y);
        else
          g.lineTo(x, y);
      });
      g.stroke();
    });
  }
}
