"""matview.compare in a real terminal (tmux): the differences of a from b are marked, the
header shows b's value and the difference, ] walks the differences, an edit lands in a only
and its mark goes."""

import os
import textwrap

from conftest import PYTHON
from tmux_session import TmuxSession

SCRIPT = textwrap.dedent("""
    import numpy as np
    import matview

    a = np.arange(12, dtype=np.float64).reshape(3, 4)
    b = a.copy()
    b[0, 2] = 2.5      # differs
    b[1, 3] = 7.001    # equal within atol
    b[2, 1] = -9       # differs
    a[2, 3] = b[2, 3] = np.nan  # NaN equals NaN
    matview.compare(a, b, atol=0.01, title="run vs reference")
    print("a:", a.tolist())
    print("b:", b.tolist())
""")

MARKERS = ("♦", "◆")


def marks(screen):
    return sum(screen.count(marker) for marker in MARKERS)


def header(screen):
    return screen.splitlines()[1]


def test_compare_marks_walks_and_edits_a(tmp_path):
    script = tmp_path / "compare.py"
    script.write_text(SCRIPT)
    environment = {"PYTHONPATH": os.environ["PYTHONPATH"]}
    with TmuxSession(f"{PYTHON} {script}", environment=environment, width=100) as session:
        session.wait_for("run vs reference")
        screen = session.wait_for("R: 0 C: 0")
        assert marks(screen) == 2, screen
        session.send("]")
        screen = session.wait_for("B: 2.5")
        assert "A-B: -0.5" in header(screen) and "R: 0 C: 2" in header(screen), screen
        session.send("e")
        session.type("2.5")
        session.send("Enter")
        session.send("]")
        screen = session.wait_for("B: -9")
        assert "R: 2 C: 1" in header(screen) and marks(screen) == 1, screen
        session.send("q", "y")
        assert session.exit_status() == 0, session.screen()
        screen = session.wait_for("EXIT")
        assert "a: [[0.0, 1.0, 2.5, 3.0], [4.0, 5.0, 6.0, 7.0], [8.0, 9.0, 10.0, nan]]" in screen
        assert "b: [[0.0, 1.0, 2.5, 3.0], [4.0, 5.0, 6.0, 7.001], [8.0, -9.0, 10.0, nan]]" in screen
