"""view of a dask array: read-only, each redraw computes only the chunks under the visible
block, on a dask.distributed cluster of worker processes when a client is active."""

import os
import threading

import dask
import dask.array as da
import distributed
import numpy as np
import pytest

import matview
from conftest import grid, prompt_line

SCREEN = {"columns": 140, "rows": 20}


def shown(obj, keys=(), **options):
    matview._script_next_view(list(keys), **SCREEN)
    assert matview.view(obj, **options) is None
    return matview._last_screen()


def test_only_the_visible_chunks_are_computed_and_edits_are_refused():
    computed = []
    lock = threading.Lock()

    def chunk(block, block_info=None):
        with lock:
            computed.append(tuple(block_info[0]["chunk-location"]))
        return block * 2

    # 2000 x 2000 in chunks of 100 x 100: 400 chunks, of which one screen touches few.
    x = da.map_blocks(chunk, da.arange(4_000_000, chunks=10_000, dtype=np.float64)
                      .reshape(2000, 2000).rechunk(100), dtype=np.float64)
    with dask.config.set(scheduler="synchronous"):
        screen = shown(x, ["e"])
    cells = grid(screen)
    assert cells and all(v == 2 * (2000 * i + j) for (i, j), v in cells.items())
    assert set(computed) == {(0, 0)}
    assert "read-only: a dask array is computed, not stored" in screen
    assert prompt_line(screen) == "Read-only: nothing is stored"
    with pytest.raises(ValueError, match="cannot be written"):
        matview.view(x, read_only=False)

    computed.clear()
    with dask.config.set(scheduler="synchronous"):
        shown(x, ["g", "1990", "<Enter>", "1990", "<Enter>"])
    assert (19, 19) in computed and (0, 0) in computed and len(set(computed)) <= 5


def worker_pid(block):
    return np.full(block.shape, os.getpid(), dtype=np.int64)


def test_on_a_distributed_cluster_the_blocks_are_computed_by_the_workers():
    with distributed.LocalCluster(n_workers=2, threads_per_worker=1, processes=True,
                                  dashboard_address=None) as cluster, \
            distributed.Client(cluster) as client:
        pids = set(client.run(os.getpid).values())
        x = da.zeros((3000, 3000), chunks=500, dtype=np.int64).map_blocks(worker_pid)
        screen = shown(x, ["<PgDn>"])
        assert f"computed on {cluster.scheduler_address}" in screen
        values = set(grid(screen).values())
        assert values and values <= pids and os.getpid() not in values
