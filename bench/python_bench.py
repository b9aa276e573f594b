#!/usr/bin/env python3
"""The Python module's speed against ipaddress, in one run: ns per address
for reverse_names over a list of 10^6 str addresses of mixed families and
forms, for the scalar reverse_name in a list comprehension, for
[ip_address(a).reverse_pointer for a in list], and for a pandas Series in
and out; then the batch split over two threads, which run at once since
each chunk is converted with the GIL released. The best of --runs.

    PYTHONPATH=build/python python3 bench/python_bench.py [--runs N] [--check]

--check fails unless the batch is at least 30 times as fast as ipaddress
and the scalar call at least 8 times.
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
    base = figures["ipaddress"]
    print("%d addresses, best of %d runs:" % (len(values), options.runs))
    for name, seconds in figures.items():
        print("  %-26s %7.1f ns/address  %5.1fx ipaddress" % (name, ns(seconds), base / seconds))
    if options.check:
        failed = []
        if base / figures["reverse_names"] < 30:
            failed.append("reverse_names under 30x")
        if base / figures["reverse_name"] < 8:
            failed.append("reverse_name under 8x")
        if failed:
            sys.exit("missed: " + ", ".join(failed))


if __name__ == "__main__":
    main()
