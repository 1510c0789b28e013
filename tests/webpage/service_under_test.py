"""tessaviewd serving its web page on loopback, its receiver the simulator replaying the real
station 0759 on a pseudo-terminal reached through a link, so the receiver can be unplugged (the
simulator ended) and plugged back (a new one behind the same link); gpspipe reads the gpsd server
of the same service beside the page."""

import json
import os
import random
import select
import signal
import socket
import subprocess
import tempfile
import threading
import time

GENEROUS_S = 30.0


def free_port():
    """A port free now, below the range the system hands out for outgoing connections: a port
    from that range can be taken by any connection made before the service binds it."""
    try:
        with open('/proc/sys/net/ipv4/ip_local_port_range') as f:
            ephemeral_low = int(f.read().split()[0])
    except (OSError, ValueError, IndexError):
        ephemeral_low = 32768
    low = max(1024, ephemeral_low - 12000)
    chooser = random.Random()
    for _ in range(200):
        port = chooser.randrange(low, ephemeral_low)
        with socket.socket() as s:
            try:
                s.bind(('127.0.0.1', port))
            except OSError:
                continue
            return port
    raise AssertionError('no free port below the ephemeral range')


class ServiceUnderTest:
    def __init__(self, users_file=None):
        self.tessaviewd = os.environ['TESSAVIEWD_BINARY']
        self.tessasim = os.environ['TESSASIM_BINARY']
        data = os.environ['TESSAVIEW_RINEX_DATA']
        self.replay = f'{data}/07590920.05o,{data}/07590920.05n,1000'
        self.scratch = tempfile.TemporaryDirectory(prefix='webpage-service-')
        self.link = os.path.join(self.scratch.name, 'receiver')
        self.logs = os.path.join(self.scratch.name, 'logs')
        os.mkdir(self.logs)
        self.state = os.path.join(self.scratch.name, 'state')  # where the service keeps what it must
        self.web_port = free_port()
        self.gpsd_port = free_port()
        self.users_file = users_file
        self.receiver = None
        self.service = None
        self.gpspipe = None
        self.reports = []  # gpsd's JSON reports, as they came
        self.reports_lock = threading.Lock()

    @property
    def url(self):
        return f'http://127.0.0.1:{self.web_port}/'

    def printed(self):
        with open(os.path.join(self.scratch.name, 'tessaviewd.txt'), errors='replace') as f:
            return f.read()

    def plug_in(self):
        """A new simulated receiver behind the link; the service finds it there."""
        self.receiver = subprocess.Popen([self.tessasim, '--replay-rinex', self.replay, '--replay-repeat', '86400'],
                                         stdin=subprocess.PIPE, stdout=subprocess.PIPE,
                                         stderr=open(os.path.join(self.scratch.name, 'tessasim.txt'), 'ab'))
        ready, _, _ = select.select([self.receiver.stdout], [], [], GENEROUS_S)
        if not ready:
            raise AssertionError('tessasim printed no pseudo-terminal')
        pty = self.receiver.stdout.readline().decode().strip()
        staging = self.link + '.new'
        os.symlink(pty, staging)
        os.replace(staging, self.link)

    def unplug(self):
        self.receiver.send_signal(signal.SIGTERM)
        self.receiver.wait(GENEROUS_S)
        self.receiver.stdin.close()
        self.receiver.stdout.close()
        self.receiver = None

    def start(self, extra=()):
        self.plug_in()
        arguments = [self.tessaviewd, '--port', self.link, '--web', f'127.0.0.1:{self.web_port}',
                     '--gpsd', f'127.0.0.1:{self.gpsd_port}', '--log', self.logs, *extra]
        if self.users_file:
            arguments += ['--web-users', self.users_file]
        self.service = subprocess.Popen(arguments, stdin=subprocess.DEVNULL,
                                        env=dict(os.environ, STATE_DIRECTORY=self.state),
                                        stdout=open(os.path.join(self.scratch.name, 'tessaviewd.out'), 'wb'),
                                        stderr=open(os.path.join(self.scratch.name, 'tessaviewd.txt'), 'wb'))
        end = time.monotonic() + GENEROUS_S
        while ' answered\n' not in self.printed():
            if time.monotonic() > end or self.service.poll() is not None:
                raise AssertionError('the service did not reach the receiver:\n' + self.printed())
            time.sleep(0.05)
        while True:
            try:
                socket.create_connection(('127.0.0.1', self.web_port), 1).close()
                break
            except OSError:
                if time.monotonic() > end:
                    raise AssertionError('the web page is not served:\n' + self.printed())
                time.sleep(0.05)
        return self

    def watch_gpsd(self):
        """gpspipe -w on the service's gpsd server; its reports gather in self.reports."""
        self.gpspipe = subprocess.Popen(['/usr/bin/gpspipe', '-w', f'127.0.0.1:{self.gpsd_port}'],
                                        stdout=subprocess.PIPE, stderr=subprocess.DEVNULL)

        def read():
            for line in self.gpspipe.stdout:
                try:
                    report = json.loads(line)
                except ValueError:
                    continue
                with self.reports_lock:
                    self.reports.append(report)

        threading.Thread(target=read, daemon=True).start()

    def gpsd_reports(self, kind):
        with self.reports_lock:
            return [r for r in self.reports if r.get('class') == kind]

    def stop(self):
        if self.gpspipe:
            self.gpspipe.terminate()
            self.gpspipe.wait(GENEROUS_S)
        status = None
        if self.service:
            self.service.send_signal(signal.SIGTERM)
            status = self.service.wait(GENEROUS_S)
        if self.receiver:
            self.unplug()
        printed = self.printed()
        self.scratch.cleanup()
        return status, printed
