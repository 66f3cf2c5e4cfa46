#!/usr/bin/env bash
# Large text files side by side with VisiData (when installed), each program in a private
# tmux server at 200 x 60: the time to the first screen, for matview the time until End
# shows the exact last row, and the peak resident memory. Files are made under /tmp:
# a 1 GB CSV of 8 numeric columns, an 85 MB one and a 137 MB Matrix Market coordinate file.
#   bench/text_first_screen.sh [MATVIEW]   (default build/cli/matview; BENCH_RUNS=N repeats)
set -euo pipefail
program=$(realpath "${1:-build/cli/matview}")
folder=$(mktemp -d /tmp/matview-text-bench.XXXXXX)
socket=
trap 'tmux -S "$socket" kill-server 2>/dev/null || true; rm -rf "$folder"' EXIT
runs=0
export LANG=C.UTF-8 LC_ALL=C.UTF-8

csv() {  # path rows: 8 numeric columns, a header row
  /usr/bin/python3 - "$1" "$2" <<'PY'
import random, sys
path, rows = sys.argv[1], int(sys.argv[2])
random.seed(1)
with open(path, 'w') as f:
    f.write('a,b,c,d,e,f,g,h\n')
    block = []
    for i in range(rows):
        block.append('%d,%.6f,%.3f,%d,%.9g,%.2f,%d,%.5e\n' % (
            i, random.random(), random.uniform(-1e3, 1e3), random.randrange(10**6),
            random.gauss(0, 1), random.uniform(0, 100), random.randrange(-500, 500),
            random.random() * 1e-3))
        if len(block) == 100000:
            f.write(''.join(block))
            block = []
    f.write(''.join(block))
PY
}

market() {  # path entries: a sparse real matrix, sorted by column
  /usr/bin/python3 - "$1" "$2" <<'PY'
import random, sys
path, entries = sys.argv[1], int(sys.argv[2])
random.seed(2)
n = 200000
with open(path, 'w') as f:
    f.write('%%MatrixMarket matrix coordinate real general\n')
    f.write('%d %d %d\n' % (n, n, entries))
    per = entries // n
    block = []
    for j in range(1, n + 1):
        for i in sorted(random.sample(range(1, n + 1), per)):
            block.append('%d %d %.17g\n' % (i, j, random.gauss(0, 1)))
        if len(block) >= 100000:
            f.write(''.join(block))
            block = []
    f.write(''.join(block))
PY
}

now_ms() { date +%s%3N; }

start() {  # command
  [ -z "$socket" ] || tmux -S "$socket" kill-server 2>/dev/null || true
  runs=$((runs + 1))
  socket="$folder/tmux$runs.sock"
  tmux -S "$socket" -f /dev/null new-session -d -x 200 -y 60 "$1; sleep 30"
}
screen_has() { tmux -S "$socket" capture-pane -p 2>/dev/null | grep -Eq -- "$1"; }
peak_of() { awk '/VmHWM/ {print $2}' "/proc/$1/status" 2>/dev/null || echo 0; }

matview() {  # label path last-row
  local t0 t1 t2 pid
  t0=$(now_ms)
  start "$program $2"
  until screen_has "Rows"; do sleep 0.002; done
  t1=$(now_ms)
  pid=$(pgrep -f "^$program $2" | head -1)
  tmux -S "$socket" send-keys End
  until screen_has "R: $3 "; do sleep 0.005; done
  t2=$(now_ms)
  printf '%-22s matview   first screen %6d ms   End exact %6d ms   peak %7d MB\n' "$1" \
    $((t1 - t0)) $((t2 - t0)) $(($(peak_of "$pid") / 1024))
  tmux -S "$socket" send-keys q y
  sleep 0.2
}

visidata() {  # label path first-value
  local t0 t1 pid
  t0=$(now_ms)
  start "vd --config=/dev/null $2"
  until screen_has "$3"; do sleep 0.002; done
  t1=$(now_ms)
  # The newest match: the program, not the shell that started it.
  pid=$(pgrep -n -f "vd --config=/dev/null $2")
  # Until it has loaded every row: the peak of a full load.
  sleep 8
  printf '%-22s VisiData  first screen %6d ms   (after 8 s)        peak %7d MB\n' "$1" \
    $((t1 - t0)) $(($(peak_of "$pid") / 1024))
  tmux -S "$socket" send-keys C-q
  sleep 0.2
}

csv "$folder/mid.csv" 1350000
# The 1 GB file: the 85 MB one's rows twelve times over (one header row).
big_rows=$((1350000 * 12))
cp "$folder/mid.csv" "$folder/big.csv"
for k in $(seq 11); do tail -n +2 "$folder/mid.csv" >>"$folder/big.csv"; done
market "$folder/sparse.mtx" 4400000
ls -l --block-size=M "$folder"
have_vd=$(command -v vd || true)
[ -n "$have_vd" ] || echo "VisiData is not installed: matview alone."
for run in $(seq "${BENCH_RUNS:-1}"); do
  matview "1 GB CSV" "$folder/big.csv" $big_rows
  [ -z "$have_vd" ] || visidata "1 GB CSV" "$folder/big.csv" "0\\.[0-9]{6}"
  matview "85 MB CSV" "$folder/mid.csv" 1350000
  [ -z "$have_vd" ] || visidata "85 MB CSV" "$folder/mid.csv" "0\\.[0-9]{6}"
  matview "137 MB Matrix Market" "$folder/sparse.mtx" 200000
  [ -z "$have_vd" ] || visidata "137 MB Matrix Market" "$folder/sparse.mtx" "MatrixMarket|[0-9]"
done
