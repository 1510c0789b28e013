// The Service section: program, version, configuration (the service leaves passwords out) and the
// last 200 lines it printed, new ones added as they come.

import {text} from './format.js';
import {byId, fillBody, row, setText} from './dom.js';

const kLines = 200;

export class ServiceSection {
  constructor(api) {
    this.api = api;
    this.lines = [];
  }

  async load() {
    try {
      this.show(await this.api.get('/api/v1/service'));
    } catch (error) {
      this.lines = [`Service details not available: ${error.message}`];
      this.render();
    }
  }

  show(service) {
    if (!service || typeof service !== 'object') return;
    setText('service-program', text(service.program));
    setText('service-version', text(service.version));
    const config = service.config && typeof service.config === 'object' ? service.config : {};
    fillBody(byId('service-config'), Object.entries(config).map(([key, value]) => row([key, String(value)])),
      'No settings');
    this.lines = Array.isArray(service.lines) ? service.lines.map(String).slice(-kLines) : [];
    this.render();
  }

  addLine(event) {
    if (!event || typeof event.line !== 'string') return;
    this.lines.push(event.line);
    if (this.lines.length > kLines) this.lines.splice(0, this.lines.length - kLines);
    this.render();
  }

  render() {
    const pre = byId('service-lines');
    const atEnd = pre.scrollTop + pre.clientHeight >= pre.scrollHeight - 4;
    pre.textContent = this.lines.join('\n');
    if (atEnd) pre.scrollTop = pre.scrollHeight;
  }
}
