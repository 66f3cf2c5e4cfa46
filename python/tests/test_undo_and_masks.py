"""Undo of Edits in a viewed array, and numpy masked arrays viewed with their mask: headless,
on the module's scripted screen."""

import numpy as np
import pytest

import matview
from conftest import grid, prompt_line

WIDE = {"columns": 200, "rows": 40}


def shown(a, keys=(), **options):
    matview._script_next_view(list(keys), **WIDE)
    assert matview.view(a, **options) is None
    return matview._last_screen()


def header(screen):
    return screen.splitlines()[1]


@pytest.mark.parametrize("dtype", [np.float64, np.float32, np.int16, np.int32])
def test_undo_writes_each_old_value_back_into_the_array(dtype):
    a = (np.arange(20).reshape(4, 5) * 3 - 7).astype(dtype)
    view = a[::-1, 1:]  # reversed rows and a column offset: the undo lands where the edit did
    before = a.copy()
    edits = ["e", "11", "<Enter>", "<Right>", "e", "12", "<Enter>", "e", "13", "<Enter>"]
    # Two undos: the second Edit of (0, 1) and then its first are undone; (0, 0) keeps 11.
    screen = shown(view, edits + ["<Home>", "u", "U"])
    assert prompt_line(screen) == f"Undone: R 0 C 1 back to {int(before[3, 2])}"
    assert "R: 0 C: 1" in header(screen)
    assert view[0, 0] == 11 and view[0, 1] == before[3, 2]
    # Ctrl+Z undoes the last one left; then there is nothing to undo, and nothing changes.
    screen = shown(view, ["<C-z>", "u"])
    assert prompt_line(screen) == "Nothing to undo"
    assert view[0, 0] == 11, "a new view starts with an empty journal"
    screen = shown(view, ["e", "5", "<Enter>", "<C-z>"])
    assert prompt_line(screen) == "Undone: R 0 C 0 back to 11"
    changed = np.argwhere(a != before)
    assert changed.tolist() == [[3, 1]]


def test_masked_elements_show_dashes_and_refuse_edits():
    data = np.arange(12, dtype=np.float64).reshape(3, 4) + 0.5
    m = np.ma.masked_array(data, mask=[[0, 1, 0, 0], [0, 0, 0, 1], [1, 0, 0, 0]])
    screen = shown(m, ["<Right>"])
    lines = screen.splitlines()
    row0 = next(line for line in lines if line.strip("│ ").startswith("0 "))
    assert row0.strip("│ ").split()[2] == "--", row0
    assert "= " not in header(screen), "a masked element has no exact value"
    screen = shown(m, ["<Right>", "e", "<Down>", "e", "7", "<Enter>"])
    assert prompt_line(screen) == ""
    assert m.data[0, 1] == 1.5 and m.data[1, 1] == 7
    screen = shown(m, ["<Right>", "e"])
    assert prompt_line(screen) == "Masked element: nothing is stored"
    shown(m, ["<Right>", "e", "9", "<Enter>"])
    assert m.data[0, 1] == 1.5
    # The data is viewed in place: an edit lands in the array the masked array was made of.
    assert data[1, 1] == 7


def test_a_transposed_masked_array_keeps_each_flag_with_its_element():
    m = np.ma.masked_array(np.arange(6, dtype=np.int32).reshape(2, 3),
                           mask=[[0, 0, 1], [0, 0, 0]]).T
    lines = shown(m).splitlines()
    rows = {int(line.strip("│ ").split()[0]): line.strip("│ ").split()[1:]
            for line in lines if line.strip("│ ")[:1].isdigit()}
    assert rows == {0: ["0", "3"], 1: ["1", "4"], 2: ["--", "5"]}


def test_a_masked_array_without_a_mask_views_and_edits_as_any_array():
    m = np.ma.masked_array(np.zeros((2, 2)))
    assert m.mask is np.ma.nomask
    screen = shown(m, ["e", "4", "<Enter>"])
    assert grid(screen) == {(0, 0): 4, (0, 1): 0, (1, 0): 0, (1, 1): 0}
    assert m[0, 0] == 4
