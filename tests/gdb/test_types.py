"""The matview gdb command on every element type of C, C++ and Fortran, in gdb's batch mode
with the stand-in viewer: the kind and the type names the viewer is given, the values at the
limits of each type exactly as the program holds them, and edits that reach the program."""

import sys

from gdb_batch import program, run_gdb, views, writes
from test_arrays import check, matviews, try_commands

R4, R8, I2, I4, I1, I8, U1, U2, U4, U8, F2, C8, C16, BOOL = range(1, 15)

FLT_MAX = float.fromhex("0x1.fffffep+127")
FLT_TRUE_MIN = 2.0 ** -149
FLT_MIN = 2.0 ** -126
DBL_MAX = sys.float_info.max
DBL_MIN = sys.float_info.min
TWO53_1 = 2 ** 53 + 1
I64_MIN, I64_MAX, U64_MAX = -2 ** 63, 2 ** 63 - 1, 2 ** 64 - 1

# (expression, kind, values column-major): C's types at their limits.
C = [
    ("i1", I1, [-128, -1, 127]),
    ("u1", U1, [0, 1, 255]),
    ("i2", I2, [-32768, -1, 32767]),
    ("u2", U2, [0, 1, 65535]),
    ("i4", I4, [-2 ** 31, -1, 2 ** 31 - 1]),
    ("u4", U4, [0, 1, 2 ** 32 - 1]),
    ("i8", I8, [I64_MIN, TWO53_1, -TWO53_1, I64_MAX]),
    ("u8", U8, [0, TWO53_1, U64_MAX]),
    ("r4", R4, [FLT_MAX, -0.0, FLT_TRUE_MIN]),
    ("r8", R8, [DBL_MAX, -0.0, 5e-324]),
    ("f2", F2, [65504.0, -0.0, 2.0 ** -24]),
    ("c8", C8, [[3.0, -4.0], [-0.5, 0.25]]),
    ("c16", C16, [[1e300, -2.5], [0.1, 7.0]]),
    # Row-major complex: read a row at a time, each element two 8-byte units.
    ("grid", C16, [[0.0, 0.0], [1.0, 0.0], [0.0, 1.0], [1.0, 1.0], [0.0, 2.0], [1.0, 2.0]]),
    ("flags", BOOL, [True, False, True]),
]

CPP = [
    ("flags", BOOL, [True, False, False, True]),
    ("z", C16, [[3.0, -4.0], [0.1, 1e300]]),
    ("zf", C8, [[1.5, -2.5], [0.0, 1.0]]),
]

FORTRAN = [
    ("i1", I1, [-128, -1, 127]),
    ("i2", I2, [-32768, -1, 32767]),
    ("i4", I4, [-2 ** 31, -1, 2 ** 31 - 1]),
    ("i8", I8, [I64_MIN, TWO53_1, -TWO53_1, I64_MAX]),
    ("i8(2, :)", I8, [TWO53_1, I64_MAX]),
    ("r4", R4, [FLT_MAX, -0.0, FLT_MIN]),
    ("r8", R8, [DBL_MAX, -0.0, DBL_MIN]),
    ("c4", C8, [[3.0, -4.0], [-0.5, 0.25]]),
    ("c8", C16, [[1e300, -2.5], [0.1, 7.0], [-1.0, 0.5]]),
    # Reversed with a step: two 8-byte units per element, taken backwards.
    ("c8(3:1:-2)", C16, [[-1.0, 0.5], [1e300, -2.5]]),
    ("l1", BOOL, [True, False, True]),
    # LOGICAL(4) and LOGICAL(8): shown as bools, a section of one too.
    ("l4", BOOL, [True, False, False, True]),
    ("l4(2, :)", BOOL, [False, True]),
    ("l8", BOOL, [False, True]),
]


def check_views(out, err, cases, type_names):
    reports = views(out)
    assert len(reports) == len(cases), out + err
    for report, (expression, kind, values) in zip(reports, cases):
        check(report, {"title": expression, "kind": kind, "values": values,
                       "type_names": type_names, "read_only": False})
        # Negative zero keeps its sign: the bytes go through untouched.
        assert [str(v) for v in report["values"]] == [str(v) for v in values], expression


def test_c_types():
    out, err = run_gdb(program("gdb_program_types_c"),
                       ["break stop_here", "run", "up"] + matviews(case[0] for case in C))
    check_views(out, err, C, "numpy")


def test_cpp_bool_and_complex():
    out, err = run_gdb(program("gdb_program_types_cpp"),
                       ["break stop_here", "run", "up"] + matviews(case[0] for case in CPP))
    check_views(out, err, CPP, "numpy")


def test_fortran_kinds():
    out, err = run_gdb(program("gdb_program_types_f90"),
                       ["break inspect", "run", "up"] + matviews(case[0] for case in FORTRAN))
    check_views(out, err, FORTRAN, "fortran")


def test_edits_land_in_the_programs_own_type():
    out, err = run_gdb(program("gdb_program_types_c"), [
        "break stop_here", "run", "up",
        writes([(1, 0, 2 ** 53 + 3)]), "matview i8",  # i8[1][0]
        writes([(0, 0, U64_MAX)]), "matview u8",
        writes([(1, 0, -128)]), "matview i1",
        writes([(2, 0, 65534)]), "matview u2",
        writes([(1, 0, True)]), "matview flags",
        writes([(1, 0, [-0.5, 7.25])]), "matview c16",
        writes([(1, 0, 0.5)]), "matview f2",
        "continue"])
    assert all(report["writes"] == ["ok"] for report in views(out)), out
    assert "after 9007199254740995 18446744073709551615 -128 65534 1 -0.5+7.25i 0.5\n" in out, \
        out + err

    out, err = run_gdb(program("gdb_program_types_cpp"), [
        "break stop_here", "run", "up",
        writes([(0, 1, True)]), "matview flags",
        writes([(1, 0, [2.5, -1.0])]), "matview z",
        writes([(0, 0, [0.25, 8.0])]), "matview zf",
        "continue"])
    assert all(report["writes"] == ["ok"] for report in views(out)), out
    assert "after 1 2.5-1i 0.25+8i\n" in out, out + err

    # A LOGICAL(4) and a LOGICAL(8) take true in their own width: the program reads .TRUE.
    out, err = run_gdb(program("gdb_program_types_f90"), [
        "break inspect", "run", "up",
        writes([(1, 0, I64_MAX - 1)]), "matview i8",  # i8(2, 1)
        writes([(1, 0, -128)]), "matview i1",
        writes([(1, 0, True)]), "matview l4",  # l4(2, 1)
        writes([(0, 0, True)]), "matview l8",
        writes([(1, 0, True)]), "matview l1",
        writes([(1, 0, [-0.5, 7.25])]), "matview c8",
        "python print('L4', gdb.parse_and_eval('l4(2, 1)').cast("
        "gdb.lookup_type('integer(kind=4)')))",
        "continue"])
    assert all(report["writes"] == ["ok"] for report in views(out)), out
    assert "L4 1\n" in out, out + err
    after = [" ".join(line.split()) for line in out.splitlines() if line.startswith("after")]
    assert after == ["after 9223372036854775806 -128 T T T -5.0000000000000000E-01 "
                     "7.2500000000000000E+00"], out + err


def test_types_the_viewer_has_no_kind_for():
    out, err = run_gdb(program("gdb_program_types_c"), [
        "break stop_here", "run", "up", *try_commands(["matview wide", "matview text"])])
    assert "ERROR Elements of type long double cannot be viewed: the viewer shows integers" in out
    assert "ERROR Elements of type char cannot be viewed" in out, out + err
    out, err = run_gdb(program("gdb_program_types_f90"), [
        "break inspect", "run", "up", *try_commands(["matview q", "matview text"])])
    assert "ERROR Elements of type real(kind=16) cannot be viewed" in out, out + err
    assert "ERROR Elements of type character" in out, out + err
    out, err = run_gdb(program("gdb_program_types_cpp"), [
        "break stop_here", "run", "up", *try_commands(["matview bits"])])
    assert "ERROR bits keeps its elements as bits, which cannot be viewed.\n" in out, out + err
