"""The texts the page shows for values, as the tests expect them."""

DASH = '—'


def degrees(value, positive, negative):
    """A latitude or longitude as the page writes it: eight decimals, the hemisphere after."""
    return f'{abs(value):.8f}° {negative if value < 0 else positive}'


def utc(iso_time):
    """'2005-04-02T00:02:17.000Z' as the page writes it: '2005-04-02 00:02:17'."""
    return iso_time.replace('T', ' ')[:19]
