#!/usr/bin/env python3
"""Writes a fixed, seeded list of addresses, one per line, for the benchmarks.

    workload.py ipv6|ipv4|FORM COUNT [SEED]

IPv6 addresses come in equal shares as eight full groups, as groups without
leading zeros, and compressed with "::"; some carry an IPv4 tail. A FORM
gives one shape alone: full4 (eight 4-digit groups), full (1 to 4 digits),
compressed (with "::", no tail) or mapped (::ffff:a.b.c.d). The text is
written here from random bytes, without any address library.
"""

import random
import sys


def ipv6_text(rng, shape=None, tails=True):
    groups = [rng.choice([0, 0, rng.randrange(1 << 16), rng.randrange(1 << 8)]) for _ in range(8)]
    if shape is None:
        shape = rng.randrange(3)
    if shape == 0:
        return ":".join("%04x" % g for g in groups)
    if shape == 1:
        return ":".join("%x" % g for g in groups)
    if shape == 3:
        return "::ffff:%d.%d.%d.%d" % tuple(rng.randrange(256) for _ in range(4))
    # Compressed: a run of zero groups (at least one) becomes "::".
    start = rng.randrange(8)
    length = rng.randrange(1, 9 - start)
    head = ":".join("%x" % g for g in groups[:start])
    tail_groups = groups[start + length:]
    if len(tail_groups) >= 2 and rng.randrange(4) == 0 and tails:
        tail = ":".join("%x" % g for g in tail_groups[:-2])
        quad = "%d.%d.%d.%d" % (groups[6] >> 8, groups[6] & 255, groups[7] >> 8, groups[7] & 255)
        tail = tail + ":" + quad if tail else quad
    else:
        tail = ":".join("%x" % g for g in tail_groups)
    return head + "::" + tail


def ipv4_text(rng):
    return ".".join(str(rng.randrange(256)) for _ in range(4))


FORMS = {"full4": 0, "full": 1, "compressed": 2, "mapped": 3}


def main():
    family, count = sys.argv[1], int(sys.argv[2])
    seed = int(sys.argv[3]) if len(sys.argv) > 3 else 20261220
    rng = random.Random("%s-%d" % (family, seed))
    if family in FORMS:
        make = lambda rng: ipv6_text(rng, FORMS[family], tails=False)  # noqa: E731
    else:
        make = ipv6_text if family == "ipv6" else ipv4_text
    sys.stdout.write("".join(make(rng) + "\n" for _ in range(count)))


if __name__ == "__main__":
    main()
