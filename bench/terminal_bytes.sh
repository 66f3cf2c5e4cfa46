#!/usr/bin/env bash
# Bytes the terminal frontend writes to the terminal: for the first screen, for a change of
# two cells and for a change of every cell. The terminal probe (tests/e2e) runs in a private
# tmux server at 80 x 25; tmux's pipe-pane records everything the probe writes.
#
#   bench/terminal_bytes.sh [build-directory]      (default: build)
#
# Needs the probe built: cmake --build build --target terminal_probe
set -euo pipefail

build=${1:-build}
probe="$build/tests/e2e/terminal_probe"
if [ ! -x "$probe" ]; then
  echo "No probe at $probe: build the target terminal_probe first." >&2
  exit 1
fi
probe=$(cd "$(dirname "$probe")" && pwd)/$(basename "$probe")
repeats=${REPEATS:-5}

work=$(mktemp -d /tmp/matview-bytes-XXXXXX)
socket="$work/socket"
out="$work/output"
export LANG=C.UTF-8 LC_ALL=C.UTF-8
unset TMUX
tmux() { command tmux -u -S "$socket" -f /dev/null "$@"; }
cleanup() {
  tmux kill-server 2>/dev/null || true
  rm -rf "$work"
}
trap cleanup EXIT

term=tmux-256color
infocmp "$term" >/dev/null 2>&1 || term=screen-256color

# The probe starts once the recording is on, so that its first screen is counted too.
cat >"$work/run.sh" <<EOF
export TERM=$term
while [ ! -e '$work/go' ]; do sleep 0.02; done
exec '$probe' --quiet
EOF

size() { stat -c %s "$out" 2>/dev/null || echo 0; }

# Waits (up to 10 s) until the recording has stopped growing for 0.2 s.
settle() {
  local last now quiet=0 tries=0
  last=$(size)
  while [ $quiet -lt 10 ] && [ $tries -lt 500 ]; do
    sleep 0.02
    now=$(size)
    if [ "$now" = "$last" ]; then quiet=$((quiet + 1)); else quiet=0; last=$now; fi
    tries=$((tries + 1))
  done
}

# Waits (up to 10 s) until the screen shows the text.
wait_for() {
  local tries=0
  until tmux capture-pane -p -t bench | grep -q -- "$1"; do
    sleep 0.02
    tries=$((tries + 1))
    if [ $tries -gt 500 ]; then
      echo "The probe did not show '$1'." >&2
      exit 1
    fi
  done
}

tmux set -g exit-empty off \; new-session -d -x 80 -y 25 -s bench "sh '$work/run.sh'"
tmux pipe-pane -O -t bench "cat >> '$out'"
until [ -e "$out" ]; do sleep 0.02; done
touch "$work/go"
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
