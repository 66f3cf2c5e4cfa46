"""IPython in a real terminal (tmux): %load_ext matview, %matview on a pandas frame, an edit,
and the shell goes on with the edited frame."""

import os

from tmux_session import TmuxSession


def test_ipython_views_and_edits_a_frame(tmp_path):
    environment = {"PYTHONPATH": os.environ["PYTHONPATH"], "IPYTHONDIR": str(tmp_path)}
    command = "/usr/bin/python3 -m IPython --no-banner --no-confirm-exit --colors=NoColor"
    with TmuxSession(command, environment=environment) as session:
        session.wait_for("In [1]")
        session.type("import pandas as pd; df = pd.DataFrame({'u': [1.5, 2.5], 'v': [3.5, 4.5]})")
        session.send("Enter")
        session.wait_for("In [2]")
        session.type("%load_ext matview")
        session.send("Enter")
        session.wait_for("In [3]")
        session.type("%matview df --title frame")
        session.send("Enter")
        session.wait_for("frame")
        session.wait_for(" 4.5 ")
        session.send("Right", "e")
        session.type("-6.75")
        session.send("Enter")
        session.wait_for(" -6.75 ")
        session.send("q")
        session.send("y")
        session.wait_for("In [4]")
        session.type("print('v is', df.v.tolist())")
        session.send("Enter")
        session.wait_for("v is [-6.75, 4.5]")
        session.type("exit")
        session.send("Enter")
        assert session.exit_status() == 0
