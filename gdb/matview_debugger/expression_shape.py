"""From the command's arguments to the shape of what they name, in the selected frame."""

import re

from . import debugger as d
from .array_shape import (dereferenced, element_kind, is_std_array, matrix_dims,
                          shape_of_array, shape_of_pointer, shape_of_pointer_to_arrays)
from .arguments import split_top_level
from .cpp_types import (is_eigen, is_vector, shape_of_eigen, shape_of_row_table,
                        shape_of_vector)
from .fortran_section import split_section, take_section
from .shape import ArrayShape, ShapeError

_IDENTIFIER = re.compile(r"^[A-Za-z_]\w*$")


def evaluate(debugger, text, name=None):
    """The Value of an expression; ShapeError when it fails or was optimised out."""
    try:
        value = debugger.evaluate(text)
    except d.DebuggerError as error:
        raise ShapeError(str(error)) from None
    if value.optimized_out:
        raise ShapeError(f"{name or text} is optimized out: rebuild with -O0 or -Og")
    return dereferenced(value)


def _count(debugger, text, what):
    value = debugger.evaluate_integer(text)
    if value < 1:
        raise ShapeError(f"{what} must be at least 1, not {value}.")
    return value


def _component_split(name, fortran):
    """(the structures, the member, "." or "->" or "%") when name ends in a member."""
    separators = "%" if fortran else ".>"
    parts = split_top_level(name, separators)
    if len(parts) < 2 or not _IDENTIFIER.match(parts[-1].strip()):
        return None
    member = parts[-1].strip()
    base = name[:len(name) - len(parts[-1]) - 1]
    if fortran:
        return base.strip(), member, "%"
    if base.endswith("-"):
        return base[:-1].strip(), member, "->"
    if name[len(base)] == ".":
        return base.strip(), member, "."
    return None


def _component_kind(member, name):
    """element(t) for shape_of_array: the member of a structure element type."""

    def element(t):
        if t.code != d.STRUCT:
            raise ShapeError(f"{name}: the elements are not structures with a member {member}.")
        field = t.field_offset(member)
        if field is None:
            raise ShapeError(f"{name}: the type {t.tag or t.name} has no member {member}.")
        kind, size = element_kind(field[1])
        return kind, size, field[0]

    return element


def _fortran_components(args, debugger):
    """parts(:)%x or parts%x: one component across an array of derived types, or None when
    the expression is not of that form."""
    split = _component_split(args.expression, True)
    if not split:
        return None
    base, member, _ = split
    section = split_section(base)
    try:
        value = dereferenced(debugger.evaluate(section[0] if section else base))
    except d.DebuggerError:
        return None
    if value.type.code != d.ARRAY:
        return None
    name = args.expression
    shape = shape_of_array(value, section[0] if section else base, True,
                           _component_kind(member, name))
    if section:
        return take_section(shape, section[1], section[0], debugger.evaluate_integer)
    return shape


def _c_components(args, debugger, value, rows, cols):
    """parts[0].x ROWS [COLS]: the member x of ROWS (x COLS) structures from parts[0]."""
    split = _component_split(args.expression, False)
    if not split:
        return None
    base, _, separator = split
    structure = evaluate(debugger, base)
    struct_type = structure.type.target() if separator == "->" else structure.type
    if struct_type.code != d.STRUCT:
        return None
    kind, size = element_kind(value.type)
    if value.address is None:
        raise ShapeError(f"{args.expression} is a value {value.debugger_name} computed, "
                         "not a member in the program's memory.")
    return ArrayShape(kind, value.address,
                      matrix_dims(rows, cols, struct_type.size, args.order, size, 0), False,
                      size)


def _pointer_shape(args, debugger, value, fortran):
    name = args.expression
    target = value.type.target()
    if args.rows is None:
        if target.code == d.ARRAY or is_std_array(target):
            raise ShapeError(f"{name} is a pointer: give its ROWS, as in matview {name} ROWS.")
        raise ShapeError(f"{name} is a pointer: give its ROWS (and COLS), as in "
                         f"matview {name} ROWS COLS.")
    rows = _count(debugger, args.rows, "ROWS")
    if target.code == d.ARRAY or is_std_array(target):
        if args.cols is not None or args.order is not None:
            raise ShapeError(f"{name} points to arrays, whose type gives the columns: give "
                             "only ROWS.")
        return shape_of_pointer_to_arrays(value, name, rows)
    if target.code == d.POINTER:
        if args.cols is None:
            raise ShapeError(f"{name} is a table of row pointers: give its ROWS and COLS.")
        if args.order is not None:
            raise ShapeError("--order is for pointers to elements: a table's pointers are "
                             "its rows.")
        return shape_of_row_table(value, name, rows, _count(debugger, args.cols, "COLS"),
                                  debugger)
    cols = _count(debugger, args.cols, "COLS") if args.cols is not None else 1
    return shape_of_pointer(value, name, rows, cols, args.order, 1 if fortran else 0)


def shape_of_expression(args, debugger):
    """The ArrayShape or RowTable the arguments name, in the selected frame."""
    name = args.expression
    fortran = debugger.fortran
    section = split_section(name) if fortran else None
    if fortran and not args.rows:
        components = _fortran_components(args, debugger)
        if components:
            return components
    value = evaluate(debugger, section[0] if section else name, name)
    t = value.type
    if t.code == d.POINTER and not section:
        return _pointer_shape(args, debugger, value, fortran)
    if args.rows is not None and not fortran and t.code != d.STRUCT and t.code != d.ARRAY:
        rows = _count(debugger, args.rows, "ROWS")
        cols = _count(debugger, args.cols, "COLS") if args.cols is not None else 1
        components = _c_components(args, debugger, value, rows, cols)
        if components:
            return components
    if args.rows is not None:
        raise ShapeError("ROWS and COLS are for pointers: an array's type gives its shape.")
    if args.order is not None:
        raise ShapeError("--order is for pointers: an array's type gives its order.")
    if t.code == d.ARRAY or is_std_array(t):
        shape = shape_of_array(value, section[0] if section else name, fortran)
        if section:
            return take_section(shape, section[1], section[0], debugger.evaluate_integer)
        if shape.dims[-1].count is None:
            example = name + "(" + ":, " * (len(shape.dims) - 1) + "1:n)"
            raise ShapeError(f"{name} is assumed-size: view a section that ends its last "
                             f"dimension, such as {example}.")
        return shape
    if not section and is_vector(t):
        return shape_of_vector(value, name, debugger)
    if not section and is_eigen(t):
        return shape_of_eigen(value, name)
    raise ShapeError(f"{name} is not an array: its type is {t.name}.")
