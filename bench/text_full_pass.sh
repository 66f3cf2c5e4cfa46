#!/usr/bin/env bash
# The full pass over a text file in MB/s of wall-clock time: a whole CSV read (every field
# parsed) and a whole Matrix Market coordinate read (entries parsed, sorted, repeats
# summed), in column order and in any order, as the background load of a large file does.
# Each run prints one line per reader; the best and the median of the runs follow.
#   bench/text_full_pass.sh [FILES_BENCH]   (default build/bench/files_bench; BENCH_RUNS=N, 3)
set -euo pipefail
bench=$(realpath "${1:-build/bench/files_bench}")
runs=${BENCH_RUNS:-3}
results=$(mktemp)
trap 'rm -f "$results"' EXIT
for run in $(seq "$runs"); do
  "$bench" --benchmark_filter='CsvParse|MatrixMarketParse' --benchmark_format=csv 2>/dev/null |
    awk -F, -v run="$run" '
      /^name,/ { for (k = 1; k <= NF; ++k) { gsub(/"/, "", $k); column[$k] = k }; next }
      /^"/ {
        name = $1; gsub(/"/, "", name); sub(/\/iterations.*/, "", name)
        seconds = $column["real_time"] / 1000
        printf "%s %.0f\n", name, $column["file_MB"] / seconds
      }' | tee -a "$results" | awk -v run="$run" '{ printf "run %d  %-32s %6d MB/s\n", run, $1, $2 }'
done
echo
sort -k1,1 -k2,2n "$results" | awk '
  { values[$1] = values[$1] " " $2; count[$1]++ }
  END {
    for (name in values) {
      n = split(substr(values[name], 2), v, " ")
      printf "%-32s best %6d MB/s   median %6d MB/s   (%d runs)\n", name, v[n], v[int((n + 1) / 2)], n
    }
  }' | sort
