// The History section: C/N0, satellites used, DOP and E/N/U over 1 h to 24 h, drawn by Debian's
// Chart.js from the service's history buckets ([t, min, max, mean], t in seconds since 1970).

import {axisTime, isNumber, seconds, utcTime} from './format.js';
import {byId} from './dom.js';

const kLegendLimit = 16;

// [{x, y}] of one bucket field; a bucket with a value that is no number leaves a gap.
function points(series, field) {
  const buckets = series && Array.isArray(series.buckets) ? series.buckets : [];
  return buckets.filter((b) => Array.isArray(b) && isNumber(b[0]))
    .map((b) => ({x: b[0], y: isNumber(b[field]) ? b[field] : null}));
}

function line(label, data, colour, extra = {}) {
  return Object.assign({label, data, borderColor: colour, backgroundColor: colour, borderWidth: 1.5,
    pointRadius: 0, spanGaps: false}, extra);
}

// Each signal its own hue, spread round the colour wheel.
function signalColour(index, count) {
  return `hsl(${Math.round(360 * index / Math.max(1, count))}, 65%, 42%)`;
}

export class HistorySection {
  constructor(api, onTrails) {
    this.api = api;
    this.onTrails = onTrails;
    this.charts = {};
    this.span = 3600;
    this.loading = false;
    this.range = {};
    byId('history-span').addEventListener('change', (e) => {
      this.span = Number(e.target.value);
      this.load();
    });
    byId('history-refresh').addEventListener('click', () => this.load());
  }

  chart(id, yTitle) {
    if (this.charts[id]) return this.charts[id];
    if (typeof window.Chart !== 'function') throw new Error('The chart library (libjs-chart.js) is not installed');
    const withDay = () => this.span > 43200;
    this.charts[id] = new window.Chart(byId(id), {
      type: 'line',
      data: {datasets: []},
      options: {
        animation: false,
        maintainAspectRatio: false,
        normalized: true,
        interaction: {mode: 'nearest', intersect: false},
        scales: {
          x: {type: 'linear', ticks: {maxTicksLimit: 7, callback: (v) => axisTime(v, withDay())}},
          y: {title: {display: Boolean(yTitle), text: yTitle}},
        },
        plugins: {
          legend: {display: true, labels: {boxWidth: 10, font: {size: 10}}},
          tooltip: {callbacks: {title: (items) => items.length ? utcTime(items[0].parsed.x) : ''}},
        },
      },
    });
    return this.charts[id];
  }

  update(chart) {
    chart.options.scales.x.min = this.range.min;
    chart.options.scales.x.max = this.range.max;
    chart.update();
  }

  async load() {
    if (this.loading) return;
    this.loading = true;
    const width = Math.max(60, Math.min(2000, Math.round(byId('history').clientWidth || 600)));
    try {
      const history = await this.api.get(`/api/v1/history?span=${this.span}&width=${width}`);
      this.show(history);
      byId('history-error').textContent = '';
    } catch (error) {
      byId('history-error').textContent = `History not available: ${error.message}`;
    } finally {
      this.loading = false;
    }
  }

  show(history) {
    if (!history || typeof history !== 'object') return;
    byId('history-range').textContent = `${utcTime(history.from)} to ${utcTime(history.to)}`;
    const from = seconds(history.from);
    const to = seconds(history.to);
    this.range = from !== null && to !== null && from < to ? {min: from, max: to} : {};
    const cn0 = Array.isArray(history.cn0) ? history.cn0 : [];
    const cn0Chart = this.chart('chart-cn0', 'dB-Hz');
    const signals = cn0.filter((s) => s && typeof s.signal === 'string');
    cn0Chart.data.datasets = signals.map((s, index) =>
      line(s.signal, points(s, 3), signalColour(index, signals.length)));
    cn0Chart.options.plugins.legend.display = cn0Chart.data.datasets.length <= kLegendLimit;
    this.update(cn0Chart);

    const used = this.chart('chart-used', 'satellites');
    used.data.datasets = [
      line('fewest', points(history.used, 1), '#9fb8cc', {borderDash: [4, 3]}),
      line('most', points(history.used, 2), '#9fb8cc', {borderDash: [4, 3]}),
      line('mean', points(history.used, 3), '#1f6fb4'),
    ];
    this.update(used);

    const dop = this.chart('chart-dop', '');
    dop.data.datasets = [
      line('HDOP', points(history.hdop, 3), '#1f6fb4'),
      line('VDOP', points(history.vdop, 3), '#2e8b3a'),
      line('PDOP', points(history.pdop, 3), '#c62828'),
    ];
    this.update(dop);

    const enu = this.chart('chart-enu', 'm');
    enu.data.datasets = [
      line('East', points(history.east, 3), '#1f6fb4'),
      line('North', points(history.north, 3), '#2e8b3a'),
      line('Up', points(history.up, 3), '#c62828'),
    ];
    this.update(enu);

    if (Array.isArray(history.trails)) this.onTrails(history.trails);
  }
}
