"""Runs the installed package's example hosts (built in the folder given) in a private tmux
server each: the viewer shows the host's matrix, Q and Y return from each viewer call, and
the host ends with status 0 and prints its values."""

import os
import sys

sys.path.insert(0, os.path.join(os.path.dirname(__file__), "..", "support"))
from tmux_session import TmuxSession  # noqa: E402


def run_host(program, last_line, *headers):
    """Quits each viewer call (one per header given), then checks the status and last line."""
    with TmuxSession(program, environment={"TERM": "screen"}) as session:
        for header in headers:
            session.wait_for(header, timeout=10)
            session.send("q")
            session.wait_for("Return To Main Menu ?(Y/N):", timeout=10)
            session.send("y")
        status = session.exit_status(timeout=10)
        if status != 0:
            sys.exit(f"{program}: exit status {status}\n{session.screen()}")
        session.wait_for(last_line, timeout=10)


work = sys.argv[1]
run_host(f"{work}/consumer/c_host", "A(20,6) = 20.6", "C HOST R4")
run_host(f"{work}/c_host_pc", "A(20,6) = 20.6", "C HOST R4")
run_host(f"{work}/consumer/cpp_host", "A(12,5) = 1205", "C++ HOST I4")
run_host(f"{work}/consumer/fortran_host", "Fortran host: done", "REAL*8 HOST", "INTEGER*4")
run_host(f"{work}/fortran_host_pc", "Fortran host: done", "REAL*8 HOST", "INTEGER*4")
run_host(f"{work}/module_host", "module host: 0", "MODULE HOST")
