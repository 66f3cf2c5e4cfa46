#!/usr/bin/env bash
# What the demo costs on a terminal, on its R matrix (87 x 43 floats) at 80 x 25: the bytes
# written for one Down (a highlight move and the status), the bytes per grid row for PgDn
# (15 rows redrawn), and the process's private (anonymous) and peak resident memory after
# a walk through the matrix. tmux's pipe-pane records everything the demo writes.
#
#   bench/demo_terminal.sh [build-directory]      (default: build)
#
# TERM inside the pane: xterm-256color (TERM=... in the environment chooses another).
set -euo pipefail

build=${1:-build}
demo="$build/demo/dcdemo"
if [ ! -x "$demo" ]; then
  echo "No demo at $demo: build the target dcdemo_program first." >&2
  exit 1
fi
demo=$(cd "$(dirname "$demo")" && pwd)/$(basename "$demo")
term=${BENCH_TERM:-xterm-256color}

. "$(dirname "$0")/pane_recording.sh"

# Presses the key, waits for the status to show row and column, prints the bytes written.
measure() {
  local before after
  before=$(size)
  tmux send-keys -t bench "$1"
  wait_for "R: +$2 C: +$3 "
  settle
  after=$(size)
  echo $((after - before))
}

start_recording "'$demo'" "$term"
wait_for "Q- Quit"
settle
tmux send-keys -t bench R
wait_for "R: +1 C: +1 "
settle

down_bytes=0
downs=0
for pass in 1 2; do
  for ((row = 2; row <= 15; row++)); do
    down_bytes=$((down_bytes + $(measure Down $row 1)))
    downs=$((downs + 1))
  done
  measure Home 1 1 >/dev/null
done

page_bytes=0
pages=0
for row in 16 31 46 61; do
  page_bytes=$((page_bytes + $(measure NPage $row 1)))
  pages=$((pages + 1))
done
# The rest of the walk: across the columns and back, to the end and home.
measure C-Right 61 5 >/dev/null
measure End 87 43 >/dev/null
measure Home 1 1 >/dev/null

pid=$(tmux display-message -p -t bench '#{pane_pid}')
anonymous=$(awk '/^Anonymous:/ {print $2}' "/proc/$pid/smaps_rollup")
private=$(awk '/^Private_(Clean|Dirty):/ {sum += $2} END {print sum}' "/proc/$pid/smaps_rollup")
peak=$(awk '/^VmHWM:/ {print $2}' "/proc/$pid/status")

echo "The demo's R matrix on a pseudo-terminal (TERM=$term, 80 x 25):"
echo "  bytes per Down:          $((down_bytes / downs)) (mean of $downs)"
echo "  bytes per row paged:     $((page_bytes / (pages * 15))) ($((page_bytes / pages)) per PgDn of 15 rows, mean of $pages)"
echo "  private (anonymous):     $anonymous KiB"
echo "  private (all mappings):  $private KiB"
echo "  peak resident:           $peak KiB"
