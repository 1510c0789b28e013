// The Logs section: the log and RINEX files with size and time, download, delete and conversion
// to RINEX with a preset, the conversions' progress, free space and the days it lasts.

import {DASH, bytes, fixed, isNumber, text, utcTime} from './format.js';
import {button, byId, element, fillBody, row, setText} from './dom.js';

export class LogsSection {
  constructor(api) {
    this.api = api;
    this.jobs = new Map();
    byId('logs-refresh').addEventListener('click', () => this.load());
  }

  async load() {
    try {
      this.show(await this.api.get('/api/v1/logs'));
    } catch (error) {
      setText('logs-error', `Logs not available: ${error.message}`);
    }
  }

  show(logs) {
    if (!logs || typeof logs !== 'object') return;
    setText('logs-error', '');
    setText('logs-folder', text(logs.folder));
    setText('logs-free', bytes(logs.freeBytes));
    setText('logs-days', isNumber(logs.daysLeft) ? fixed(logs.daysLeft, 1) : DASH);
    const presets = Array.isArray(logs.presets) ? logs.presets : [];
    const select = byId('logs-preset');
    const chosen = select.value;
    select.replaceChildren(...presets.filter((p) => p && typeof p.id === 'string').map((p) => {
      const option = element('option', text(p.label));
      option.value = p.id;
      return option;
    }));
    if (chosen && presets.some((p) => p.id === chosen)) select.value = chosen;

    const files = Array.isArray(logs.files) ? logs.files : [];
    fillBody(byId('logs-files'), files.filter((f) => f && typeof f.name === 'string').map((f) => {
      const link = element('a', 'Download');
      link.href = '/api/v1/logs/file?name=' + encodeURIComponent(f.name);
      link.download = f.name;
      const actions = element('span', null, 'row-actions');
      actions.append(link);
      if (f.kind === 'log') actions.append(button('Convert', () => this.convert(f.name)));
      actions.append(button('Delete', () => this.remove(f.name)));
      return row([f.name, text(f.kind), bytes(f.size), utcTime(f.time), actions]);
    }), 'No files');
  }

  async convert(name) {
    const preset = byId('logs-preset').value;
    try {
      const reply = await this.api.change('POST', '/api/v1/logs/convert', {name, preset});
      setText('logs-error', '');
      if (reply && reply.job !== undefined) this.showJob({id: reply.job, name, preset, progress: 0, state: 'running'});
    } catch (error) {
      setText('logs-error', `${name}: ${error.message}`);
    }
  }

  async remove(name) {
    if (!window.confirm(`Delete ${name}?`)) return;
    try {
      await this.api.change('DELETE', '/api/v1/logs/file?name=' + encodeURIComponent(name));
      await this.load();
    } catch (error) {
      setText('logs-error', `${name}: ${error.message}`);
    }
  }

  // A conversion's state from the job event or reply; done ones bring the new files in.
  showJob(job) {
    if (!job || job.id === undefined || job.id === null) return;
    const key = String(job.id);
    let item = this.jobs.get(key);
    if (!item) {
      item = element('li', null, 'job');
      item.dataset.job = key;
      item.append(element('span', '', 'job-name'), document.createElement('progress'),
        element('span', '', 'job-state'));
      this.jobs.set(key, item);
      byId('logs-jobs').prepend(item);
    }
    const [name, progress, state] = item.children;
    name.textContent = `${text(job.name)} (${text(job.preset)})`;
    progress.max = 1;
    progress.value = isNumber(job.progress) ? Math.max(0, Math.min(1, job.progress)) : 0;
    let status = text(job.state);
    if (job.state === 'running' && isNumber(job.progress)) status = `${Math.round(job.progress * 100)} %`;
    if (job.state === 'failed' && typeof job.error === 'string') status = `failed: ${job.error}`;
    if (job.state === 'done' && Array.isArray(job.output)) status = `done: ${job.output.join(', ')}`;
    state.textContent = status;
    item.dataset.state = String(job.state);
    if (job.state === 'done' && item.dataset.loaded !== 'yes') {
      item.dataset.loaded = 'yes';
      this.load();
    }
  }
}
