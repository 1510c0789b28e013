// The page: signs in when the service asks for it, then shows each section from the API and keeps
// them live from the service's events.

import {Api} from './api.js';
import {BaseSection} from './base.js';
import {byId, setText} from './dom.js';
import {seconds} from './format.js';
import {HistorySection} from './history.js';
import {LogsSection} from './logs.js';
import {ServiceSection} from './service.js';
import {SignalBars} from './signals.js';
import {SkyPlot} from './sky.js';
import {StatusSection} from './status.js';

const kTickMs = 250;
const kHistoryRefreshMs = 60000;
const kSlowRefreshMs = 10000;

class Page {
  constructor() {
    this.api = new Api();
    this.api.onSignedOut = () => this.signedOut();
    this.events = null;
    this.timers = [];
    this.status = new StatusSection();
    this.sky = new SkyPlot(byId('sky-plot'), byId('sky-legend'));
    this.signals = new SignalBars(byId('signal-bars'));
    this.history = new HistorySection(this.api, (trails) => this.sky.setTrails(trails));
    this.base = new BaseSection(this.api);
    this.logs = new LogsSection(this.api);
    this.service = new ServiceSection(this.api);
    byId('login-form').addEventListener('submit', (e) => {
      e.preventDefault();
      this.login();
    });
    byId('logout').addEventListener('click', () => this.logout());
  }

  async begin() {
    try {
      const session = await this.api.session();
      if (session.user === null && session.open !== true) this.askLogin('');
      else this.start(session);
    } catch (error) {
      this.setConnection('down', `Service not reachable: ${error.message}`);
      window.setTimeout(() => this.begin(), 3000);
    }
  }

  askLogin(message) {
    this.stop();
    byId('page').hidden = true;
    byId('logout').hidden = true;
    setText('who', '');
    byId('login').hidden = false;
    setText('login-error', message);
    this.setConnection('down', 'Signed out');
    byId('login-user').focus();
  }

  async login() {
    const submit = byId('login-submit');
    submit.disabled = true;
    try {
      const reply = await this.api.login(byId('login-user').value, byId('login-password').value);
      byId('login-password').value = '';
      this.start({user: reply.user, open: false});
    } catch (error) {
      const message = error.status === 429 ? 'Too many failed attempts: wait a moment and try again'
        : error.status === 401 ? 'Wrong user or password' : error.message;
      setText('login-error', message);
    } finally {
      submit.disabled = false;
    }
  }

  async logout() {
    // Nothing more is asked once the user signs out: a refresh sent while the service ends the
    // session would be refused.
    this.stop();
    try {
      await this.api.logout();
    } catch (_) {
      // Signed out on this side whatever the service answered.
    }
    this.askLogin('');
  }

  signedOut() {
    if (!byId('login').hidden) return;
    this.askLogin('The session ended: sign in again');
  }

  start(session) {
    byId('login').hidden = true;
    byId('page').hidden = false;
    byId('logout').hidden = !session.user;
    setText('who', session.user ? `Signed in as ${session.user}` : '');
    this.stop();
    this.setConnection('starting', 'Connecting…');
    this.events = this.api.events({
      state: (state) => this.showState(state),
      base: (base) => this.base.show(base),
      job: (job) => this.logs.showJob(job),
      line: (line) => this.service.addLine(line),
    }, () => this.setConnection('live', 'Live'), () => this.streamError());
    this.api.get('/api/v1/state').then((state) => this.showState(state))
      .catch((error) => this.setConnection('down', `No state: ${error.message}`));
    this.base.load();
    this.logs.load();
    this.service.load();
    this.history.load();
    this.timers.push(window.setInterval(() => this.tick(), kTickMs));
    this.timers.push(window.setInterval(() => this.history.load(), kHistoryRefreshMs));
    this.timers.push(window.setInterval(() => {
      this.base.load();
      this.logs.load();
    }, kSlowRefreshMs));
  }

  stop() {
    if (this.events) this.events.close();
    this.events = null;
    for (const timer of this.timers) window.clearInterval(timer);
    this.timers = [];
  }

  streamError() {
    this.setConnection('down', 'Reconnecting…');
    // The stream also ends when the session does: ask the service which it was.
    this.api.session().then((session) => {
      if (session.user === null && session.open !== true) this.askLogin('The session ended: sign in again');
    }).catch(() => {
      // The service is out of reach: the badge says so and the stream tries again by itself.
    });
  }

  showState(state) {
    this.status.show(state);
    this.sky.setSky(state.sky, seconds(state.time), this.status.isStale());
    this.signals.show(state.sky);
    byId('signal-bars').classList.toggle('stale', this.status.isStale());
  }

  tick() {
    this.status.tick();
    const stale = this.status.isStale();
    this.sky.setStale(stale);
    byId('signal-bars').classList.toggle('stale', stale);
  }

  setConnection(state, label) {
    const badge = byId('connection');
    badge.dataset.state = state;
    badge.textContent = label;
  }
}

new Page().begin();
