"""C++ containers as matrices: std::vector, std::vector of std::vector rows and Eigen's
Matrix, Array, Map and Block, from the members the library keeps (libstdc++'s and Eigen's).
"""

import re

from . import debugger as d
from .array_shape import element_kind
from .shape import ArrayShape, Dimension, RowTable, ShapeError

_VECTOR = re.compile(r"^std::(__\w+::)?vector<")
_VECTOR_BOOL = re.compile(r"^std::(__\w+::)?vector<bool[,>]")
_EIGEN = re.compile(r"^Eigen::(Matrix|Array|Map|Block)<")
DYNAMIC = -1
ROW_MAJOR = 1  # Eigen's option bit


def is_vector(t):
    return t.code == d.STRUCT and bool(_VECTOR.match(t.tag))


def is_eigen(t):
    return t.code == d.STRUCT and bool(_EIGEN.match(t.tag))


def template_arguments(tag):
    """The top-level template arguments of a type's name, as texts."""
    start = tag.find("<")
    if start < 0 or not tag.endswith(">"):
        return []
    parts, depth, current = [], 0, []
    for ch in tag[start + 1:-1]:
        if ch in "<([":
            depth += 1
        elif ch in ">)]":
            depth -= 1
        if ch == "," and depth == 0:
            parts.append("".join(current).strip())
            current = []
        else:
            current.append(ch)
    parts.append("".join(current).strip())
    return parts


def _member(value, name, what):
    try:
        return value.member(name)
    except d.DebuggerError:
        raise ShapeError(f"{what} is a {value.type.tag} whose layout is unknown.") from None


def _vector_span(value, name):
    """(address of the first element, count, element Type) of a std::vector."""
    if _VECTOR_BOOL.match(value.type.tag):
        raise ShapeError(f"{name} keeps its elements as bits, which cannot be viewed.")
    implementation = _member(value, "_M_impl", name)
    start = _member(implementation, "_M_start", name)
    finish = _member(implementation, "_M_finish", name)
    if start.type.code != d.POINTER:
        raise ShapeError(f"{name} keeps its elements as bits, which cannot be viewed.")
    element = start.type.target()
    count = (finish.integer() - start.integer()) // max(element.size, 1)
    if count <= 0:
        raise ShapeError(f"{name} has no elements.")
    return start.integer(), count, element


def shape_of_vector(value, name, debugger):
    """A std::vector as one column; a std::vector of equal-length std::vector rows as a
    RowTable, each row read through its own pointer."""
    start, count, element = _vector_span(value, name)
    if not is_vector(element):
        kind, size = element_kind(element)
        return ArrayShape(kind, start, [Dimension(count, size, 0)], False, size)
    first_row = debugger.value_at(start, element)
    row_start, cols, row_element = _vector_span(first_row, f"{name}[0]")
    kind, size = element_kind(row_element)
    # Each row's start and finish pointers sit at the same offsets in every row: one read
    # of all the rows' headers.
    implementation = _member(first_row, "_M_impl", name)
    start_offset = _member(implementation, "_M_start", name).address - start
    finish_offset = _member(implementation, "_M_finish", name).address - start
    pointer = _member(implementation, "_M_start", name).type.size
    headers = debugger.read_memory(start, count * element.size)
    addresses = []
    for row in range(count):
        base = row * element.size

        def word(offset):
            return int.from_bytes(headers[base + offset:base + offset + pointer], "little")

        length = (word(finish_offset) - word(start_offset)) // size
        if length != cols:
            raise ShapeError(f"{name} is not a matrix: its rows differ in length (row 0 has "
                             f"{cols} elements, row {row} has {length}).")
        addresses.append(word(start_offset))
    return RowTable(kind, addresses, cols, size)


def shape_of_row_table(value, name, rows, cols, debugger):
    """rows x cols elements through a table of row pointers, as double **m is."""
    row_type = value.type.target()
    kind, size = element_kind(row_type.target())
    table = value.integer()
    if not table:
        raise ShapeError(f"{name} is a null pointer.")
    pointer = row_type.size
    try:
        words = debugger.read_memory(table, rows * pointer)
    except d.DebuggerError as error:
        raise ShapeError(f"The row pointers of {name} cannot be read: {error}") from None
    addresses = [int.from_bytes(words[k * pointer:(k + 1) * pointer], "little")
                 for k in range(rows)]
    if 0 in addresses:
        raise ShapeError(f"Row {addresses.index(0)} of {name} is a null pointer.")
    return RowTable(kind, addresses, cols, size)


def _integer_argument(text, name):
    text = text.strip("() ")
    if text.endswith("RowMajor"):
        return ROW_MAJOR
    try:
        return int(text.rstrip("lLuU"))
    except ValueError:
        raise ShapeError(f"{name} has a type whose sizes cannot be read: {text}.") from None


def _extent(value, member, fixed, name):
    """An extent Eigen keeps in a member when it is dynamic, in the type when fixed."""
    if fixed != DYNAMIC:
        return fixed
    held = _member(value, member, name)
    if held.type.code == d.STRUCT:  # variable_if_dynamic
        held = _member(held, "m_value", name)
    return held.integer()


def _plain_layout(tag, name):
    """(rows, cols, row-major) of a Matrix or Array type's own arguments."""
    arguments = template_arguments(tag.removeprefix("const ").strip())
    if len(arguments) < 4:
        raise ShapeError(f"{name} has a type whose sizes cannot be read: {tag}.")
    rows, cols, options = (_integer_argument(a, name) for a in arguments[1:4])
    return rows, cols, bool(options & ROW_MAJOR)


def _strides(stride_tag, name):
    """(outer, inner) of a Map's stride type: 0 is Eigen's default, -1 kept at run time."""
    arguments = [_integer_argument(a, name) for a in template_arguments(stride_tag)]
    if stride_tag.startswith("Eigen::OuterStride"):
        return arguments[0], 0
    if stride_tag.startswith("Eigen::InnerStride"):
        return 0, arguments[0]
    return arguments[0], arguments[1]


def _eigen(value, name):
    """(element Type, address, rows, cols, row stride, col stride in bytes) of an Eigen
    object whose elements lie in memory."""
    tag = value.type.tag
    arguments = template_arguments(tag)
    what = tag.split("<", 1)[0]
    if what in ("Eigen::Matrix", "Eigen::Array"):
        rows, cols, row_major = _plain_layout(tag, name)
        storage = _member(value, "m_storage", name)
        data = _member(storage, "m_data", name)
        if data.type.code == d.POINTER:
            address, element = data.integer(), data.type.target()
        else:  # a fixed size keeps its elements in the object
            elements = _member(data, "array", name)
            address, element = elements.address, elements.type.target()
        rows = _extent(storage, "m_rows", rows, name)
        cols = _extent(storage, "m_cols", cols, name)
        size = element.size
        row_stride, col_stride = (cols * size, size) if row_major else (size, rows * size)
        return element, address, rows, cols, row_stride, col_stride
    data = _member(value, "m_data", name)
    if data.type.code != d.POINTER:
        raise ShapeError(f"{name} is an expression whose elements are not in memory.")
    element = data.type.target()
    size = element.size
    if what == "Eigen::Map":
        rows, cols, row_major = _plain_layout(arguments[0], name)
        rows = _extent(value, "m_rows", rows, name)
        cols = _extent(value, "m_cols", cols, name)
        outer, inner = _strides(arguments[2], name) if len(arguments) > 2 else (0, 0)
        stride = _member(value, "m_stride", name) if DYNAMIC in (outer, inner) else None
        inner = _extent(stride, "m_inner", DYNAMIC, name) if inner == DYNAMIC else inner or 1
        outer = (_extent(stride, "m_outer", DYNAMIC, name) if outer == DYNAMIC else
                 outer or (cols if row_major else rows) * inner)
        row_stride, col_stride = (outer, inner) if row_major else (inner, outer)
        return element, data.integer(), rows, cols, row_stride * size, col_stride * size
    # A Block that reaches memory directly steps as the object it is a block of.
    block_rows, block_cols = (_integer_argument(a, name) for a in arguments[1:3])
    xpr = _member(value, "m_xpr", name)
    while xpr.type.code == d.REFERENCE:
        xpr = xpr.referenced()
    if not is_eigen(xpr.type):
        raise ShapeError(f"{name} is a block of an expression whose elements are not in "
                         "memory.")
    _, _, _, _, row_stride, col_stride = _eigen(xpr, name)
    rows = _extent(value, "m_rows", block_rows, name)
    cols = _extent(value, "m_cols", block_cols, name)
    return element, data.integer(), rows, cols, row_stride, col_stride


def shape_of_eigen(value, name):
    element, address, rows, cols, row_stride, col_stride = _eigen(value, name)
    kind, size = element_kind(element)
    if rows <= 0 or cols <= 0:
        raise ShapeError(f"{name} has no elements.")
    if not address:
        raise ShapeError(f"{name} is not allocated.")
    return ArrayShape(kind, address, [Dimension(rows, row_stride, 0),
                                      Dimension(cols, col_stride, 0)], False, size)

