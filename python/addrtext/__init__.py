"""Strict IP address text and reverse-mapping (PTR) names, both ways.

The addrtext library's entries, with the commands' results and reasons:

>>> import addrtext
>>> addrtext.reverse_name("2001:db8::1")[:8], addrtext.reverse_name("192.0.2.1")
('1.0.0.0.', '1.2.0.192.IN-ADDR.ARPA')
>>> addrtext.address("1.2.0.192.IN-ADDR.ARPA")
'192.0.2.1'

The batch functions take a list or any other iterable, a numpy array, a
pandas Series (the result keeps its index and name) or a Dask Series (the
result is mapped partition by partition). Element i of the result is the
scalar call on element i. With errors="raise", the first bad element raises
ValueError (or TypeError) naming its position; with errors="none", each
bad element, and each missing one (None, NaN, pandas.NA), gives None.
numpy, pandas and Dask are never imported here: a value is one of theirs
only where its module is already loaded.
"""

import sys
from typing import Iterable, Optional, Tuple, Union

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

Text = Union[str, bytes]


def _batch(public, convert, values, errors, *zones):
    pandas = sys.modules.get("pandas")
    if pandas is not None and isinstance(values, pandas.Series):
        return pandas.Series(convert(values.tolist(), *zones, errors=errors),
                             index=values.index, name=values.name, dtype=object)
    dataframe = sys.modules.get("dask.dataframe")
    if dataframe is not None and isinstance(values, dataframe.Series):
        return values.map_partitions(public, *zones, errors=errors, meta=(values.name, object))
    numpy = sys.modules.get("numpy")
    if numpy is not None and isinstance(values, numpy.ndarray):
        values = values.tolist()
    return convert(values, *zones, errors=errors)


def reverse_names(values: Iterable, errors: str = "raise"):
    """The reverse_name() of each address.

    >>> reverse_names(["192.0.2.1", "bad", b"198.51.100.7"], errors="none")
    ['1.2.0.192.IN-ADDR.ARPA', None, '7.100.51.198.IN-ADDR.ARPA']
    """
    return _batch(reverse_names, _addrtext.reverse_names, values, errors)


def addresses(values: Iterable, errors: str = "raise"):
    """The address() of each reverse name.

    >>> addresses(["1.2.0.192.IN-ADDR.ARPA", "2.0.192.IN-ADDR.ARPA"], errors="none")
    ['192.0.2.1', None]
    """
    return _batch(addresses, _addrtext.addresses, values, errors)


def prefixes(values: Iterable, errors: str = "raise"):
    """The prefix() of each zone name.

    >>> prefixes(["2.0.192.IN-ADDR.ARPA", "8.B.D.0.1.0.0.2.IP6.ARPA"])
    ['192.0.2.0/24', '2001:db8::/32']
    """
    return _batch(prefixes, _addrtext.prefixes, values, errors)


def zones_of(values: Iterable, zones: Iterable, errors: str = "raise"):
    """The zone_of() of each address, in the same zones.

    >>> zones_of(["192.0.2.1", "2001:db8::1", "10.0.0.1"], ["192.0.2.0/24", "2001:db8::/32"])[0]
    ('2.0.192.IN-ADDR.ARPA', '1')
    """
    return _batch(zones_of, _addrtext.zones_of, values, errors, list(zones))
