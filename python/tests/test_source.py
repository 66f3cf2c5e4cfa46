"""_view_source: a matrix whose blocks Python callables read and whose cells they write, as
the debugger command uses it. Headless, on the module's scripted screen."""

import numpy as np
import pytest

import matview
from conftest import grid, prompt_line

KINDS = {1: np.float32, 2: np.float64, 3: np.int16, 4: np.int32}


class FakeSource:
    """A matrix held in a numpy array, handed out in column-major blocks."""

    def __init__(self, kind, rows=40, cols=30):
        self.kind = kind
        self.data = (np.arange(rows * cols).reshape(rows, cols) % 997).astype(KINDS[kind])
        self.reads = []
        self.writes = []

    def read_block(self, row, col, nrows, ncols):
        self.reads.append((row, col, nrows, ncols))
        return self.data[row:row + nrows, col:col + ncols].tobytes(order="F")

    def write_cell(self, row, col, value):
        self.writes.append((row, col, value))
        self.data[row, col] = np.frombuffer(value, KINDS[self.kind])[0]

    def view(self, keys, **options):
        matview._script_next_view(keys, columns=100, rows=20)
        rows, cols = self.data.shape
        assert matview._view_source(self.kind, rows, cols, self.read_block,
                                    self.write_cell, **options) is None
        return matview._last_screen()


@pytest.mark.parametrize("kind", KINDS)
def test_blocks_are_shown_under_the_labels_given(kind):
    source = FakeSource(kind)
    cells = grid(source.view(["<PgDn>", "<CtrlRight>"], first_row_label=1,
                             first_col_label=-5))
    assert cells
    for (row_label, col_label), value in cells.items():
        assert value == pytest.approx(float(source.data[row_label - 1, col_label + 5]))
    # Every read stays within the matrix.
    assert all(r + n <= 40 and c + m <= 30 for r, c, n, m in source.reads)


@pytest.mark.parametrize("kind, typed, stored", [(1, "2.5", 2.5), (2, "-1e300", -1e300),
                                                 (3, "-32768", -32768), (4, "123456789",
                                                                         123456789)])
def test_an_edit_writes_one_cell_in_the_kind_native_order(kind, typed, stored):
    source = FakeSource(kind)
    before = source.data.copy()
    source.view(["<Down>", "<Down>", "<Right>", "e", typed, "<Enter>"])
    assert source.writes == [(2, 1, np.array([stored], KINDS[kind]).tobytes())]
    before[2, 1] = stored
    assert np.array_equal(source.data, before)


def test_a_refused_write_shows_the_exception_message_and_the_session_goes_on():
    source = FakeSource(2)

    def refuse(row, col, value):
        raise PermissionError("the target is not writable\nat all")

    source.write_cell = refuse
    screen = source.view(["e", "9", "<Enter>"])
    assert prompt_line(screen) == "the target is not writable at all"
    assert grid(screen)[(1, 1)] == 0


@pytest.mark.parametrize("reader, message", [
    (lambda *block: (_ for _ in ()).throw(MemoryError("Cannot access memory at 0x10")),
     "Cannot access memory at 0x10"),
    (lambda *block: b"\0" * 3, "read_block returned 3 bytes for"),
    (lambda *block: [0.0], "read_block returned list, not bytes"),
])
def test_a_failed_read_shows_why_and_no_values(reader, message):
    source = FakeSource(2)
    source.read_block = reader
    screen = source.view([])
    assert prompt_line(screen).startswith(message)
    assert grid(screen) == {}


def test_a_note_from_write_cell_goes_to_the_prompt_line():
    source = FakeSource(4)
    written = source.write_cell
    source.write_cell = lambda *cell: written(*cell) or "the mirror changed too"
    screen = source.view(["e", "7", "<Enter>"])
    assert prompt_line(screen) == "the mirror changed too"
    assert source.data[0, 0] == 7


def test_without_a_writer_the_matrix_is_read_only():
    source = FakeSource(3)
    matview._script_next_view(["e"])
    matview._view_source(3, 40, 30, source.read_block, None, title="ro")
    assert prompt_line(matview._last_screen()) == "Read-only: nothing is stored"


@pytest.mark.parametrize("arguments, error", [
    ((0, 2, 2, bytes, None), ValueError),
    ((15, 2, 2, bytes, None), ValueError),
    ((1, 0, 2, bytes, None), ValueError),
    ((1, 2, 2**31, bytes, None), ValueError),
    ((1, 2, 2, "not callable", None), TypeError),
    ((1, 2, 2, bytes, 42), TypeError),
])
def test_bad_arguments_are_refused_before_viewing(arguments, error):
    with pytest.raises(error):
        matview._view_source(*arguments)


def test_type_names_are_one_of_three():
    with pytest.raises(ValueError, match="type_names is 'classic', 'numpy' or 'fortran'"):
        matview._view_source(6, 2, 2, bytes, None, type_names="pascal")


def test_a_callback_cannot_open_a_second_view():
    source = FakeSource(2)

    def view_again(row, col, value):
        matview.view(source.data)

    source.write_cell = view_again
    screen = source.view(["e", "1", "<Enter>"])
    assert prompt_line(screen) == "matview is viewing already; a view cannot open another"
