"""Fortran array sections, `a(2:100:2, :)` or `t%x(5, 1:n)`, taken over the original memory.

The command applies the subscripts to the shape of the array itself rather than asking gdb
for the section: gdb would copy a section it cannot describe, and misplaces sections with
negative steps, while strides over the program's own memory let an Edit reach the program.
"""

from dataclasses import dataclass

from .arguments import split_top_level
from .shape import ArrayShape, Dimension, ShapeError


@dataclass
class Triplet:
    low: str  # gdb expressions; empty for the bound of the dimension
    high: str
    step: str


def split_section(expression):
    """(array expression, subscripts) when expression ends in a subscript list with at least
    one colon, else None. A subscript is a Triplet or the text of a single index."""
    text = expression.strip()
    if not text.endswith(")"):
        return None
    depth = 0
    for position in range(len(text) - 1, -1, -1):
        if text[position] == ")":
            depth += 1
        elif text[position] == "(":
            depth -= 1
            if depth == 0:
                break
    else:
        return None
    base, inside = text[:position].strip(), text[position + 1:-1]
    if not base:
        return None
    subscripts = []
    for part in split_top_level(inside, ","):
        pieces = split_top_level(part, ":")
        if len(pieces) == 1:
            subscripts.append(part.strip())
        elif len(pieces) in (2, 3):
            pieces = [piece.strip() for piece in pieces] + [""]
            subscripts.append(Triplet(pieces[0], pieces[1], pieces[2]))
        else:
            raise ShapeError(f"The subscript {part.strip()} has too many colons.")
    if not any(isinstance(subscript, Triplet) for subscript in subscripts):
        return None
    return base, subscripts


def take_section(shape, subscripts, name, evaluate):
    """The shape of the section; evaluate turns an index expression into an integer."""
    if len(subscripts) != len(shape.dims):
        raise ShapeError(f"{name} has {len(shape.dims)} dimensions, "
                         f"not {len(subscripts)} subscripts.")
    address = shape.address
    dims = []
    for number, (dim, subscript) in enumerate(zip(shape.dims, subscripts), start=1):
        if dim.count is None:  # assumed size: no upper bound to check against
            last_label = float("inf")
            bounds = f"{dim.first_label}:*"
        else:
            last_label = dim.first_label + dim.count - 1
            bounds = f"{dim.first_label}:{last_label}"
        if isinstance(subscript, Triplet):
            low = evaluate(subscript.low) if subscript.low else dim.first_label
            if subscript.high:
                high = evaluate(subscript.high)
            elif dim.count is None:
                raise ShapeError(f"{name} is assumed-size: give the upper bound of dimension "
                                 f"{number}.")
            else:
                high = last_label
            step = evaluate(subscript.step) if subscript.step else 1
            if step == 0:
                raise ShapeError(f"The step of dimension {number} is zero.")
            count = max(0, (high - low) // step + 1)
            if count == 0:
                raise ShapeError(f"The section of {name} has no elements in dimension {number}.")
            end = low + (count - 1) * step
            if not (dim.first_label <= low <= last_label and
                    dim.first_label <= end <= last_label):
                raise ShapeError(f"The section {low}:{end} of dimension {number} is outside "
                                 f"the bounds {bounds} of {name}.")
            address += (low - dim.first_label) * dim.stride
            dims.append(Dimension(count, dim.stride * step, 1))
        else:
            index = evaluate(subscript)
            if not dim.first_label <= index <= last_label:
                raise ShapeError(f"The index {index} of dimension {number} is outside the "
                                 f"bounds {bounds} of {name}.")
            address += (index - dim.first_label) * dim.stride
    return ArrayShape(shape.kind, address, dims, shape.fortran, shape.stored_size)
