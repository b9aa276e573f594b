"""Strict IP address text and reverse-mapping (PTR) names, both ways.

>>> import addrtext
>>> addrtext.reverse_name("2001:db8::1")[:8], addrtext.reverse_name("192.0.2.1")
('1.0.0.0.', '1.2.0.192.IN-ADDR.ARPA')
>>> addrtext.reverse_name("192.0.2.1", lower=True, root_dot=True)
'1.2.0.192.in-addr.arpa.'
>>> addrtext.address("1.2.0.192.IN-ADDR.ARPA")
'192.0.2.1'

The batch functions take a list or any other iterable (not a str), a numpy
array, a pandas Series (the result keeps its index and name) or a Dask
Series (the result is mapped partition by partition). Element i of the
result is the scalar call on element i. With errors="raise", the first bad
element raises ValueError (or TypeError) naming its position; with
errors="none", as pandas' errors="coerce", each element that gives no
result, whatever its type (None, NaN, pandas.NA or NaT, a number), gives
None. numpy, pandas and Dask are never imported here: a value is one of
theirs only where its module is already loaded.

A batch may run in a thread while others run: the conversion releases the
GIL. A list changed in size while a batch reads it raises RuntimeError, and
Ctrl-C stops a batch between its chunks of 2,048.
"""

import sys

from . import _addrtext
from ._addrtext import (
    AF_INET,
    AF_INET6,
    __version__,
    address,
    format_address,
    parse_address,
    prefix,
    reverse_name,
    reverse_zones,
    zone_of,
)

__all__ = [
    "AF_INET",
    "AF_INET6",
    "Zones",
    "address",
    "addresses",
    "format_address",
    "parse_address",
    "prefix",
    "prefixes",
    "reverse_name",
    "reverse_names",
    "reverse_zones",
    "zone_of",
    "zones_of",
]


def _batch(public, convert, values, errors, *zones, **flags):
    pandas = sys.modules.get("pandas")
    if pandas is not None and isinstance(values, pandas.Series):
        return pandas.Series(convert(values.tolist(), *zones, errors=errors, **flags),
                             index=values.index, name=values.name, dtype=object)
    dataframe = sys.modules.get("dask.dataframe")
    if dataframe is not None and isinstance(values, dataframe.Series):
        return values.map_partitions(public, *zones, errors=errors, meta=(values.name, object), **flags)
    numpy = sys.modules.get("numpy")
    if numpy is not None and isinstance(values, numpy.ndarray):
        values = values.tolist()
    return convert(values, *zones, errors=errors, **flags)


def reverse_names(values, errors="raise", *, lower=False, root_dot=False):
    """The reverse_name() of each address.

    >>> reverse_names(["192.0.2.1", "bad", b"198.51.100.7", None], errors="none")
    ['1.2.0.192.IN-ADDR.ARPA', None, '7.100.51.198.IN-ADDR.ARPA', None]
    """
    return _batch(reverse_names, _addrtext.reverse_names, values, errors, lower=lower, root_dot=root_dot)


def addresses(values, errors="raise"):
    """The address() of each reverse name.

    >>> addresses(["1.2.0.192.IN-ADDR.ARPA", "2.0.192.IN-ADDR.ARPA"], errors="none")
    ['192.0.2.1', None]
    """
    return _batch(addresses, _addrtext.addresses, values, errors)


def prefixes(values, errors="raise"):
    """The prefix() of each zone name.

    >>> prefixes(["2.0.192.IN-ADDR.ARPA", "8.B.D.0.1.0.0.2.IP6.ARPA"])
    ['192.0.2.0/24', '2001:db8::/32']
    """
    return _batch(prefixes, _addrtext.prefixes, values, errors)


def zones_of(values, zones, errors="raise"):
    """The zone_of() of each address, in the same zones.

    >>> zones_of(["192.0.2.1", "2001:db8::1", "10.0.0.1"], ["192.0.2.0/24", "2001:db8::/32"])[0]
    ('2.0.192.IN-ADDR.ARPA', '1')
    """
    if isinstance(zones, (str, bytes)):
        raise TypeError("expected an iterable of prefixes, not %s" % type(zones).__name__)
    return Zones(zones).places(values, errors)


class Zones(_addrtext.Zones):
    """A set of zones served, taken once from prefixes as zone_of() takes them.

    >>> zones = Zones(["192.0.2.0/24", "192.0.2.64/26", "2001:db8::/32"])
    >>> zones.place("192.0.2.70")
    ('64/26.2.0.192.IN-ADDR.ARPA', '70')
    >>> zones.places(["192.0.2.1", "10.0.0.1", "bad"], errors="none")
    [('2.0.192.IN-ADDR.ARPA', '1'), None, None]
    """

    __slots__ = ()

    def places(self, values, errors="raise"):
        """place() of each address: a list, or a Series for a Series."""
        return _batch(self.places, super().places, values, errors)
