"""The page in headless chromium against the fixture's API: what it shows equals what the API
said, receiver text stays text, stale values grey, sign-in, changes with their CSRF token, logs,
history, the phone layout and a console without errors. Pictures of each section go to the folder
TESSAVIEW_WEB_PICTURES names, when it is set."""

import os
import math
import sys
import tempfile
import unittest

sys.path.insert(0, os.path.dirname(os.path.abspath(__file__)))
from browser import browser_for_case  # noqa: E402
from fixture_service import FixtureService  # noqa: E402
from page_text import DASH, degrees  # noqa: E402

SITE = os.environ.get('TESSAVIEW_WEB_SITE',
                      os.path.join(os.path.dirname(os.path.abspath(__file__)), '..', '..', 'web', 'site'))


class PageTest(unittest.TestCase):
    users = None
    width = 1280
    # Refusals a test provokes: the browser logs them as errors, and only those are expected.
    refusals = ()

    def setUp(self):
        self.logs = tempfile.TemporaryDirectory()
        self.log_bytes = bytes((i * 7 + 3) % 256 for i in range(70000))
        with open(os.path.join(self.logs.name, 'LOG0001.DAT'), 'wb') as f:
            f.write(self.log_bytes)
        with open(os.path.join(self.logs.name, 'ROOF0920.26O'), 'wb') as f:
            f.write(b'     3.05           OBSERVATION DATA    M\n')
        self.fixture = FixtureService(SITE, self.logs.name, self.users).start()
        self.browser = browser_for_case(self.width, 900)

    def tearDown(self):
        errors = [e for e in self.browser.console_errors()
                  if not any(r in e['message'] for r in self.refusals)]
        self.browser.release()
        self.fixture.stop()
        self.logs.cleanup()
        self.assertEqual(errors, [], 'the console showed errors')

    def open_page(self):
        self.browser.open(self.fixture.url)
        self.browser.wait_until(lambda: self.browser.text('#lat') != DASH, 'the position')

    def stale(self):
        return 'stale' in self.browser.element('#status-values').get_attribute('class').split()


class StatusTest(PageTest):
    def test_shown_values_equal_the_api_and_receiver_text_stays_text(self):
        self.fixture.product = '<img src=x id=injected>VERIDON & "Co"'
        self.open_page()
        state = self.fixture.state()
        fix = state['fix']
        b = self.browser
        self.assertEqual(b.text('#lat'), degrees(fix['lat'], 'N', 'S'))
        self.assertEqual(b.text('#lon'), degrees(fix['lon'], 'E', 'W'))
        self.assertEqual(b.text('#alt-hae'), f"{fix['altHAE']:.3f} m")
        self.assertEqual(b.text('#fix-kind'), 'fixed (3D)')
        # Satellites rise and set in the fixture: the page follows within an epoch or two.
        def systems_match():
            systems = self.fixture.state()['systems']
            return (b.table('#systems') == [[s['system'], str(s['used']), str(s['tracked'])] for s in systems] and
                    b.text('#used-all') == str(sum(s['used'] for s in systems)) and
                    b.text('#tracked-all') == str(sum(s['tracked'] for s in systems)))
        b.wait_until(systems_match, 'the satellites per system')
        self.assertEqual(b.text('#product'), '<img src=x id=injected>VERIDON & "Co"')
        self.assertEqual(b.elements('#injected'), [])
        # A busy machine may hold the fixture's epochs up for a moment: live before the check goes on.
        self.browser.wait_until(lambda: not self.stale(), 'live values')

        b.element('#toggle-ecef').click()
        self.assertEqual(b.text('#ecef-x'), f"{fix['ecefX']:.3f} m")
        self.assertEqual(b.text('#ecef-z'), f"{fix['ecefZ']:.3f} m")

        # "Copy position" puts the full-precision position, with the ECEF shown, on the clipboard.
        b.driver.execute_cdp_cmd('Browser.grantPermissions', {
            'origin': self.fixture.url.rstrip('/'), 'permissions': ['clipboardReadWrite', 'clipboardSanitizedWrite']})
        b.element('#copy-position').click()
        b.wait_until(lambda: b.text('#copy-result') == 'Copied', 'the copy')
        copied = b.driver.execute_async_script(
            'const done = arguments[0]; navigator.clipboard.readText().then(done, (e) => done(String(e)));')
        self.assertEqual(copied, f"{fix['lat']:.9f}, {fix['lon']:.9f}, {fix['altHAE']:.4f}\n"
                                 f"ECEF {fix['ecefX']:.4f}, {fix['ecefY']:.4f}, {fix['ecefZ']:.4f}")

    def test_every_signal_gets_a_bar_with_no_cap_on_satellites(self):
        self.open_page()
        sky = self.fixture.state()['sky']
        self.assertGreater(len(sky), 24)
        expected = sorted(f"{s['sat']} {g['code']}" for s in sky for g in s['signals'])
        shown = 'return Array.from(document.querySelectorAll("#signal-bars .signal"), (e) => e.dataset.signal);'
        self.browser.wait_until(lambda: sorted(self.browser.script(shown)) == expected, 'a bar for each signal')
        legend = self.browser.text('#sky-legend')
        for system in ('GPS 14', 'GLONASS 8', 'Galileo 8', 'BeiDou 6'):
            self.assertIn(system, legend)

    def test_sky_plot_draws_each_satellite_where_the_receiver_sees_it(self):
        self.open_page()  # the fixture's satellites move by well under a pixel a second
        b = self.browser
        b.wait_until(lambda: b.script('return document.getElementById("sky-legend").textContent') != '', 'the sky')
        sky = self.fixture.state()['sky']
        # A used satellite far from the others: its disc is filled with its system's colour.
        size = b.script('return document.getElementById("sky-plot").clientWidth;')
        radius = size / 2 - 18

        def place(s):
            r = radius * (90 - s['el']) / 90
            return (size / 2 + r * math.sin(math.radians(s['az'])), size / 2 - r * math.cos(math.radians(s['az'])))

        colours = {'GPS': (0x1f, 0x6f, 0xb4), 'GLONASS': (0xc6, 0x28, 0x28), 'Galileo': (0x2e, 0x8b, 0x3a),
                   'BeiDou': (0xe0, 0x70, 0x00)}
        checked = 0
        for s in sky:
            x, y = place(s)
            if not s['used'] or any(o is not s and abs(place(o)[0] - x) < 16 and abs(place(o)[1] - y) < 20
                                    for o in sky):
                continue
            pixel = b.script('const c = document.getElementById("sky-plot"); const k = c.width / c.clientWidth;'
                             'return Array.from(c.getContext("2d").getImageData(Math.round(arguments[0] * k),'
                             'Math.round(arguments[1] * k), 1, 1).data);', x, y)
            # Canvas colours round by a step or two.
            self.assertTrue(all(abs(a - b) <= 4 for a, b in zip(pixel[:3], colours[s['system']])),
                            f"{s['sat']}: {pixel[:3]} is not {colours[s['system']]}")
            checked += 1
        self.assertGreater(checked, 0, 'no satellite stood apart to check')


class StaleTest(PageTest):
    def test_a_lost_receiver_greys_the_values_within_2_s_and_a_return_resumes(self):
        self.open_page()
        b = self.browser
        # A busy machine may hold the fixture's epochs up for a moment: live before the check goes on.
        self.browser.wait_until(lambda: not self.stale(), 'live values')
        b.watch_class('#status-values', 'stale')
        lost_at_ms = b.now_ms()
        self.fixture.set_receiver('lost', epochs=False)
        b.wait_until(self.stale, 'the values greyed')
        # On the page's own clock, so the test's polling through the driver adds nothing.
        self.assertLessEqual(b.class_seen_at_ms() - lost_at_ms, 2000)
        b.wait_until(lambda: b.text('#stale-note').startswith('Receiver lost: the values below are'), 'the note')
        self.assertEqual(b.text('#link-state'), 'lost')
        # The last values stay, greyed, and their age counts on.
        self.assertNotEqual(b.text('#lat'), DASH)
        first = b.text('#fix-age')
        b.wait_until(lambda: b.text('#fix-age') != first, 'the age counting')

        self.fixture.set_receiver('connected', epochs=True)
        b.wait_until(lambda: not self.stale(), 'live values again')
        self.assertFalse(b.element('#stale-note').is_displayed())
        self.assertEqual(b.text('#link-state'), 'connected')

    def test_a_silent_service_greys_the_values_on_the_pages_own_clock(self):
        self.open_page()
        self.fixture.pause_events(True)
        self.browser.wait_until(self.stale, 'the values greyed with nothing heard')
        self.assertTrue(self.browser.text('#stale-note').startswith('No new epoch: the values below are'))
        self.fixture.pause_events(False)
        self.browser.wait_until(lambda: not self.stale(), 'live values again')


class SignInTest(PageTest):
    users = {'surveyor': 'correct horse battery'}
    refusals = ('/api/v1/login - Failed to load resource: the server responded with a status of 401',)

    def test_the_page_asks_for_a_user_refuses_a_wrong_password_and_keeps_the_cookie_from_scripts(self):
        b = self.browser
        b.open(self.fixture.url)
        b.wait_until(lambda: b.element('#login').is_displayed(), 'the sign-in form')
        self.assertFalse(b.element('#page').is_displayed())
        b.element('#login-user').send_keys('surveyor')
        b.element('#login-password').send_keys('wrong')
        b.element('#login-submit').click()
        b.wait_until(lambda: b.text('#login-error') == 'Wrong user or password', 'the refusal')
        self.assertFalse(b.element('#page').is_displayed())

        b.element('#login-password').clear()
        b.element('#login-password').send_keys('correct horse battery')
        b.element('#login-submit').click()
        b.wait_until(lambda: b.text('#lat') != DASH, 'the page after signing in')
        self.assertEqual(b.text('#who'), 'Signed in as surveyor')
        self.assertEqual(b.element('#login-password').get_attribute('value'), '')
        self.assertNotIn('tessaview_session', b.script('return document.cookie;'))

        b.element('#logout').click()
        b.wait_until(lambda: b.element('#login').is_displayed(), 'the sign-in form again')


class ChangesTest(PageTest):
    def test_use_this_position_sends_the_change_with_its_token_and_shows_the_new_base(self):
        self.open_page()
        b = self.browser
        b.wait_until(lambda: b.element('#survey-use').is_enabled(), 'a survey to use')
        b.element('#survey-use').click()
        b.wait_until(lambda: b.text('#base-origin') == 'survey', 'the base position from the survey')
        self.assertEqual(self.fixture.changes_made(), [('POST', '/api/v1/base/use-survey', None)])
        survey = self.fixture.base['survey']
        self.assertEqual(b.text('#base-lat'), degrees(survey['meanLat'], 'N', 'S'))
        self.assertEqual(b.text('#base-mode'), 'fixed')
        self.assertEqual(b.text('#base-error'), '')
        self.assertEqual(b.table('#pushes')[1][:3],
                         ['rtk2go.example:2101/ROOF2', 'waiting', 'connection refused; trying again in 8 s'])

    def test_each_output_is_started_and_stopped_by_its_own_name(self):
        self.open_page()
        b = self.browser
        b.wait_until(lambda: len(b.table('#pushes')) == 2, 'the push targets')
        self.assertEqual(b.table('#other-outputs'),
                         [['Stream share (TCP)', 'running, RTCM 3 only', 'StartStop'],
                          ['RTCM 3 file beside the log', 'writing /var/log/tessaviewd/LOG.rtcm3', 'StartStop']])
        b.click_in_row('#pushes', 1, 'Stop')
        b.click_in_row('#other-outputs', 1, 'Start')
        b.element('#caster-stop').click()
        b.wait_until(lambda: len(self.fixture.changes_made()) == 3, 'three changes')
        self.assertEqual(self.fixture.changes_made(),
                         [('POST', '/api/v1/base/output', {'output': 'push1', 'action': 'stop'}),
                          ('POST', '/api/v1/base/output', {'output': 'file', 'action': 'start'}),
                          ('POST', '/api/v1/base/output', {'output': 'caster', 'action': 'stop'})])

    def test_a_refused_change_is_told_to_the_user(self):
        self.refusals = ('/api/v1/base/use-survey - Failed to load resource: the server responded with a status of 403',)
        self.open_page()
        b = self.browser
        b.wait_until(lambda: b.element('#survey-use').is_enabled(), 'a survey to use')
        with self.fixture.lock:
            for session in self.fixture.sessions.values():
                session['csrf'] = 'another'
        b.element('#survey-use').click()
        b.wait_until(lambda: b.text('#base-error') == 'Missing or wrong CSRF token', 'the refusal shown')
        self.assertEqual(self.fixture.changes_made(), [])

    def test_a_log_downloads_whole_and_converts_with_the_chosen_preset(self):
        self.open_page()
        b = self.browser
        b.wait_until(lambda: len(b.elements('#logs-files tbody tr')) == 2, 'the files')
        self.assertEqual(b.text('#logs-free'), '51.2 GB')
        self.assertEqual(b.table('#logs-files')[0][:3], ['LOG0001.DAT', 'log', '70.0 kB'])
        b.click_in_row('#logs-files', 'LOG0001.DAT', 'Download')
        self.assertEqual(b.wait_until(lambda: b.downloaded('LOG0001.DAT'), 'the download'), self.log_bytes)

        from selenium.webdriver.support.ui import Select
        Select(b.element('#logs-preset')).select_by_visible_text('PPP service: 24 h, 30 s, antenna fields filled')
        b.click_in_row('#logs-files', 'LOG0001.DAT', 'Convert')
        b.wait_until(lambda: b.text('#logs-jobs li .job-state') == 'done: LOG0001.obs', 'the conversion done')
        self.assertEqual(self.fixture.changes_made(),
                         [('POST', '/api/v1/logs/convert', {'name': 'LOG0001.DAT', 'preset': 'ppp24'})])
        self.assertEqual(b.element('#logs-jobs li progress').get_attribute('value'), '1')


class HistoryAndServiceTest(PageTest):
    def test_history_charts_cover_the_chosen_span(self):
        self.open_page()
        b = self.browser

        def chart(canvas):
            return b.script('const c = Chart.getChart(document.getElementById(arguments[0]));'
                            'return c ? [c.data.datasets.map((d) => d.data.length), c.scales.x.min, c.scales.x.max]'
                            ' : null;', canvas)

        for canvas in ('chart-cn0', 'chart-used', 'chart-dop', 'chart-enu'):
            b.wait_until(lambda: chart(canvas) and chart(canvas)[0] and min(chart(canvas)[0]) > 0, canvas)
        from selenium.webdriver.support.ui import Select
        Select(b.element('#history-span')).select_by_visible_text('24 h')
        b.wait_until(lambda: 86399 <= chart('chart-dop')[2] - chart('chart-dop')[1] <= 86401, 'a 24 h axis')
        span, width = self.fixture.history_asked[-1]
        self.assertEqual(span, 86400)
        self.assertEqual(chart('chart-dop')[0], [width] * 3)

    def test_service_lines_keep_the_last_200_as_text(self):
        self.open_page()
        b = self.browser
        b.wait_until(lambda: b.text('#service-version') == '3.2.0', 'the service')
        lines = lambda: b.script('return document.getElementById("service-lines").textContent.split("\\n");')  # noqa
        b.wait_until(lambda: len(lines()) == 200, 'the last 200 lines')
        self.assertEqual(lines()[0], 'tessaviewd: line 30 of the fixture')
        self.fixture.publish('line', {'line': 'tessaviewd: <b>new</b> client 192.0.2.7'})
        b.wait_until(lambda: lines()[-1] == 'tessaviewd: <b>new</b> client 192.0.2.7', 'the new line')
        self.assertEqual(len(lines()), 200)
        self.assertEqual(lines()[0], 'tessaviewd: line 31 of the fixture')
        self.assertEqual(b.elements('#service-lines b'), [])


class PhoneTest(PageTest):
    width = 375

    def test_no_horizontal_scroll_at_375_px(self):
        self.open_page()
        b = self.browser
        b.wait_until(lambda: len(b.elements('#logs-files tbody tr')) == 2, 'the files')
        b.wait_until(lambda: b.elements('#logs-preset option'), 'the presets')
        self.assertEqual(b.horizontal_overflow(), 0)
        b.element('#toggle-ecef').click()
        self.assertEqual(b.horizontal_overflow(), 0)


if __name__ == '__main__':
    unittest.main()
