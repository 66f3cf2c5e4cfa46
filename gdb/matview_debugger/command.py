"""The gdb command `matview EXPR [ROWS [COLS]] [--order F|C] [--at I,J,...]`.

Shows an array of the stopped program in the viewer, on gdb's own terminal, and gives the
terminal back to gdb when the user quits. Accepted Edits go straight into the program's
memory; on a core file the view is read-only.
"""

import gdb

from . import arguments
from .array_shape import (ShapeError, dereferenced, is_vector, shape_of_array, shape_of_pointer,
                          shape_of_vector)
from .fortran_section import split_section, take_section
from .inferior_source import InferiorSource
from .plane import select_plane


def _evaluate_integer(text):
    """The integer a gdb expression (an index, ROWS, COLS) stands for."""
    try:
        value = gdb.parse_and_eval(text)
        if value.type.strip_typedefs().code not in (gdb.TYPE_CODE_INT, gdb.TYPE_CODE_ENUM,
                                                     gdb.TYPE_CODE_CHAR):
            raise ShapeError(f"{text} is not an integer: its type is {value.type}.")
        return int(value)
    except (gdb.error, ValueError, TypeError) as error:
        raise ShapeError(f"{text} is not an integer ({str(error).rstrip('.')}).") from None


def _evaluate(text):
    try:
        return gdb.parse_and_eval(text)
    except gdb.error as error:
        raise gdb.GdbError(str(error)) from None


def _count(text, what):
    value = _evaluate_integer(text)
    if value < 1:
        raise ShapeError(f"{what} must be at least 1, not {value}.")
    return value


def shape_of_expression(args, fortran):
    """The ArrayShape the arguments name, in the selected frame."""
    name = args.expression
    section = split_section(name) if fortran else None
    value = dereferenced(_evaluate(section[0] if section else name))
    code = value.type.strip_typedefs().code
    if code == gdb.TYPE_CODE_PTR and not section:
        if args.rows is None:
            raise ShapeError(f"{name} is a pointer: give its ROWS (and COLS), "
                             f"as in matview {name} ROWS COLS.")
        rows = _count(args.rows, "ROWS")
        cols = _count(args.cols, "COLS") if args.cols is not None else 1
        return shape_of_pointer(value, name, rows, cols, args.order, 1 if fortran else 0)
    if args.rows is not None:
        raise ShapeError("ROWS and COLS are for pointers: an array's type gives its shape.")
    if args.order is not None:
        raise ShapeError("--order is for pointers: an array's type gives its order.")
    if code == gdb.TYPE_CODE_ARRAY:
        shape = shape_of_array(value, section[0] if section else name, fortran)
        if section:
            return take_section(shape, section[1], section[0], _evaluate_integer)
        if shape.dims[-1].count is None:
            example = name + "(" + ":, " * (len(shape.dims) - 1) + "1:n)"
            raise ShapeError(f"{name} is assumed-size: view a section that ends its last "
                             f"dimension, such as {example}.")
        return shape
    if code == gdb.TYPE_CODE_STRUCT and is_vector(value) and not section:
        return shape_of_vector(value, name)
    raise ShapeError(f"{name} is not an array: its type is {value.type}.")


def _target_kind(inferior):
    """'core', 'native', 'remote', ... for the inferior's target; None when nothing runs."""
    connection = getattr(inferior, "connection", None)
    if connection is None or not inferior.pid:
        return None
    return connection.type


def _tui_active():
    """Whether gdb's TUI holds the terminal (`info win` lists its windows only then)."""
    try:
        answer = gdb.execute("info win", to_string=True)
    except gdb.error:  # a gdb without the TUI
        return False
    return "not active" not in answer


def _viewer():
    try:
        import matview
    except ImportError as error:
        raise gdb.GdbError(f"The matview Python module cannot be loaded: {error}.") from None
    return matview


class MatviewCommand(gdb.Command):
    """View and edit an array of the program as a grid of numbers.

Usage: matview EXPR [ROWS [COLS]] [--order F|C] [--at I,J,...]

EXPR is an array: a Fortran array of any kind of allocation, or a section of it such as
a(2:100:2, :) (an assumed-size array through a section that ends it); a C array such
as double m[50][40]; a std::vector; or a pointer, followed by its ROWS and COLS
(row-major, or column-major with --order F). The elements are integers of
8, 16, 32 or 64 bits, signed or unsigned; float, double, _Float16; complex float or
double (std::complex too); bool. In Fortran: INTEGER(1/2/4/8), REAL(4/8),
COMPLEX(4/8) and LOGICAL of any kind (shown as true/false; an edit stores 1 or 0).
The header names the type as numpy does, or as Fortran does in a Fortran frame.
Rows and columns carry the program's own indexes. Of an array of three or more
dimensions the two nearest in memory are shown; --at gives the indexes of the others.
An accepted Edit is written to the program's memory; a core file is shown read-only.
Arguments are separated by blanks outside brackets: put an expression with blanks in
parentheses."""

    def __init__(self):
        super().__init__("matview", gdb.COMMAND_DATA, gdb.COMPLETE_EXPRESSION)

    def invoke(self, argument, from_tty):
        self.dont_repeat()
        try:
            args = arguments.parse(argument)
        except arguments.UsageError as error:
            raise gdb.GdbError(str(error)) from None
        inferior = gdb.selected_inferior()
        target = _target_kind(inferior)
        if target is None:
            raise gdb.GdbError("The program is not being run: start it, attach to it "
                               "or open a core file first.")
        try:
            frame = gdb.selected_frame()
        except gdb.error:
            raise gdb.GdbError("No frame is selected: the program must be stopped.") from None
        fortran = frame.language() == "fortran"
        try:
            shape = shape_of_expression(args, fortran)
            plane = select_plane(shape, args.at, args.expression, _evaluate_integer)
        except ShapeError as error:
            raise gdb.GdbError(str(error)) from None

        if _tui_active():
            raise gdb.GdbError("The TUI holds the terminal: leave it with `tui disable` "
                               "and run matview again.")
        read_only = target == "core"
        note = " ".join(part for part in (plane.where, "core file: read-only" * read_only)
                        if part)
        source = InferiorSource(plane, inferior)
        viewer = _viewer()
        try:
            viewer._view_source(plane.kind, plane.rows, plane.cols, source.read_block,
                                source.write_cell, title=args.expression, read_only=read_only,
                                first_row_label=plane.first_row_label,
                                first_col_label=plane.first_col_label, note=note,
                                type_names="fortran" if fortran else "numpy")
        except gdb.GdbError:
            raise
        except Exception as error:  # the viewer's own failure, such as no terminal
            raise gdb.GdbError(str(error)) from None


def register():
    """Adds the command to gdb (again, replacing the old one, when sourced twice)."""
    return MatviewCommand()
