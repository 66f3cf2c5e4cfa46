#!/usr/bin/env bash
# Time from starting matview to its first screen, a PgDn and a GoTo to the far corner, and
# the peak resident memory, on a 1 GiB chunked, gzip-compressed float64 HDF5 dataset, the
# real program in a private tmux server of 240 x 64. The file is written into a scratch
# folder (about 20 s) and removed at the end.
# Usage: bench/hdf5_first_screen.sh [MATVIEW] [HDF5_GRID]
set -euo pipefail
program=${1:-build/cli/matview}
grid=${2:-build/bench/hdf5_grid}
folder=$(mktemp -d /tmp/matview-hdf5-first-screen.XXXXXX)
socket=
trap 'tmux -S "$socket" kill-server 2>/dev/null || true; rm -rf "$folder"' EXIT
runs=0

now_ms() { date +%s%3N; }

screen() { tmux -S "$socket" capture-pane -p 2>/dev/null; }

# Waits until the screen shows the text; prints the milliseconds since $1.
until_shown() {
  until screen | grep -qF -- "$2"; do sleep 0.002; done
  echo $(($(now_ms) - $1))
}

# Waits until the screen no longer shows the text; prints the milliseconds since $1.
until_gone() {
  while screen | grep -qF -- "$2"; do sleep 0.002; done
  echo $(($(now_ms) - $1))
}

measure() {
  local start first pgdn goto pid peak
  [ -z "$socket" ] || tmux -S "$socket" kill-server 2>/dev/null || true
  runs=$((runs + 1))
  socket="$folder/tmux$runs.sock"
  start=$(now_ms)
  tmux -S "$socket" -f /dev/null new-session -d -x 240 -y 64 \
    "$program $folder/grid.h5 --read-only; sleep 5"
  first=$(until_shown "$start" "Rows")
  pid=$(pgrep -f "^$program $folder/grid.h5" | head -1)
  start=$(now_ms)
  tmux -S "$socket" send-keys NPage
  pgdn=$(until_gone "$start" "R: 1 C: 1 ")
  start=$(now_ms)
  until_shown "$start" "R: " >/dev/null
  start=$(now_ms)
  tmux -S "$socket" send-keys g
  tmux -S "$socket" send-keys -l 16384
  tmux -S "$socket" send-keys Enter
  tmux -S "$socket" send-keys -l 8192
  tmux -S "$socket" send-keys Enter
  goto=$(until_shown "$start" "R: 16384 C: 8192")
  peak=$(awk '/VmHWM/ {print $2, $3}' "/proc/$pid/status")
  printf 'first screen %4d ms   PgDn %4d ms   GoTo far corner %4d ms   peak resident %s\n' \
    "$first" "$pgdn" "$goto" "$peak"
  tmux -S "$socket" send-keys q y
  sleep 0.2
}

start=$(now_ms)
"$grid" "$folder/grid.h5"
echo "wrote $(du -h "$folder/grid.h5" | cut -f1) of compressed 1 GiB grid in $(($(now_ms) - start)) ms"
for run in 1 2 3; do measure; done
