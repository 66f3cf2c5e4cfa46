#!/usr/bin/env bash
# Bytes written to the terminal per overview frame, beside a full redraw of the grid: matview
# on a 2000 x 2000 .npy of varied values in a private tmux server at 80 x 25 (256 colours).
#
#   bench/overview_bytes.sh [build-directory]      (default: build)
set -euo pipefail

build=${1:-build}
matview=$(cd "$build" && pwd)/cli/matview
[ -x "$matview" ] || { echo "No matview at $matview." >&2; exit 1; }

term=tmux-256color
infocmp "$term" >/dev/null 2>&1 || term=screen-256color

. "$(dirname "$0")/pane_recording.sh"

/usr/bin/python3 - "$work/m.npy" <<'PY'
import sys
import numpy as np
i, j = np.mgrid[0:2000, 0:2000]
np.save(sys.argv[1], np.sin(i / 97.0) * np.cos(j / 53.0) * 1000.0)
PY

start_recording "'$matview' '$work/m.npy'" "$term"
wait_for "Row/Col"
settle

step() {  # key, pattern to wait for: prints the bytes the key's frame wrote
  local before
  before=$(size)
  tmux send-keys -t bench "$1"
  wait_for "$2"
  settle
  echo $(($(size) - before))
}

grid=$(step PgDn "Row/Col")
overview=$(step O "Overview: max")
aggregate=$(step A "Overview: mean")
scale=$(step C "symmetric|log")
back=$(step Escape "Row/Col")
cells=$((80 * 22))
echo "Bytes written (TERM=$term, 80 x 25; the picture is $cells cells):"
echo "  grid, full redraw (PgDn):     $grid"
echo "  overview, first frame (O):    $overview  ($((overview / cells)) a picture cell)"
echo "  overview, next aggregate (A): $aggregate  ($((aggregate / cells)) a picture cell)"
echo "  overview, next scale (C):     $scale  ($((scale / cells)) a picture cell)"
echo "  back to the grid (Esc):       $back"
