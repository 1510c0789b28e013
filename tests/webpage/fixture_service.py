"""A stand-in for the service's web side, for the page's tests: the page's files from the site
folder with the service's security headers, and the JSON API with its session, CSRF token and
events, from values the test sets. What the page asked to change is kept for the test to read."""

import copy
import datetime
import http.server
import json
import math
import os
import secrets
import threading
import time
import urllib.parse

CHART_JS = '/usr/share/javascript/chart.js/chart.min.js'
SECURITY_HEADERS = {
    'Content-Security-Policy': "default-src 'none'; script-src 'self'; style-src 'self'; img-src 'self'; "
                               "connect-src 'self'; form-action 'self'; base-uri 'none'; frame-ancestors 'none'",
    'X-Content-Type-Options': 'nosniff',
    'X-Frame-Options': 'DENY',
    'Referrer-Policy': 'no-referrer',
}
TYPES = {'.html': 'text/html; charset=utf-8', '.css': 'text/css; charset=utf-8',
         '.js': 'text/javascript; charset=utf-8', '.svg': 'image/svg+xml', '.png': 'image/png'}
SYSTEMS = [('GPS', 'G', 14, ['1C', '2W', '5Q']), ('GLONASS', 'R', 8, ['1C', '2C']),
           ('Galileo', 'E', 8, ['1C', '5Q', '7Q']), ('BeiDou', 'C', 6, ['2I', '7I'])]


def iso(seconds):
    return datetime.datetime.fromtimestamp(seconds, datetime.timezone.utc).strftime('%Y-%m-%dT%H:%M:%S.%f')[:-3] + 'Z'


def sky_at(seconds):
    """Forty-odd satellites, each on its own slow path across the sky."""
    sky = []
    for system, letter, count, codes in SYSTEMS:
        for prn in range(1, count + 1):
            phase = (prn * 37 + ord(letter)) % 360
            az = (phase + seconds / 60.0) % 360
            el = 10 + 75 * abs(math.sin(math.radians(phase + seconds / 120.0)))
            signals = [{'code': code, 'cn0': round(30 + el / 5 + (i * 3 % 7), 1)} for i, code in enumerate(codes)]
            sky.append({'sat': f'{letter}{prn:02d}', 'system': system, 'prn': prn, 'az': round(az, 1),
                        'el': round(el, 1), 'used': el > 15, 'signals': signals})
    return sky


class FixtureService:
    def __init__(self, site_folder, log_folder, users=None):
        self.site = os.path.realpath(site_folder)
        self.log_folder = log_folder
        self.users = users or {}  # name -> password; none: open, as on loopback
        self.lock = threading.Lock()
        self.changes = []
        self.sessions = {}  # token -> {'user': NAME|None, 'csrf': TOKEN}
        self.started = time.time()
        self.epochs = True  # new epochs keep coming
        self.link = 'connected'
        self.last_epoch = time.time()
        self.product = 'VERIDON'
        self.events_paused = False
        self.event_log = []  # (name, data) broadcast to every stream
        self.changed = threading.Condition(self.lock)
        self.closing = False
        self.jobs = {}
        self.history_asked = []  # (span, width) of each history request
        self.base = {
            'mode': 'survey',
            'position': None,
            'survey': {'running': True, 'meanLat': 47.397742123, 'meanLon': 8.545594456, 'meanHeight': 488.123,
                       'sigmaM': 0.412, 'count': 118, 'secondsLeft': 182, 'complete': False},
            'messages': [{'type': 1005, 'rateHz': 0.1}, {'type': 1077, 'rateHz': 1.0}, {'type': 1087, 'rateHz': 1.0},
                         {'type': 1097, 'rateHz': 1.0}, {'type': 1127, 'rateHz': 1.0}, {'type': 1230, 'rateHz': 0.1}],
            'caster': {'running': True, 'port': 2101, 'error': '',
                       'clients': [{'address': '192.0.2.44:51234', 'mount': 'ROOF', 'since': iso(time.time() - 3700),
                                    'bytes': 1843211}]},
            'share': {'running': True, 'rtcm3Only': True},
            'file': {'enabled': True, 'writing': '/var/log/tessaviewd/LOG.rtcm3'},
            'pushes': [{'target': 'caster.example:2101/ROOF', 'state': 'sending', 'lastError': ''},
                       {'target': 'rtk2go.example:2101/ROOF2', 'state': 'waiting',
                        'lastError': 'connection refused; trying again in 8 s'}],
        }
        self.server = http.server.ThreadingHTTPServer(('127.0.0.1', 0), self._handler_class())
        self.server.daemon_threads = True
        self.thread = threading.Thread(target=self.server.serve_forever, daemon=True)

    @property
    def url(self):
        return f'http://127.0.0.1:{self.server.server_address[1]}/'

    def start(self):
        self.thread.start()
        self.ticker = threading.Thread(target=self._tick, daemon=True)
        self.ticker.start()
        return self

    def stop(self):
        with self.lock:
            self.closing = True
            self.changed.notify_all()
        self.server.shutdown()
        self.server.server_close()

    def _tick(self):
        while not self.closing:
            time.sleep(0.5)
            with self.lock:
                if self.epochs and self.link == 'connected':
                    self.last_epoch = time.time()
                self._advance_jobs()
                self.changed.notify_all()

    # What the test sets.
    def set_receiver(self, link, epochs):
        with self.lock:
            self.link = link
            self.epochs = epochs
            if epochs:
                self.last_epoch = time.time()

    def pause_events(self, paused):
        with self.lock:
            self.events_paused = paused

    def publish(self, name, data):
        with self.lock:
            self.event_log.append((name, data))
            self.changed.notify_all()

    def changes_made(self):
        with self.lock:
            return list(self.changes)

    # The API's replies.
    def state(self):
        now = time.time()
        epoch = self.last_epoch
        age = now - epoch
        sky = sky_at(epoch)
        systems = []
        for system, _, _, _ in SYSTEMS:
            mine = [s for s in sky if s['system'] == system]
            systems.append({'system': system, 'used': sum(1 for s in mine if s['used']), 'tracked': len(mine)})
        return {'time': iso(epoch), 'ageS': round(age, 1), 'stale': age >= 2 or self.link != 'connected',
                'link': {'state': self.link, 'device': '/dev/ttyUSB0', 'uptimeS': int(now - self.started)},
                'receiver': {'product': self.product, 'serial': '12345', 'firmware': '4.21.7'},
                'fix': {'mode': 3, 'kind': 'fixed', 'lat': 47.397742512, 'lon': 8.545594075, 'altHAE': 488.2731,
                        'altMSL': 440.8812, 'ecefX': 4275302.8431, 'ecefY': 642543.0877, 'ecefZ': 4680142.2206,
                        'hdop': 0.62, 'vdop': 0.91, 'pdop': 1.1, 'epx': 0.012, 'epy': 0.014, 'epv': 0.031},
                'systems': systems, 'sky': sky}

    def history(self, span, width):
        to = time.time()
        start = to - span
        count = max(2, min(width, 2000))
        step = span / count
        times = [start + (i + 0.5) * step for i in range(count)]

        def series(fn):
            return {'buckets': [[round(t), fn(t) - 0.5, fn(t) + 0.5, fn(t)] for t in times]}

        cn0 = []
        for s in sky_at(to)[:12]:
            for signal in s['signals'][:1]:
                cn0.append({'signal': f"{s['sat']} {signal['code']}",
                            'buckets': [[round(t), 30, 50, 38 + 8 * math.sin(t / 900 + s['prn'])] for t in times]})
        trails = []
        for s in sky_at(to):
            points = []
            for k in range(0, 3600, 60):
                t = to - 3600 + k
                past = [p for p in sky_at(t) if p['sat'] == s['sat']][0]
                points.append([round(t), past['az'], past['el']])
            trails.append({'sat': s['sat'], 'points': points})
        return {'from': iso(start), 'to': iso(to), 'span': span, 'cn0': cn0,
                'used': series(lambda t: 28 + 3 * math.sin(t / 1800)),
                'hdop': series(lambda t: 0.6 + 0.1 * math.sin(t / 700)),
                'vdop': series(lambda t: 0.9 + 0.15 * math.sin(t / 800)),
                'pdop': series(lambda t: 1.1 + 0.2 * math.sin(t / 900)),
                'east': series(lambda t: 0.01 * math.sin(t / 300)),
                'north': series(lambda t: 0.012 * math.cos(t / 350)),
                'up': series(lambda t: 0.03 * math.sin(t / 400)),
                'trails': trails}

    def logs(self):
        files = []
        for name in sorted(os.listdir(self.log_folder)):
            path = os.path.join(self.log_folder, name)
            info = os.stat(path)
            files.append({'name': name, 'size': info.st_size, 'time': iso(info.st_mtime),
                          'kind': 'log' if name.upper().endswith('.DAT') else 'rinex'})
        return {'folder': self.log_folder, 'freeBytes': 51234567890, 'daysLeft': 412.5, 'files': files,
                'presets': [{'id': 'igs30', 'label': 'IGS 30 s RINEX 3.05 .crx.gz'},
                            {'id': 'ppp24', 'label': 'PPP service: 24 h, 30 s, antenna fields filled'},
                            {'id': 'full', 'label': 'Full rate'}]}

    def service(self):
        return {'version': '3.2.0', 'program': 'tessaviewd',
                'lines': [f'tessaviewd: line {i} of the fixture' for i in range(230)],
                'config': {'port': '/dev/ttyUSB0', 'web': '127.0.0.1:8080', 'caster': '0.0.0.0:2101'}}

    def _advance_jobs(self):
        for job in self.jobs.values():
            if job['state'] == 'running':
                job['progress'] = min(1.0, job['progress'] + 0.25)
                if job['progress'] >= 1.0:
                    job['state'] = 'done'
                    job['output'] = [job['name'].rsplit('.', 1)[0] + '.obs']
                self.event_log.append(('job', copy.deepcopy(job)))

    def _handler_class(self):
        fixture = self

        class Handler(http.server.BaseHTTPRequestHandler):
            protocol_version = 'HTTP/1.1'

            def log_message(self, *args):
                pass

            def _send(self, status, body, content_type='application/json', extra=None):
                data = body if isinstance(body, bytes) else json.dumps(body).encode()
                self.send_response(status)
                self.send_header('Content-Type', content_type)
                self.send_header('Content-Length', str(len(data)))
                for key, value in SECURITY_HEADERS.items():
                    self.send_header(key, value)
                if self.path.startswith('/api/'):
                    self.send_header('Cache-Control', 'no-store')
                for key, value in (extra or {}).items():
                    self.send_header(key, value)
                self.end_headers()
                if self.command != 'HEAD':
                    self.wfile.write(data)

            def _session(self):
                cookies = self.headers.get('Cookie', '')
                for part in cookies.split(';'):
                    name, _, value = part.strip().partition('=')
                    if name == 'tessaview_session' and value in fixture.sessions:
                        return fixture.sessions[value]
                return None

            def _new_session(self, user):
                token = secrets.token_hex(32)
                session = {'user': user, 'csrf': secrets.token_hex(16)}
                fixture.sessions[token] = session
                cookie = f'tessaview_session={token}; HttpOnly; SameSite=Strict; Path=/'
                return session, cookie

            def _signed_in(self):
                session = self._session()
                return session is not None and (session['user'] is not None or not fixture.users)

            def _body(self):
                length = int(self.headers.get('Content-Length') or 0)
                raw = self.rfile.read(length) if length else b''
                try:
                    return json.loads(raw) if raw else None
                except ValueError:
                    return None

            def do_GET(self):
                url = urllib.parse.urlsplit(self.path)
                query = urllib.parse.parse_qs(url.query)
                if not url.path.startswith('/api/'):
                    return self._static(url.path)
                if url.path == '/api/v1/session':
                    with fixture.lock:
                        session = self._session()
                        extra = {}
                        if session is None:
                            session, cookie = self._new_session(None)
                            extra['Set-Cookie'] = cookie
                        return self._send(200, {'user': session['user'], 'open': not fixture.users,
                                                'csrf': session['csrf']}, extra=extra)
                if not self._signed_in():
                    return self._send(401, {'error': 'Sign in first'})
                if url.path == '/api/v1/events':
                    return self._events()
                with fixture.lock:
                    if url.path == '/api/v1/state':
                        return self._send(200, fixture.state())
                    if url.path == '/api/v1/base':
                        return self._send(200, fixture.base)
                    if url.path == '/api/v1/logs':
                        return self._send(200, fixture.logs())
                    if url.path == '/api/v1/service':
                        return self._send(200, fixture.service())
                    if url.path == '/api/v1/logs/file':
                        name = query.get('name', [''])[0]
                        path = os.path.join(fixture.log_folder, name)
                        if '/' in name or not os.path.isfile(path):
                            return self._send(404, {'error': 'No such file'})
                        with open(path, 'rb') as f:
                            return self._send(200, f.read(), 'application/octet-stream',
                                              {'Content-Disposition': f'attachment; filename="{name}"'})
                if url.path == '/api/v1/history':
                    span = int(query.get('span', ['3600'])[0])
                    width = int(query.get('width', ['600'])[0])
                    with fixture.lock:
                        fixture.history_asked.append((span, width))
                    return self._send(200, fixture.history(span, width))
                return self._send(404, {'error': 'No such resource'})

            def _change(self):
                url = urllib.parse.urlsplit(self.path)
                body = self._body()
                with fixture.lock:
                    if url.path == '/api/v1/login':
                        user = body.get('user') if isinstance(body, dict) else None
                        password = body.get('password') if isinstance(body, dict) else None
                        if not fixture.users or fixture.users.get(user) != password:
                            return self._send(401, {'error': 'Wrong user or password'})
                        session, cookie = self._new_session(user)
                        return self._send(200, {'user': user, 'csrf': session['csrf']}, extra={'Set-Cookie': cookie})
                    if not self._signed_in():
                        return self._send(401, {'error': 'Sign in first'})
                    if self.headers.get('X-CSRF-Token') != self._session()['csrf']:
                        return self._send(403, {'error': 'Missing or wrong CSRF token'})
                    fixture.changes.append((self.command, self.path, body))
                    if url.path == '/api/v1/logs/convert':
                        job_id = len(fixture.jobs) + 1
                        fixture.jobs[job_id] = {'id': job_id, 'name': body['name'], 'preset': body['preset'],
                                                'progress': 0.0, 'state': 'running', 'error': '', 'output': []}
                        return self._send(200, {'job': job_id})
                    if url.path == '/api/v1/base/use-survey':
                        survey = fixture.base['survey']
                        fixture.base['position'] = {'lat': survey['meanLat'], 'lon': survey['meanLon'],
                                                    'height': survey['meanHeight'], 'origin': 'survey'}
                        fixture.base['mode'] = 'fixed'
                        survey['running'] = False
                    return self._send(200, {})

            do_POST = _change
            do_DELETE = _change

            def _static(self, path):
                if path == '/lib/chart.js':
                    with open(CHART_JS, 'rb') as f:
                        return self._send(200, f.read(), TYPES['.js'])
                relative = 'index.html' if path == '/' else urllib.parse.unquote(path.lstrip('/'))
                full = os.path.realpath(os.path.join(fixture.site, relative))
                if not full.startswith(fixture.site + os.sep) or not os.path.isfile(full):
                    return self._send(404, {'error': 'No such file'})
                with open(full, 'rb') as f:
                    return self._send(200, f.read(), TYPES.get(os.path.splitext(full)[1], 'application/octet-stream'))

            def _events(self):
                self.send_response(200)
                self.send_header('Content-Type', 'text/event-stream')
                self.send_header('Cache-Control', 'no-store')
                for key, value in SECURITY_HEADERS.items():
                    self.send_header(key, value)
                self.end_headers()
                seen = len(fixture.event_log)
                last_state = 0.0
                try:
                    while True:
                        with fixture.lock:
                            fixture.changed.wait(0.5)
                            if fixture.closing:
                                return
                            if fixture.events_paused:
                                continue
                            out = fixture.event_log[seen:]
                            seen = len(fixture.event_log)
                            if time.time() - last_state >= 0.5:
                                out.append(('state', fixture.state()))
                                last_state = time.time()
                        for name, data in out:
                            self.wfile.write(f'event: {name}\ndata: {json.dumps(data)}\n\n'.encode())
                        self.wfile.flush()
                except (BrokenPipeError, ConnectionResetError):
                    return

        return Handler
