"""What view shows of an array in each layout, and where an edit lands: headless, on the
module's scripted screen."""

import array

import numpy as np
import pytest

import matview
from conftest import grid, prompt_line

BASE = (np.arange(7 * 9, dtype=np.float64).reshape(7, 9) - 20) * 1.25
WIDE = {"columns": 200, "rows": 40}  # every column of BASE fits


def unaligned(values):
    """The values in memory one byte off their natural alignment."""
    a = np.ndarray(values.shape, values.dtype, buffer=bytearray(values.nbytes + 1), offset=1)
    a[...] = values
    return a


def shown(a, keys=(), **options):
    matview._script_next_view(list(keys), **WIDE)
    assert matview.view(a, **options) is None
    return matview._last_screen()


LAYOUTS = {
    "C": BASE.copy(),
    "F": np.asfortranarray(BASE),
    "steps": BASE[::2, 1::3],
    "rows reversed": BASE[::-1],
    "both reversed": BASE[::-1, ::-1],
    "transposed": BASE.T,
    "1-D": np.arange(5.0) * -3,
    "1-D strided column": BASE[::-1, 2],
    "1 x 1": BASE[3:4, 4:5],
    "f4 reversed": BASE.astype(np.float32)[::-1],
    "i2": BASE.astype(np.int16),
    "i4 F steps": np.asfortranarray(BASE.astype(np.int32))[::3, ::-2],
    "memmap-like memoryview": memoryview(BASE.astype(np.float32))[::3],
    "array.array": array.array("i", [7, -8, 9]),
    "unaligned": unaligned(BASE[:3, :4]),
    "broadcast (zero strides)": np.broadcast_to(np.arange(3.0), (5, 3)),
}


@pytest.mark.parametrize("name", LAYOUTS)
def test_values_on_screen_in_each_layout(name):
    a = LAYOUTS[name]
    expected = np.array(a, dtype=np.float64)
    if expected.ndim == 1:
        expected = expected[:, None]
    cells = grid(shown(a))
    assert cells == {(i, j): pytest.approx(expected[i, j], rel=1e-6)
                     for i in range(expected.shape[0]) for j in range(expected.shape[1])}


@pytest.mark.parametrize("name", ["C", "F", "steps", "rows reversed", "both reversed",
                                  "i2", "i4 F steps"])
def test_an_edit_lands_in_the_viewed_element_and_nowhere_else(name):
    a = _same_layout(name)
    base = a.base if a.base is not None else a
    before = base.copy()
    screen = shown(a, ["<Down>", "<Down>", "<Right>", "e", "-42", "<Enter>"])
    assert grid(screen)[(2, 1)] == -42
    assert a[2, 1] == -42
    assert np.shares_memory(a, base)
    changed = np.argwhere(base != before)
    assert len(changed) == 1


def _same_layout(name):
    """A fresh array in the layout of LAYOUTS[name], so edits do not leak between tests."""
    fresh = {
        "C": lambda b: b,
        "F": np.asfortranarray,
        "steps": lambda b: b[::2, 1::3],
        "rows reversed": lambda b: b[::-1],
        "both reversed": lambda b: b[::-1, ::-1],
        "i2": lambda b: b.astype(np.int16),
        "i4 F steps": lambda b: np.asfortranarray(b.astype(np.int32))[::3, ::-2],
    }
    return fresh[name](BASE.copy())


def read_only_cases():
    frozen = BASE.copy()
    frozen.flags.writeable = False
    yield "not writeable", frozen, {}
    yield "read_only=True", BASE.copy(), {"read_only": True}
    yield "bytes", memoryview(BASE.tobytes()).cast("d", BASE.shape), {}


@pytest.mark.parametrize("a, options", [c[1:] for c in read_only_cases()],
                         ids=[c[0] for c in read_only_cases()])
def test_read_only_buffers_refuse_edits(a, options):
    before = np.array(a, copy=True)
    screen = shown(a, ["e"], **options)
    assert prompt_line(screen) == "Read-only: nothing is stored"
    assert np.array_equal(np.asarray(a), before)
    # Typing on goes nowhere either.
    shown(a, ["e", "5", "<Enter>"], **options)
    assert np.array_equal(np.asarray(a), before)


def test_labels_count_from_zero_and_the_title_defaults_to_the_type():
    screen = shown(np.zeros((2, 3), np.float32))
    assert screen.splitlines()[1].startswith("│ ndarray float32 2 Rows 3 Cols")
    assert set(grid(screen)) == {(i, j) for i in range(2) for j in range(3)}
    assert "│ mine int32 " in shown(np.zeros(1, np.int32), title="mine")


def test_ctrl_c_is_a_key_of_the_viewer():
    a = BASE.copy()
    screen = shown(a, ["<C-c>", "<Down>"])
    assert "R: 1 C: 0" in screen.splitlines()[1]


def test_a_title_reads_as_written_and_quit_asks_to_quit_matview():
    # The screen draws é, ° and α; the euro sign it cannot: one square.
    screen = shown(np.zeros((2, 2)), ["q"], title="données °C α€")
    assert screen.splitlines()[1].startswith("│ données °C α■ float64 2 Rows 2 Cols")
    assert prompt_line(screen) == "Quit matview? (Y/N)"


def test_overview_first_then_the_grid():
    a = np.zeros((4, 6))
    a[1, 2] = 5
    rows = shown(a, [], overview=True).splitlines()
    assert rows[0].startswith(" Overview: max |x|, linear")
    # Without colours, one bin a character: the non-zero element is the full block, the
    # box (one cell) on the first element.
    assert [row[:6].rstrip() for row in rows[1:5]] == ["■", "  █", "", ""]
    grid_rows = shown(a, ["<Esc>"], overview=True)
    assert "Row/Col" in grid_rows
