# Sourced by the byte benchmarks: a program in a private tmux server at 80 x 25 whose every
# byte written to the terminal tmux's pipe-pane records into "$out".
#
#   start_recording PROGRAM_COMMAND TERM    starts it once the recording is on
#   size, settle, wait_for PATTERN          the bytes so far; quiet output; a screen match
# Needs set -euo pipefail in the caller.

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

# Waits (up to 10 s) until the screen matches the extended regular expression.
wait_for() {
  local tries=0
  until tmux capture-pane -p -t bench | grep -Eq -- "$1"; do
    sleep 0.02
    tries=$((tries + 1))
    if [ $tries -gt 500 ]; then
      echo "The program did not show '$1'." >&2
      exit 1
    fi
  done
}

# The program starts once the recording is on, so that its first screen is counted too.
start_recording() {
  cat >"$work/run.sh" <<SCRIPT
export TERM=$2
while [ ! -e '$work/go' ]; do sleep 0.02; done
exec $1
SCRIPT
  tmux set -g exit-empty off \; new-session -d -x 80 -y 25 -s bench "sh '$work/run.sh'"
  tmux pipe-pane -O -t bench "cat >> '$out'"
  until [ -e "$out" ]; do sleep 0.02; done
  touch "$work/go"
}
