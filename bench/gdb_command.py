#!/usr/bin/python3
"""The gdb command on a 48 MB REAL(8) array: the first screen, a key, gdb's memory.

    /usr/bin/python3 bench/gdb_command.py [build-directory]      (default: build)

Builds a Fortran program holding a 3000 x 2000 REAL(8) allocatable array (48 MB), stops it
in gdb (batch mode) and runs `matview a` with the real viewer, headless on scripted keys
(the viewer module's _script_next_view), so the figures are gdb's and the command's, not
a terminal's. Reports the median of several runs:
  first screen  `matview a` from the command to the first screen drawn (type analysis,
                one read per visible column, drawing)
  a key         per key, over a script of PgDn, Ctrl+Right, Down and End keys (every
                PgDn and Ctrl+Right reads a new block from the program)
  gdb memory    growth of gdb's resident memory over the views after the first (and the
                first's, which loads the viewer module)
Then the same in a real terminal: gdb runs interactively in a private tmux server at
80 x 25 and at 200 x 60, and the time is taken from sending the keys to tmux showing the
screen (polled, a few ms of resolution):
  terminal first screen   `matview a` Enter until the viewer's header shows
  terminal key            PgDn until the screen changes
  terminal echo           for scale: a key typed at gdb's prompt until gdb's echo shows
Needs the viewer's Python module built: cmake --build build --target python_module
"""

import os
import statistics
import subprocess
import sys
import tempfile
import time

PROGRAM = """
program big
  implicit none
  real(8), allocatable :: a(:, :)
  integer :: i, j
  allocate(a(3000, 2000))
  do j = 1, 2000
    do i = 1, 3000
      a(i, j) = i + j / 1000.0d0
    end do
  end do
  call stop_here(a(1, 1))
contains
  subroutine stop_here(x)
    real(8), intent(in) :: x
    print *, x
  end subroutine
end program
"""

MEASURE = r"""
import statistics, time, gdb, matview

def rss_kb():
    for line in open("/proc/self/status"):
        if line.startswith("VmRSS:"):
            return int(line.split()[1])

def timed(keys):
    matview._script_next_view(keys)
    start = time.perf_counter()
    gdb.execute("matview a")
    return time.perf_counter() - start

loading = rss_kb()
timed([])  # the first run loads the viewer module and warms gdb's caches
before = rss_kb()
first = [timed([]) for _ in range(15)]
keys = (["<PgDn>"] * 20 + ["<CtrlRight>"] * 20 + ["<Down>"] * 20 + ["<End>", "<Home>"]) * 3
per_key = [(timed(keys) - statistics.median(first)) / len(keys) for _ in range(5)]
after = rss_kb()
print(f"first screen  {statistics.median(first) * 1000:7.2f} ms (median of {len(first)})")
print(f"a key         {statistics.median(per_key) * 1000:7.3f} ms (median of {len(per_key)} "
      f"runs of {len(keys)} keys)")
print(f"gdb memory    {(after - before) / 1024:7.2f} MB growth over {len(first) + len(per_key)} "
      f"views ({(before - loading) / 1024:.2f} MB for the first, which loads the module)")
"""


def main():
    build = os.path.abspath(sys.argv[1] if len(sys.argv) > 1 else "build")
    script = os.path.join(build, "gdb", "matview_gdb.py")
    if not os.path.exists(script):
        sys.exit(f"No gdb script at {script}: configure the build first.")
    with tempfile.TemporaryDirectory(prefix="matview-gdb-bench-") as work:
        source = os.path.join(work, "big.f90")
        with open(source, "w") as out:
            out.write(PROGRAM)
        program = os.path.join(work, "big")
        subprocess.run(["gfortran", "-g", "-O0", source, "-o", program], check=True, cwd=work)
        measure = os.path.join(work, "measure.py")
        with open(measure, "w") as out:
            out.write(MEASURE)
        done = subprocess.run(
            ["gdb", "-nx", "-batch", "-ex", f"source {script}", "-ex", "break stop_here",
             "-ex", "run", "-ex", "up", "-ex", f"source {measure}", program],
            capture_output=True, text=True, stdin=subprocess.DEVNULL)
        lines = [line for line in done.stdout.splitlines()
                 if line.startswith(("first screen", "a key", "gdb memory"))]
        if len(lines) != 3:
            sys.exit(done.stdout + done.stderr)
        print("matview a, a(3000, 2000) REAL(8), 48 MB:")
        print("\n".join(lines))
        for width, height in ((80, 25), (200, 60)):
            in_terminal(work, script, program, width, height)


def in_terminal(work, script, program, width, height):
    socket = os.path.join(work, "tmux.socket")
    env = dict(os.environ, LANG="C.UTF-8", LC_ALL="C.UTF-8")
    env.pop("TMUX", None)

    def tmux(*args):
        return subprocess.run(["tmux", "-u", "-S", socket, "-f", "/dev/null", *args],
                              capture_output=True, text=True, env=env).stdout

    def wait_for(text, timeout=10.0):
        start = time.perf_counter()
        while time.perf_counter() - start < timeout:
            if text in tmux("capture-pane", "-p"):
                return time.perf_counter()
        sys.exit(f"tmux never showed {text!r}:\n" + tmux("capture-pane", "-p"))

    def wait_for_change(before, timeout=10.0):
        start = time.perf_counter()
        while time.perf_counter() - start < timeout:
            if tmux("capture-pane", "-p") != before:
                return time.perf_counter()
        sys.exit("the screen did not change")

    init = os.path.join(work, "init.gdb")
    with open(init, "w") as out:
        out.write(f"source {script}\nset pagination off\nbreak stop_here\nrun\nup\n")
    command = f"TERM=tmux-256color gdb -nx -q -x {init} {program}"
    tmux("new-session", "-d", "-x", str(width), "-y", str(height), command)
    try:
        wait_for("(gdb)")
        time.sleep(0.2)
        echo = []
        for _ in range(10):
            before = tmux("capture-pane", "-p")
            start = time.perf_counter()
            tmux("send-keys", "x")
            echo.append(wait_for_change(before) - start)
            tmux("send-keys", "BSpace")
            time.sleep(0.1)
        first, keys = [], []
        for _ in range(10):
            start = time.perf_counter()
            tmux("send-keys", "matview a", "Enter")
            first.append(wait_for("a R8 3000 Rows") - start)
            time.sleep(0.1)
            for _ in range(5):
                before = tmux("capture-pane", "-p")
                start = time.perf_counter()
                tmux("send-keys", "PgDn")
                keys.append(wait_for_change(before) - start)
                time.sleep(0.05)
            tmux("send-keys", "Q", "Y")
            wait_for("(gdb) matview a")
            time.sleep(0.2)
            tmux("send-keys", "C-l")
            time.sleep(0.2)
        size = f"{width} x {height}"
        print(f"terminal {size:9} first screen {statistics.median(first) * 1000:6.1f} ms "
              f"(median of {len(first)}, tmux polling included)")
        print(f"terminal {size:9} key          {statistics.median(keys) * 1000:6.1f} ms "
              f"(median of {len(keys)} PgDn, tmux polling included)")
        print(f"terminal {size:9} echo         {statistics.median(echo) * 1000:6.1f} ms "
              f"(median of {len(echo)}: gdb's own echo of a key, for scale)")
    finally:
        tmux("kill-server")


if __name__ == "__main__":
    main()
