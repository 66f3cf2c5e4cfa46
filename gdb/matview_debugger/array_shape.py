"""Where the elements of an array of the stopped program are, from gdb's type information.

An ArrayShape holds the address of the first element (every index at its lower bound) and,
per dimension in the order the language writes them, the element count, the signed byte
stride and the program's own first index. Nothing here reads the elements themselves: gdb's
values stay lazy, so the array's size costs nothing.
"""

import re
from dataclasses import dataclass

import gdb

# The viewer's element kinds, numbered as the viewer's module takes them.
R4, R8, I2, I4, I1, I8, U1, U2, U4, U8, F2, C8, C16, BOOL = range(1, 15)
ELEMENT_SIZE = {R4: 4, R8: 8, I2: 2, I4: 4, I1: 1, I8: 8, U1: 1, U2: 2, U4: 4, U8: 8, F2: 2,
                C8: 8, C16: 16, BOOL: 1}

_INTEGER = {(1, True): I1, (2, True): I2, (4, True): I4, (8, True): I8,
            (1, False): U1, (2, False): U2, (4, False): U4, (8, False): U8}
_FLOAT = {2: F2, 4: R4, 8: R8}
_COMPLEX = {8: C8, 16: C16}
_STD_COMPLEX = re.compile(r"^std::(__\w+::)?complex<(float|double)>$")

VIEWABLE = ("integers of 8, 16, 32 and 64 bits, signed or unsigned; float, double and "
            "_Float16; complex float and double; bool (Fortran: INTEGER(1/2/4/8), REAL(4/8), "
            "COMPLEX(4/8), LOGICAL)")


class ShapeError(Exception):
    """The expression is not an array the viewer can show; the message is one sentence."""


@dataclass
class Dimension:
    count: int | None  # None: the last extent of a Fortran assumed-size array, a(*)
    stride: int  # bytes between neighbours, signed
    first_label: int  # the program's index of the first element


@dataclass
class ArrayShape:
    kind: int
    address: int  # of the first element
    dims: list  # Dimension per dimension, in the language's written order
    fortran: bool
    # Bytes of one element in the program: the kind's size, except for a LOGICAL wider than
    # a byte, which the viewer sees as a bool.
    stored_size: int

    @property
    def element_size(self):
        return self.stored_size


def element_kind(element_type):
    """(the viewer's kind, bytes of one element in the program) of a gdb element type;
    ShapeError when the viewer has no kind for it."""
    t = element_type.strip_typedefs()
    size = t.sizeof
    if t.code == gdb.TYPE_CODE_INT and t.name != "char" and (size, t.is_signed) in _INTEGER:
        return _INTEGER[size, t.is_signed], size
    # A 2-byte float is IEEE's half unless it is bfloat16, which the viewer does not show.
    if t.code == gdb.TYPE_CODE_FLT and size in _FLOAT and "bf16" not in (t.name or ""):
        return _FLOAT[size], size
    if t.code == gdb.TYPE_CODE_COMPLEX and size in _COMPLEX:
        return _COMPLEX[size], size
    if (t.code == gdb.TYPE_CODE_STRUCT and size in _COMPLEX and
            _STD_COMPLEX.match(t.tag or t.name or "")):
        return _COMPLEX[size], size
    # C's _Bool, C++'s bool and Fortran's LOGICAL of any kind: 0 is false, anything else true.
    if t.code == gdb.TYPE_CODE_BOOL and size in (1, 2, 4, 8):
        return BOOL, size
    raise ShapeError(f"Elements of type {element_type} cannot be viewed: the viewer shows "
                     f"{VIEWABLE}.")


def dereferenced(value):
    """The value a C++ reference refers to, or the value itself."""
    while value.type.strip_typedefs().code in (gdb.TYPE_CODE_REF, gdb.TYPE_CODE_RVALUE_REF):
        value = value.referenced_value()
    return value


def _address(value):
    address = value.address
    return None if address is None else int(address)


def _element(value, indexes):
    for index in indexes:
        value = value[index]
    return value


def shape_of_array(value, name, fortran):
    """The shape of a gdb array value: a C array or any Fortran array gdb has resolved
    (explicit-shape, allocatable, pointer, assumed-shape, gdb's own sections)."""
    levels = []  # (lower bound, count, type), outermost first as gdb nests them
    t = value.type.strip_typedefs()
    while t.code == gdb.TYPE_CODE_ARRAY:
        try:
            low, high = t.range()
        except RuntimeError:
            raise ShapeError(f"{name} has no known bounds.") from None
        levels.append((low, high - low + 1, t))
        t = t.target().strip_typedefs()
    kind, stored_size = element_kind(t)
    computed = ShapeError(
        f"{name} is a value gdb computed, not an array in the program's memory.")
    base = _address(value)
    if base is None:
        raise computed
    if not base:
        raise ShapeError(f"{name} is not allocated or not associated.")
    # An assumed-size array, a(n, *), leaves its last extent (gdb's outermost) unknown:
    # only a section with an upper bound says how far to go.
    assumed_size = (fortran and levels and levels[0][1] <= 0 and
                    str(levels[0][2]).rstrip().endswith("*)"))
    if assumed_size:
        levels[0] = (levels[0][0], None, levels[0][2])
    if any(count is not None and count <= 0 for _, count, _ in levels):
        raise ShapeError(f"{name} has no elements.")

    # Byte strides from the addresses of neighbouring elements: gdb applies the array's
    # descriptor (strided sections, assumed shape) when it subscripts.
    def element_address(indexes):
        try:
            address = _address(_element(value, indexes))
        except gdb.error as error:
            raise ShapeError(f"The elements of {name} cannot be located: {error}") from None
        if address is None:
            raise computed
        return address

    lows = [low for low, _, _ in levels]
    first = element_address(lows)
    strides = []
    for k, (low, count, level_type) in enumerate(levels):
        if count is None:  # assumed-size arrays are contiguous
            strides.append(level_type.target().strip_typedefs().sizeof)
        elif count > 1:
            indexes = list(lows)
            indexes[k] = low + 1
            strides.append(element_address(indexes) - first)
        else:
            strides.append(level_type.sizeof)
    if any(stride < 0 for stride in strides):
        # gdb places a value with negative strides at its lowest element; the first
        # element is as far above it as the reversed dimensions reach.
        first = base + sum((count - 1) * -stride
                           for (_, count, _), stride in zip(levels, strides) if stride < 0)

    dims = [Dimension(count, stride, low) for (low, count, _), stride in zip(levels, strides)]
    if fortran:
        dims.reverse()  # gdb nests a Fortran array's last dimension outermost
    return ArrayShape(kind, first, dims, fortran, stored_size)


_VECTOR = re.compile(r"^std::(__\w+::)?vector<")


def is_vector(value):
    t = value.type.strip_typedefs()
    return bool(_VECTOR.match(t.tag or t.name or ""))


def shape_of_vector(value, name):
    """A std::vector as one column, from its start and finish pointers."""
    try:
        implementation = value["_M_impl"]
        start = implementation["_M_start"]
        finish = implementation["_M_finish"]
    except gdb.error:
        raise ShapeError(f"{name} is a vector of a library whose layout is unknown.") from None
    if start.type.strip_typedefs().code != gdb.TYPE_CODE_PTR:
        raise ShapeError(f"{name} keeps its elements as bits, which cannot be viewed.")
    kind, size = element_kind(start.type.strip_typedefs().target())
    count = int(finish - start)
    if count <= 0:
        raise ShapeError(f"{name} has no elements.")
    return ArrayShape(kind, int(start), [Dimension(count, size, 0)], False, size)


def shape_of_pointer(value, name, rows, cols, order, first_label):
    """rows x cols elements from where a pointer points: row-major unless order is "F"."""
    kind, size = element_kind(value.type.strip_typedefs().target())
    address = int(value)
    if not address:
        raise ShapeError(f"{name} is a null pointer.")
    if order == "F":
        dims = [Dimension(rows, size, first_label), Dimension(cols, rows * size, first_label)]
    else:
        dims = [Dimension(rows, cols * size, first_label), Dimension(cols, size, first_label)]
    return ArrayShape(kind, address, dims, False, size)
