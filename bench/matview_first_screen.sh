#!/usr/bin/env bash
# Time from starting matview to its first screen, and its peak resident memory, for a 1 KB
# .npy and a 20 GB one (50,000 x 50,000 doubles as a sparse file that takes no disk space),
# the real program in a private tmux server. Usage: bench/matview_first_screen.sh [MATVIEW]
set -euo pipefail
program=${1:-build/cli/matview}
folder=$(mktemp -d /tmp/matview-first-screen.XXXXXX)
socket=
trap 'tmux -S "$socket" kill-server 2>/dev/null || true; rm -rf "$folder"' EXIT
runs=0

npy() {  # path rows cols: a .npy of zeros, sparse on disk
  /usr/bin/python3 - "$1" "$2" "$3" <<'PY'
import sys
path, rows, cols = sys.argv[1], int(sys.argv[2]), int(sys.argv[3])
dictionary = "{'descr': '<f8', 'fortran_order': False, 'shape': (%d, %d), }" % (rows, cols)
dictionary += ' ' * ((-(10 + len(dictionary) + 1)) % 64) + '\n'
with open(path, 'wb') as f:
    f.write(b'\x93NUMPY\x01\x00' + len(dictionary).to_bytes(2, 'little') + dictionary.encode())
    f.truncate(10 + len(dictionary) + 8 * rows * cols)
PY
}

now_ms() { date +%s%3N; }

measure() {  # label path
  local start end pid peak
  [ -z "$socket" ] || tmux -S "$socket" kill-server 2>/dev/null || true
  runs=$((runs + 1))
  socket="$folder/tmux$runs.sock"
  start=$(now_ms)
  tmux -S "$socket" -f /dev/null new-session -d -x 120 -y 40 "$program $2; sleep 5"
  until tmux -S "$socket" capture-pane -p 2>/dev/null | grep -q "Rows"; do sleep 0.005; done
  end=$(now_ms)
  pid=$(pgrep -f "^$program $2" | head -1)
  # PgDn at the start, then End and PgUp at the end, before reading the peak.
  tmux -S "$socket" send-keys NPage Home End PPage
  sleep 0.3
  peak=$(awk '/VmHWM/ {print $2, $3}' "/proc/$pid/status")
  printf '%-8s first screen %5d ms   peak resident %s\n' "$1" $((end - start)) "$peak"
  tmux -S "$socket" send-keys q y
  sleep 0.2
}

npy "$folder/small.npy" 10 12
npy "$folder/large.npy" 50000 50000
ls -ls "$folder"/*.npy
for run in 1 2 3; do
  measure "1 KB" "$folder/small.npy"
  measure "20 GB" "$folder/large.npy"
done
