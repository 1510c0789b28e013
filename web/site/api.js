// The service's JSON API: the session and its CSRF token, reads, changes and the live events.

export class ApiError extends Error {
  constructor(status, message) {
    super(message);
    this.status = status;
  }
}

async function errorOf(reply) {
  let message = `${reply.status} ${reply.statusText}`;
  try {
    const body = await reply.json();
    if (body && typeof body.error === 'string' && body.error !== '') message = body.error;
  } catch (_) {
    // Not JSON: the status line says enough.
  }
  return new ApiError(reply.status, message);
}

export class Api {
  constructor() {
    this.csrf = '';
    this.onSignedOut = () => {};
  }

  async request(method, path, body) {
    const headers = {Accept: 'application/json'};
    if (method !== 'GET') headers['X-CSRF-Token'] = this.csrf;
    const init = {method, headers, credentials: 'same-origin', cache: 'no-store'};
    if (body !== undefined) {
      headers['Content-Type'] = 'application/json';
      init.body = JSON.stringify(body);
    }
    const reply = await fetch(path, init);
    if (!reply.ok) {
      const error = await errorOf(reply);
      if (reply.status === 401 && !path.endsWith('/login')) this.onSignedOut();
      throw error;
    }
    const type = reply.headers.get('Content-Type') || '';
    return type.includes('application/json') ? reply.json() : null;
  }

  get(path) {
    return this.request('GET', path);
  }

  change(method, path, body) {
    return this.request(method, path, body);
  }

  // {"user":NAME|null,"open":BOOL,"csrf":TOKEN}
  async session() {
    const session = await this.get('/api/v1/session');
    this.csrf = typeof session.csrf === 'string' ? session.csrf : '';
    return session;
  }

  async login(user, password) {
    const reply = await this.request('POST', '/api/v1/login', {user, password});
    this.csrf = typeof reply.csrf === 'string' ? reply.csrf : '';
    return reply;
  }

  logout() {
    return this.request('POST', '/api/v1/logout');
  }

  // Calls handlers[name](data) for each event; onOpen and onError tell the stream's state.
  events(handlers, onOpen, onError) {
    const source = new EventSource('/api/v1/events');
    for (const [name, handler] of Object.entries(handlers)) {
      source.addEventListener(name, (event) => {
        let data;
        try {
          data = JSON.parse(event.data);
        } catch (_) {
          return;  // a damaged event is skipped; the next one replaces it
        }
        handler(data);
      });
    }
    source.addEventListener('open', onOpen);
    source.addEventListener('error', onError);
    return source;
  }
}
