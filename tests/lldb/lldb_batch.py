"""Running lldb in batch mode on a test program with the matview command loaded.

The paths come from the environment CTest gives the tests: MATVIEW_LLDB (lldb),
MATVIEW_LLDB_SCRIPT (the command's loader script), MATVIEW_LLDB_PROGRAM_<name> (the
programs) and MATVIEW_GDB_FAKE_VIEWER (the folder of the stand-in viewer module).
"""

import json
import os
import subprocess
import tempfile

import pytest


def program(name):
    path = os.environ.get("MATVIEW_LLDB_PROGRAM_" + name)
    if not path:
        pytest.skip(f"{name} is not built")
    return path


def run_lldb(arguments, commands, fake_viewer=True, timeout=120):
    """lldb -b on the arguments (a program, or -c core program) with the commands; returns
    stdout + stderr. lldb runs in a session of its own, without a controlling terminal."""
    with tempfile.NamedTemporaryFile("w", suffix=".lldb", delete=False) as script:
        if fake_viewer:
            script.write("script import sys; sys.path.insert(0, "
                         f"{os.environ['MATVIEW_GDB_FAKE_VIEWER']!r})\n")
        script.write(f"command script import {os.environ['MATVIEW_LLDB_SCRIPT']}\n")
        script.write("\n".join(commands) + "\n")
    try:
        done = subprocess.run(
            [os.environ.get("MATVIEW_LLDB", "lldb"), "-b", "-x", "-s", script.name,
             *arguments], capture_output=True, text=True, timeout=timeout,
            stdin=subprocess.DEVNULL, start_new_session=True)
    finally:
        os.unlink(script.name)
    return done.stdout + done.stderr


def try_command(command):
    """A command whose error is printed as "ERROR <message>" instead of ending lldb."""
    return ("script r = lldb.SBCommandReturnObject(); "
            f"lldb.debugger.GetCommandInterpreter().HandleCommand({command!r}, r); "
            "print('ERROR', r.GetError().strip().removeprefix('error: ')) "
            "if not r.Succeeded() else None")


def writes(cells):
    """The command that makes the stand-in viewer write cells [(row, col, value)]."""
    return ("script import os; os.environ['MATVIEW_FAKE_WRITES'] = "
            f"{json.dumps([list(cell) for cell in cells])!r}")
