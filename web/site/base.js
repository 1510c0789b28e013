// The Base station section: mode and position, the survey-in with "Use this position", the RTCM
// messages and their rates, the caster's clients, the stream share and the RTCM 3 file, and each
// push target's state; each output started and stopped from here.

import {DASH, bytes, duration, fixed, isNumber, latitude, longitude, text, utcTime} from './format.js';
import {button, byId, fillBody, row, setText} from './dom.js';

export class BaseSection {
  constructor(api) {
    this.api = api;
    this.base = null;
    byId('survey-start').addEventListener('click', () => this.act('/api/v1/base/survey', {action: 'start'}));
    byId('survey-stop').addEventListener('click', () => this.act('/api/v1/base/survey', {action: 'stop'}));
    byId('survey-use').addEventListener('click', () => this.act('/api/v1/base/use-survey'));
    for (const id of ['caster-start', 'caster-stop']) {
      const b = byId(id);
      b.addEventListener('click', () => this.output(b.dataset.output, b.dataset.action));
    }
  }

  async load() {
    try {
      this.show(await this.api.get('/api/v1/base'));
    } catch (error) {
      setText('base-error', `Base station not available: ${error.message}`);
    }
  }

  async act(path, body) {
    try {
      await this.api.change('POST', path, body);
      setText('base-error', '');
      await this.load();
    } catch (error) {
      setText('base-error', error.message);
    }
  }

  output(name, action) {
    return this.act('/api/v1/base/output', {output: name, action});
  }

  outputButtons(name) {
    const controls = document.createElement('span');
    controls.className = 'row-actions';
    controls.append(button('Start', () => this.output(name, 'start')), button('Stop', () => this.output(name, 'stop')));
    return controls;
  }

  show(base) {
    if (!base || typeof base !== 'object') return;
    this.base = base;
    setText('base-error', '');
    setText('base-mode', text(base.mode));
    const position = base.position || {};
    setText('base-lat', latitude(position.lat));
    setText('base-lon', longitude(position.lon));
    setText('base-height', fixed(position.height, 3, 'm'));
    setText('base-origin', text(position.origin));

    const survey = base.survey;
    if (survey && typeof survey === 'object') {
      setText('survey-state', survey.running ? 'running' : survey.complete ? 'complete' : 'stopped');
      setText('survey-lat', latitude(survey.meanLat));
      setText('survey-lon', longitude(survey.meanLon));
      setText('survey-height', fixed(survey.meanHeight, 3, 'm'));
      setText('survey-sigma', fixed(survey.sigmaM, 3, 'm'));
      setText('survey-count', isNumber(survey.count) ? String(survey.count) : DASH);
      setText('survey-left', duration(survey.secondsLeft));
    } else {
      setText('survey-state', 'not started');
      for (const id of ['survey-lat', 'survey-lon', 'survey-height', 'survey-sigma', 'survey-count', 'survey-left'])
        setText(id, DASH);
    }
    const running = Boolean(survey && survey.running);
    byId('survey-start').disabled = running;
    byId('survey-stop').disabled = !running;
    byId('survey-use').disabled = !(survey && isNumber(survey.meanLat) && isNumber(survey.meanLon) &&
      isNumber(survey.meanHeight) && isNumber(survey.count) && survey.count > 0);

    const messages = Array.isArray(base.messages) ? base.messages : [];
    fillBody(byId('base-messages'), messages.map((m) =>
      row([isNumber(m.type) ? String(m.type) : DASH, isNumber(m.rateHz) ? `${fixed(m.rateHz, 2)} Hz` : DASH])),
    'None sent');

    const caster = base.caster;
    if (caster && typeof caster === 'object') {
      let state = caster.running ? `running on port ${isNumber(caster.port) ? caster.port : DASH}` : 'stopped';
      if (typeof caster.error === 'string' && caster.error !== '') state += ` — ${caster.error}`;
      setText('caster-state', state);
      byId('caster-start').disabled = Boolean(caster.running);
      byId('caster-stop').disabled = !caster.running;
    } else {
      setText('caster-state', 'not set up');
      byId('caster-start').disabled = true;
      byId('caster-stop').disabled = true;
    }
    const clients = caster && Array.isArray(caster.clients) ? caster.clients : [];
    fillBody(byId('caster-clients'), clients.map((c) =>
      row([text(c.address), text(c.mount), utcTime(c.since), bytes(c.bytes)])), 'No clients');

    const share = base.share && typeof base.share === 'object' ? base.share : null;
    const file = base.file && typeof base.file === 'object' ? base.file : null;
    const others = [];
    if (share) {
      others.push(['share', 'Stream share (TCP)',
        share.running ? (share.rtcm3Only ? 'running, RTCM 3 only' : 'running') : 'stopped']);
    }
    if (file) {
      const writing = typeof file.writing === 'string' && file.writing !== '' ? `writing ${file.writing}` : null;
      others.push(['file', 'RTCM 3 file beside the log', writing || (file.enabled ? 'on, nothing written yet' : 'off')]);
    }
    fillBody(byId('other-outputs'), others.map(([name, label, state]) =>
      row([label, state, this.outputButtons(name)])), 'None');

    const pushes = Array.isArray(base.pushes) ? base.pushes : [];
    fillBody(byId('pushes'), pushes.map((p, index) => {
      return row([text(p.target), text(p.state), text(p.lastError), this.outputButtons(`push${index}`)]);
    }), 'No push targets');
  }
}
