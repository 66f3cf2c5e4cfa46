"""Without a terminal view refuses with one sentence and leaves the array as it was."""

import os
import subprocess
import textwrap

from conftest import PYTHON

SCRIPT = textwrap.dedent("""
    import numpy as np, matview
    a = np.arange(6.0).reshape(2, 3)
    before = a.copy()
    for call in (lambda: matview.view(a),
                 lambda: matview._view_source(2, 2, 3, lambda *b: bytes(48), lambda *c: None)):
        try:
            call()
        except RuntimeError as error:
            print("RuntimeError:", error)
    print("unchanged" if (a == before).all() else "changed")
""")


def test_view_without_a_terminal_raises_runtime_error():
    # A new session has no controlling terminal; standard input and output are not one.
    result = subprocess.run([PYTHON, "-c", SCRIPT], stdin=subprocess.DEVNULL,
                            capture_output=True, text=True, start_new_session=True,
                            env=os.environ, timeout=60)
    assert result.returncode == 0, result.stderr
    lines = result.stdout.splitlines()
    assert len(lines) == 3, result.stdout
    assert lines[0] == lines[1]
    assert lines[0].startswith("RuntimeError: ") and lines[0].endswith(".")
    assert "terminal" in lines[0]
    assert lines[2] == "unchanged"
    assert result.stderr == ""
