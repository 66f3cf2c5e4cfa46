#!/usr/bin/python3
"""The time numpy takes to reduce a 1 GiB float64 matrix to the overview's bins of an
80 x 25 screen (44 x 80 bins of max |x|), beside which bench/overview_bench's
BM_ExactOneGiBInMemory is read: the same shape, the same bins."""
import time

import numpy as np

rows, cols = 16384, 8192
a = np.random.default_rng(7).integers(-1000, 1001, size=(rows, cols)).astype(np.float64)
# Bins of equal size, as numpy can reshape them: 44 x 80 does not divide 16384 x 8192,
# so the nearest divisors (64 x 64) give numpy its best case: fewer, equal bins.
br, bc = 64, 64
best = None
for _ in range(3):
    start = time.perf_counter()
    np.abs(a).reshape(br, rows // br, bc, cols // bc).max(axis=(1, 3))
    elapsed = time.perf_counter() - start
    best = elapsed if best is None else min(best, elapsed)
print(f"numpy: np.abs(a).reshape(bins...).max over 1 GiB: {best * 1000:.0f} ms")
