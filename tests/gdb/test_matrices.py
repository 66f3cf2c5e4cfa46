"""The matview gdb command on C++ matrix types (Eigen, std::array, std::vector rows), row
tables, pointers to arrays and members across arrays of structures, with the stand-in viewer
and with the real one; edits read back by the program once it continues."""

import os

import pytest

from gdb_batch import program, run_gdb, views, writes
from test_arrays import check, expected, matviews, try_commands
from test_viewer import screens, scripted, shows

R4, R8, I4 = 1, 2, 4


def ten(i, j):
    return 10 * i + j


# (expression, kind, rows, cols, value(i, j)); rows and columns labelled from 0.
CPP = [
    ("md", R8, 3, 4, ten),  # dynamic, column-major
    ("mf", R4, 2, 3, ten),  # fixed, row-major
    ("mr", R8, 2, 3, ten),  # dynamic rows, row-major
    ("ai", I4, 3, 2, ten),
    ("vx", R8, 4, 1, ten),
    ("map", R8, 3, 4, lambda i, j: i + 3 * j),
    ("outer", R8, 2, 3, lambda i, j: i + 4 * j),
    ("inner", R8, 2, 2, lambda i, j: 6 * i + 3 * j),
    ("block", R8, 2, 3, lambda i, j: ten(i + 1, j + 1)),
    ("row_block", R8, 2, 2, lambda i, j: ten(i, j + 1)),
    ("aa", R8, 2, 3, ten),
    ("vv", R8, 3, 2, ten),
    ("table 2 3", R8, 2, 3, ten),
    ("pa 3", R8, 3, 4, lambda i, j: 4 * i + j),
    ("parts[0].x 4", R8, 4, 1, lambda i, _: ten(i, 0) + 0.5),
    ("parts[1].y 3", R4, 3, 1, lambda i, _: ten(i + 1, 0) + 1.5),
    ("parts[0].x 2 2", R8, 2, 2, lambda i, j: ten(2 * i + j, 0) + 0.5),
    ("(&parts[1])->x 2 --order F", R8, 2, 1, lambda i, _: ten(i + 1, 0) + 0.5),
]

FORTRAN = [  # (expression, kind, values)
    ("parts%x", R8, [10.5, 20.5, 30.5, 40.5, 50.5]),
    ("parts(2:4)%x", R8, [20.5, 30.5, 40.5]),
    ("parts(5:1:-2)%y", R4, [5.0, 3.0, 1.0]),
]

STOPPED = ["break stop_here", "run", "up"]


def test_cpp_matrix_types():
    out, err = run_gdb(program("gdb_program_matrices_cpp"),
                       STOPPED + matviews(case[0] for case in CPP))
    reports = views(out)
    assert len(reports) == len(CPP), out + err
    for report, (expression, kind, rows, cols, value) in zip(reports, CPP):
        title = expression.split(" ")[0]
        if expression.startswith("("):
            title = expression.split(" 2")[0]
        check(report, expected(kind, range(rows), range(cols), value, (0, 0), title))


def test_components_across_derived_types():
    out, err = run_gdb(program("gdb_program_components_f90"),
                       ["break inspect", "run", "up"] + matviews(c[0] for c in FORTRAN))
    reports = views(out)
    assert len(reports) == len(FORTRAN), out + err
    for report, (expression, kind, values) in zip(reports, FORTRAN):
        check(report, {"kind": kind, "rows": len(values), "cols": 1, "values": values,
                       "first_row_label": 1, "title": expression})


def test_edits_reach_the_program():
    out, err = run_gdb(program("gdb_program_matrices_cpp"), STOPPED + [
        writes([(2, 3, -1.5)]), "matview md",
        writes([(1, 0, 7)]), "matview mf",
        writes([(2, 1, 55)]), "matview map",  # raw[5]
        writes([(1, 2, 8)]), "matview aa",
        writes([(2, 1, 9)]), "matview vv",  # through the row's own pointer
        writes([(1, 2, 4)]), "matview table 2 3",
        writes([(2, 0, 3.25)]), "matview parts[0].x 4",
        "continue"])
    assert all(report["writes"] == ["ok"] for report in views(out)), out + err
    assert "after -1.5 7 55 8 9 4 3.25" in out, out + err

    out, err = run_gdb(program("gdb_program_components_f90"), [
        "break inspect", "run", "up",
        writes([(1, 0, 99.5)]), "matview parts%x",
        writes([(2, 0, 77.25)]), "matview parts(2:4)%x",
        writes([(0, 0, 8.5)]), "matview parts(5:1:-2)%y",
        "continue"])
    assert "after   99.50   77.25    8.50" in out, out + err


@pytest.mark.skipif(bool(os.environ.get("MATVIEW_GDB_FAKE_VIEWER_ONLY")),
                    reason="the viewer module is built with a sanitizer")
def test_real_viewer_on_eigen_and_vector_rows():
    out, err = run_gdb(program("gdb_program_matrices_cpp"), STOPPED + [
        *scripted([], "matview block"),
        *scripted(["<Down>", "<Down>", "<Right>", "E", "-3", "<Enter>", "Q", "Y"], "matview vv"),
        "continue"], fake_viewer=False)
    block = screens(out)[0]
    assert " block float64 2 Rows 3 Cols" in block, block
    assert shows(block, [0, 1], [0, 1], lambda i, j: ten(i + 1, j + 1)), block
    # The edit made on vv's screen, read back by the program.
    assert "after 23 10 5 12 -3 12 20.5" in out, out + err


@pytest.mark.parametrize("target, setup, errors", [
    ("gdb_program_matrices_cpp", STOPPED, [
        ("ragged", "ragged is not a matrix: its rows differ in length (row 0 has 2 "
                   "elements, row 1 has 1)."),
        ("vb", "vb keeps its elements as bits, which cannot be viewed."),
        ("table 2", "table is a table of row pointers: give its ROWS and COLS."),
        ("table 2 3 --order F", "--order is for pointers to elements"),
        ("pa", "pa is a pointer: give its ROWS, as in matview pa ROWS."),
        ("pa 2 4", "pa points to arrays, whose type gives the columns: give only ROWS."),
        ("md + md", "md + md has blanks: an expression with blanks goes in parentheses, as "
                    "in matview (md + md)."),
        ("raw -1", "raw -1 has blanks"),
        ("table 2 * 3", "table 2 * 3 has blanks"),
        ("parts", "Elements of type Part cannot be viewed"),
        ("parts[0] 2", "ROWS and COLS are for pointers"),
        ("vv --at 1", "vv has 2 dimensions: --at is for arrays of three or more."),
    ]),
    ("gdb_program_components_f90", ["break inspect", "run", "up"], [
        ("parts%z", "parts%z: the type particle has no member z."),
        ("parts", "Elements of type Type particle cannot be viewed"),
    ]),
])
def test_errors_are_one_sentence(target, setup, errors):
    out, err = run_gdb(program(target), setup + try_commands(f"matview {e[0]}" for e in errors))
    got = [line[6:] for line in out.splitlines() if line.startswith("ERROR ")]
    assert len(got) == len(errors), out + err
    for message, (expression, wanted) in zip(got, errors):
        assert message.startswith(wanted) and message.endswith("."), (expression, message)
    assert "Traceback" not in out + err
    assert not views(out)


def test_an_optimised_out_value_says_how_to_see_it():
    out, err = run_gdb(program("gdb_program_optimised_c"),
                       STOPPED + try_commands(["matview a 4", "matview a"]))
    assert out.count("ERROR a is optimized out: rebuild with -O0 or -Og\n") == 2, out + err
    assert "Traceback" not in out + err
