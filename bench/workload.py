#!/usr/bin/env python3
"""Writes a fixed, seeded list of addresses, one per line, for the benchmarks.

    workload.py ipv6|ipv4|FORM|prefix6|prefix4|file COUNT [SEED]

IPv6 addresses come in equal shares as eight full groups, as groups without
leading zeros, and compressed with "::"; some carry an IPv4 tail. A FORM
gives one shape alone: full4 (eight 4-digit groups), full (1 to 4 digits),
compressed (with "::", no tail) or mapped (::ffff:a.b.c.d). The text is
written here from random bytes, without any address library. prefix6 and
prefix4 are prefixes on a label boundary (IPv6 lengths a multiple of 4,
IPv4 of 8), the bits past the length zero, as a zone writer gives them:
IPv6 with its longest run of zero groups as "::". file is what revfile
reads: 60% IPv6 in six forms (the four above, compressed with a tail, and
full in uppercase), 40% IPv4.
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


def file_line(rng):
    kind = rng.randrange(10)
    if kind < 4:
        return ipv4_text(rng)
    if kind < 8:
        return ipv6_text(rng, kind - 4, tails=False)
    if kind == 8:
        return ipv6_text(rng, 2, tails=True)
    return ipv6_text(rng, 1).upper()


def ipv4_text(rng):
    return ".".join(str(rng.randrange(256)) for _ in range(4))


def ipv6_prefix(rng):
    length = 4 * rng.randrange(1, 33)
    value = rng.getrandbits(128) >> (128 - length) << (128 - length)
    groups = [value >> (112 - 16 * i) & 0xFFFF for i in range(8)]
    # The longest run of zero groups, the first of equals, becomes "::".
    best, best_length = 0, 0
    for start in range(8):
        run = 0
        while start + run < 8 and groups[start + run] == 0:
            run += 1
        if run > best_length:
            best, best_length = start, run
    if best_length < 2:
        text = ":".join("%x" % g for g in groups)
    else:
        text = (":".join("%x" % g for g in groups[:best]) + "::" +
                ":".join("%x" % g for g in groups[best + best_length:]))
    return "%s/%d" % (text, length)


def ipv4_prefix(rng):
    length = 8 * rng.randrange(1, 5)
    value = rng.getrandbits(32) >> (32 - length) << (32 - length)
    return "%d.%d.%d.%d/%d" % (value >> 24, value >> 16 & 255, value >> 8 & 255, value & 255, length)


FORMS = {"full4": 0, "full": 1, "compressed": 2, "mapped": 3}
PREFIXES = {"prefix6": ipv6_prefix, "prefix4": ipv4_prefix}


def main():
    family, count = sys.argv[1], int(sys.argv[2])
    seed = int(sys.argv[3]) if len(sys.argv) > 3 else 20261220
    rng = random.Random("%s-%d" % (family, seed))
    if family in PREFIXES:
        make = PREFIXES[family]
    elif family in FORMS:
        make = lambda rng: ipv6_text(rng, FORMS[family], tails=False)  # noqa: E731
    elif family == "file":
        make = file_line
    else:
        make = ipv6_text if family == "ipv6" else ipv4_text
    sys.stdout.write("".join(make(rng) + "\n" for _ in range(count)))


if __name__ == "__main__":
    main()
