"""matview.compare(a, b): a viewed with b beside it, element by element. Headless, on the
scripted screen: the arguments either side may be buffers or lazy array objects, a shape or
tolerance that cannot be compared is a ValueError before any screen, edits go to a only."""

import math

import numpy as np
import pytest

import matview
from conftest import grid

SCREEN = {"columns": 140, "rows": 20}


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


def compared(a, b, keys=(), **options):
    matview._script_next_view(list(keys), **SCREEN)
    assert matview.compare(a, b, **options) is None
    return matview._last_screen()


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
    assert grid(screen)[(1, 2)] == -42
    assert a_data[1, 2] == -42 and np.count_nonzero(a_data != grid_of(3, 4)) == 1
    assert np.array_equal(b_data, grid_of(3, 4) + 0.5)
    if b_side == "lazy":
        assert b.writes == [] and b.reads


def test_b_may_be_read_only_and_of_another_type():
    a = grid_of(2, 3)
    b = np.frombuffer(np.arange(6, dtype=np.int16).tobytes(), dtype=np.int16).reshape(2, 3)
    assert not b.flags.writeable
    screen = compared(a, b, ["e", "7", "<Enter>"])
    assert a[0, 0] == 7 and grid(screen)[(0, 0)] == 7


def test_at_picks_the_same_plane_of_both():
    a = np.arange(2 * 3 * 4, dtype=np.float64).reshape(2, 3, 4)
    b = Recorder(a.copy())
    cells = grid(compared(a, b, at=[1]))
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
