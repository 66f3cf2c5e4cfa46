"""The matview gdb command on the arrays of real C, C++ and Fortran programs, in gdb's batch
mode, with a stand-in viewer that reports the matrix it was given, all its values (read
with read_block) and the outcome of writes it makes (see fake_viewer/matview.py)."""

import pytest

from gdb_batch import program, run_gdb, views, writes

R4, R8, I2, I4 = 1, 2, 3, 4


def column_major(rows, cols, value):
    return [value(i, j) for j in cols for i in rows]


def a(i, j):
    return 100 * i + j


def c3(i, j, k):
    return 100 * i + 10 * j + k


# (frame, expression, kind, row indexes, column indexes, value(i, j), first labels)
FORTRAN = [
    ("inspect", "s", R8, range(2, 9, 2), range(-2, 6), a, (1, 1)),
    ("inspect", "r", R8, range(9, -1, -3), range(5, -3, -2), a, (1, 1)),
    ("inspect", "s(2:4, 8:1:-3)", R8, range(4, 9, 2), range(5, -3, -3), a, (1, 1)),
    ("main", "a", R8, range(0, 10), range(-2, 6), a, (0, -2)),
    ("main", "a(2:8:2, :)", R8, range(2, 9, 2), range(-2, 6), a, (1, 1)),
    ("main", "a(9:0:-3, 5:-2:-2)", R8, range(9, -1, -3), range(5, -3, -2), a, (1, 1)),
    ("main", "a(3, :)", R8, range(-2, 6), [0], lambda j, _: a(3, j), (1, 1)),
    ("main", "e", R4, range(1, 4), range(1, 5), lambda i, j: 10 * i + j + 0.5, (1, 1)),
    ("main", "h", I2, range(1, 6), [1], lambda i, _: -i, (1, 1)),
    ("main", "t", I4, range(2, 5), range(1, 4), lambda i, j: 10 * i + j, (2, 1)),
    ("main", "tp", I4, range(2, 5, 2), range(1, 4), lambda i, j: 10 * i + j, (1, 1)),
    ("main", "c", I4, range(1, 3), range(1, 4), lambda i, j: c3(i, j, 1), (1, 1)),
    ("main", "c --at 3", I4, range(1, 3), range(1, 4), lambda i, j: c3(i, j, 3), (1, 1)),
    ("main", "c(:, 2, :)", I4, range(1, 3), range(1, 5), lambda i, k: c3(i, 2, k), (1, 1)),
    # 80 kB apart: read element by element rather than 1.1 MB at once.
    ("main", "v(1:150000:10000)", R8, range(1, 150001, 10000), [0], lambda i, _: i, (1, 1)),
]

C = [
    ("m", R8, range(50), range(40), lambda i, j: 1000 * i + j, (0, 0)),
    ("h", I2, range(3), range(4), lambda i, j: -10 * i - j, (0, 0)),
    ("f", R4, range(6), [0], lambda k, _: k + 0.25, (0, 0)),
    ("cube --at 1", I4, range(3), range(4), lambda j, k: c3(1, j, k), (0, 0)),
    ("p 6 5", R8, range(6), range(5), lambda i, j: 5 * i + j, (0, 0)),
    ("p 6 5 --order F", R8, range(6), range(5), lambda i, j: i + 6 * j, (0, 0)),
    ("p 3", R8, range(3), [0], lambda i, _: i, (0, 0)),
    ("(p + 2) 2 2", R8, range(2), range(2), lambda i, j: 2 + 2 * i + j, (0, 0)),
]

VECTORS = [
    ("d", R8, [1.5, 2.5, 3.5]),
    ("f", R4, [0.25, 0.5]),
    ("s", I2, [-1, -2, -3, -4]),
    ("i", I4, [7, 8]),
    ("ref", R8, [1.5, 2.5, 3.5]),
]


def expected(kind, rows, cols, value, labels, expression):
    rows, cols = list(rows), list(cols)
    report = {"kind": kind, "rows": len(rows), "cols": len(cols), "title": expression,
              "read_only": False, "first_row_label": labels[0], "first_col_label": labels[1],
              "values": column_major(rows, cols, value)}
    if len(rows) > 1 and len(cols) > 1:
        report["block_1_1"] = column_major(rows[1:3], cols[1:3], value)
    return report


def check(report, wanted):
    assert {key: report[key] for key in wanted} == wanted


def matviews(expressions):
    return [f"matview {expression}" for expression in expressions]


def try_commands(commands):
    """Commands whose gdb errors are printed as "ERROR <message>" instead of ending gdb."""
    lines = ["python"]
    for command in commands:
        lines += ["try:", f"    gdb.execute({command!r})",
                  "except gdb.error as error:", "    print('ERROR', error)"]
    return lines + ["end"]


def test_fortran_arrays():
    commands = ["break inspect", "run"]
    commands += matviews(case[1] for case in FORTRAN if case[0] == "inspect")
    commands += ["up"] + matviews(case[1] for case in FORTRAN if case[0] == "main")
    out, err = run_gdb(program("gdb_program_arrays_f90"), commands)
    reports = views(out)
    assert len(reports) == len(FORTRAN), out + err
    for report, (_, expression, kind, rows, cols, value, labels) in zip(reports, FORTRAN):
        title = expression.split(" --")[0]
        check(report, expected(kind, rows, cols, value, labels, title))
    notes = [report["note"] for report in reports]
    assert notes[-4:] == ["(:,:,1)", "(:,:,3)", "", ""]


def test_fortran_77_dummies():
    """x(n, m) with bounds from arguments and y(*), both given a(0:9, -2:5)."""
    out, err = run_gdb(program("gdb_program_arrays_f90"), [
        "break mark", "run", "up", "matview x", "matview y(1:25:4)",
        *try_commands(["matview y", "matview y(2:)"])])
    x, y = views(out)
    check(x, expected(R8, range(1, 11), range(1, 9), lambda i, j: a(i - 1, j - 3), (1, 1), "x"))
    sequence = [a(i, j) for j in range(-2, 6) for i in range(10)]
    assert y["values"] == sequence[0:25:4], out + err
    assert "ERROR y is assumed-size: view a section that ends its last dimension, such as " \
           "y(1:n).\nERROR y is assumed-size: give the upper bound of dimension 1.\n" in out


def test_c_arrays_and_pointers():
    out, err = run_gdb(program("gdb_program_arrays_c"),
                       ["break stop_here", "run", "up"] + matviews(case[0] for case in C))
    reports = views(out)
    assert len(reports) == len(C), out + err
    for report, (expression, kind, rows, cols, value, labels) in zip(reports, C):
        title = "(p + 2)" if expression.startswith("(") else expression.split(" ")[0]
        check(report, expected(kind, rows, cols, value, labels, title))
    assert reports[3]["note"] == "[1][:][:]"


def test_one_read_per_visible_column_or_row():
    """read_block of a 15 x 4 block reads each column, or each row when a row's elements
    lie closer together, in one piece; a run longer than a megabyte element by element."""
    count_reads = [
        "python",
        "from matview_debugger import command, viewing",
        "class Counting:",
        "    def __init__(self): self.reads, self.debugger = 0, command.selected_debugger()",
        "    def read_memory(self, address, length):",
        "        self.reads += 1",
        "        return self.debugger.read_memory(address, length)",
        "def reads(text, rows, cols):",
        "    counting = Counting()",
        "    source = viewing.prepare(text, counting.debugger).source",
        "    source.memory = counting",
        "    source.read_block(0, 0, rows, cols)",
        "    print('READS', text, counting.reads)",
    ]
    out, err = run_gdb(program("gdb_program_arrays_f90"), [
        "break inspect", "run", "up", *count_reads,
        "reads('a', 10, 4)", "reads('a(2:8:2, :)', 4, 4)", "reads('v(1:150000:10000)', 15, 1)",
        "end"])
    assert "READS a 4\nREADS a(2:8:2, :) 4\nREADS v(1:150000:10000) 15\n" in out, out + err
    out, err = run_gdb(program("gdb_program_arrays_c"), [
        "break stop_here", "run", "up", *count_reads, "reads('m', 15, 4)",
        "reads('p 6 5 --order F', 6, 4)", "end"])
    assert "READS m 15\nREADS p 6 5 --order F 4\n" in out, out + err


def test_vectors_as_one_column():
    out, err = run_gdb(program("gdb_program_vectors_cpp"),
                       ["break stop_here", "run", "up"] + matviews(v[0] for v in VECTORS))
    reports = views(out)
    assert len(reports) == len(VECTORS), out + err
    for report, (expression, kind, values) in zip(reports, VECTORS):
        check(report, {"kind": kind, "rows": len(values), "cols": 1, "values": values,
                       "first_row_label": 0})


def test_edits_reach_the_program():
    out, err = run_gdb(program("gdb_program_arrays_f90"), [
        "break inspect", "run",
        writes([(1, 0, 4242.5)]), "matview s",  # a(4, -2)
        writes([(0, 0, -7.25)]), "matview r",  # a(9, 5)
        "up",
        writes([(2, 2, 12345.0)]), "matview a",  # a(2, 0)
        writes([(2, 5, 0.125)]), "matview a(2:8:2, :)",  # a(6, 3)
        writes([(1, 2, 9.75)]), "matview e",  # e(2, 3)
        writes([(1, 1, -99)]), "matview tp",  # t(4, 2)
        writes([(1, 2, 5555)]), "matview c --at 4",  # c(2, 3, 4)
        "continue"])
    assert all(report["writes"] == ["ok"] for report in views(out)), out
    assert "after   4242.50    -7.25 12345.00     0.12" in out, out + err
    assert "other      9.75   -99  5555" in out, out + err

    out, err = run_gdb(program("gdb_program_arrays_c"), [
        "break stop_here", "run", "up",
        writes([(2, 3, 0.5)]), "matview m",
        writes([(1, 2, 77)]), "matview p 6 5",  # p[7]
        writes([(2, 1, 88)]), "matview p 6 5 --order F",  # p[8]
        writes([(1, 2, -321)]), "matview h",
        "continue"])
    assert "after 0.50 77.00 88.00 -321" in out, out + err

    out, err = run_gdb(program("gdb_program_vectors_cpp"), [
        "break stop_here", "run", "up",
        writes([(1, 0, 9.5)]), "matview ref", writes([(0, 0, -3)]), "matview i",
        "continue"])
    assert "after 9.50 -3" in out, out + err


def test_a_core_file_opens_read_only(tmp_path):
    core = tmp_path / "arrays.core"
    out, err = run_gdb(program("gdb_program_arrays_f90"), [
        "break inspect", "run", "up", f"generate-core-file {core}", "kill",
        f"core-file {core}", "up", writes([(0, 0, 1.0)]), "matview a"])
    (report,) = views(out)
    check(report, expected(R8, range(10), range(-2, 6), a, (0, -2), "a") | {"read_only": True})
    assert report["note"] == "core file: read-only"
    assert report["writes"] == ["read-only"]


def nan_as_text(values):
    return [repr(float(v)) for v in values]


def test_diff_reads_both_arrays_the_same_way():
    """ROWS, COLS, --order and --at apply to EXPR2 as to EXPR; EXPR2 is handed over to be
    read only, with the tolerances."""
    out, err = run_gdb(program("gdb_program_compare_c"), [
        "break stop_here", "run", "up", "matview a --diff b --rtol 1e-6 --atol=0.01",
        "matview pa 4 3 --order F --diff pb", "help matview"])
    assert "[--diff EXPR2 [--rtol R] [--atol A]]" in out, out
    plain, pointers = views(out)
    b = [10 * i + j for i in range(3) for j in range(4)]  # row-major, as in memory
    b[2], b[7], b[9], b[11] = 2.5, 13.001, -21, float("nan")
    a = [10 * i + j for i in range(3) for j in range(4)]
    a[11] = float("nan")
    assert (plain["rtol"], plain["atol"]) == (1e-6, 0.01)
    compared = plain["compare_with"]
    assert (compared["title"], compared["rows"], compared["cols"]) == ("b", 3, 4)
    assert nan_as_text(compared["values"]) == nan_as_text(
        b[4 * i + j] for j in range(4) for i in range(3))
    # 4 x 3 column-major: both in memory order.
    assert (pointers["rows"], pointers["cols"], pointers["rtol"]) == (4, 3, 0)
    assert nan_as_text(pointers["values"]) == nan_as_text(a)
    assert nan_as_text(pointers["compare_with"]["values"]) == nan_as_text(b)
    assert "compare_with" not in views(run_gdb(program("gdb_program_compare_c"), [
        "break stop_here", "run", "up", "matview a"])[0])[0]


@pytest.mark.parametrize("target, setup, errors", [
    ("gdb_program_arrays_f90", ["break inspect", "run", "up"], [
        ("never", "never is not allocated or not associated."),
        ("i", "i is not an array: its type is integer(kind=4)."),
        ("a 3", "ROWS and COLS are for pointers"),
        ("a --order F", "--order is for pointers"),
        ("c --at 1,2", "c has 3 dimensions: --at takes 1 index"),
        ("c --at 9", "The index 9 given with --at is outside the bounds 1:4 of c."),
        ("a --at 1", "a has 2 dimensions: --at is for arrays of three or more."),
        ("a(0:20, :)", "The section 0:20 of dimension 1 is outside the bounds 0:9 of a."),
        ("a(5:1, :)", "The section of a has no elements in dimension 1."),
        ("a(1:2:0, :)", "The step of dimension 1 is zero."),
        ("e(1:2)", "e has 2 dimensions, not 1 subscripts."),
        ("nosuch", 'No symbol "nosuch" in current context.'),
        ("a --bogus", "Unknown option --bogus: matview EXPR"),
        ("", "Usage: matview EXPR"),
        ("a(1:2", "The brackets or quotes of a(1:2 do not match."),
    ]),
    ("gdb_program_arrays_c", ["break stop_here", "run", "up"], [
        ("scalar", "scalar is not an array: its type is int."),
        ("none", "none is a pointer: give its ROWS (and COLS)"),
        ("none 2 2", "none is a null pointer."),
        ("p 0", "ROWS must be at least 1, not 0."),
        ("p 2 x", 'x is not an integer (No symbol "x" in current context).'),
        ("p 2.5", "2.5 is not an integer: its type is double."),
        ("p 2 3 --order X", "--order takes F (column-major) or C (row-major)."),
        ("m 1 2 3", "Too many arguments"),
        ("{1, 2}", "{1, 2} is a value gdb computed, not an array in the program's memory."),
        ("m --diff", "--diff needs a value"),
        ("m --rtol 1e-3", "--rtol and --atol are the tolerances of --diff"),
        ("m --diff m --atol -1", "--atol takes a number of 0 or more"),
        ("m --diff m --rtol=nan", "--rtol takes a number of 0 or more"),
        ("m --diff nosuch", '--diff nosuch: No symbol "nosuch" in current context.'),
        ("p 6 5 --diff scalar", "--diff scalar: ROWS and COLS are for pointers"),
    ]),
    ("gdb_program_vectors_cpp", ["break stop_here", "run", "up"], [
        ("empty", "empty has no elements."),
        ("c", "Elements of type char cannot be viewed"),
    ]),
    ("gdb_program_arrays_c", [], [
        ("m", "The program is not being run: start it, attach to it or open a core file"),
    ]),
])
def test_errors_are_one_sentence(target, setup, errors):
    out, err = run_gdb(program(target),
                       setup + try_commands(f"matview {e[0]}" for e in errors))
    got = [line[6:] for line in out.splitlines() if line.startswith("ERROR ")]
    assert len(got) == len(errors), out + err
    for message, (expression, wanted) in zip(got, errors):
        assert message.startswith(wanted), (expression, message)
        assert message.endswith("."), (expression, message)
    assert "Traceback" not in out + err
    assert not views(out)
