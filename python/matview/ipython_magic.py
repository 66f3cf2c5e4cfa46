"""%matview EXPR [--title TEXT] [--read-only] [--at I,J,...]: views the value of EXPR, in
the user's namespace, as matview.view does."""

import argparse
import re
import shlex

# Where the options start: the first blank followed by one of them. What stands before is
# the expression, blanks, quotes and all.
_OPTIONS_START = re.compile(r"\s--(title|read-only|at)(?=[\s=]|$)")


class _Parser(argparse.ArgumentParser):
    def error(self, message):
        raise ValueError(message)


def _parser():
    parser = _Parser(prog="%matview", add_help=False)
    parser.add_argument("--title")
    parser.add_argument("--read-only", action="store_true")
    parser.add_argument("--at")
    return parser


def split_line(line):
    """The expression and the options of a %matview line, or ValueError."""
    found = _OPTIONS_START.search(" " + line)
    cut = len(line) if found is None else max(found.start() - 1, 0)
    expression = line[:cut].strip()
    options = _parser().parse_args(shlex.split(line[cut:]))
    if not expression:
        raise ValueError("usage: %matview EXPR [--title TEXT] [--read-only] [--at I,J,...]")
    at = None
    if options.at is not None:
        try:
            at = [int(i) for i in options.at.split(",")]
        except ValueError:
            raise ValueError(f"--at takes indexes separated by commas, not {options.at!r}")
    return expression, {"title": options.title, "read_only": True if options.read_only else None,
                        "at": at}


def register(ipython):
    from IPython.core.error import UsageError

    import matview

    def matview_magic(line):
        try:
            expression, options = split_line(line)
        except ValueError as error:
            raise UsageError(str(error)) from None
        value = ipython.ev(expression)
        if options["title"] is None:
            options["title"] = expression
        try:
            matview.view(value, **options)
        except (TypeError, ValueError, RuntimeError) as error:
            raise UsageError(f"matview: {error}") from None

    matview_magic.__doc__ = __doc__
    ipython.register_magic_function(matview_magic, magic_kind="line", magic_name="matview")
