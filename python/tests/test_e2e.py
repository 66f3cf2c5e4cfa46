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
        session.wait_for(" 11.5 ")
        # Ctrl+C is a key for the viewer: the session goes on.
        session.send("C-c")
        session.send("Down", "Right", "e")
        session.type("-7.25")
        session.send("Enter")
        session.wait_for(" -7.25 ")
        session.send("q")
        session.send("y")
        assert session.exit_status() == 0, session.screen()
        screen = session.wait_for("EXIT")
        assert "printed before the view" in screen
        assert "signals and modes: as before" in screen
        expected = [[0.5, 1.5, 2.5, 3.5], [4.5, -7.25, 6.5, 7.5], [8.5, 9.5, 10.5, 11.5]]
        assert f"array: {expected}" in screen


def test_the_interactive_prompt_comes_back_as_it_was():
    environment = {"PYTHONPATH": os.environ["PYTHONPATH"], "PYTHONSTARTUP": ""}
    with TmuxSession(f"{PYTHON} -q -i", environment=environment) as session:
        session.wait_for(">>>")
        session.type("import numpy as np, matview; a = np.arange(6, dtype=np.int32)")
        session.send("Enter")
        session.type("matview.view(a[::-2])")
        session.send("Enter")
        session.wait_for("Row/Col")
        # The reversed slice: its row 1 is a[3].
        session.send("Down", "e")
        session.type("77")
        session.send("Enter", "q", "y")
        session.wait_for(">>> matview.view(a[::-2])\n>>>")
        # Python's own Ctrl+C is back at the prompt, and the prompt reads lines again.
        session.send("C-c")
        session.wait_for("KeyboardInterrupt")
        session.type("print(a.tolist())")
        session.send("Enter")
        session.wait_for("[0, 1, 2, 77, 4, 5]")
        session.type("exit()")
        session.send("Enter")
        assert session.exit_status() == 0


def test_python_m_matview_edits_a_file_and_saves_it(tmp_path):
    path = tmp_path / "table.csv"
    path.write_text("1.5,2.5\n3.5,4.5\n")
    environment = {"PYTHONPATH": os.environ["PYTHONPATH"]}
    with TmuxSession(f"{PYTHON} -m matview {path}", environment=environment) as session:
        session.wait_for("table.csv")
        session.send("Right", "e")
        session.type("8")
        session.send("Enter", "q", "y")
        session.wait_for("Save the changes to table.csv? (Y/N)")
        session.send("y")
        assert session.exit_status() == 0, session.screen()
    assert path.read_text() == "1.5,8\n3.5,4.5\n"


def test_python_m_matview_shows_the_chooser_of_a_file_of_several_arrays(tmp_path):
    import numpy as np
    path = tmp_path / "two.npz"
    np.savez(path, a=np.zeros((3, 4)), b=np.arange(4, dtype="<i4").reshape(2, 2))
    environment = {"PYTHONPATH": os.environ["PYTHONPATH"]}
    with TmuxSession(f"{PYTHON} -m matview {path}", environment=environment) as session:
        screen = session.wait_for("Enter: view   Esc: quit")
        assert "a  3 x 4  f8" in screen and "b  2 x 2  i4" in screen
        session.send("Down", "Enter")
        session.wait_for("two.npz:b")
        # Quitting the array goes back to the chooser; Esc there ends.
        session.send("q", "y")
        session.wait_for("Enter: view")
        session.send("Escape")
        assert session.exit_status() == 0, session.screen()


def test_an_unusable_terminal_raises_runtime_error_and_python_goes_on():
    script = ("import numpy as np, matview\n"
              "a = np.ones(3)\n"
              "try:\n"
              "    matview.view(a)\n"
              "except RuntimeError as error:\n"
              "    print('RuntimeError:', error)\n"
              "print('still running', a.tolist())\n")
    environment = {"PYTHONPATH": os.environ["PYTHONPATH"], "TERM": "no-such-terminal"}
    with TmuxSession(f"{PYTHON} -c \"{script}\"", environment=environment) as session:
        assert session.exit_status() == 0, session.screen()
        screen = session.wait_for("still running [1.0, 1.0, 1.0]")
        assert "RuntimeError: The terminal type 'no-such-terminal' (TERM) is not known." in screen
