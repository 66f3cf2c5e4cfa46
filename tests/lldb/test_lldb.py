"""The matview lldb command on programs clang built: C arrays, pointers with counts,
std::vector, std::vector rows and Eigen objects, with the stand-in viewer (see
tests/gdb/fake_viewer) and with the real viewer headless on scripted keys; edits read back
by the program once it continues, a core file read-only."""

import json
import os
import re
import subprocess

import pytest

from lldb_batch import program, run_lldb, try_command, writes

R8, I2, I4 = 2, 3, 4
STOPPED = ["b stop_here", "run", "up"]


def views(out):
    return [json.loads(line[5:]) for line in out.splitlines() if line.startswith("VIEW ")]


def column_major(rows, cols, value):
    return [value(i, j) for j in range(cols) for i in range(rows)]


def ten(i, j):
    return 10 * i + j


# (program, expression, kind, rows, cols, value(i, j))
CASES = [
    ("arrays", "m", R8, 50, 40, lambda i, j: 1000 * i + j),
    ("arrays", "h", I2, 3, 4, lambda i, j: -10 * i - j),
    ("arrays", "cube --at 1", I4, 3, 4, lambda j, k: 100 + 10 * j + k),
    ("arrays", "p 6 5", R8, 6, 5, lambda i, j: 5 * i + j),
    ("arrays", "p 6 5 --order F", R8, 6, 5, lambda i, j: i + 6 * j),
    ("arrays", "(p + 2) 2 2", R8, 2, 2, lambda i, j: 2 + 2 * i + j),
    ("vectors", "d", R8, 3, 1, lambda i, _: 1.5 + i),
    ("vectors", "ref", R8, 3, 1, lambda i, _: 1.5 + i),
    ("vectors", "s", I2, 4, 1, lambda i, _: -1 - i),
    ("matrices", "md", R8, 3, 4, ten),
    ("matrices", "mf", 1, 2, 3, ten),
    ("matrices", "outer", R8, 2, 3, lambda i, j: i + 4 * j),
    ("matrices", "block", R8, 2, 3, lambda i, j: ten(i + 1, j + 1)),
    ("matrices", "aa", R8, 2, 3, ten),
    ("matrices", "vv", R8, 3, 2, ten),
    ("matrices", "table 2 3", R8, 2, 3, ten),
    ("matrices", "pa 3", R8, 3, 4, lambda i, j: 4 * i + j),
    ("matrices", "parts[0].x 4", R8, 4, 1, lambda i, _: ten(i, 0) + 0.5),
]


@pytest.mark.parametrize("name", ["arrays", "vectors", "matrices"])
def test_arrays_vectors_and_eigen(name):
    cases = [case for case in CASES if case[0] == name]
    out = run_lldb([program(name)], STOPPED + [f"matview {case[1]}" for case in cases])
    reports = views(out)
    assert len(reports) == len(cases), out
    for report, (_, expression, kind, rows, cols, value) in zip(reports, cases):
        wanted = {"kind": kind, "rows": rows, "cols": cols,
                  "values": column_major(rows, cols, value), "first_row_label": 0,
                  "read_only": False}
        assert {key: report[key] for key in wanted} == wanted, expression
    if name == "arrays":
        assert reports[2]["note"] == "[1][:][:]"


def test_edits_reach_the_program():
    out = run_lldb([program("arrays")], STOPPED + [
        writes([(2, 3, 0.5)]), "matview m",
        writes([(1, 2, 77)]), "matview p 6 5",  # p[7]
        writes([(2, 1, 88)]), "matview p 6 5 --order F",  # p[8]
        writes([(1, 2, -321)]), "matview h",
        "continue"])
    assert all(report["writes"] == ["ok"] for report in views(out)), out
    assert "after 0.50 77.00 88.00 -321" in out, out

    out = run_lldb([program("matrices")], STOPPED + [
        writes([(2, 3, -1.5)]), "matview md",
        writes([(1, 0, 7)]), "matview mf",
        writes([(1, 2, 8)]), "matview aa",
        writes([(2, 1, 9)]), "matview vv",
        writes([(1, 2, 4)]), "matview table 2 3",
        writes([(2, 0, 3.25)]), "matview parts[0].x 4",
        writes([(1, 0, 55)]), "matview outer",  # raw[1] ... and raw[5] through map
        writes([(2, 1, 5.5)]), "matview map",
        "continue"])
    assert all(report["writes"] == ["ok"] for report in views(out)), out
    assert "after -1.5 7 5.5 8 9 4 3.25" in out, out


def test_a_core_file_opens_read_only(tmp_path):
    core = tmp_path / "arrays.core"
    subprocess.run([os.environ["MATVIEW_GDB"], "-nx", "-batch", "-ex", "break stop_here",
                    "-ex", "run", "-ex", f"generate-core-file {core}", "-ex", "kill",
                    program("arrays")], capture_output=True, check=True, timeout=120,
                   stdin=subprocess.DEVNULL, start_new_session=True)
    out = run_lldb(["-c", str(core), program("arrays")],
                   ["up", writes([(0, 0, 1.0)]), "matview m"])
    (report,) = views(out)
    assert report["read_only"] and report["note"] == "core file: read-only", out
    assert report["values"][:3] == [0.0, 1000.0, 2000.0]
    assert report["writes"] == ["read-only"]


@pytest.mark.parametrize("name, errors", [
    ("arrays", [
        ("scalar", "scalar is not an array: its type is int."),
        ("none", "none is a pointer: give its ROWS (and COLS)"),
        ("none 2 2", "none is a null pointer."),
        ("p 0", "ROWS must be at least 1, not 0."),
        ("m 1 2 3", "Too many arguments"),
        ("m + 1", "m + 1 has blanks: an expression with blanks goes in parentheses"),
        ("nosuch", "nosuch"),
    ]),
    ("matrices", [
        ("ragged", "ragged is not a matrix: its rows differ in length (row 0 has 2 "
                   "elements, row 1 has 1)."),
        ("vb", "vb keeps its elements as bits, which cannot be viewed."),
        ("table 2", "table is a table of row pointers: give its ROWS and COLS."),
        ("parts", "Elements of type Part cannot be viewed"),
    ]),
])
def test_errors_are_one_sentence(name, errors):
    out = run_lldb([program(name)], STOPPED + [try_command(f"matview {e[0]}") for e in errors])
    got = [line[6:] for line in out.splitlines() if line.startswith("ERROR ")]
    assert len(got) == len(errors), out
    for message, (expression, wanted) in zip(got, errors):
        assert message.startswith(wanted), (expression, message)
    assert "Traceback" not in out
    assert not views(out)


def test_an_optimised_out_value_says_how_to_see_it():
    out = run_lldb([program("optimised")], STOPPED + [try_command("matview a 4")])
    assert "ERROR a is optimized out: rebuild with -O0 or -Og\n" in out, out


def test_without_a_stopped_program_the_command_says_so():
    out = run_lldb([program("arrays")], [try_command("matview m")])
    assert "ERROR The program is not stopped: run it to a breakpoint" in out, out


real_viewer = pytest.mark.skipif(bool(os.environ.get("MATVIEW_LLDB_FAKE_VIEWER_ONLY")),
                                 reason="the viewer module is built with a sanitizer")


def scripted(keys, command):
    return [f"script import matview; matview._script_next_view({keys!r})", command,
            "script print('SCREEN'); print(matview._last_screen()); print('END')"]


@real_viewer
def test_real_viewer_shows_and_edits():
    out = run_lldb([program("matrices")], STOPPED + [
        *scripted([], "matview md"),
        *scripted(["<Down>", "<Down>", "<Right>", "E", "-3", "<Enter>", "Q", "Y"],
                  "matview vv"), "continue"], fake_viewer=False)
    md, vv = re.findall(r"^SCREEN\n(.*?)^END$", out, re.M | re.S)
    assert " md float64 3 Rows 4 Cols" in md, md
    assert "after 23 10 5 12 -3 12 20.5" in out, out


def test_diff_hands_over_the_second_array_read_the_same_way():
    out = run_lldb([program("compare")], STOPPED + [
        "matview pa 4 3 --order F --diff pb --atol 0.5", try_command("matview a --diff nosuch")])
    (report,) = views(out)
    assert (report["rows"], report["cols"], report["atol"]) == (4, 3, 0.5), out
    assert report["compare_with"]["values"][:3] == [0, 1, 2.5]
    assert "ERROR --diff nosuch: " in out, out


@real_viewer
def test_real_viewer_compares_and_edits_the_first_array():
    out = run_lldb([program("compare")], STOPPED + [
        try_command("matview a --diff wide"),
        *scripted(["]", "]"], "matview a --diff b --atol 0.01"),
        *scripted(["<Right>", "<Right>", "E", "2.5", "<Enter>", "Q", "Y"], "matview a --diff b"),
        "continue"], fake_viewer=False)
    assert "ERROR The shapes differ: 3 x 4 and 4 x 3.\n" in out, out
    (screen,) = re.findall(r"^SCREEN\n(.*?)^END$", out, re.M | re.S)[:1]
    # The two differences beyond 0.01 marked, the second highlighted with b's value.
    assert screen.count("\u2666") == 2, screen
    assert "B: -21  A-B: 42  R: 2 C: 1" in screen, screen
    assert "after 2.50 2.50 0.00" in out, out
