#!/bin/sh
# Compare two 1 GiB .npy files of doubles beside numpy's np.argwhere(a != b) on the same warm
# files, in one run, ROUNDS times (default 3): matview's differences' statistics read every
# element of both, as argwhere does. B is A with 1000 elements changed, all in the last row
# (so ] from the first element also reads nearly everything).
# Usage: bench/compare_vs_numpy.sh BUILD_DIR [A.npy] [B.npy] [ROUNDS]
set -eu
build=${1:?build directory}
a=${2:-/tmp/matview_find_1gib.npy}
b=${3:-/tmp/matview_compare_1gib.npy}
rounds=${4:-3}
py=/usr/bin/python3
"$py" - "$a" "$b" <<'PY'
import os, sys, numpy as np
pa, pb = sys.argv[1], sys.argv[2]
rows, cols = 16384, 8192  # 2^27 doubles: 1 GiB
if not os.path.exists(pa) or os.path.getsize(pa) < rows * cols * 8:
    a = np.lib.format.open_memmap(pa, mode='w+', dtype='<f8', shape=(rows, cols))
    for r in range(0, rows, 1024):
        a[r:r + 1024] = np.random.default_rng(r).standard_normal((1024, cols))
    a.flush()
if not os.path.exists(pb) or os.path.getsize(pb) < rows * cols * 8:
    a = np.load(pa, mmap_mode='r')
    b = np.lib.format.open_memmap(pb, mode='w+', dtype='<f8', shape=a.shape)
    for r in range(0, rows, 1024):
        b[r:r + 1024] = a[r:r + 1024]
    cols_changed = np.random.default_rng(1).choice(cols, 1000, replace=False)
    b[-1, cols_changed] = a[-1, cols_changed] + 1.0
    b.flush()
PY
for round in $(seq "$rounds"); do
  echo "round $round"
  "$py" - "$a" "$b" <<'PY'
import sys, time, numpy as np
a = np.load(sys.argv[1], mmap_mode='r')
b = np.load(sys.argv[2], mmap_mode='r')
np.argwhere(a != b)  # warm
t = []
for _ in range(3):
    s = time.perf_counter(); w = np.argwhere(a != b); t.append(time.perf_counter() - s)
print(f"numpy  argwhere(a != b)  {min(t)*1e3:9.1f} ms  ({len(w)} differences)")
PY
  MATVIEW_COMPARE_A=$a MATVIEW_COMPARE_B=$b "$build/bench/compare_bench" \
    --benchmark_counters_tabular=true 2>/dev/null | grep -E "^(Difference|First)"
done
