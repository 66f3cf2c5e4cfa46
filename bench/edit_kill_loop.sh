#!/bin/sh
# Edits of a compressed HDF5 dataset interrupted again and again: COUNT times a process that
# edits as fast as it can is killed with SIGKILL at a random instant, and COUNT times one of
# its writes into the file is torn (half written) and the process killed there. After each,
# a new opening undoes what was interrupted, and the whole dataset must read.
#   bench/edit_kill_loop.sh BUILD_DIR [COUNT] [hdf5|netcdf4]
# hdf5 (the default) takes turns between the oldest and the newest file format; netcdf4 is a
# variable that the NetCDF library made, chunked and compressed, read whole by that library.
# With KEEP=FOLDER in the environment, every broken file is copied there.
set -u
build=${1:?usage: edit_kill_loop.sh BUILD_DIR [COUNT] [hdf5|netcdf4]}
count=${2:-100}
format=${3:-hdf5}
probe="$build/tests/datasets/helpers/dataset_probe"
shim="$build/tests/datasets/helpers/libwrite_fault_shim.so"
folder=$(mktemp -d)
trap 'rm -rf "$folder"' EXIT
case $format in
  hdf5) file="$folder/kill.h5" name=/data ;;
  netcdf4) file="$folder/kill.nc" name=data ;;
  *) echo "edit_kill_loop.sh: the format is hdf5 or netcdf4" >&2 && exit 2 ;;
esac

edits() {
  i=0
  while [ $i -lt 60 ]; do
    echo $((i * 7 % 200)) $((i * 13 % 200)) "$i.5"
    i=$((i + 1))
  done | tr '\n' ' '
}

for kind in kill tear; do
  for figure in interrupted undone whole broken; do eval "${figure}_$kind=0"; done
done
count_one() {  # $1: the figure, $2: kill or tear
  eval "$1_$2=\$(($1_$2 + 1))"
}
run() {  # $1: kill or tear, $2: the editing process's exit status (137: killed)
  if [ "$2" -eq 137 ]; then count_one interrupted "$1"; fi
  if [ "$("$probe" edit "$file" "$name" | grep -c 'interrupted edit was undone')" -gt 0 ]; then
    count_one undone "$1"
  fi
  if [ "$("$probe" check "$file" "$name")" = whole ]; then
    count_one whole "$1"
  else
    count_one broken "$1"
    echo "broken after $1" >&2
    if [ -n "${KEEP:-}" ]; then cp "$file" "$KEEP/broken-$1-$(date +%s%N).${file##*.}"; fi
  fi
}

n=0
while [ $n -lt "$count" ]; do
  layout=""
  if [ "$format" = hdf5 ] && [ $((n % 2)) -eq 1 ]; then layout=latest; fi
  "$probe" create "$file" $layout
  # shellcheck disable=SC2046
  "$probe" edit "$file" "$name" $(edits) > /dev/null &
  pid=$!
  sleep "0.0$(shuf -i 10-99 -n 1)"
  kill -9 $pid 2> /dev/null
  wait $pid 2> /dev/null
  run "kill" $?
  "$probe" create "$file" $layout
  # shellcheck disable=SC2046
  LD_PRELOAD="$shim" MATVIEW_FAULT_FILE="$file" MATVIEW_FAULT_MODE=tear \
    MATVIEW_FAULT_AFTER="$(shuf -i 1-40 -n 1)" "$probe" edit "$file" "$name" $(edits) > /dev/null
  run "tear" $?
  n=$((n + 1))
done
# shellcheck disable=SC2154  # the figures are set through count_one
printf '%-32s %5s %12s %7s %11s %7s\n' "$format: $count runs each" runs interrupted undone \
  "read whole" broken \
  "killed at a random instant" "$count" "$interrupted_kill" "$undone_kill" "$whole_kill" \
  "$broken_kill" \
  "a write torn, then killed" "$count" "$interrupted_tear" "$undone_tear" "$whole_tear" \
  "$broken_tear"
