"""matview.compare(a, b): a viewed with b beside it, element by element. Headless, on the
scripted screen: the arguments either side may be buffers or lazy array objects, a shape or
tolerance that cannot be compared is a ValueError before any screen, edits go to a only."""

import math

import numpy as np
import pytest

import matview
from conftest import Recorder, grid

SCREEN = {"columns": 140, "rows": 20}


MARK = "\u2666"  # the diamond before an element that differs


def compared(a, b, keys=(), **options):
    matview._script_next_view(list(keys), **SCREEN)
    assert matview.compare(a, b, **options) is None
    return matview._last_screen()


def values(screen):
    return grid(screen.replace(MARK, " "))


def marked(screen):
    """The (row, column) labels of the elements shown with the diamond."""
    lines = screen.splitlines()
    top = next(i for i, line in enumerate(lines) if "Row/Col" in line)
    col_labels = [int(t) for t in lines[top].strip("│").split()[1:]]
    found = set()
    for line in lines[top + 1:]:
        body = line.strip("│ ")
        tokens = body.replace(MARK, " ").split()
        if not tokens or not tokens[0].lstrip("-").isdigit():
            break
        for k, ch in enumerate(body):
            if ch == MARK:  # before the k-th cell of the line, the row label the 0th
                cells_before = body[:k].replace(MARK, " ").split()
                found.add((int(tokens[0]), col_labels[len(cells_before) - 1]))
    return found


def header(screen):
    return screen.splitlines()[1].strip("│ ")


def grid_of(n_rows, n_cols):
    return np.arange(n_rows * n_cols, dtype=np.float64).reshape(n_rows, n_cols)


@pytest.mark.parametrize("a, b, line", [
    (grid_of(3, 4), grid_of(4, 3), "The shapes differ: 3 x 4 and 4 x 3"),
    (np.arange(5.0), grid_of(5, 2), "The shapes differ: 5 x 1 and 5 x 2"),
    (Recorder(grid_of(2, 3)), grid_of(3, 2), "The shapes differ: 2 x 3 and 3 x 2"),
    (grid_of(2, 3), Recorder(grid_of(2, 2)), "The shapes differ: 2 x 3 and 2 x 2"),
])
def test_shapes_that_differ_are_the_viewers_line_before_any_screen(a, b, line):
    before = compared(grid_of(1, 1), grid_of(1, 1))
    with pytest.raises(ValueError, match=f"^{line}$"):
        compared(a, b)
    assert matview._last_screen() == before
    for side in (a, b):
        assert getattr(side, "reads", []) == []


@pytest.mark.parametrize("tolerances, message", [
    ({"rtol": -1}, "rtol must be 0 or more, not -1.0"),
    ({"atol": -1e-9}, "atol must be 0 or more, not -1e-09"),
    ({"rtol": math.nan}, "rtol must be 0 or more, not nan"),
    ({"atol": -math.inf}, "atol must be 0 or more, not -inf"),
])
def test_negative_or_nan_tolerances_are_refused(tolerances, message):
    b = Recorder(grid_of(2, 2))
    with pytest.raises(ValueError, match=f"^{message}$"):
        compared(grid_of(2, 2), b, **tolerances)
    assert b.reads == []


NAN = math.nan
# Against B, A differs at (0, 1) by 0.5, at (1, 2) by 0.001, at (2, 0) (a number against
# NaN) and at (2, 3) by 24; the NaNs at (1, 1) are equal.
A = np.array([[1, 2, 3, 4], [5, NAN, 7, 8], [9, 10, 11, 12]])
B = np.array([[1, 2.5, 3, 4], [5, NAN, 7.001, 8], [NAN, 10, 11, -12]])


@pytest.mark.parametrize("tolerances, differences", [
    ({}, {(0, 1), (1, 2), (2, 0), (2, 3)}),
    ({"atol": 0.01}, {(0, 1), (2, 0), (2, 3)}),
    ({"rtol": 0.5}, {(2, 0), (2, 3)}),
    ({"atol": 0.5, "rtol": 1e-3}, {(2, 0), (2, 3)}),
    ({"atol": math.inf}, {(2, 0)}),
])
@pytest.mark.parametrize("sides", ["buffers", "lazy a", "lazy b"])
def test_the_differences_within_the_tolerances_are_marked(tolerances, differences, sides):
    a = Recorder(A.copy()) if sides == "lazy a" else A.copy()
    b = Recorder(B.copy()) if sides == "lazy b" else B.copy()
    assert marked(compared(a, b, **tolerances)) == differences


def test_the_header_shows_b_and_the_difference():
    screen = compared(A.astype(np.float32), B, ["<Right>"])
    assert header(screen).endswith("= 2  B: 2.5  A-B: -0.5  R: 0 C: 1"), screen
    screen = compared(np.arange(4, dtype=np.int64).reshape(2, 2), Recorder(
        np.full((2, 2), 2**62, dtype=np.int64)), ["<Down>", "<Right>"])
    assert header(screen).endswith(f"B: {2**62}  A-B: {3 - 2**62}  R: 1 C: 1"), screen


def test_what_cannot_be_compared_is_a_type_error():
    with pytest.raises(TypeError):
        compared(grid_of(2, 2), [[1.0, 2.0], [3.0, 4.0]])
    with pytest.raises(TypeError):
        compared(grid_of(2, 2), np.array([["x", "y"], ["z", "w"]]))


SIDES = {
    "buffer": lambda data: data,
    "lazy": Recorder,
}


@pytest.mark.parametrize("a_side", SIDES)
@pytest.mark.parametrize("b_side", SIDES)
def test_an_edit_goes_to_a_and_b_is_only_read(a_side, b_side):
    a_data, b_data = grid_of(3, 4), grid_of(3, 4) + 0.5
    a, b = SIDES[a_side](a_data), SIDES[b_side](b_data)
    screen = compared(a, b, ["<Down>", "<Right>", "<Right>", "e", "-42", "<Enter>"])
    assert values(screen)[(1, 2)] == -42
    assert a_data[1, 2] == -42 and np.count_nonzero(a_data != grid_of(3, 4)) == 1
    assert np.array_equal(b_data, grid_of(3, 4) + 0.5)
    if b_side == "lazy":
        assert b.writes == [] and b.reads


def test_b_may_be_read_only_and_of_another_type():
    a = grid_of(2, 3)
    b = np.frombuffer(np.arange(6, dtype=np.int16).tobytes(), dtype=np.int16).reshape(2, 3)
    assert not b.flags.writeable
    screen = compared(a, b, ["e", "7", "<Enter>"])
    assert a[0, 0] == 7 and values(screen)[(0, 0)] == 7


def test_at_picks_the_same_plane_of_both():
    a = np.arange(2 * 3 * 4, dtype=np.float64).reshape(2, 3, 4)
    b = Recorder(a.copy())
    cells = values(compared(a, b, at=[1]))
    assert cells == {(i, j): a[1, i, j] for i in range(3) for j in range(4)}
    assert b.reads and all(key[0] == 1 for key in b.reads)
    with pytest.raises(ValueError, match="^The shapes differ: 3 x 4 and 2 x 4$"):
        compared(a, a[:, :2, :].copy(), at=[1])


def test_an_h5py_dataset_either_side(tmp_path):
    h5py = pytest.importorskip("h5py")
    data = grid_of(4, 5)
    with h5py.File(tmp_path / "pair.h5", "w") as f:
        dataset = f.create_dataset("d", data=data)
        other = data.copy()
        other[2, 3] = 99
        compared(dataset, other, ["<Down>", "<Down>", "<Right>", "e", "-1", "<Enter>"])
        assert dataset[2, 1] == -1
        compared(other, dataset, ["e", "8", "<Enter>"])
        assert other[0, 0] == 8 and dataset[0, 0] == 0
    with h5py.File(tmp_path / "pair.h5", "r") as f:
        assert f["d"][2, 1] == -1
