"""What the viewer is given of an array: its element kind and where its elements lie.

An ArrayShape holds the address of the first element (every index at its lower bound) and,
per dimension in the order the language writes them, the element count, the signed byte
stride and the program's own first index. A RowTable is a matrix whose rows each lie at an
address of their own (a vector of vectors, a T** row table). Nothing here reads elements.
"""

from dataclasses import dataclass

# The viewer's element kinds, numbered as the viewer's module takes them.
R4, R8, I2, I4, I1, I8, U1, U2, U4, U8, F2, C8, C16, BOOL = range(1, 15)
ELEMENT_SIZE = {R4: 4, R8: 8, I2: 2, I4: 4, I1: 1, I8: 8, U1: 1, U2: 2, U4: 4, U8: 8, F2: 2,
                C8: 8, C16: 16, BOOL: 1}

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


@dataclass
class RowTable:
    """rows x cols elements, row r contiguous from row_addresses[r]."""
    kind: int
    row_addresses: list
    cols: int
    stored_size: int
