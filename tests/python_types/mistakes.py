"""Mistakes that mypy --strict must find, each on the line its test names."""
from typing import List

import addrtext

addrtext.reverse_names(["192.0.2.1"], errors="ignore")
names: List[str] = addrtext.reverse_names(["192.0.2.1"], errors="none")
addrtext.reverse_name("192.0.2.1", True)
addrtext.Zones(["192.0.2.0/24"]).place("192.0.2.1").upper()
