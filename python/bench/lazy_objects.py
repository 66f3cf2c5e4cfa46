"""Benchmarks of view on lazy array objects, headless (the scripted screen, 200 x 50):

  memory  an 8000 x 8000 float64 h5py dataset (512 MB in the file): how much the process
          grows while the view pages through it (peak resident memory over the start).
  dask    a 10^8-element dask array (10000 x 10000 float64, chunks of 1000 x 1000) on a
          dask.distributed LocalCluster of two worker processes: the first screen, and one
          key (PgDn to fresh chunks, or Right within them).

    PYTHONPATH=build/python /usr/bin/python3 python/bench/lazy_objects.py [memory|dask] [DIR]
"""

import os
import sys
import tempfile
import time

import numpy as np

import matview

SCREEN = {"columns": 200, "rows": 50}


def resident_kib(field):
    with open("/proc/self/status") as status:
        for line in status:
            if line.startswith(field + ":"):
                return int(line.split()[1])
    raise RuntimeError(f"no {field} in /proc/self/status")


def memory(directory):
    import h5py
    path = os.path.join(directory, "lazy_8000.h5")
    with h5py.File(path, "w") as f:
        data = f.create_dataset("grid", shape=(8000, 8000), dtype="f8", chunks=(500, 500))
        for start in range(0, 8000, 500):
            data[start:start + 500] = np.random.default_rng(start).random((500, 8000))
    keys = ["<PgDn>"] * 20 + ["<CtrlRight>"] * 10 + ["g", "7990", "<Enter>", "7990", "<Enter>"]
    with h5py.File(path, "r") as f:
        with open("/proc/self/clear_refs", "w") as clear:
            clear.write("5")  # the peak starts again from now
        before = resident_kib("VmRSS")
        matview._script_next_view(keys, **SCREEN)
        matview.view(f["grid"])
        peak = resident_kib("VmHWM")
    os.remove(path)
    print(f"h5py 8000 x 8000 f8: resident {before / 1024:.1f} MB before, peak "
          f"{peak / 1024:.1f} MB during the view: grew {(peak - before) / 1024:.1f} MB")


def timed_view(x, keys):
    matview._script_next_view(keys, **SCREEN)
    start = time.perf_counter()
    matview.view(x)
    return time.perf_counter() - start


def random_array(seed):
    import dask.array as da
    return da.random.RandomState(seed).random_sample((10000, 10000), chunks=(1000, 1000))


def dask_cluster():
    import distributed
    with distributed.LocalCluster(n_workers=2, threads_per_worker=1, processes=True,
                                  dashboard_address=None) as cluster, \
            distributed.Client(cluster):
        cold = timed_view(random_array(0), [])  # the workers' first task: imports, connections
        first = min(timed_view(random_array(seed), []) for seed in (1, 2, 3))
        pages = 10
        paged = timed_view(random_array(4), ["<PgDn>"] * pages)
        moves = timed_view(random_array(5), ["<Right>"] * pages)
        print(f"dask 10^8 elements on a LocalCluster of 2 processes: first screen "
              f"{first * 1000:.0f} ms ({cold * 1000:.0f} ms on fresh workers); a key "
              f"{(paged - first) / pages * 1000:.0f} ms (PgDn), "
              f"{(moves - first) / pages * 1000:.0f} ms (Right), means of {pages}")


if __name__ == "__main__":
    which = sys.argv[1] if len(sys.argv) > 1 else "all"
    directory = sys.argv[2] if len(sys.argv) > 2 else tempfile.gettempdir()
    if which in ("memory", "all"):
        memory(directory)
    if which in ("dask", "all"):
        dask_cluster()
