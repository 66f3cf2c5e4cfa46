"""The command `matview EXPR [ROWS [COLS]] [--order F|C] [--at I,J,...] [--diff EXPR2 [--rtol R]
[--atol A]]`, for any debugger.

A debugger's command hands its argument text and its adapter (see debugger.py) to view();
every refusal comes back as one CommandError sentence.
"""

from dataclasses import dataclass, replace

from . import arguments
from . import debugger as d
from .expression_shape import shape_of_expression
from .memory_source import MemorySource, RowTableSource
from .plane import MAX_COUNT, select_plane
from .shape import RowTable, ShapeError


class CommandError(Exception):
    """The command cannot show what it was asked to; the message is one sentence."""


@dataclass
class Prepared:
    title: str
    kind: int
    rows: int
    cols: int
    source: object  # read_block and write_cell
    first_row_label: int
    first_col_label: int
    where: str  # the fixed indexes of a plane of three or more dimensions
    # --diff: the matrix compared with (read the same way, never written) and the tolerances.
    compared: "Prepared | None" = None
    rtol: float = 0.0
    atol: float = 0.0


def prepare(argument, debugger):
    """What the arguments name, ready for the viewer."""
    try:
        args = arguments.parse(argument)
    except arguments.UsageError as error:
        raise CommandError(str(error)) from None
    prepared = _prepare_one(args, debugger)
    if args.diff is not None:
        try:
            prepared.compared = _prepare_one(replace(args, expression=args.diff), debugger)
        except CommandError as error:  # say which of the two it is about
            raise CommandError(f"--diff {args.diff}: {error}") from None
        prepared.rtol, prepared.atol = args.rtol, args.atol
    return prepared


def _prepare_one(args, debugger):
    """The matrix args.expression names."""
    try:
        shape = shape_of_expression(args, debugger)
        if isinstance(shape, RowTable):
            if args.at:
                raise ShapeError(f"{args.expression} has 2 dimensions: --at is for arrays of "
                                 "three or more.")
            if len(shape.row_addresses) > MAX_COUNT or shape.cols > MAX_COUNT:
                raise ShapeError(f"{args.expression} has more than {MAX_COUNT} rows or "
                                 "columns.")
            return Prepared(args.expression, shape.kind, len(shape.row_addresses), shape.cols,
                            RowTableSource(shape, debugger), 0, 0, "")
        plane = select_plane(shape, args.at, args.expression, debugger.evaluate_integer)
    except (ShapeError, d.DebuggerError) as error:
        raise CommandError(str(error)) from None
    except Exception as error:  # a type this logic does not know; never a traceback
        raise CommandError(f"{args.expression} cannot be viewed: {error}.") from None
    return Prepared(args.expression, plane.kind, plane.rows, plane.cols,
                    MemorySource(plane, debugger), plane.first_row_label,
                    plane.first_col_label, plane.where)


def _viewer():
    try:
        import matview
    except ImportError as error:
        raise CommandError(f"The matview Python module cannot be loaded: {error}.") from None
    return matview


def _note(prepared, read_only):
    return " ".join(part for part in (prepared.where, "core file: read-only" * read_only)
                    if part)


def _compared_with(prepared, type_names):
    """The keywords of the matrix compared with, as the viewer takes them."""
    compared = prepared.compared
    return {"kind": compared.kind, "rows": compared.rows, "cols": compared.cols,
            "read_block": compared.source.read_block, "title": compared.title,
            "first_row_label": compared.first_row_label,
            "first_col_label": compared.first_col_label, "note": _note(compared, False),
            "type_names": type_names}


def show(prepared, read_only, type_names):
    """Runs the viewer on the terminal until the user quits. The shapes of a comparison
    that cannot be made are the viewer's to tell, before it takes the screen."""
    options = {}
    if prepared.compared is not None:
        options = {"compare_with": _compared_with(prepared, type_names),
                   "rtol": prepared.rtol, "atol": prepared.atol}
    viewer = _viewer()
    try:
        viewer._view_source(prepared.kind, prepared.rows, prepared.cols,
                            prepared.source.read_block, prepared.source.write_cell,
                            title=prepared.title, read_only=read_only,
                            first_row_label=prepared.first_row_label,
                            first_col_label=prepared.first_col_label,
                            note=_note(prepared, read_only), type_names=type_names,
                            **options)
    except Exception as error:  # the viewer's own refusal, such as no terminal
        message = str(error)
        raise CommandError(message if message.endswith(".") else message + ".") from None
