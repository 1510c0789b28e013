"""The page in headless chromium against tessaviewd serving it, the simulator replaying the real
station 0759: the position, time and satellites shown equal gpsd's reports of the same epoch from
the same service; an unplugged receiver greys the values within 2 s and plugging it back resumes
them; sign-in with the users file, and the refusals of a wrong password, a change without its CSRF
token and an over-long request; no horizontal scroll at 375 px; a console without errors. Pictures
of each section go to the folder TESSAVIEW_WEB_PICTURES names, when it is set."""

import gzip
import json
import os
import shutil
import subprocess
import sys
import tempfile
import time
import unittest

sys.path.insert(0, os.path.dirname(os.path.abspath(__file__)))
from browser import browser_for_case  # noqa: E402
from page_text import DASH, degrees, utc  # noqa: E402
from selenium.webdriver.support.ui import Select  # noqa: E402
from service_under_test import ServiceUnderTest, free_port  # noqa: E402
import wgs84  # noqa: E402


def without_run_date(rinex):
    """A RINEX file's lines but the ones with the time the file was made."""
    return [line for line in rinex.split(b'\n') if not line.rstrip().endswith((b'PGM / RUN BY / DATE',
                                                                               b'CRINEX PROG / DATE'))]

SECTIONS = ('status', 'sky', 'history', 'base', 'logs', 'service')


class ServicePageTest(unittest.TestCase):
    users_file = None
    width = 1280
    refusals = ()

    def setUp(self):
        self.service = ServiceUnderTest(self.users_file)
        self.start_service()
        self.browser = browser_for_case(self.width, 900)

    def start_service(self):
        return self.service.start()

    def tearDown(self):
        errors = [e for e in self.browser.console_errors() if not any(r in e['message'] for r in self.refusals)]
        self.browser.release()
        status, printed = self.service.stop()
        self.assertEqual(errors, [], 'the console showed errors')
        self.assertEqual(status, 0, printed)

    def open_page(self):
        self.browser.open(self.service.url)
        self.browser.wait_until(lambda: self.browser.text('#lat') != DASH, 'the position')

    def stale(self):
        return 'stale' in self.browser.element('#status-values').get_attribute('class').split()

    def take_pictures(self, suffix, sections=SECTIONS):
        folder = os.environ.get('TESSAVIEW_WEB_PICTURES')
        if not folder:
            return
        for section in sections:
            self.browser.picture_of('#' + section, os.path.join(folder, f'web-{section}{suffix}.png'))


class LivePageTest(ServicePageTest):
    def test_shown_epoch_equals_gpsds_reports_of_the_same_epoch(self):
        self.service.watch_gpsd()
        self.open_page()
        b = self.browser
        compared = set()

        def page_matches_gpsd():
            shown = b.script('return ["fix-time", "lat", "lon", "alt-hae", "used-all", "tracked-all"]'
                             '.map((id) => document.getElementById(id).textContent);')
            tpv = [r for r in self.service.gpsd_reports('TPV') if 'time' in r and utc(r['time']) == shown[0]]
            sky = [r for r in self.service.gpsd_reports('SKY') if 'time' in r and utc(r['time']) == shown[0]
                   and 'satellites' in r]
            if not tpv or not sky:
                return False
            tpv, sky = tpv[-1], sky[-1]
            self.assertEqual(shown[1], degrees(tpv['lat'], 'N', 'S'))
            self.assertEqual(shown[2], degrees(tpv['lon'], 'E', 'W'))
            self.assertEqual(shown[3], f"{tpv['altHAE']:.3f} m")
            self.assertEqual(shown[4], str(sum(1 for s in sky['satellites'] if s.get('used'))))
            self.assertEqual(shown[5], str(len(sky['satellites'])))
            compared.add(shown[0])
            return len(compared) >= 3

        b.wait_until(page_matches_gpsd, 'three epochs shown as gpsd reported them')
        # Every satellite gpsd reports has its bars, however many there are.
        sky = self.service.gpsd_reports('SKY')[-1]
        prns = {f"G{s['PRN']:02d}" for s in sky['satellites'] if s.get('gnssid', 0) == 0}
        b.wait_until(lambda: prns <= {n.split()[0] for n in b.script(
            'return Array.from(document.querySelectorAll("#signal-bars .signal"), (e) => e.dataset.signal);')},
            'a bar for each satellite')

    def test_an_unplugged_receiver_greys_within_2_s_and_plugging_back_resumes(self):
        self.open_page()
        b = self.browser
        b.wait_until(lambda: not self.stale(), 'live values')
        b.watch_class('#status-values', 'stale')
        unplugged_at_ms = b.now_ms()
        self.service.unplug()
        b.wait_until(self.stale, 'the values greyed')
        # On the page's own clock, so the test's polling through the driver adds nothing.
        self.assertLessEqual(b.class_seen_at_ms() - unplugged_at_ms, 2000)
        self.assertNotEqual(b.text('#lat'), DASH)  # the last values stay, greyed
        b.wait_until(lambda: b.element('#stale-note').is_displayed(), 'the note')
        self.take_pictures('-receiver-gone', ('status',))

        self.service.plug_in()
        b.wait_until(lambda: not self.stale(), 'live values again')
        self.assertEqual(b.text('#link-state'), 'connected')
        self.assertFalse(b.element('#stale-note').is_displayed())


class FaviconTest(ServicePageTest):
    def test_the_page_icon_is_the_programs_own(self):
        self.open_page()
        icon = self.browser.driver.execute_async_script("""
            const done = arguments[0];
            fetch(document.querySelector('link[rel="icon"]').href).then((r) => r.text()).then(done, (e) => done(String(e)));""")
        with open(os.path.join(os.path.dirname(os.path.abspath(__file__)), '..', '..', 'packaging',
                               'example.korvextechnology.Tessaview.svg')) as f:
            self.assertEqual(icon, f.read())


class BaseStationTest(ServicePageTest):
    def setUp(self):
        self.caster_port = free_port()
        super().setUp()

    def start_service(self):
        return self.service.start(['--survey-in', '1', '--caster', f'127.0.0.1:{self.caster_port}/ROOF'])

    def test_use_this_position_reaches_the_base_messages_convbin_reads(self):
        self.open_page()
        b = self.browser
        b.wait_until(lambda: b.text('#survey-state') == 'running' and b.element('#survey-use').is_enabled(),
                     'a survey-in with a mean')
        b.element('#survey-use').click()
        b.wait_until(lambda: b.text('#base-origin') == 'survey' and b.text('#base-mode') == 'fixed',
                     'the base at the survey mean')
        self.assertEqual(b.text('#base-error'), '')
        shown = [b.text('#base-lat'), b.text('#base-lon'), b.text('#base-height')]

        # The caster's stream as rtklib's str2str takes it: gpsd's gpsdecode finds the position in its
        # 1006, and convbin makes RINEX observations of it.
        stream = os.path.join(self.service.scratch.name, 'base.rtcm3')
        str2str = subprocess.Popen(['str2str', '-in', f'ntrip://127.0.0.1:{self.caster_port}/ROOF',
                                    '-out', f'file://{stream}'], stdout=subprocess.DEVNULL,
                                   stderr=subprocess.DEVNULL)
        try:
            def station():
                if not os.path.exists(stream):
                    return None
                with open(stream, 'rb') as f:
                    decoded = subprocess.run(['gpsdecode'], stdin=f, capture_output=True, text=True).stdout
                found = [json.loads(line) for line in decoded.splitlines() if '"type":1006' in line]
                return found[-1] if found else None

            report = b.wait_until(station, 'a 1006 from the caster')
            # str2str is the caster's client meanwhile, and the messages have their rates.
            b.wait_until(lambda: len(b.table('#caster-clients')) == 1 and
                         b.table('#caster-clients')[0][1] == 'ROOF', 'the client listed')
            b.wait_until(lambda: '1006' in [row[0] for row in b.table('#base-messages')],
                         'the 1006 among the messages')
            b.wait_until(lambda: [row[1] for row in b.table('#base-messages') if row[0] == '1077'][0].endswith(' Hz'),
                         'the measured rate of the observations')
            self.take_pictures('', ('base',))
        finally:
            str2str.terminate()
            str2str.wait(30)
        lat, lon, height = wgs84.geodetic(report['x'], report['y'], report['z'])
        self.assertEqual(shown, [degrees(lat, 'N', 'S'), degrees(lon, 'E', 'W'), f'{height:.3f} m'])

        run = subprocess.run(['convbin', '-r', 'rtcm3', '-tr', '2005/04/02', '00:00:00', '-o', 'base.obs',
                              'base.rtcm3'], cwd=self.service.scratch.name, capture_output=True, text=True)
        self.assertEqual(run.returncode, 0, run.stderr)
        with open(os.path.join(self.service.scratch.name, 'base.obs')) as f:
            self.assertIn('\n> 2005 04 02 ', f.read())


class LogsTest(ServicePageTest):
    def setUp(self):
        self.log_source = os.path.join(os.environ['TESSAVIEW_RINEX_DATA'], '..', '07590920.log')
        super().setUp()

    def start_service(self):
        shutil.copyfile(self.log_source, os.path.join(self.service.logs, 'STATION.DAT'))
        return self.service.start()

    def listed(self, name):
        return name in [row[0] for row in self.browser.table('#logs-files')]

    def test_a_log_downloads_whole_and_its_conversion_equals_obsforges(self):
        self.open_page()
        b = self.browser
        with open(self.log_source, 'rb') as f:
            log = f.read()
        b.wait_until(lambda: self.listed('STATION.DAT'), 'the log listed')
        b.click_in_row('#logs-files', 'STATION.DAT', 'Download')
        self.assertEqual(b.wait_until(lambda: b.downloaded('STATION.DAT'), 'the download'), log)

        Select(b.element('#logs-preset')).select_by_visible_text('IGS 30 s RINEX 3.05 .crx.gz')
        b.click_in_row('#logs-files', 'STATION.DAT', 'Convert')
        done = b.wait_until(lambda: b.text('#logs-jobs li .job-state').startswith('done: ') and
                            b.text('#logs-jobs li .job-state'), 'the conversion done')
        outputs = done[len('done: '):].split(', ')
        self.assertEqual(b.element('#logs-jobs li progress').get_attribute('value'), '1')

        theirs = os.path.join(self.service.scratch.name, 'obsforge')
        os.mkdir(theirs)
        settings = os.path.join(self.service.scratch.name, 'igs30.settings')
        with open(settings, 'w') as f:
            f.write('USEPROCESSINTERVAL=TRUE\nPROCESSINTERVAL=30\n')
        run = subprocess.run([os.environ['OBSFORGE_BINARY'], '--rinex', '3.05', '--crx', '--gzip', '-c', settings,
                              '-o', theirs, os.path.join(self.service.logs, 'STATION.DAT')],
                             capture_output=True, text=True)
        self.assertEqual(run.returncode, 0, run.stdout + run.stderr)
        self.assertEqual(sorted(os.path.basename(o) for o in outputs), sorted(os.listdir(theirs)))
        for name in outputs:
            name = os.path.basename(name)
            b.wait_until(lambda: self.listed(name), f'{name} listed')
            b.click_in_row('#logs-files', name, 'Download')
            ours = b.wait_until(lambda: b.downloaded(name), f'{name} downloaded')
            with open(os.path.join(theirs, name), 'rb') as f:
                self.assertEqual(without_run_date(gzip.decompress(ours)), without_run_date(gzip.decompress(f.read())),
                                 name)

        # Deleting asks first, then the file is gone from the list and the folder.
        observation = [os.path.basename(o) for o in outputs if o.endswith('.crx.gz')][0]
        b.click_in_row('#logs-files', observation, 'Delete')
        b.wait_until(lambda: b.driver.switch_to.alert, 'the question').accept()
        b.wait_until(lambda: not self.listed(observation), 'the file gone from the list')
        kept = [os.path.join(folder, observation) for folder, _, files in os.walk(self.service.scratch.name)
                if observation in files and folder != theirs]
        self.assertEqual(kept, [])


class FullServiceTest(ServicePageTest):
    """A base surveying in with its caster, and a station's log beside the service's own."""

    def start_service(self):
        shutil.copyfile(os.path.join(os.environ['TESSAVIEW_RINEX_DATA'], '..', '07590920.log'),
                        os.path.join(self.service.logs, 'STATION.DAT'))
        return self.service.start(['--survey-in', '30', '--caster', f'127.0.0.1:{free_port()}/ROOF'])

    def wait_for_every_section(self, history_points):
        b = self.browser
        b.wait_until(lambda: len(b.elements('#signal-bars .signal')) > 0, 'the signals')
        b.wait_until(lambda: b.text('#survey-state') == 'running', 'the survey-in')
        b.wait_until(lambda: len(b.table('#logs-files')) >= 2, 'the logs')
        b.wait_until(lambda: b.text('#service-lines') != '', 'the service lines')

        def history_drawn():
            if b.script('const c = Chart.getChart(document.getElementById("chart-dop"));'
                        'return c && c.data.datasets[0].data.length >= arguments[0];', history_points):
                return True
            b.element('#history-refresh').click()  # the page itself asks once a minute
            time.sleep(1)
            return False

        b.wait_until(history_drawn, 'the history')


class PicturesTest(FullServiceTest):
    def test_desktop_pictures(self):
        self.open_page()
        b = self.browser
        # The replay runs 30 s of the station's time each second: 20 epochs of history in 20 s.
        self.wait_for_every_section(20)
        b.wait_until(lambda: b.text('#service-lines') != '', 'the service lines')
        self.assertEqual(b.horizontal_overflow(), 0)
        self.take_pictures('', ('status', 'sky', 'history', 'logs', 'service'))


class PhoneTest(FullServiceTest):
    width = 375

    def test_no_horizontal_scroll_at_375_px(self):
        self.open_page()
        b = self.browser
        self.wait_for_every_section(1)
        self.assertEqual(b.horizontal_overflow(), 0)
        b.element('#toggle-ecef').click()
        self.assertEqual(b.horizontal_overflow(), 0)
        self.take_pictures('-phone', ('status', 'sky', 'logs'))


class SignInTest(ServicePageTest):
    refusals = ('/api/v1/login - Failed to load resource: the server responded with a status of 401',
                '/api/v1/state - Failed to load resource: the server responded with a status of 401',
                'the server responded with a status of 403', 'the server responded with a status of 413')

    def setUp(self):
        self.users = tempfile.NamedTemporaryFile('w', suffix='.users', delete=False)
        hashed = subprocess.run(['openssl', 'passwd', '-6', 'correct horse battery'], check=True,
                                capture_output=True, text=True).stdout.strip()
        self.users.write(f'surveyor:{hashed}\n')
        self.users.close()
        self.users_file = self.users.name
        super().setUp()

    def tearDown(self):
        super().tearDown()
        os.unlink(self.users.name)

    def fetch(self, method, path, body=None):
        """The status of a request from the page's own origin with its cookie, without a CSRF token."""
        return self.browser.driver.execute_async_script('''
            const [method, path, body, done] = arguments;
            fetch(path, {method, body, headers: {'Content-Type': 'application/json'}, credentials: 'same-origin'})
                .then((r) => done(r.status), (e) => done(String(e)));''', method, path, body)

    def test_sign_in_refusals_and_the_cookie_kept_from_scripts(self):
        b = self.browser
        b.open(self.service.url)
        b.wait_until(lambda: b.element('#login').is_displayed(), 'the sign-in form')
        self.assertFalse(b.element('#page').is_displayed())
        b.element('#login-user').send_keys('surveyor')
        b.element('#login-password').send_keys('wrong')
        b.element('#login-submit').click()
        b.wait_until(lambda: b.text('#login-error') in ('Wrong user or password',
                                                        'Too many failed attempts: wait a moment and try again'),
                     'the refusal')
        self.assertFalse(b.element('#page').is_displayed())
        self.assertEqual(self.fetch('GET', '/api/v1/state'), 401)
        self.take_pictures('', ('login',))

        b.element('#login-password').clear()
        b.element('#login-password').send_keys('correct horse battery')
        b.wait_until(lambda: b.element('#login-submit').is_enabled(), 'the button')

        def signed_in():
            if b.element('#page').is_displayed():
                return True
            if b.element('#login-submit').is_enabled():
                b.element('#login-submit').click()  # again, once the slowing after the failure is over
            time.sleep(0.5)
            return False

        b.wait_until(signed_in, 'the page after signing in')
        b.wait_until(lambda: b.text('#lat') != DASH, 'the position')
        self.assertEqual(b.text('#who'), 'Signed in as surveyor')
        self.assertNotIn('tessaview_session', b.script('return document.cookie;'))
        # A change without the session's CSRF token, and a request over the size limit, are refused.
        self.assertEqual(self.fetch('POST', '/api/v1/base/survey', '{"action":"start"}'), 403)
        self.assertEqual(self.fetch('POST', '/api/v1/login', 'x' * (2 * 1024 * 1024)), 413)
        self.assertEqual(self.fetch('POST', '/api/v1/logs/convert', '{"name":"LOG.DAT","preset":"full"}'), 403)
        self.assertEqual(self.fetch('GET', '/api/v1/state'), 200)

        b.element('#logout').click()
        b.wait_until(lambda: b.element('#login').is_displayed(), 'the sign-in form again')
        self.assertEqual(self.fetch('GET', '/api/v1/state'), 401)


if __name__ == '__main__':
    unittest.main()
