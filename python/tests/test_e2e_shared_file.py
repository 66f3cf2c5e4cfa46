"""view_file in a real terminal (tmux) on an HDF5 file that other programs use meanwhile: they
read it while it is viewed, a single-writer/multiple-reader writer writes beside the viewer and
R shows its value, and the viewer's Edit is what the other program reads next."""

import os
import subprocess

from conftest import PYTHON
from tmux_session import TmuxSession

PROBE = os.environ["DATASET_PROBE"]


def probe(*arguments):
    result = subprocess.run([PROBE, *arguments], capture_output=True, text=True, timeout=60)
    return result.stdout.strip()


def test_an_hdf5_file_is_shared_while_view_file_shows_it(tmp_path):
    path = tmp_path / "shared.h5"
    # 200 x 200 f8 in gzip chunks, element (i, j) = 200 i + j + 0.25, newest format.
    assert subprocess.run([PROBE, "create", str(path), "latest"], timeout=60).returncode == 0
    script = tmp_path / "view.py"
    script.write_text(f"import matview\nmatview.view_file({str(path)!r})\nprint('viewed')\n")
    environment = {"PYTHONPATH": os.environ["PYTHONPATH"]}
    with TmuxSession(f"{PYTHON} {script}", width=100, height=30,
                     environment=environment) as session:
        session.wait_for("shared.h5:/data")
        session.wait_for(" 0.25 ")
        assert probe("read", str(path), "/data", "0", "1") == "value 1.25"

        writer = subprocess.Popen([PROBE, "swmr", str(path), "/data"], stdin=subprocess.PIPE,
                                  stdout=subprocess.PIPE, text=True)
        try:
            assert writer.stdout.readline().strip() == "writing"
            writer.stdin.write("0 0 -9.75\n")
            writer.stdin.flush()
            assert writer.stdout.readline().strip() == "ok"
            assert " -9.75 " not in session.screen()
            session.type("R")
            session.wait_for(" -9.75 ")
        finally:
            writer.stdin.close()
            assert writer.wait(timeout=60) == 0

        session.send("Right", "e")
        session.type("12.5")
        session.send("Enter")
        session.wait_for(" 12.50 ")
        assert probe("read", str(path), "/data", "0", "1") == "value 12.5"
        session.send("q", "y")
        assert session.exit_status() == 0, session.screen()
        session.wait_for("viewed")
    assert probe("check", str(path), "/data") == "whole"
    assert probe("read", str(path), "/data", "0", "0") == "value -9.75"
