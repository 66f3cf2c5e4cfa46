"""The shape of C and Fortran arrays and of pointers, from the debugger's type information.

Nothing here reads the elements themselves: the debugger's values stay lazy, so the array's
size costs nothing.
"""

import re

from . import debugger as d
from .shape import (BOOL, C8, C16, F2, I1, I2, I4, I8, R4, R8, U1, U2, U4, U8, VIEWABLE,
                    ArrayShape, Dimension, ShapeError)

_INTEGER = {(1, True): I1, (2, True): I2, (4, True): I4, (8, True): I8,
            (1, False): U1, (2, False): U2, (4, False): U4, (8, False): U8}
_FLOAT = {2: F2, 4: R4, 8: R8}
_COMPLEX = {8: C8, 16: C16}
_STD_COMPLEX = re.compile(r"^std::(__\w+::)?complex<(float|double)>$")
_STD_ARRAY = re.compile(r"^std::(__\w+::)?array<")


def element_kind(t):
    """(the viewer's kind, bytes of one element in the program) of an element Type;
    ShapeError when the viewer has no kind for it."""
    size = t.size
    if t.code == d.INT and (size, t.signed) in _INTEGER:
        return _INTEGER[size, t.signed], size
    # A 2-byte float is IEEE's half unless it is bfloat16, which the viewer does not show.
    if t.code == d.FLOAT and size in _FLOAT and "bf16" not in t.name:
        return _FLOAT[size], size
    if t.code == d.COMPLEX and size in _COMPLEX:
        return _COMPLEX[size], size
    if t.code == d.STRUCT and size in _COMPLEX and _STD_COMPLEX.match(t.tag):
        return _COMPLEX[size], size
    # C's _Bool, C++'s bool and Fortran's LOGICAL of any kind: 0 is false, anything else true.
    if t.code == d.BOOL and size in (1, 2, 4, 8):
        return BOOL, size
    raise ShapeError(f"Elements of type {t.name} cannot be viewed: the viewer shows "
                     f"{VIEWABLE}.")


def is_std_array(t):
    return t.code == d.STRUCT and bool(_STD_ARRAY.match(t.tag))


def dereferenced(value):
    """The value a C++ reference refers to, or the value itself."""
    while value.type.code == d.REFERENCE:
        value = value.referenced()
    return value


def type_levels(t):
    """([(lower bound, count, byte stride)] outermost first, byte offset of the first element,
    element Type) of nested C arrays and std::arrays; count None for an unknown extent."""
    levels, offset = [], 0
    while True:
        if is_std_array(t):
            field = t.field_offset("_M_elems")
            if field is None:
                break
            offset += field[0]
            t = field[1]
        elif t.code == d.ARRAY:
            low, high = t.range()
            element = t.target()
            levels.append((low, high - low + 1, element.size))
            t = element
        else:
            break
    return levels, offset, t


def _whole_element(t):
    return (*element_kind(t), 0)


def shape_of_array(value, name, fortran, element=_whole_element):
    """The shape of an array value: a C array, a std::array (of std::arrays) or any Fortran
    array the debugger has resolved (explicit-shape, allocatable, pointer, assumed-shape).
    element gives (kind, stored size, byte offset) of the element type: a component of it
    for a view across an array of structures."""
    name_error = ShapeError(f"{name} has no known bounds.")
    try:
        levels, offset, element_type = type_levels(value.type)
    except d.DebuggerError:
        raise name_error from None
    kind, stored_size, component = element(element_type)
    computed = ShapeError(
        f"{name} is a value {value.debugger_name} computed, not an array in the program's memory.")
    base = value.address
    if base is None:
        raise computed
    if not base:
        raise ShapeError(f"{name} is not allocated or not associated.")
    if not fortran:
        if any(count <= 0 for _, count, _ in levels):
            raise ShapeError(f"{name} has no elements.")
        dims = [Dimension(count, stride, low) for low, count, stride in levels]
        return ArrayShape(kind, base + offset + component, dims, False, stored_size)
    return _fortran_shape(value, name, levels, (kind, stored_size, component), computed)


def _fortran_shape(value, name, levels, element, computed):
    kind, stored_size, component = element
    # An assumed-size array, a(n, *), leaves its last extent (the debugger's outermost)
    # unknown: only a section with an upper bound says how far to go.
    assumed_size = levels and levels[0][1] <= 0 and value.type.name.rstrip().endswith("*)")
    if assumed_size:
        levels[0] = (levels[0][0], None, levels[0][2])
    if any(count is not None and count <= 0 for _, count, _ in levels):
        raise ShapeError(f"{name} has no elements.")

    # Byte strides from the addresses of neighbouring elements: the debugger applies the
    # array's descriptor (strided sections, assumed shape) when it subscripts.
    def element_address(indexes):
        try:
            element_value = value
            for index in indexes:
                element_value = element_value.index(index)
            address = element_value.address
        except d.DebuggerError as error:
            raise ShapeError(f"The elements of {name} cannot be located: {error}") from None
        if address is None:
            raise computed
        return address

    lows = [low for low, _, _ in levels]
    first = element_address(lows)
    strides = []
    for k, (low, count, size) in enumerate(levels):
        if count is None:  # assumed-size arrays are contiguous
            strides.append(size)
        elif count > 1:
            indexes = list(lows)
            indexes[k] = low + 1
            strides.append(element_address(indexes) - first)
        else:
            strides.append(size * 1)
    if any(stride < 0 for stride in strides):
        # gdb places a value with negative strides at its lowest element; the first
        # element is as far above it as the reversed dimensions reach.
        first = value.address + sum((count - 1) * -stride
                                    for (_, count, _), stride in zip(levels, strides)
                                    if stride < 0)
    dims = [Dimension(count, stride, low) for (low, count, _), stride in zip(levels, strides)]
    dims.reverse()  # a Fortran array's last dimension is the debugger's outermost
    return ArrayShape(kind, first + component, dims, True, stored_size)


def matrix_dims(rows, cols, row_step, order, size, first_label):
    """rows x cols elements row_step bytes apart along a row's run: row-major unless order
    is "F"."""
    if order == "F":
        return [Dimension(rows, row_step, first_label),
                Dimension(cols, rows * row_step, first_label)]
    return [Dimension(rows, cols * row_step, first_label),
            Dimension(cols, row_step, first_label)]


def shape_of_pointer(value, name, rows, cols, order, first_label):
    """rows x cols elements from where a pointer points: row-major unless order is "F"."""
    kind, size = element_kind(value.type.target())
    address = value.integer()
    if not address:
        raise ShapeError(f"{name} is a null pointer.")
    return ArrayShape(kind, address, matrix_dims(rows, cols, size, order, size, first_label),
                      False, size)


def shape_of_pointer_to_arrays(value, name, rows):
    """rows arrays from where a pointer to arrays points, as double (*m)[4] does."""
    target = value.type.target()
    levels, offset, element_type = type_levels(target)
    kind, size = element_kind(element_type)
    address = value.integer()
    if not address:
        raise ShapeError(f"{name} is a null pointer.")
    dims = [Dimension(rows, target.size, 0)]
    dims += [Dimension(count, stride, low) for low, count, stride in levels]
    return ArrayShape(kind, address + offset, dims, False, size)
