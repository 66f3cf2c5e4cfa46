"""The matrix the viewer shows from an array of any rank.

A 1-D array is one column. Of more dimensions the viewer shows the two nearest in memory
(Fortran: the first two, a(i, j, ...); C: the last two, m[...][i][j]); --at gives the
indexes of the others in the order the program writes them, by default their first ones.
"""

from dataclasses import dataclass

from .shape import ShapeError

MAX_COUNT = 2147483647


@dataclass
class Plane:
    kind: int
    address: int  # of element (0, 0)
    rows: int
    cols: int
    row_stride: int  # bytes, signed
    col_stride: int
    first_row_label: int
    first_col_label: int
    where: str  # the fixed indexes, "(:,:,3)" or "[2][:][:]"; empty for 1-D and 2-D
    stored_size: int  # bytes of one element in the program


def select_plane(shape, at, name, evaluate):
    """The plane of shape at the indexes at (gdb expressions); evaluate makes them integers."""
    dims = shape.dims
    if len(dims) <= 2:
        if at:
            raise ShapeError(f"{name} has {len(dims)} dimension{'s' * (len(dims) > 1)}: "
                             "--at is for arrays of three or more.")
        rows = dims[0]
        cols = dims[1] if len(dims) == 2 else None
        extra = []
    else:
        if shape.fortran:
            rows, cols, extra = dims[0], dims[1], dims[2:]
        else:
            rows, cols, extra = dims[-2], dims[-1], dims[:-2]
        if at and len(at) != len(extra):
            raise ShapeError(f"{name} has {len(dims)} dimensions: --at takes {len(extra)} "
                             f"index{'es' * (len(extra) > 1)}, one for each dimension beyond "
                             "the two shown.")
    address = shape.address
    fixed = []
    for number, dim in enumerate(extra):
        index = evaluate(at[number]) if at else dim.first_label
        last = dim.first_label + dim.count - 1
        if not dim.first_label <= index <= last:
            raise ShapeError(f"The index {index} given with --at is outside the bounds "
                             f"{dim.first_label}:{last} of {name}.")
        address += (index - dim.first_label) * dim.stride
        fixed.append(str(index))
    if shape.fortran:
        where = "(:,:," + ",".join(fixed) + ")" if fixed else ""
    else:
        where = "".join(f"[{index}]" for index in fixed) + "[:][:]" if fixed else ""

    col_count = cols.count if cols else 1
    if rows.count > MAX_COUNT or col_count > MAX_COUNT:
        raise ShapeError(f"{name} has more than {MAX_COUNT} rows or columns: view a section.")
    first_col_label = cols.first_label if cols else (1 if shape.fortran else 0)
    col_stride = cols.stride if cols else rows.count * shape.element_size
    return Plane(shape.kind, address, rows.count, col_count, rows.stride, col_stride,
                 rows.first_label, first_col_label, where, shape.stored_size)
