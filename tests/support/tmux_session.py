"""A program in a private tmux server, for the Python end-to-end tests: keys in, screen text out
(tests/support/tmux_driver.hpp is the C++ tests' one)."""

import os
import shutil
import subprocess
import tempfile
import time


def terminal_type():
    """tmux's own terminal type, or screen's on a machine whose terminfo lacks it."""
    known = subprocess.run(["infocmp", "tmux-256color"], capture_output=True).returncode == 0
    return "tmux-256color" if known else "screen-256color"


class TmuxSession:
    def __init__(self, command, width=80, height=25, environment=None):
        self.directory = tempfile.mkdtemp(prefix="matview-e2e-")
        self.socket = os.path.join(self.directory, "tmux.sock")
        self.status_file = os.path.join(self.directory, "status")
        env = {"TERM": terminal_type(), "LANG": "C.UTF-8", "LC_ALL": "C.UTF-8"}
        env.update(environment or {})
        exports = " ".join(f"{k}='{v}'" for k, v in env.items())
        # The shell stays after the program so its last screen and status can be read; a
        # Ctrl+C meant for the program does not end it (a trap, unlike ignoring the signal,
        # leaves the program's SIGINT at its default).
        shell = (f"trap : INT; env {exports} {command}; echo $? > {self.status_file}; "
                 f"echo EXIT; sleep 600")
        self.tmux("new-session", "-d", "-x", str(width), "-y", str(height), "sh", "-c", shell)

    def tmux(self, *arguments):
        return subprocess.run(["tmux", "-S", self.socket, "-f", "/dev/null", *arguments],
                              check=True, capture_output=True, text=True).stdout

    def screen(self):
        return self.tmux("capture-pane", "-p")

    def send(self, *keys):
        """Keys by tmux name, each its own key press."""
        for key in keys:
            self.tmux("send-keys", key)

    def type(self, text):
        self.tmux("send-keys", "-l", "--", text)

    def wait_for(self, text, timeout=20):
        deadline = time.monotonic() + timeout
        while time.monotonic() < deadline:
            screen = self.screen()
            if text in screen:
                return screen
            time.sleep(0.05)
        raise AssertionError(f"did not see {text!r} on the screen:\n{self.screen()}")

    def exit_status(self, timeout=20):
        deadline = time.monotonic() + timeout
        while time.monotonic() < deadline:
            if os.path.exists(self.status_file):
                with open(self.status_file) as status:
                    text = status.read().strip()
                if text:
                    return int(text)
            time.sleep(0.05)
        raise AssertionError(f"the program did not end:\n{self.screen()}")

    def close(self):
        subprocess.run(["tmux", "-S", self.socket, "kill-server"], capture_output=True)
        shutil.rmtree(self.directory, ignore_errors=True)

    def __enter__(self):
        return self

    def __exit__(self, *exc):
        self.close()
