"""View and edit numpy arrays (and any other buffer) in place, in the terminal.

    import numpy as np, matview
    a = np.arange(12, dtype=np.float64).reshape(3, 4)
    matview.view(a)          # full screen; an accepted Edit is written into a

view(a, title=None, read_only=None, overview=False)
    a is any object with the buffer protocol of one or two dimensions whose items are
    int8/16/32/64, uint8/16/32/64, float16/32/64, complex64/128 or bool (buffer formats
    'b' 'B' 'h' 'H' 'i' 'I' 'l' 'L' 'q' 'Q' 'e' 'f' 'd' 'Zf' 'Zd' '?') in either byte
    order, in any layout: C or Fortran order, slices with steps, negative strides.
    Buffers are views: a numpy array (or a slice, a.T, np.memmap), array.array, memoryview
    or bytearray is read in its own memory, nothing copied, and an edit lands in it; items
    in the other byte order are converted as they are shown and written back in their own
    order. A temporary copy (a.T.copy(), a.astype(...), np.asarray(a_list), a[::2] of an
    array.array) is viewed all the same, but edits change the copy only. A one-dimensional
    buffer shows as one column. Rows and columns are labelled from 0. read_only=None opens
    read-only exactly when the buffer is; True never writes; False insists on a writable
    buffer (ValueError otherwise). Any other item format, or more dimensions, raises
    TypeError. overview=True opens in the overview, the whole array as a picture (O or
    Esc goes to the grid). Returns None once the user quits.

    A numpy masked array (numpy.ma.MaskedArray) is viewed with its mask: its data in place,
    masked elements shown as "--" and their Edit refused; a mask of nomask is no mask. The
    edits land in the object given, which is the caller's array only when it is a view of
    it: slices (a[::2], a.T) and np.ma.masked_array(a, mask) are views; fancy indexing
    (a[[0, 2]]), a.astype(...) and numpy.ma functions that copy by default
    (np.ma.masked_greater(a, 5), masked_where) make copies, whose edits leave a unchanged.
    U or Ctrl+Z undoes the last accepted Edit, again and again back to the first of the view.

    Inside the viewer Ctrl+C is an ordinary key, not KeyboardInterrupt; the terminal comes
    back to the prompt as it was. Without a terminal (a notebook kernel, output redirected)
    view raises RuntimeError and changes nothing.

view(obj, title=None, read_only=None, at=None) of an object that is not a buffer
    Any object with shape, dtype and slicing (an h5py Dataset, a zarr or dask array, an
    xarray DataArray, a netCDF4 Variable) is read one visible block per redraw,
    obj[r0:r1, c0:c1], and an Edit is obj[i, j] = v, written wherever obj keeps its data.
    An object that cannot be written (a dask array, a file open read-only, an object
    without __setitem__) views read-only and the header says why; read_only=False then
    raises ValueError. at=[i, ...] picks the plane of the last two axes of an array of more
    dimensions (numpy arrays too); missing indexes are 0. xarray coordinates label the rows
    and columns, with the name and units in the header. A pandas DataFrame shows its column
    names and index labels and is edited through .iat when its columns share one numeric
    type (read-only otherwise); a Series is one column.

compare(a, b, *, rtol=0, atol=0, title=None, read_only=None, at=None, overview=False)
    Views a as view does, with every element that differs from b marked: equal means
    |a - b| <= atol + rtol * |b| (numpy's isclose), NaN equal to NaN, an infinity equal only
    to itself. a and b are anything view takes (buffers, array objects, one of each), of
    any element types; at picks the same plane of both. The header shows b's value and the
    difference at the highlighted element; ] and [ go to the next and previous difference.
    Edits go to a; b is only read. Shapes that differ raise ValueError with one line ("The
    shapes differ: 3 x 4 and 4 x 3"), and so does a tolerance that is negative or NaN,
    before the screen is touched.

%load_ext matview (IPython)
    Gives %matview EXPR [--title TEXT] [--read-only] [--at I,J,...]: views the value of EXPR
    as view does.

view_file(path, *, read_only=False, title=None, at=None, dataset=None)
    Opens a matrix file as the matview program does (.npy mapped in place, Matrix Market,
    CSV/TSV, and HDF5 / NetCDF where built in; the format is found from the content) and
    views it: at=[i, j, ...] picks the plane of an array of more dimensions, dataset names
    the HDF5 dataset or NetCDF variable (or .npz array); without it, a file of several arrays
    shows the chooser, and quitting an array chosen goes back to it, as in the matview
    program. title replaces the file's name. Edits of a mapped
    file are written in place; a text format asks whether to save them when the viewer
    quits. A file that cannot be opened raises matview.FileError (both an OSError and a
    ValueError) with one line naming the file; Esc or Ctrl+C during a long load raises
    KeyboardInterrupt. `python3 -m matview FILE` is the same from the shell, with the
    matview program's options (--help).

_view_source(kind, rows, cols, read_block, write_cell, title="", read_only=False,
             first_row_label=1, first_col_label=1, note="", type_names="classic",
             row_names=None, column_names=None, overview=False, compare_with=None,
             rtol=0, atol=0)
    The low-level entry, for front doors that fetch elements themselves (the debugger
    command): a matrix of `rows` x `cols` elements of `kind` (1 float32, 2 float64,
    3 int16, 4 int32, 5 int8, 6 int64, 7 uint8, 8 uint16, 9 uint32, 10 uint64, 11 float16,
    12 complex64, 13 complex128, 14 bool) that the viewer asks for one visible block per
    redraw; type_names ("classic", "numpy" or "fortran") is how the header names the type.
    read_block(row, col, nrows, ncols) returns bytes (any bytes-like object) holding
    nrows * ncols elements of the kind, native byte order, column-major, indexes counted
    from 0. write_cell(row, col, value_bytes) stores one element and returns None (or a str:
    a note for the prompt line); write_cell=None makes the matrix read-only. An exception
    raised by either refuses that read or write: its message shows on the viewer's prompt
    line and the session goes on. compare_with is a dict of the keywords from kind to
    column_names describing a matrix of the same shape to compare with, as compare does;
    its write_cell is never called. Returns None; the same terminal rules as view.

_script_next_view(keys) and _last_screen()
    For tests, without a terminal: the next view (or _view_source) call runs on a fresh
    emulated screen with the scripted keys instead of the terminal, and returns once the
    viewer waits for a key after the script; _last_screen() is that screen as text. A key
    script is a list of str: "<Enter>", "<Esc>", "<Up>", "<PgDn>", "<F1>", "<C-c>" ... name
    keys, any other string is typed. _view_values(a) is what view would show of a, without
    a screen: {"type", "note", "read_only", "values"}.
"""

import sys

from . import _matview
from ._matview import (FileError, _last_screen, _main, _script_next_view, _view_source,
                       _view_values, view_file)

__all__ = ["FileError", "compare", "view", "view_file"]


def _is_buffer(obj):
    numpy = sys.modules.get("numpy")
    if numpy is not None and isinstance(obj, numpy.ndarray):
        return True
    try:
        memoryview(obj).release()
    except (TypeError, ValueError):
        return False
    return True


def view(a, title=None, read_only=None, at=None, overview=False):
    """Views and edits an array: a buffer in place, any other array object one visible
    block at a time (see the package's help)."""
    return _view(a, title, read_only, at, overview)


def compare(a, b, *, rtol=0, atol=0, title=None, read_only=None, at=None, overview=False):
    """Views a with every element that differs from b marked: |a - b| > atol + rtol * |b|
    (numpy's isclose), NaN equal to NaN. a and b are anything view takes, of the same
    shape (ValueError otherwise, before the screen is touched); edits go to a, b is only
    read. at picks the same plane of both (see the package's help)."""
    return _view(a, title, read_only, at, overview,
                 compare_with=_compared_side(b, at), rtol=rtol, atol=atol)


def _plane_of_buffer(a, at):
    if at is None:
        return a
    from .array_objects import plane
    prefix, _ = plane(memoryview(a).shape, at)
    return a[prefix] if prefix else a


def _compared_side(b, at):
    """What the compiled view compares with: a buffer as it is, another array object as the
    keywords of its block source."""
    if _is_buffer(b):
        return _plane_of_buffer(b, at)
    from . import array_objects
    if not array_objects.is_array_like(b):
        return b  # the compiled module says what it takes
    matrix = array_objects.array_object(b, at)
    return {"kind": matrix.kind, "rows": matrix.rows, "cols": matrix.cols,
            "read_block": matrix.read_block, "title": matrix.title,
            "first_row_label": matrix.first_row_label,
            "first_col_label": matrix.first_col_label, "note": matrix.note(),
            "type_names": "numpy", "row_names": matrix.row_names,
            "column_names": matrix.column_names}


def _view(a, title, read_only, at, overview, **compare_options):
    if _is_buffer(a):
        return _matview.view(_plane_of_buffer(a, at), title=title, read_only=read_only,
                             overview=overview, **compare_options)
    from . import array_objects
    if not array_objects.is_array_like(a):
        return _matview.view(a, title=title, read_only=read_only, overview=overview,
                             **compare_options)
    matrix = array_objects.array_object(a, at)
    if read_only is False and matrix.refusal:
        raise ValueError(f"{type(a).__name__} cannot be written: {matrix.refusal}")
    read_only = bool(read_only) or matrix.refusal is not None
    return _view_source(matrix.kind, matrix.rows, matrix.cols, matrix.read_block,
                        None if read_only else matrix.write_cell,
                        title=matrix.title if title is None else title,
                        read_only=read_only,
                        first_row_label=matrix.first_row_label,
                        first_col_label=matrix.first_col_label, note=matrix.note(),
                        type_names="numpy", row_names=matrix.row_names,
                        column_names=matrix.column_names, overview=overview,
                        **compare_options)


def load_ipython_extension(ipython):
    """%load_ext matview: the %matview magic."""
    from .ipython_magic import register
    register(ipython)
