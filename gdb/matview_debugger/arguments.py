"""The words of `matview EXPR [ROWS [COLS]] [--order F|C] [--at I,J,...] [--diff EXPR2
[--rtol R] [--atol A]]`.

Arguments are separated by blanks outside brackets and quotes, so `a(2:100:2, :)` and
`m[i + 1]` are one argument each; an expression with blanks of its own goes in parentheses.
"""

from dataclasses import dataclass, field

import math

USAGE = ("matview EXPR [ROWS [COLS]] [--order F|C] [--at I,J,...] [--diff EXPR2 [--rtol R] "
         "[--atol A]]")

_OPENING = {"(": ")", "[": "]", "{": "}"}


class UsageError(Exception):
    """The command line cannot be understood; the message is one sentence for the user."""


@dataclass
class Arguments:
    expression: str
    rows: str | None = None  # gdb expressions, evaluated by the command
    cols: str | None = None
    order: str | None = None  # "F" or "C" when given
    at: list[str] = field(default_factory=list)  # gdb expressions, one per extra dimension
    diff: str | None = None  # the expression compared with, read as EXPR is
    rtol: float = 0.0
    atol: float = 0.0


def split_top_level(text, separators):
    """Splits text at separator characters that stand outside brackets and quotes."""
    parts, current, closers, quote = [], [], [], None
    for ch in text:
        if quote:
            current.append(ch)
            if ch == quote:
                quote = None
        elif ch in "'\"":
            quote = ch
            current.append(ch)
        elif ch in _OPENING:
            closers.append(_OPENING[ch])
            current.append(ch)
        elif closers and ch == closers[-1]:
            closers.pop()
            current.append(ch)
        elif not closers and ch in separators:
            parts.append("".join(current))
            current = []
        else:
            current.append(ch)
    if quote or closers:
        raise UsageError(f"The brackets or quotes of {text.strip()} do not match.")
    parts.append("".join(current))
    return parts


def words(text):
    """The blank-separated words of text, brackets and quotes kept whole."""
    return [w for w in split_top_level(text, " \t") if w]


# A word that starts or ends so continues an expression rather than standing on its own as
# ROWS or COLS (which are never negative, so a leading minus is an operator too).
_CONTINUES = "+-*/%&|^<>=?.:,"


def _check_blanks(positional):
    """The parentheses rule for EXPR ROWS COLS whose words are pieces of one expression."""
    joined = False
    for before, after in zip(positional, positional[1:]):
        joined = joined or before[-1] in _CONTINUES or after[0] in _CONTINUES
    if joined:
        expression = " ".join(positional)
        raise UsageError(f"{expression} has blanks: an expression with blanks goes in "
                         f"parentheses, as in matview ({expression}).")


_OPTIONS = ("--order", "--at", "--diff", "--rtol", "--atol")


def _tolerance(option, value):
    """A tolerance as the matview program takes it: a finite number, 0 or more."""
    try:
        number = float(value)
    except ValueError:
        number = math.nan
    if not (math.isfinite(number) and number >= 0):
        raise UsageError(f"{option} takes a number of 0 or more, such as {option} 1e-6: "
                         f"'{value}'.")
    return number


def parse(text):
    """Arguments from the command's text; raises UsageError."""
    items = words(text)
    positional = []
    order = None
    at = []
    compared = {}
    i = 0
    while i < len(items):
        item = items[i]
        if item in _OPTIONS:
            if i + 1 >= len(items):
                raise UsageError(f"{item} needs a value: {USAGE}.")
            value = items[i + 1]
            i += 2
        elif item.split("=", 1)[0] in _OPTIONS and "=" in item:
            item, value = item.split("=", 1)
            i += 1
        elif item.startswith("--") and len(item) > 2:
            raise UsageError(f"Unknown option {item}: {USAGE}.")
        else:
            positional.append(item)
            i += 1
            continue
        if item == "--order":
            if value.upper() not in ("F", "C"):
                raise UsageError("--order takes F (column-major) or C (row-major).")
            order = value.upper()
        elif item == "--diff":
            compared["diff"] = value
        elif item in ("--rtol", "--atol"):
            compared[item[2:]] = _tolerance(item, value)
        else:
            at = [part.strip() for part in split_top_level(value, ",")]
            if not all(at):
                raise UsageError("--at takes indexes separated by commas, e.g. --at 3,1.")
    if not positional:
        raise UsageError(f"Usage: {USAGE}.")
    _check_blanks(positional)
    if len(positional) > 3:
        raise UsageError("Too many arguments: an expression with blanks goes in parentheses, "
                         f"as in {USAGE}.")
    if "diff" not in compared and compared:
        raise UsageError("--rtol and --atol are the tolerances of --diff: matview EXPR "
                         "--diff EXPR2 --rtol R --atol A.")
    arguments = Arguments(positional[0], order=order, at=at, **compared)
    if len(positional) > 1:
        arguments.rows = positional[1]
    if len(positional) > 2:
        arguments.cols = positional[2]
    return arguments
