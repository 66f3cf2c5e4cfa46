"""view of an array object that is not a buffer: one read of the visible block per redraw, one
item assignment per Edit, at= for more dimensions. Headless, on the scripted screen."""

import numpy as np
import pytest

import matview
from conftest import Recorder, grid, prompt_line

SCREEN = {"columns": 140, "rows": 20}


class ReadOnlyRecorder(Recorder):
    __setitem__ = None


def shown(obj, keys=(), **options):
    matview._script_next_view(list(keys), **SCREEN)
    assert matview.view(obj, **options) is None
    return matview._last_screen()


def test_each_redraw_reads_only_the_visible_block_once():
    data = np.arange(500 * 300, dtype=np.float64).reshape(500, 300)
    obj = Recorder(data)
    cells = grid(shown(obj, ["<PgDn>", "<CtrlRight>"]))
    assert cells and all(data[i, j] == v for (i, j), v in cells.items())
    assert len(obj.reads) <= 3  # the first screen, the page down, the columns to the right
    for rows, cols in obj.reads:
        # No more than a screen's worth of cells: 20 lines of 140 characters.
        assert (rows.stop - rows.start) * (cols.stop - cols.start) <= 20 * 140
    last_rows, last_cols = obj.reads[-1]
    assert (last_rows.start, last_cols.start) == (min(i for i, _ in cells),
                                                 min(j for _, j in cells))


def test_an_edit_is_one_item_assignment_in_the_object_dtype():
    data = np.zeros((6, 5), dtype=">i4")
    obj = Recorder(data)
    screen = shown(obj, ["<Down>", "<Right>", "<Right>", "e", "-77", "<Enter>"])
    assert [key for key, _ in obj.writes] == [(1, 2)]
    assert data[1, 2] == -77 and np.count_nonzero(data) == 1
    assert grid(screen)[(1, 2)] == -77


@pytest.mark.parametrize("shape, at, plane", [
    ((3, 4, 5), [2], (2,)),
    ((2, 3, 4, 5), [1, 2], (1, 2)),
    ((2, 3, 4, 5), [1], (1, 0)),
    ((3, 4, 5), None, (0,)),
])
def test_at_picks_the_plane_of_the_last_two_axes(shape, at, plane):
    data = np.arange(np.prod(shape), dtype=np.int32).reshape(shape)
    screen = shown(Recorder(data.copy()), at=at)
    expected = data[plane]
    assert grid(screen) == {(i, j): expected[i, j] for i in range(shape[-2])
                            for j in range(shape[-1])}
    assert "at [" + ",".join(map(str, plane)) + ",:,:]" in screen
    # A numpy array takes at= too, and stays viewed in place: the edit lands in it.
    if at is not None:
        shown(data, ["e", "-5", "<Enter>"], at=at)
        assert data[plane][0, 0] == -5


@pytest.mark.parametrize("at, message", [
    ([3], "the array has 3 elements in dimension 1, at asks for index 3"),
    ([0, 0, 0], "the array has 1 leading dimension, at gives 3 indexes"),
])
def test_at_outside_the_array_is_a_value_error(at, message):
    with pytest.raises(ValueError, match=message):
        matview.view(Recorder(np.zeros((3, 4, 5))), at=at)


def test_a_one_dimensional_object_is_one_column():
    data = np.arange(7, dtype=np.int16) * 3
    cells = grid(shown(Recorder(data)))
    assert cells == {(i, 0): 3 * i for i in range(7)}


def test_an_object_without_item_assignment_views_read_only_and_says_why():
    obj = ReadOnlyRecorder(np.ones((4, 4)))
    screen = shown(obj, ["e"])
    assert "read-only: ReadOnlyRecorder takes no item assignment" in screen
    assert prompt_line(screen) == "Read-only: nothing is stored"
    with pytest.raises(ValueError, match="cannot be written"):
        matview.view(obj, read_only=False)


def test_read_only_true_stores_nothing():
    obj = Recorder(np.ones((4, 4)))
    screen = shown(obj, ["e"], read_only=True)
    assert obj.writes == [] and prompt_line(screen) == "Read-only: nothing is stored"


def test_a_failed_write_shows_the_object_message():
    class Refusing(Recorder):
        def __setitem__(self, key, value):
            raise OSError("the store is gone")

    screen = shown(Refusing(np.ones((3, 3))), ["e", "5", "<Enter>"])
    assert prompt_line(screen) == "the store is gone"
    assert grid(screen)[(0, 0)] == 1


@pytest.mark.parametrize("obj, error, message", [
    (Recorder(np.array([["a", "b"]])), TypeError, "holds <U1 elements"),
    (Recorder(np.zeros((0, 3))), ValueError, "the array is empty"),
    (Recorder(np.float64(1.0)), TypeError, "has no dimensions"),
    ([1.0, 2.0], TypeError, ""),  # not an array at all: the buffer view's own refusal
])
def test_objects_the_viewer_cannot_show_are_refused_before_the_screen(obj, error, message):
    with pytest.raises(error, match=message):
        matview.view(obj)
