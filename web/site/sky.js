// Our own sky plot on a canvas: north up, the horizon at the rim, each satellite where the
// receiver sees it (filled when used in the solution) with its trail over the last hour.

import {isNumber} from './format.js';
import {systemColour} from './systems.js';
import {element} from './dom.js';

const kTrailSeconds = 3600;

function validPoint(az, el) {
  return isNumber(az) && isNumber(el) && az >= 0 && az <= 360 && el >= 0 && el <= 90;
}

export class SkyPlot {
  constructor(canvas, legend) {
    this.canvas = canvas;
    this.legend = legend;
    this.satellites = [];
    this.trails = new Map();  // "G05" -> [[t, az, el], ...]
    this.stale = false;
    new ResizeObserver(() => this.draw()).observe(canvas);
  }

  // The last hour's trails from the history: they replace what the page gathered so far.
  setTrails(trails) {
    if (!Array.isArray(trails)) return;
    this.trails.clear();
    for (const trail of trails) {
      if (!trail || typeof trail.sat !== 'string' || !Array.isArray(trail.points)) continue;
      const points = trail.points.filter((p) => Array.isArray(p) && isNumber(p[0]) && validPoint(p[1], p[2]));
      this.trails.set(trail.sat, points);
    }
    this.draw();
  }

  setSky(sky, timeSeconds, stale) {
    this.satellites = Array.isArray(sky) ? sky.filter((s) => s && validPoint(s.az, s.el)) : [];
    this.stale = stale;
    if (isNumber(timeSeconds)) {
      for (const s of this.satellites) {
        const points = this.trails.get(s.sat) || [];
        const last = points[points.length - 1];
        if (!last || timeSeconds - last[0] >= 10) points.push([timeSeconds, s.az, s.el]);
        while (points.length && timeSeconds - points[0][0] > kTrailSeconds) points.shift();
        this.trails.set(s.sat, points);
      }
    }
    this.draw();
    this.drawLegend();
  }

  setStale(stale) {
    if (stale === this.stale) return;
    this.stale = stale;
    this.draw();
  }

  drawLegend() {
    const counts = new Map();
    for (const s of this.satellites) counts.set(s.system, (counts.get(s.system) || 0) + 1);
    const items = [];
    for (const [system, count] of counts) {
      const item = element('span', null, 'legend-item');
      const swatch = element('span', null, 'swatch');
      swatch.style.backgroundColor = systemColour(system);
      item.append(swatch, document.createTextNode(`${system} ${count}`));
      items.push(item);
    }
    this.legend.replaceChildren(...items);
  }

  draw() {
    const canvas = this.canvas;
    const cssSize = Math.max(120, Math.min(canvas.clientWidth || 360, 600));
    const ratio = window.devicePixelRatio || 1;
    if (canvas.width !== Math.round(cssSize * ratio)) {
      canvas.width = Math.round(cssSize * ratio);
      canvas.height = Math.round(cssSize * ratio);
    }
    const g = canvas.getContext('2d');
    g.setTransform(ratio, 0, 0, ratio, 0, 0);
    g.clearRect(0, 0, cssSize, cssSize);
    const centre = cssSize / 2;
    const radius = centre - 18;
    const place = (az, el) => {
      const r = radius * (90 - el) / 90;
      const a = az * Math.PI / 180;
      return [centre + r * Math.sin(a), centre - r * Math.cos(a)];
    };

    g.strokeStyle = '#b8c2cc';
    g.lineWidth = 1;
    for (const el of [0, 30, 60]) {
      g.beginPath();
      g.arc(centre, centre, radius * (90 - el) / 90, 0, 2 * Math.PI);
      g.stroke();
    }
    for (let az = 0; az < 360; az += 30) {
      const [x, y] = place(az, 0);
      g.beginPath();
      g.moveTo(centre, centre);
      g.lineTo(x, y);
      g.stroke();
    }
    g.fillStyle = '#44505c';
    g.font = '12px sans-serif';
    g.textAlign = 'center';
    g.textBaseline = 'middle';
    for (const [label, az] of [['N', 0], ['E', 90], ['S', 180], ['W', 270]]) {
      const r = radius + 10;
      const a = az * Math.PI / 180;
      g.fillText(label, centre + r * Math.sin(a), centre - r * Math.cos(a));
    }

    g.globalAlpha = this.stale ? 0.35 : 1;
    const systemOf = new Map(this.satellites.map((s) => [s.sat, s.system]));
    for (const [sat, points] of this.trails) {
      if (points.length < 2) continue;
      g.strokeStyle = systemColour(systemOf.get(sat) || systemFromId(sat));
      g.globalAlpha = (this.stale ? 0.2 : 0.45);
      g.lineWidth = 1.5;
      g.beginPath();
      points.forEach((p, i) => {
        const [x, y] = place(p[1], p[2]);
        if (i === 0) g.moveTo(x, y); else g.lineTo(x, y);
      });
      g.stroke();
    }
    g.globalAlpha = this.stale ? 0.35 : 1;
    g.font = '10px sans-serif';
    for (const s of this.satellites) {
      const [x, y] = place(s.az, s.el);
      const colour = systemColour(s.system);
      g.beginPath();
      g.arc(x, y, 6, 0, 2 * Math.PI);
      g.lineWidth = 2;
      g.strokeStyle = colour;
      if (s.used) {
        g.fillStyle = colour;
        g.fill();
      } else {
        g.fillStyle = '#ffffff';
        g.fill();
      }
      g.stroke();
      g.fillStyle = '#1d2630';
      g.fillText(String(s.sat), x, y - 12);
    }
    g.globalAlpha = 1;
  }
}

const kSystemLetters = {G: 'GPS', R: 'GLONASS', E: 'Galileo', C: 'BeiDou', J: 'QZSS', S: 'SBAS', I: 'NavIC'};

function systemFromId(sat) {
  return kSystemLetters[String(sat).charAt(0)] || '';
}
