#!/usr/bin/env bash
# Start-up beside sc: the time from starting the program to its first full screen, and its
# peak resident memory (VmHWM), for matview on a 10 x 10 CSV and a small .npy (and
# python3 -m matview on the CSV) and for sc on a 10 x 10 sheet, in one run, each on its own
# 80 x 25 pseudo-terminal, the programs taking turns; medians of N runs. The first screen
# ends with the last byte of the program's first burst of output (nothing more for 300 ms).
# Beside the wall time: the program's own time on a processor up to then and its page
# faults, which a loaded machine hardly changes (the wall time it does).
# Usage: bench/startup_vs_sc.sh [MATVIEW] [N]     (sc: the Debian package sc)
set -euo pipefail
program=$(realpath "${1:-build/cli/matview}")
runs=${2:-21}
python_dir=$(cd "$(dirname "$program")/.." && pwd)/python
folder=$(mktemp -d /tmp/matview-vs-sc.XXXXXX)
trap 'rm -rf "$folder"' EXIT

sc_program=$(command -v sc || true)
if [ -z "$sc_program" ]; then
  echo "sc is NOT installed (apt-get install sc): no comparison, matview's figures only"
fi

/usr/bin/python3 - "$folder" "$program" "$runs" "$sc_program" "$python_dir" <<'PY'
import fcntl, os, select, signal, statistics, struct, subprocess, sys, termios, time

folder, program, runs, sc_program, python_dir = sys.argv[1], sys.argv[2], int(sys.argv[3]), sys.argv[4], sys.argv[5]

# The files: the same 10 x 10 values as CSV, .npy and sc sheet.
values = [[r * 10 + c + 0.5 for c in range(10)] for r in range(10)]
with open(f"{folder}/m.csv", "w") as f:
    f.writelines(",".join(str(v) for v in row) + "\n" for row in values)
dictionary = "{'descr': '<f8', 'fortran_order': False, 'shape': (10, 10), }"
dictionary += " " * ((-(10 + len(dictionary) + 1)) % 64) + "\n"
with open(f"{folder}/m.npy", "wb") as f:
    f.write(b"\x93NUMPY\x01\x00" + len(dictionary).to_bytes(2, "little") + dictionary.encode())
    f.write(struct.pack("<100d", *[v for row in values for v in row]))
with open(f"{folder}/m.sc", "w") as f:
    for r in range(10):
        for c in range(10):
            f.write(f"let {chr(ord('A') + c)}{r} = {values[r][c]}\n")

def first_screen(argv, environment):
    """Milliseconds to the end of the first burst of output, VmHWM in kB, milliseconds on a
    processor and minor page faults up to then."""
    master, slave = os.openpty()
    fcntl.ioctl(slave, termios.TIOCSWINSZ, struct.pack("HHHH", 25, 80, 0, 0))
    env = {"PATH": os.environ.get("PATH", "/usr/bin:/bin"), "HOME": folder, "TERM": "xterm",
           "LANG": "C.UTF-8", "LC_ALL": "C.UTF-8", **environment}
    start = time.perf_counter()
    child = subprocess.Popen(argv, stdin=slave, stdout=slave, stderr=slave, env=env,
                             cwd=folder, start_new_session=True,
                             preexec_fn=lambda: fcntl.ioctl(0, termios.TIOCSCTTY, 0))
    os.close(slave)
    last = None
    deadline = start + 10
    while time.perf_counter() < deadline:
        ready, _, _ = select.select([master], [], [], 0.3)
        if not ready:
            if last is not None:
                break
            continue
        try:
            chunk = os.read(master, 65536)
        except OSError:
            break
        if not chunk:
            break
        last = time.perf_counter()
    try:
        with open(f"/proc/{child.pid}/status") as status:
            peak = next(int(l.split()[1]) for l in status if l.startswith("VmHWM"))
    except (OSError, StopIteration):
        peak = float("nan")
    try:
        with open(f"/proc/{child.pid}/schedstat") as schedstat:
            on_cpu = int(schedstat.read().split()[0]) / 1e6
        with open(f"/proc/{child.pid}/stat") as stat:
            faults = int(stat.read().rsplit(")", 1)[1].split()[7])
    except (OSError, ValueError, IndexError):
        on_cpu, faults = float("nan"), float("nan")
    child.send_signal(signal.SIGKILL)
    child.wait()
    os.close(master)
    return (last - start) * 1000 if last else float("nan"), peak, on_cpu, faults

subjects = [("matview 10x10 CSV", [program, "m.csv"], {}),
            ("matview 10x10 .npy", [program, "m.npy"], {})]
if os.path.isdir(os.path.join(python_dir, "matview")):
    subjects.append(("python3 -m matview CSV", ["/usr/bin/python3", "-m", "matview", "m.csv"],
                     {"PYTHONPATH": python_dir}))
if sc_program:
    subjects.append(("sc 10x10 sheet", [sc_program, "m.sc"], {}))

results = {name: [] for name, _, _ in subjects}
for _ in range(runs):
    for name, argv, environment in subjects:
        results[name].append(first_screen(argv, environment))

print(f"first full screen on an 80 x 25 pty and peak resident memory, median (best) of {runs} runs;")
print("then the time on a processor and the minor page faults up to the first screen")
medians = {name: [statistics.median(x[i] for x in r) for i in range(4)]
           for name, r in results.items()}
bests = {name: min(x[0] for x in r) for name, r in results.items()}
sc = medians.get("sc 10x10 sheet")
for name, (ms, kb, cpu, faults) in medians.items():
    line = (f"  {name:24} {ms:7.2f} ({bests[name]:6.2f}) ms {kb / 1024:5.1f} MB"
            f" {cpu:6.2f} ms cpu {faults:5.0f} faults")
    if sc and not name.startswith("sc "):
        line += f"   {ms / sc[0]:.2f}x, {kb / sc[1]:.2f}x, {cpu / sc[2]:.2f}x sc's"
    print(line)
if not sc:
    print("  sc: not installed, no comparison")
PY
