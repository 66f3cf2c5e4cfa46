"""A stand-in for the viewer's Python module, for tests of the gdb command alone.

_view_source reports each call as one line "VIEW {json}" on standard output: the matrix's
description, all its values (one read_block of the whole matrix, column-major), the
2 x 2 block from (1, 1) read on its own, and the outcome of the writes listed in the
environment variable MATVIEW_FAKE_WRITES (JSON [[row, col, value], ...], 0-based; a complex
value is [real, imaginary]). A matrix to compare with is reported the same way, under
"compare_with", with the tolerances.
"""

import json
import os
import struct

# struct codes of the viewer's kinds, 1 float32 ... 14 bool; complex as two parts.
_FORMATS = {1: "f", 2: "d", 3: "h", 4: "i", 5: "b", 6: "q", 7: "B", 8: "H", 9: "I", 10: "Q",
            11: "e", 12: "ff", 13: "dd", 14: "?"}


def _values(kind, data):
    """The elements as numbers (complex as [real, imaginary]), exactly as the bytes hold."""
    code = "=" + _FORMATS[kind]
    size = struct.calcsize(code)
    if len(data) % size:
        raise ValueError(f"{len(data)} bytes are not whole elements of {size}")
    values = [struct.unpack_from(code, data, k) for k in range(0, len(data), size)]
    return [list(v) if len(v) == 2 else v[0] for v in values]


def _packed(kind, value):
    if isinstance(value, list):
        return struct.pack("=" + _FORMATS[kind], *value)
    return struct.pack("=" + _FORMATS[kind], value)


def _attempt(call):
    try:
        return call()
    except Exception as error:  # the real viewer shows these on its prompt line
        return {"error": str(error)}


def _described(kind, rows, cols, read_block, title="", read_only=False, first_row_label=1,
               first_col_label=1, note="", type_names="classic"):
    report = {"kind": kind, "rows": rows, "cols": cols, "title": title,
              "read_only": read_only, "first_row_label": first_row_label,
              "first_col_label": first_col_label, "note": note, "type_names": type_names}
    report["values"] = _attempt(lambda: _values(kind, read_block(0, 0, rows, cols)))
    return report


def _view_source(kind, rows, cols, read_block, write_cell, title="", read_only=False,
                 first_row_label=1, first_col_label=1, note="", type_names="classic",
                 compare_with=None, rtol=0.0, atol=0.0):
    report = _described(kind, rows, cols, read_block, title, read_only, first_row_label,
                        first_col_label, note, type_names)
    if compare_with is not None:
        report["compare_with"] = _described(**compare_with)
        report["rtol"], report["atol"] = rtol, atol
    if rows > 1 and cols > 1:
        sub_rows, sub_cols = min(2, rows - 1), min(2, cols - 1)
        report["block_1_1"] = _attempt(
            lambda: _values(kind, read_block(1, 1, sub_rows, sub_cols)))
    writes = []
    for row, col, value in json.loads(os.environ.get("MATVIEW_FAKE_WRITES", "[]")):
        if read_only:
            writes.append("read-only")
            continue
        data = _packed(kind, value)
        outcome = _attempt(lambda: write_cell(row, col, data))
        writes.append(outcome if outcome else "ok")
    report["writes"] = writes
    print("VIEW " + json.dumps(report), flush=True)
