"""Serves the page with the fixture's API by hand: python3 serve_fixture.py SITE_FOLDER."""
import sys
import tempfile
import time

from fixture_service import FixtureService

with tempfile.TemporaryDirectory() as logs:
    with open(f'{logs}/LOG0001.DAT', 'wb') as f:
        f.write(bytes(range(256)) * 40)
    service = FixtureService(sys.argv[1], logs).start()
    print(service.url, flush=True)
    while True:
        time.sleep(3600)
