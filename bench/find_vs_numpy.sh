#!/bin/sh
# Find nan and the whole-matrix statistics over a 1 GiB mapped .npy whose only NaN is in
# the last row, beside numpy on the same warm file, in one run.
# Usage: bench/find_vs_numpy.sh BUILD_DIR [FILE]
set -eu
build=${1:?build directory}
file=${2:-/tmp/matview_find_1gib.npy}
py=/usr/bin/python3
"$py" - "$file" <<'PY'
import os, sys, numpy as np
path = sys.argv[1]
rows, cols = 16384, 8192  # 2^27 doubles: 1 GiB
if not os.path.exists(path) or os.path.getsize(path) < rows * cols * 8:
    a = np.lib.format.open_memmap(path, mode='w+', dtype='<f8', shape=(rows, cols))
    for r in range(0, rows, 1024):
        a[r:r + 1024] = np.random.default_rng(r).standard_normal((1024, cols))
    a[-1, cols // 2] = np.nan
    a.flush()
PY
"$py" - "$file" <<'PY'
import sys, time, numpy as np
a = np.load(sys.argv[1], mmap_mode='r')
np.isnan(a).argmax()  # warm
def best(f, n=3):
    t = []
    for _ in range(n):
        s = time.perf_counter(); f(); t.append(time.perf_counter() - s)
    return min(t)
t = best(lambda: np.isnan(a).argmax())
print(f"numpy  isnan(a).argmax()       {t*1e3:9.1f} ms  {a.nbytes/t/1e9:5.2f} GB/s")
t = best(lambda: (np.nanmean(a), np.nanstd(a), np.nanmin(a), np.nanmax(a)), 1)
print(f"numpy  nanmean+nanstd+nanmin+nanmax {t*1e3:9.1f} ms")
PY
MATVIEW_FIND_NPY=$file "$build/bench/find_bench" --benchmark_counters_tabular=true
