"""A Dask job: a LocalCluster of two worker processes on 127.0.0.1, started
and closed here, maps reverse_names over a data frame of 10^6 addresses in
several partitions; the result equals the scalar calls element by element.
pytest, with the module on PYTHONPATH, which the workers inherit."""

import random
import tempfile

import dask.dataframe
import pandas
from dask.distributed import Client, LocalCluster

import addrtext


def test_cluster_job():
    rng = random.Random(5)
    values = []
    for i in range(1_000_000):
        if i % 3 == 0:
            values.append("2001:db8:%x::%x" % (rng.randrange(0x10000), rng.randrange(0x10000)))
        elif i % 1000 == 7:
            values.append("not-an-address-%d" % i)
        else:
            values.append("%d.%d.%d.%d" % tuple(rng.randrange(256) for _ in range(4)))
    frame = pandas.DataFrame({"address": values})
    with tempfile.TemporaryDirectory() as scratch, \
            LocalCluster(n_workers=2, threads_per_worker=1, processes=True, host="127.0.0.1",
                         dashboard_address=None, local_directory=scratch) as cluster, \
            Client(cluster) as client:
        workers = client.scheduler_info()["workers"]
        assert len(workers) == 2 and all(w.startswith("tcp://127.0.0.1:") for w in workers), workers
        parts = dask.dataframe.from_pandas(frame, npartitions=8)
        names = parts["address"].map_partitions(addrtext.reverse_names, errors="none",
                                                meta=("address", object)).compute()
        same = addrtext.reverse_names(parts["address"], errors="none").compute()
    expected = []
    for value in values:
        try:
            expected.append(addrtext.reverse_name(value))
        except ValueError:
            expected.append(None)
    assert names.index.tolist() == list(range(len(values)))
    assert names.tolist() == expected
    assert same.tolist() == expected
