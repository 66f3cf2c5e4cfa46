"""Running gdb in batch mode on a test program with the matview command loaded.

The paths come from the environment CTest gives the tests: MATVIEW_GDB (gdb),
MATVIEW_GDB_SCRIPT (the command's loader script), MATVIEW_GDB_PROGRAM_<target> (the test
programs) and MATVIEW_GDB_FAKE_VIEWER (the folder of the stand-in viewer module).
"""

import json
import os
import subprocess
import tempfile

import pytest


def program(target):
    path = os.environ.get("MATVIEW_GDB_PROGRAM_" + target)
    if not path:
        pytest.skip(f"{target} is not built")
    return path


def run_gdb(program_path, commands, fake_viewer=True, cwd=None, timeout=120):
    """gdb -nx -batch on the program with the commands; returns (stdout, stderr). gdb runs
    in a session of its own, without a controlling terminal, so that no viewer can take the
    terminal of whoever runs the tests."""
    with tempfile.NamedTemporaryFile("w", suffix=".gdb", delete=False) as script:
        if fake_viewer:
            script.write("python import sys; sys.path.insert(0, "
                         f"{os.environ['MATVIEW_GDB_FAKE_VIEWER']!r})\n")
        script.write(f"source {os.environ['MATVIEW_GDB_SCRIPT']}\n")
        script.write("set confirm off\nset pagination off\n")
        script.write("\n".join(commands) + "\n")
    try:
        done = subprocess.run(
            [os.environ.get("MATVIEW_GDB", "gdb"), "-nx", "-batch", "-x", script.name,
             program_path], capture_output=True, text=True, timeout=timeout, cwd=cwd,
            stdin=subprocess.DEVNULL, start_new_session=True)
    finally:
        os.unlink(script.name)
    return done.stdout, done.stderr


def views(stdout):
    """The reports of the stand-in viewer, one per matview command that reached it."""
    return [json.loads(line[5:]) for line in stdout.splitlines() if line.startswith("VIEW ")]


def writes(cells):
    """The gdb command that makes the stand-in viewer write cells [(row, col, value)]."""
    return ("python import os; os.environ['MATVIEW_FAKE_WRITES'] = "
            f"{json.dumps([list(cell) for cell in cells])!r}")
