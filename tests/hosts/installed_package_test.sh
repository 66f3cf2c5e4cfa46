#!/usr/bin/env bash
# Installs the project into a temporary prefix, builds the C example as a separate project
# with find_package (and once more with pkg-config), and runs it in a private tmux server:
# the viewer shows the host's matrix, Q and Y return, and the host prints its values.
set -euo pipefail
build_dir=$1
source_dir=$2
work=$(mktemp -d)
socket="$work/tmux.sock"
cleanup() { tmux -S "$socket" kill-server 2>/dev/null || true; rm -rf "$work"; }
trap cleanup EXIT

cmake --install "$build_dir" --prefix "$work/prefix" >/dev/null
cmake -S "$source_dir/examples/consumer" -B "$work/consumer" -DCMAKE_PREFIX_PATH="$work/prefix" >/dev/null
cmake --build "$work/consumer" >/dev/null

pc_file=$(find "$work/prefix" -name matview.pc)
export PKG_CONFIG_PATH=$(dirname "$pc_file")
cc "$source_dir/examples/c_host.c" -o "$work/c_host_pc" $(pkg-config --cflags --libs matview) \
  -Wl,-rpath,"$(pkg-config --variable=libdir matview)"

for program in "$work/consumer/c_host" "$work/c_host_pc"; do
  rm -f "$work/status"
  tmux -S "$socket" -f /dev/null new-session -d -x 80 -y 25 \
    "env TERM=screen LANG=C.UTF-8 LC_ALL=C.UTF-8 sh -c '$program; echo \$? > $work/status; sleep 30'"
  screen() { tmux -S "$socket" capture-pane -p; }
  wait_for() {
    for _ in $(seq 1 100); do screen | grep -qF -- "$1" && return 0; sleep 0.1; done
    echo "did not see: $1"; screen; return 1
  }
  wait_for "C HOST R4"
  wait_for "2.100000E+00"
  tmux -S "$socket" send-keys q
  wait_for "Return To Main Menu ?(Y/N):"
  tmux -S "$socket" send-keys y
  for _ in $(seq 1 100); do [ -s "$work/status" ] && break; sleep 0.1; done
  [ "$(cat "$work/status")" = 0 ] || { echo "exit status $(cat "$work/status")"; exit 1; }
  wait_for "A(20,6) = 20.6"
  wait_for "C host: a REAL*4 matrix of 20 rows, 6 columns"
  tmux -S "$socket" kill-server
  # The next session needs a new server: wait until this one has gone.
  for _ in $(seq 1 100); do [ -S "$socket" ] || break; sleep 0.05; done
done
echo "installed package: find_package and pkg-config hosts ran"
