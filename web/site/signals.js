// A C/N0 bar for every signal of every satellite the receiver tracks, however many there are. Bars
// are kept from one epoch to the next and only their lengths change.

import {isNumber} from './format.js';
import {element} from './dom.js';
import {systemColour} from './systems.js';

const kScaleTop = 60;  // dB-Hz at a full bar

function makeBar(name) {
  const line = element('div', null, 'signal');
  line.dataset.signal = name;
  const track = element('span', null, 'signal-track');
  track.append(element('span', null, 'signal-bar'));
  line.append(element('span', name, 'signal-name'), track, element('span', '', 'signal-value'));
  return line;
}

export class SignalBars {
  constructor(container) {
    this.container = container;
    this.bars = new Map();  // "G05 1C" -> its row
  }

  show(sky) {
    const satellites = Array.isArray(sky) ? sky.filter((s) => s && typeof s.sat === 'string') : [];
    satellites.sort((a, b) => a.sat.localeCompare(b.sat));
    const rows = [];
    const seen = new Map();
    for (const s of satellites) {
      for (const signal of Array.isArray(s.signals) ? s.signals : []) {
        if (!signal || typeof signal.code !== 'string' || !isNumber(signal.cn0)) continue;
        const name = `${s.sat} ${signal.code}`;
        const line = this.bars.get(name) || makeBar(name);
        seen.set(name, line);
        line.classList.toggle('used', Boolean(s.used));
        const bar = line.children[1].firstChild;
        bar.style.width = `${Math.max(0, Math.min(100, 100 * signal.cn0 / kScaleTop))}%`;
        bar.style.backgroundColor = systemColour(s.system);
        line.children[2].textContent = signal.cn0.toFixed(1);
        rows.push(line);
      }
    }
    const sameRows = rows.length === this.container.children.length &&
      rows.every((row, i) => this.container.children[i] === row);
    if (!sameRows) this.container.replaceChildren(...(rows.length ? rows : [element('p', 'No signals tracked', 'empty')]));
    this.bars = seen;
  }
}
