"""A Python program in a real terminal (tmux): it views an array, the user edits a cell and
quits, and the program goes on with the edited array, its terminal and signals as before."""

import os
import textwrap

from conftest import PYTHON
from tmux_session import TmuxSession

SCRIPT = textwrap.dedent("""
    import signal, subprocess
    import numpy as np
    import matview

    def caught_signals():
        with open("/proc/self/status") as status:
            return [line for line in status if line.startswith(("SigCgt", "SigIgn"))]

    def terminal_modes():
        return subprocess.run(["stty", "-g"], capture_output=True, text=True).stdout

    a = np.arange(12, dtype=np.float64).reshape(3, 4) + 0.5
    print("printed before the view")  # still buffered when the view starts
    before = (signal.getsignal(signal.SIGINT), caught_signals(), terminal_modes())
    matview.view(a, title="from e2e")
    after = (signal.getsignal(signal.SIGINT), caught_signals(), terminal_modes())
    print("signals and modes:", "as before" if after == before else f"{before} -> {after}")
    print("array:", a.tolist())
""")


def test_a_python_program_views_edits_and_goes_on(tmp_path):
    script = tmp_path / "view_and_print.py"
    script.write_text(SCRIPT)
    environment = {"PYTHONPATH": os.environ["PYTHONPATH"]}
    with TmuxSession(f"{PYTHON} {script}", environment=environment) as session:
        session.wait_for("from e2e")
        session.wait_for("11.5")
        # Ctrl+C is a key for the viewer: the session goes on.
        session.send("C-c")
        session.send("Down", "Right", "e")
        session.type("-7.25")
        session.send("Enter")
        session.wait_for("-7.25")
        session.send("q")
        session.send("y")
        assert session.exit_status() == 0, session.screen()
        screen = session.wait_for("EXIT")
        assert "printed before the view" in screen
        assert "signals and modes: as before" in screen
        expected = [[0.5, 1.5, 2.5, 3.5], [4.5, -7.25, 6.5, 7.5], [8.5, 9.5, 10.5, 11.5]]
        assert f"array: {expected}" in screen
