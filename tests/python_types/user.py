"""A user's script, which mypy --strict must pass: the batch results are
typed by what goes in and by errors."""
import ipaddress
from typing import List, Optional, Tuple

import addrtext

names: List[str] = addrtext.reverse_names(["192.0.2.1", b"::1"])
maybe: List[Optional[str]] = addrtext.reverse_names(["192.0.2.1", None], errors="none")
styled: List[str] = addrtext.reverse_names(["192.0.2.1"], "raise", lower=True, root_dot=True)
one: str = addrtext.reverse_name(ipaddress.ip_address("::1"), lower=True, root_dot=True)
zones: List[str] = addrtext.reverse_zones(ipaddress.ip_network("192.0.2.0/23"))
back: List[str] = addrtext.addresses(names)
taken = addrtext.Zones(["192.0.2.0/24", ipaddress.ip_network("2001:db8::/32")])
placed: Optional[Tuple[str, str]] = taken.place("192.0.2.1")
many: List[Optional[Tuple[str, str]]] = taken.places(["192.0.2.1"], errors="none")
count: int = len(taken)
family, packed = addrtext.parse_address("192.0.2.1")
text: str = addrtext.format_address(family, packed)
print(names, maybe, styled, one, zones, back, placed, many, count, text)
