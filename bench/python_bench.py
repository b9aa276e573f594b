#!/usr/bin/env python3
"""The Python module's speed against ipaddress, in one run: ns per address
for reverse_names over a list of 10^6 str addresses of mixed families and
forms, for the scalar reverse_name in a list comprehension, for
[ip_address(a).reverse_pointer for a in list], and for a pandas Series in
and out; then the batch split over two threads, which run at once since
each chunk is converted with the GIL released. The best of --runs.

    PYTHONPATH=build/python python3 bench/python_bench.py [--runs N] [--check]

Then the names in ipaddress's own form (lower=True, root_dot=True) against
reverse_pointer + ".", and placing each address in 1,000 zones: zone_of,
which takes its zones on every call, against Zones.place and
Zones.places, which take them once.

--check fails unless the batch is at least 60 times as fast as ipaddress
(in both forms), the scalar call at least 8 times, and Zones.place at
least 20 times as fast as zone_of.
"""

import argparse
import ipaddress
import random
import sys
import threading
import time

import addrtext


def addresses(count):
    """IPv4, full, compressed and IPv4-mapped IPv6, in both cases: forms both parsers take."""
    rng = random.Random(1)
    values = []
    for i in range(count):
        kind = i % 5
        if kind in (0, 1):
            values.append("%d.%d.%d.%d" % tuple(rng.randrange(256) for _ in range(4)))
        elif kind == 2:
            values.append(":".join("%x" % rng.randrange(0x10000) for _ in range(8)))
        elif kind == 3:
            values.append("2001:DB8::%X:%X" % (rng.randrange(0x10000), rng.randrange(0x10000)))
        else:
            values.append("::ffff:%d.%d.%d.%d" % tuple(rng.randrange(256) for _ in range(4)))
    return values


def best(runs, work):
    times = []
    for _ in range(runs):
        start = time.perf_counter()
        work()
        times.append(time.perf_counter() - start)
    return min(times)


def main():
    parser = argparse.ArgumentParser()
    parser.add_argument("--runs", type=int, default=5)
    parser.add_argument("--count", type=int, default=1_000_000)
    parser.add_argument("--check", action="store_true")
    options = parser.parse_args()
    values = addresses(options.count)
    assert addrtext.reverse_names(values) == [ipaddress.ip_address(a).reverse_pointer.upper() for a in values]
    ns = lambda seconds: seconds * 1e9 / len(values)
    figures = {
        "ipaddress": best(options.runs, lambda: [ipaddress.ip_address(a).reverse_pointer for a in values]),
        "reverse_name": best(options.runs, lambda: [addrtext.reverse_name(a) for a in values]),
        "reverse_names": best(options.runs, lambda: addrtext.reverse_names(values)),
    }
    halves = [values[: len(values) // 2], values[len(values) // 2:]]

    def two_threads():
        threads = [threading.Thread(target=addrtext.reverse_names, args=(half,)) for half in halves]
        for thread in threads:
            thread.start()
        for thread in threads:
            thread.join()

    figures["reverse_names, 2 threads"] = best(options.runs, two_threads)
    try:
        import pandas
    except ImportError:
        pandas = None
    if pandas is not None:
        series = pandas.Series(values)
        figures["reverse_names, Series"] = best(options.runs, lambda: addrtext.reverse_names(series))
    figures["ipaddress + '.'"] = best(options.runs,
                                      lambda: [ipaddress.ip_address(a).reverse_pointer + "." for a in values])
    figures["reverse_names, lower dot"] = best(
        options.runs, lambda: addrtext.reverse_names(values, lower=True, root_dot=True))
    base = figures["ipaddress"]
    print("%d addresses, best of %d runs:" % (len(values), options.runs))
    for name, seconds in figures.items():
        against = figures["ipaddress + '.'"] if "lower" in name else base
        print("  %-26s %7.1f ns/address  %5.1fx ipaddress" % (name, ns(seconds), against / seconds))

    # 1,000 zones: /24s of 10.0.0.0/14, and /48s of 2001:db8::/38.
    zones = ["10.%d.%d.0/24" % (i // 256, i % 256) for i in range(500)] + [
        "2001:db8:%x::/48" % i for i in range(500)]
    rng = random.Random(2)
    placed = ["10.%d.%d.%d" % (rng.randrange(2), rng.randrange(256), rng.randrange(256)) if i % 2 else
              "2001:db8:%x::%x" % (rng.randrange(600), rng.randrange(65536)) for i in range(20_000)]
    taken = addrtext.Zones(zones)
    few = placed[:2000]  # zone_of is slow: on a tenth
    assert [taken.place(a) for a in few] == [addrtext.zone_of(a, zones) for a in few]
    places = {
        "zone_of": best(options.runs, lambda: [addrtext.zone_of(a, zones) for a in few]) * 10,
        "Zones.place": best(options.runs, lambda: [taken.place(a) for a in placed]),
        "Zones.places": best(options.runs, lambda: taken.places(placed)),
    }
    print("%d addresses in 1,000 zones, best of %d runs:" % (len(placed), options.runs))
    for name, seconds in places.items():
        print("  %-26s %7.1f ns/address  %5.1fx zone_of" % (name, seconds * 1e9 / len(placed),
                                                             places["zone_of"] / seconds))
    if options.check:
        failed = []
        if base / figures["reverse_names"] < 60:
            failed.append("reverse_names under 60x")
        if figures["ipaddress + '.'"] / figures["reverse_names, lower dot"] < 60:
            failed.append("reverse_names(lower, root_dot) under 60x")
        if base / figures["reverse_name"] < 8:
            failed.append("reverse_name under 8x")
        if places["zone_of"] / places["Zones.place"] < 20:
            failed.append("Zones.place under 20x zone_of")
        if failed:
            sys.exit("missed: " + ", ".join(failed))


if __name__ == "__main__":
    main()
