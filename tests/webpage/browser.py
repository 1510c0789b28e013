"""Headless Debian chromium driven by selenium for the page's tests: waiting for conditions with
generous deadlines, the browser's console, the page's geometry and pictures of its sections."""

import atexit
import base64
import os
import shutil
import tempfile
import time

from selenium import webdriver
from selenium.webdriver.chrome.options import Options
from selenium.webdriver.chrome.service import Service
from selenium.webdriver.common.by import By

GENEROUS_S = 30.0  # CI machines are slow and busy

_shared = None


def browser_for_case(width=1280, height=900):
    """The test program's one browser, with nothing left of the case before: starting chromium took
    about half of a case's time. The first case starts it; it quits when the program ends."""
    global _shared
    if _shared is None:
        _shared = Browser(width, height)
        atexit.register(_shared.close)
    else:
        _shared.driver.set_window_size(width, height)
    return _shared


def find_program(*names):
    for name in names:
        found = shutil.which(name) or (os.path.exists(f'/usr/bin/{name}') and f'/usr/bin/{name}')
        if found:
            return found
    raise RuntimeError(f'none of {names} is installed')


class Browser:
    def __init__(self, width=1280, height=900):
        options = Options()
        options.binary_location = find_program('chromium', 'chromium-browser')
        self.profile = tempfile.mkdtemp(prefix='webpage-browser-')
        for argument in ('--headless=new', '--no-sandbox', '--disable-gpu', '--disable-dev-shm-usage',
                         '--no-first-run', '--disable-extensions', '--hide-scrollbars', '--force-device-scale-factor=1',
                         f'--user-data-dir={self.profile}', f'--window-size={width},{height}'):
            options.add_argument(argument)
        options.set_capability('goog:loggingPrefs', {'browser': 'ALL'})
        self.downloads = os.path.join(self.profile, 'downloads')
        os.mkdir(self.downloads)
        options.add_experimental_option('prefs', {'download.default_directory': self.downloads,
                                                  'download.prompt_for_download': False})
        self.driver = webdriver.Chrome(service=Service(find_program('chromedriver')), options=options)
        self.driver.execute_cdp_cmd('Page.setDownloadBehavior', {'behavior': 'allow', 'downloadPath': self.downloads})
        self.driver.set_window_size(width, height)
        self.console = []

    def close(self):
        self.driver.quit()
        shutil.rmtree(self.profile, ignore_errors=True)

    def release(self):
        """Ends the case's page and forgets what it left: cookies (they are not kept apart by port),
        the site's storage and cache, permissions granted, downloads and the console, so the next case starts as in a
        browser of its own."""
        try:
            self.driver.switch_to.alert.dismiss()
        except Exception:  # no question left open
            pass
        origin = self.script('return location.origin;')
        self.driver.get('about:blank')
        if origin and origin != 'null':
            self.driver.execute_cdp_cmd('Storage.clearDataForOrigin', {'origin': origin, 'storageTypes': 'all'})
        self.driver.execute_cdp_cmd('Network.clearBrowserCookies', {})
        self.driver.execute_cdp_cmd('Network.clearBrowserCache', {})
        self.driver.execute_cdp_cmd('Browser.resetPermissions', {})
        self.driver.get_log('browser')
        self.console = []
        for name in os.listdir(self.downloads):
            os.remove(os.path.join(self.downloads, name))

    def open(self, url):
        self.driver.get(url)

    def wait_until(self, condition, what, deadline_s=GENEROUS_S):
        """Polls until condition() is truthy; fails with what was awaited and the last value."""
        end = time.monotonic() + deadline_s
        last = None
        while True:
            try:
                last = condition()
            except Exception as error:  # the page may be between states
                last = error
            if last and not isinstance(last, Exception):
                return last
            if time.monotonic() > end:
                raise AssertionError(f'waited {deadline_s} s for {what}; last: {last!r}')
            time.sleep(0.05)

    def element(self, css):
        return self.driver.find_element(By.CSS_SELECTOR, css)

    def elements(self, css):
        return self.driver.find_elements(By.CSS_SELECTOR, css)

    def text(self, css):
        return self.element(css).text

    def table(self, css):
        """The cells' texts of the table's body rows, read at one moment (the page replaces rows)."""
        return self.script('return Array.from(document.querySelectorAll(arguments[0] + " tbody tr"),'
                           '(r) => Array.from(r.cells, (c) => c.textContent));', css)

    def now_ms(self):
        """The page's own clock (performance.now()), in milliseconds."""
        return self.script('return performance.now();')

    def watch_class(self, css, name):
        """From now on the page notes, on its own clock, when the element first has the class."""
        self.script("""const target = document.querySelector(arguments[0]);
            window.classSeenAtMs = null;
            new MutationObserver((changes, observer) => {
              if (target.classList.contains(arguments[1])) {
                window.classSeenAtMs = performance.now();
                observer.disconnect();
              }
            }).observe(target, {attributes: true, attributeFilter: ['class']});""", css, name)

    def class_seen_at_ms(self):
        return self.script('return window.classSeenAtMs;')

    def click_in_row(self, table_css, row, label):
        """Clicks the button or link of that label in the table's body row (its index, or the text of its
        first cell), found and clicked at one moment: the page replaces rows as news comes."""
        self.script("""const rows = Array.from(document.querySelectorAll(arguments[0] + ' tbody tr'));
            const tr = typeof arguments[1] === 'number' ? rows[arguments[1]]
                : rows.find((r) => r.cells[0] && r.cells[0].textContent === arguments[1]);
            Array.from(tr.querySelectorAll('button, a')).find((b) => b.textContent === arguments[2]).click();""",
                    table_css, row, label)

    def script(self, code, *arguments):
        return self.driver.execute_script(code, *arguments)

    def console_entries(self):
        """Everything the console printed since the page was opened (kept across calls)."""
        self.console.extend(self.driver.get_log('browser'))
        return list(self.console)

    def console_errors(self):
        return [e for e in self.console_entries() if e.get('level') in ('SEVERE', 'ERROR')]

    def horizontal_overflow(self):
        """How many CSS pixels the page is wider than the window (0: no horizontal scroll)."""
        return self.script('return document.documentElement.scrollWidth - document.documentElement.clientWidth;')

    def downloaded(self, name):
        """The bytes of a finished download, or None while it is not there."""
        path = os.path.join(self.downloads, name)
        if not os.path.exists(path):
            return None
        with open(path, 'rb') as f:
            return f.read()

    def picture_of(self, css, path):
        """A PNG of the element, the whole of it even where it is taller than the window."""
        box = self.script('const r = arguments[0].getBoundingClientRect();'
                          'return [r.left + window.scrollX, r.top + window.scrollY, r.width, r.height];',
                          self.element(css))
        shot = self.driver.execute_cdp_cmd('Page.captureScreenshot', {
            'format': 'png', 'captureBeyondViewport': True,
            'clip': {'x': box[0], 'y': box[1], 'width': box[2], 'height': box[3], 'scale': 1}})
        with open(path, 'wb') as f:
            f.write(base64.b64decode(shot['data']))
