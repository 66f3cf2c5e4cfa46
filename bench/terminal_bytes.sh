#!/usr/bin/env bash
# Bytes the terminal frontend writes to the terminal: for the first screen, for a change of
# two cells and for a change of every cell. The terminal probe (tests/e2e/terminal) runs in a private
# tmux server at 80 x 25; tmux's pipe-pane records everything the probe writes.
#
#   bench/terminal_bytes.sh [build-directory]      (default: build)
#
# Needs the probe built: cmake --build build --target terminal_probe
set -euo pipefail

build=${1:-build}
probe="$build/tests/e2e/terminal/terminal_probe"
if [ ! -x "$probe" ]; then
  echo "No probe at $probe: build the target terminal_probe first." >&2
  exit 1
fi
probe=$(cd "$(dirname "$probe")" && pwd)/$(basename "$probe")
repeats=${REPEATS:-5}

term=tmux-256color
infocmp "$term" >/dev/null 2>&1 || term=screen-256color

. "$(dirname "$0")/pane_recording.sh"

start_recording "'$probe' --quiet" "$term"
wait_for "LAST ROW"
settle
first=$(size)

# Presses the key, waits for the screen to show the text, and prints the bytes written.
measure() {
  local before after
  before=$(size)
  tmux send-keys -t bench "$1"
  wait_for "$2"
  settle
  after=$(size)
  echo $((after - before))
}

two=()
full=()
for ((i = 0; i < repeats; i++)); do
  two+=("$(measure C-w 'AB')")
  two+=("$(measure C-w 'ab')")
  full+=("$(measure C-f 'XXXXXXXXXXXXXXXXXXXXXXXXXXXXXXXXXXXXXXXXXXXXXXXXXXXXXXXXXXXXXXXXXXXXXXXXXXXXXX')")
  full+=("$(measure C-f 'OOOOOOOOOOOOOOOOOOOOOOOOOOOOOOOOOOOOOOOOOOOOOOOOOOOOOOOOOOOOOOOOOOOOOOOOOOOOOOOO')")
done

summary() {
  local sum=0 min=-1 max=0 n=0 v
  for v in "$@"; do
    sum=$((sum + v)); n=$((n + 1))
    [ "$min" -lt 0 ] || [ "$v" -lt "$min" ] && min=$v
    [ "$v" -gt "$max" ] && max=$v
  done
  echo "mean $((sum / n)), min $min, max $max over $n changes"
}

echo "Bytes written to the terminal (TERM=$term, 80 x 25):"
echo "  first screen:          $first"
echo "  two-cell change:       $(summary "${two[@]}")"
echo "  full-screen change:    $(summary "${full[@]}")"
