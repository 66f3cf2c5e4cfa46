"""Array objects that are not buffers, read one visible block at a time.

An h5py Dataset, a zarr or dask array, an xarray DataArray, a netCDF4 Variable, or anything
else with shape, dtype and slicing is viewed through the block source of _view_source: each
redraw reads obj[r0:r1, c0:c1] once, each Edit writes obj[i, j] = v. pandas frames and series
have their own reads and writes (.iloc, .iat) and their labels.
"""

import sys

import numpy as np

# The element kinds of the viewer, numbered as _view_source takes them.
_KINDS = {
    np.dtype(np.float32): 1,
    np.dtype(np.float64): 2,
    np.dtype(np.int16): 3,
    np.dtype(np.int32): 4,
    np.dtype(np.int8): 5,
    np.dtype(np.int64): 6,
    np.dtype(np.uint8): 7,
    np.dtype(np.uint16): 8,
    np.dtype(np.uint32): 9,
    np.dtype(np.uint64): 10,
    np.dtype(np.float16): 11,
    np.dtype(np.complex64): 12,
    np.dtype(np.complex128): 13,
    np.dtype(np.bool_): 14,
}


def _module_of(obj):
    return type(obj).__module__.split(".")[0]


def is_array_like(obj):
    """Whether obj looks like an array the block source can read: shape, dtype, slicing."""
    if _module_of(obj) == "pandas":
        return hasattr(obj, "iloc")
    return all(hasattr(obj, name) for name in ("shape", "dtype", "__getitem__"))


def native_dtype(dtype, what):
    """The dtype in this machine's byte order, or TypeError when the viewer has no such kind."""
    try:
        native = np.dtype(dtype).newbyteorder("=")
    except TypeError:
        native = None
    if native not in _KINDS:
        raise TypeError(f"{what} holds {dtype} elements; matview views integers, floats, "
                        "complex numbers and bools")
    return native


def _label_texts(values):
    """Row or column labels from index or coordinate values, as pandas would print them."""
    import pandas as pd
    index = values if isinstance(values, pd.Index) else pd.Index(np.asarray(values))
    if isinstance(index, pd.MultiIndex):
        return ["/".join(str(level) for level in labels) for labels in index]
    return [str(text).strip() for text in index.format()]


def _counted_from_zero(index):
    """Whether an index is just 0, 1, 2, ...: the viewer's own numbers then label it."""
    import pandas as pd
    return (isinstance(index, pd.RangeIndex) and index.start == 0 and index.step == 1)


class ArrayObject:
    """The matrix _view_source shows of an object: kind, shape, labels, header, reads, writes."""

    def __init__(self, obj, at=None):
        self.obj = obj
        shape = tuple(int(n) for n in obj.shape)
        if len(shape) == 0:
            raise TypeError(f"{type(obj).__name__} has no dimensions; matview views 1 or more")
        if any(n == 0 for n in shape):
            raise ValueError(f"the array is empty (shape {shape})")
        self.prefix, at_note = plane(shape, at)
        self.one_column = len(shape) == 1
        self.rows = shape[-1] if self.one_column else shape[-2]
        self.cols = 1 if self.one_column else shape[-1]
        self.dtype = native_dtype(self.element_dtype(), type(obj).__name__)
        self.title = type(obj).__name__
        self.notes = [at_note] if at_note else []
        self.refusal = self.read_only_reason()
        self.row_names = None
        self.column_names = None
        self.first_row_label = 0
        self.first_col_label = 0

    @property
    def kind(self):
        return _KINDS[self.dtype]

    # What each kind of object may change.
    def element_dtype(self):
        return self.obj.dtype

    def read_only_reason(self):
        if getattr(type(self.obj), "__setitem__", None) is None:
            return f"{type(self.obj).__name__} takes no item assignment"
        return None

    def fetch(self, key):
        return self.obj[key]

    def store(self, index, value):
        self.obj[index] = value

    def _key(self, rows, cols):
        return self.prefix + ((rows,) if self.one_column else (rows, cols))

    def read_block(self, row, col, nrows, ncols):
        block = self.fetch(self._key(slice(row, row + nrows), slice(col, col + ncols)))
        block = np.ma.getdata(np.asarray(block) if not np.ma.isMaskedArray(block) else block)
        block = np.asarray(block, dtype=self.dtype).reshape(nrows, ncols)
        return block.tobytes(order="F")

    def write_cell(self, row, col, value):
        self.store(self._key(row, col), np.frombuffer(value, self.dtype)[0])

    def note(self):
        notes = list(self.notes)
        if self.refusal:
            notes.append("read-only: " + self.refusal)
        return ", ".join(notes)


def plane(shape, at):
    """The leading indexes of the shown plane (the last two axes) and the header's note, as
    every matview reader picks them."""
    from . import _matview
    return _matview._plane([int(n) for n in shape], [] if at is None else [int(i) for i in at])


class H5pyDataset(ArrayObject):
    def __init__(self, obj, at=None):
        super().__init__(obj, at)
        self.title = obj.name or self.title

    def read_only_reason(self):
        return "the file is open read-only" if self.obj.file.mode == "r" else None


class ZarrArray(ArrayObject):
    def __init__(self, obj, at=None):
        super().__init__(obj, at)
        self.title = obj.name or self.title

    def read_only_reason(self):
        return "the store is open read-only" if self.obj.read_only else None


class NetCDF4Variable(ArrayObject):
    def __init__(self, obj, at=None):
        super().__init__(obj, at)
        self.title = obj.name
        units = getattr(obj, "units", None)
        if units:
            self.notes.insert(0, f"units {units}")

    def store(self, index, value):
        # A file open read-only is known only when a write fails, often as an HDF error.
        try:
            self.obj[index] = value
        except RuntimeError as error:
            raise OSError(f"the file refused the edit ({error}): is it open read-only?") from None

    def element_dtype(self):
        # Packed variables (scale_factor, add_offset) read as the unpacked type: ask one
        # element what the reads give.
        return np.asarray(self.obj[(0,) * self.obj.ndim]).dtype


class DaskArray(ArrayObject):
    def __init__(self, obj, at=None):
        super().__init__(obj, at)
        self.title = "dask array"
        client = _dask_client()
        if client is not None:
            self.notes.append(f"computed on {client.scheduler.address}")

    # The chunks under the last visible block are kept (up to this many bytes): a chunk is
    # computed whole anyway, and the next screens mostly fall within it.
    KEPT_BYTES = 64 << 20

    def read_only_reason(self):
        return "a dask array is computed, not stored"

    def read_block(self, row, col, nrows, ncols):
        wanted = [(row, row + nrows)] if self.one_column else [(row, row + nrows),
                                                               (col, col + ncols)]
        if not self._kept_holds(wanted):
            spans = [_chunk_span(chunks, start, stop)
                     for chunks, (start, stop) in zip(self.obj.chunks[-len(wanted):], wanted)]
            if np.prod([stop - start for start, stop in spans]) * self.dtype.itemsize \
                    > self.KEPT_BYTES:
                spans = wanted
            self._kept = (spans, self.fetch(self.prefix + tuple(slice(*s) for s in spans)))
        spans, values = self._kept
        block = values[tuple(slice(start - first, stop - first)
                             for (start, stop), (first, _) in zip(wanted, spans))]
        block = np.asarray(block, dtype=self.dtype).reshape(nrows, ncols)
        return block.tobytes(order="F")

    def _kept_holds(self, wanted):
        kept = getattr(self, "_kept", None)
        return kept is not None and all(first <= start and stop <= last for (start, stop), (
            first, last) in zip(wanted, kept[0]))

    def fetch(self, key):
        # Only the chunks under the block are computed, on the active dask.distributed
        # client when there is one (dask's own default).
        return self.obj[key].compute()


def _chunk_span(chunks, start, stop):
    """The start of the chunk holding `start` and the end of the one holding `stop - 1`."""
    ends = np.cumsum(chunks)
    first = int(np.searchsorted(ends, start, side="right"))
    last = int(np.searchsorted(ends, stop - 1, side="right"))
    return (int(ends[first - 1]) if first > 0 else 0, int(ends[last]))


def _dask_client():
    if "distributed" not in sys.modules:
        return None
    try:
        return sys.modules["distributed"].default_client()
    except ValueError:
        return None


class XarrayDataArray(ArrayObject):
    def __init__(self, obj, at=None):
        super().__init__(obj, at)
        if obj.name is not None:
            self.title = str(obj.name)
        units = obj.attrs.get("units")
        if units:
            self.notes.insert(0, f"units {units}")
        row_dim = obj.dims[-1] if self.one_column else obj.dims[-2]
        if row_dim in obj.coords:
            self.row_names = _label_texts(obj.coords[row_dim].to_index())
        if not self.one_column and obj.dims[-1] in obj.coords:
            self.column_names = _label_texts(obj.coords[obj.dims[-1]].to_index())
        elif self.one_column and obj.name is not None:
            self.column_names = [str(obj.name)]

    def read_only_reason(self):
        if self.obj.chunks is not None:
            return "its data is a dask array, computed, not stored"
        return None

    def fetch(self, key):
        return self.obj[key].values


class PandasFrame(ArrayObject):
    """A DataFrame: column names head the columns, index labels the rows."""

    def __init__(self, obj, at=None):
        if at:
            raise ValueError("at is for arrays of more than two dimensions")
        self.obj = obj
        self.one_column = False
        self.prefix = ()
        self.rows, self.cols = obj.shape
        if self.rows == 0 or self.cols == 0:
            raise ValueError(f"the frame is empty (shape {obj.shape})")
        dtypes = list(obj.dtypes)
        others = [str(name) for name, t in zip(obj.columns, dtypes)
                  if not isinstance(t, np.dtype) or np.dtype(t).newbyteorder("=") not in _KINDS]
        if others:
            raise TypeError("matview views numbers; these columns hold other values: " +
                            ", ".join(others) + " (df.select_dtypes('number') leaves them out)")
        self.dtype = native_dtype(np.result_type(*dtypes), "DataFrame")
        self.title = "DataFrame"
        self.notes = []
        self.refusal = None
        if len(set(dtypes)) > 1:
            self.refusal = ("columns of several types (" +
                            ", ".join(sorted({str(t) for t in dtypes})) + ")")
        self.row_names = None if _counted_from_zero(obj.index) else _label_texts(obj.index)
        self.column_names = (None if _counted_from_zero(obj.columns)
                             else _label_texts(obj.columns))
        self.first_row_label = 0
        self.first_col_label = 0

    def read_block(self, row, col, nrows, ncols):
        block = self.obj.iloc[row:row + nrows, col:col + ncols].to_numpy(dtype=self.dtype)
        return block.tobytes(order="F")

    def write_cell(self, row, col, value):
        self.obj.iat[row, col] = np.frombuffer(value, self.dtype)[0]


class PandasSeries(ArrayObject):
    """A Series: one column headed by its name, the index labels the rows."""

    def __init__(self, obj, at=None):
        if at:
            raise ValueError("at is for arrays of more than two dimensions")
        self.obj = obj
        self.one_column = True
        self.prefix = ()
        self.rows, self.cols = len(obj), 1
        if self.rows == 0:
            raise ValueError("the series is empty")
        self.dtype = native_dtype(obj.dtype, "Series")
        self.title = "Series"
        self.notes = []
        self.refusal = None
        self.row_names = None if _counted_from_zero(obj.index) else _label_texts(obj.index)
        self.column_names = None if obj.name is None else [str(obj.name)]
        self.first_row_label = 0
        self.first_col_label = 0

    def read_block(self, row, col, nrows, ncols):
        return self.obj.iloc[row:row + nrows].to_numpy(dtype=self.dtype).tobytes()

    def write_cell(self, row, col, value):
        self.obj.iat[row] = np.frombuffer(value, self.dtype)[0]


def _adapter(obj):
    module = _module_of(obj)
    name = type(obj).__name__
    if module == "pandas":
        return PandasSeries if name == "Series" else PandasFrame
    table = {("h5py", "Dataset"): H5pyDataset, ("zarr", "Array"): ZarrArray,
             ("netCDF4", "Variable"): NetCDF4Variable, ("dask", "Array"): DaskArray,
             ("xarray", "DataArray"): XarrayDataArray}
    return table.get((module, name), ArrayObject)


def array_object(obj, at=None):
    """The matrix of obj for _view_source."""
    return _adapter(obj)(obj, at)
