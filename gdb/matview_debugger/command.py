"""The gdb command `matview EXPR [ROWS [COLS]] [--order F|C] [--at I,J,...] [--diff EXPR2
[--rtol R] [--atol A]]`.

Shows an array of the stopped program in the viewer, on gdb's own terminal, and gives the
terminal back to gdb when the user quits. Accepted Edits go straight into the program's
memory; on a core file the view is read-only.
"""

import gdb

from .gdb_adapter import GdbDebugger
from .viewing import CommandError, prepare, show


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


def selected_debugger():
    """The adapter for the selected inferior and frame; a gdb error when nothing runs."""
    inferior = gdb.selected_inferior()
    if _target_kind(inferior) is None:
        raise gdb.GdbError("The program is not being run: start it, attach to it "
                           "or open a core file first.")
    try:
        frame = gdb.selected_frame()
    except gdb.error:
        raise gdb.GdbError("No frame is selected: the program must be stopped.") from None
    return GdbDebugger(inferior, frame.language() == "fortran")


class MatviewCommand(gdb.Command):
    """View and edit an array of the program as a grid of numbers.

Usage: matview EXPR [ROWS [COLS]] [--order F|C] [--at I,J,...]
                      [--diff EXPR2 [--rtol R] [--atol A]]

EXPR is an array: a Fortran array of any kind of allocation, or a section of it such as
a(2:100:2, :) (an assumed-size array through a section that ends it), or one component
across an array of derived types, parts(:)%x; a C array such as double m[50][40]; a
std::array of std::arrays; a std::vector, or a std::vector of equal-length std::vector
rows; an Eigen Matrix, Array, Map or Block of one; a pointer, followed by its ROWS and
COLS (row-major, or column-major with --order F); a table of row pointers such as
double **t with ROWS COLS; a pointer to arrays such as double (*m)[4] with ROWS; a member
across consecutive C structures, parts[0].x with ROWS (and COLS). The elements are
integers of 8, 16, 32 or 64 bits, signed or unsigned; float, double, _Float16; complex
float or double (std::complex too); bool. In Fortran: INTEGER(1/2/4/8), REAL(4/8),
COMPLEX(4/8) and LOGICAL of any kind (shown as true/false; an edit stores 1 or 0).
The header names the type as numpy does, or as Fortran does in a Fortran frame.
Rows and columns carry the program's own indexes. Of an array of three or more
dimensions the two nearest in memory are shown; --at gives the indexes of the others.
An accepted Edit is written to the program's memory; a core file is shown read-only.
With --diff EXPR2 the view compares EXPR with EXPR2, an array of the same shape read the
same way (ROWS, COLS, --order and --at apply to both): every element of EXPR that differs
from EXPR2's is marked, the header shows EXPR2's value and the difference, and ] and [ go
to the next and previous difference. Elements are equal when |a - b| <= A + R * |b|
(numpy's isclose, --rtol R and --atol A, both 0 by default); NaN equals NaN. EXPR2 is only
read: Edits go to EXPR.
Arguments are separated by blanks outside brackets: put an expression with blanks in
parentheses."""

    def __init__(self):
        super().__init__("matview", gdb.COMMAND_DATA, gdb.COMPLETE_EXPRESSION)

    def invoke(self, argument, from_tty):
        self.dont_repeat()
        inferior = gdb.selected_inferior()
        debugger = selected_debugger()
        try:
            prepared = prepare(argument, debugger)
            if _tui_active():
                raise CommandError("The TUI holds the terminal: leave it with `tui disable` "
                                   "and run matview again.")
            show(prepared, _target_kind(inferior) == "core",
                 "fortran" if debugger.fortran else "numpy")
        except CommandError as error:
            raise gdb.GdbError(str(error)) from None


def register():
    """Adds the command to gdb (again, replacing the old one, when sourced twice)."""
    return MatviewCommand()
