#!/usr/bin/python3
"""First screen of matview.view on an 8 GiB np.memmap against a 10-element array, and the
resident memory the view adds.

    PYTHONPATH=build/python /usr/bin/python3 bench/python_memmap.py

The big file is sparse (truncate), lives in /tmp and is deleted afterwards. The views run
headless (the module's scripted screen), so the figures are the viewer's own work: reading
the visible block and drawing it, without the terminal's output.
"""

import os
import statistics
import tempfile
import time

import numpy as np

import matview

REPEATS = int(os.environ.get("REPEATS", "20"))
# The screen the views lay themselves out on: SCREEN=240x64 for a large terminal.
COLUMNS, ROWS = (int(n) for n in os.environ.get("SCREEN", "80x25").split("x"))
SIDE = 32768  # 32768 x 32768 float64: 8 GiB


def status_kib(field):
    with open("/proc/self/status") as status:
        for line in status:
            if line.startswith(field + ":"):
                return int(line.split()[1])
    raise KeyError(field)


def first_screen_seconds(a):
    times = []
    for _ in range(REPEATS):
        matview._script_next_view([], columns=COLUMNS, rows=ROWS)
        start = time.perf_counter()
        matview.view(a)
        times.append(time.perf_counter() - start)
    return statistics.median(times), min(times)


def main():
    small = np.arange(10, dtype=np.float64)
    with tempfile.NamedTemporaryFile(dir="/tmp", prefix="matview-bench-") as file:
        os.truncate(file.name, SIDE * SIDE * 8)
        big = np.memmap(file.name, dtype=np.float64, mode="r+", shape=(SIDE, SIDE))
        # Warm both paths once, then measure.
        first_screen_seconds(small)
        rss_before = status_kib("VmRSS")
        # Resets the peak resident size, so VmHWM is this view's peak.
        with open("/proc/self/clear_refs", "w") as clear:
            clear.write("5")
        matview._script_next_view([], columns=COLUMNS, rows=ROWS)
        matview.view(big)
        peak = status_kib("VmHWM")
        small_median, small_min = first_screen_seconds(small)
        big_median, big_min = first_screen_seconds(big)
        reversed_median, _ = first_screen_seconds(big[::-1, ::-1])
        del big
    print(f"screen {COLUMNS} x {ROWS}, {REPEATS} runs each")
    print(f"first screen, 10 elements:           median {small_median * 1e3:8.3f} ms"
          f"  (min {small_min * 1e3:.3f})")
    print(f"first screen, 8 GiB memmap:          median {big_median * 1e3:8.3f} ms"
          f"  (min {big_min * 1e3:.3f})")
    print(f"first screen, 8 GiB memmap reversed: median {reversed_median * 1e3:8.3f} ms")
    print(f"ratio memmap / 10 elements:          {big_median / small_median:.2f}")
    print(f"extra resident memory, first view of the memmap: {(peak - rss_before) / 1024:.2f} MiB")


if __name__ == "__main__":
    main()
