// The Status section: position, solution, satellites per system, receiver and link. Values turn
// grey with their age once no epoch came for 2 s, the link is down or the page hears nothing.

import {DASH, duration, fixed, isNumber, latitude, longitude, text, utcTime} from './format.js';
import {byId, fillBody, row, setText} from './dom.js';

const kStaleAfterS = 2;

export class StatusSection {
  constructor() {
    this.state = null;
    this.receivedAt = 0;
    this.showEcef = false;
    byId('toggle-ecef').addEventListener('click', () => this.toggleEcef());
    byId('copy-position').addEventListener('click', () => this.copyPosition());
  }

  // The age of the values shown: the service's own count plus the time since it was heard.
  age() {
    if (!this.state) return null;
    const service = isNumber(this.state.ageS) && this.state.ageS >= 0 ? this.state.ageS : 0;
    return service + (performance.now() - this.receivedAt) / 1000;
  }

  isStale() {
    if (!this.state) return true;
    const link = this.state.link || {};
    return this.state.stale === true || link.state !== 'connected' || this.age() > kStaleAfterS;
  }

  show(state) {
    if (!state || typeof state !== 'object') return;
    this.state = state;
    this.receivedAt = performance.now();
    const fix = state.fix || {};
    setText('lat', latitude(fix.lat));
    setText('lon', longitude(fix.lon));
    setText('alt-hae', fixed(fix.altHAE, 3, 'm'));
    setText('alt-msl', fixed(fix.altMSL, 3, 'm'));
    setText('ecef-x', fixed(fix.ecefX, 3, 'm'));
    setText('ecef-y', fixed(fix.ecefY, 3, 'm'));
    setText('ecef-z', fixed(fix.ecefZ, 3, 'm'));
    setText('fix-kind', text(fix.kind) + (isNumber(fix.mode) && fix.mode >= 2 ? ` (${fix.mode}D)` : ''));
    setText('fix-time', utcTime(state.time));
    setText('dops', [fix.hdop, fix.vdop, fix.pdop].map((v) => fixed(v, 2)).join(' / '));
    setText('errors', [fix.epx, fix.epy, fix.epv].map((v) => fixed(v, 3)).join(' / ') + ' m');

    const systems = Array.isArray(state.systems) ? state.systems : [];
    let used = 0;
    let tracked = 0;
    fillBody(byId('systems'), systems.map((s) => {
      if (isNumber(s.used)) used += s.used;
      if (isNumber(s.tracked)) tracked += s.tracked;
      return row([text(s.system), isNumber(s.used) ? String(s.used) : DASH,
        isNumber(s.tracked) ? String(s.tracked) : DASH]);
    }), 'No satellites');
    setText('used-all', String(used));
    setText('tracked-all', String(tracked));

    const receiver = state.receiver || {};
    setText('product', text(receiver.product));
    setText('serial', text(receiver.serial));
    setText('firmware', text(receiver.firmware));
    const link = state.link || {};
    setText('link-state', text(link.state));
    setText('device', text(link.device));
    setText('uptime', duration(link.uptimeS));
    this.tick();
  }

  // Called often: the age counts and the greying follows it.
  tick() {
    const stale = this.isStale();
    const values = byId('status-values');
    values.classList.toggle('stale', stale);
    const note = byId('stale-note');
    const age = this.age();
    setText('fix-age', age === null ? DASH : duration(age));
    if (!stale) {
      note.hidden = true;
      return;
    }
    note.hidden = false;
    if (!this.state) {
      setText('stale-note', 'No values from the receiver yet');
      return;
    }
    const link = this.state.link || {};
    const reason = link.state === 'lost' ? 'Receiver lost'
      : link.state === 'closed' ? 'Receiver not connected' : 'No new epoch';
    setText('stale-note', `${reason}: the values below are ${duration(age)} old`);
  }

  toggleEcef() {
    this.showEcef = !this.showEcef;
    byId('ecef').hidden = !this.showEcef;
    const toggle = byId('toggle-ecef');
    toggle.setAttribute('aria-pressed', String(this.showEcef));
    toggle.textContent = this.showEcef ? 'Hide ECEF' : 'Show ECEF';
  }

  positionText() {
    const fix = (this.state && this.state.fix) || {};
    if (!isNumber(fix.lat) || !isNumber(fix.lon)) return '';
    const parts = [fix.lat.toFixed(9), fix.lon.toFixed(9), isNumber(fix.altHAE) ? fix.altHAE.toFixed(4) : ''];
    let line = parts.join(', ');
    if (this.showEcef && isNumber(fix.ecefX) && isNumber(fix.ecefY) && isNumber(fix.ecefZ))
      line += `\nECEF ${fix.ecefX.toFixed(4)}, ${fix.ecefY.toFixed(4)}, ${fix.ecefZ.toFixed(4)}`;
    return line;
  }

  async copyPosition() {
    const line = this.positionText();
    const result = byId('copy-result');
    if (line === '') {
      result.textContent = 'No position to copy';
      return;
    }
    try {
      await navigator.clipboard.writeText(line);
      result.textContent = 'Copied';
    } catch (_) {
      // No clipboard without a secure page: show the text, selected, for the user to copy.
      result.textContent = line;
      const range = document.createRange();
      range.selectNodeContents(result);
      const selection = window.getSelection();
      selection.removeAllRanges();
      selection.addRange(range);
    }
  }
}
