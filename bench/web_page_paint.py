"""The web page's first paint and weight: tessaviewd serving it on the loopback with the simulator
replaying the station 0759, the page loaded again and again in headless chromium with its cache off. Prints the
median and worst first contentful paint (wanted under 500 ms) and the bytes of the page's own files
against the chart library's (the page without it wanted under 200 kB).
Run by hand: /usr/bin/python3 bench/web_page_paint.py BUILD_FOLDER [loads]"""

import os
import statistics
import sys

source = os.path.dirname(os.path.dirname(os.path.abspath(__file__)))
sys.path.insert(0, os.path.join(source, 'tests', 'webpage'))
from browser import Browser  # noqa: E402
from service_under_test import ServiceUnderTest  # noqa: E402


def main():
    build = os.path.abspath(sys.argv[1])
    loads = int(sys.argv[2]) if len(sys.argv) > 2 else 20
    os.environ.setdefault('TESSAVIEWD_BINARY', os.path.join(build, 'daemon', 'tessaviewd'))
    os.environ.setdefault('TESSASIM_BINARY', os.path.join(build, 'tests', 'sim', 'tessasim'))
    os.environ.setdefault('TESSAVIEW_RINEX_DATA', os.path.join(source, 'tests', 'logtools', 'data', 'rinex'))
    service = ServiceUnderTest().start()
    paints = []
    weights = None
    browser = Browser(1280, 900)
    try:
        # Every load fetches every file again, as a first visit does; the browser itself is warm.
        browser.driver.execute_cdp_cmd('Network.enable', {})
        browser.driver.execute_cdp_cmd('Network.setCacheDisabled', {'cacheDisabled': True})
        browser.open(service.url)
        for _ in range(loads):
            browser.driver.refresh()  # the same renderer: a new site's process start is the browser's
            paint = browser.wait_until(lambda: browser.script(
                'const p = performance.getEntriesByName("first-contentful-paint")[0];'
                'return p ? p.startTime : null;'), 'the first paint')
            paints.append(paint)
            browser.wait_until(lambda: browser.text('#lat') != '—', 'the position')
            weights = browser.script(
                'const own = {page: 0, chart: 0};'
                'for (const e of performance.getEntriesByType("navigation").concat('
                '    performance.getEntriesByType("resource"))) {'
                '  if (e.name.includes("/api/")) continue;'
                '  own[e.name.endsWith("/lib/chart.js") ? "chart" : "page"] += e.decodedBodySize;'
                '}'
                'return own;')
    finally:
        browser.close()
        service.stop()
    paints.sort()
    print(f'first contentful paint over {loads} loads: median {statistics.median(paints):.0f} ms, '
          f'worst {paints[-1]:.0f} ms (wanted under 500 ms)')
    print(f"the page's own files: {weights['page'] / 1000:.1f} kB (wanted under 200 kB); "
          f"the chart library: {weights['chart'] / 1000:.1f} kB")


if __name__ == '__main__':
    main()
