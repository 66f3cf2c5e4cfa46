import os
import sys

# The tests name their interpreter explicitly; so do the programs they start.
PYTHON = "/usr/bin/python3"
sys.path.insert(0, os.path.dirname(__file__))
# The tmux driver the Python end-to-end tests share.
sys.path.insert(1, os.path.join(os.path.dirname(__file__), "..", "..", "tests", "support"))


def grid(screen):
    """The values on a fit-layout screen: {(row label, column label): number}."""
    lines = screen.splitlines()
    top = next(i for i, line in enumerate(lines) if "Row/Col" in line)
    col_labels = [int(t) for t in lines[top].strip("│").split()[1:]]
    cells = {}
    for line in lines[top + 1:]:
        tokens = line.strip("│ ").split()
        if not tokens or not tokens[0].lstrip("-").isdigit():
            break
        row_label = int(tokens[0])
        for col_label, text in zip(col_labels, tokens[1:]):
            cells[(row_label, col_label)] = float(text.replace("D", "E"))
    return cells


def prompt_line(screen):
    """The text of the grid window's last line (the prompt line)."""
    lines = screen.splitlines()
    bottom = max(i for i, line in enumerate(lines) if "Edit GoTo Quit" in line) - 3
    return lines[bottom].strip("│ ")


class Recorder:
    """An array-like object over a numpy array that records every read and write."""

    def __init__(self, data):
        self.data = data
        self.shape = data.shape
        self.dtype = data.dtype
        self.reads = []
        self.writes = []

    def __getitem__(self, key):
        self.reads.append(key)
        return self.data[key]

    def __setitem__(self, key, value):
        self.writes.append((key, value))
        self.data[key] = value
