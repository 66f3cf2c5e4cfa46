"""The matview gdb command with the real viewer, on real programs in gdb's batch mode: the
viewer runs headless on the keys a test scripts (the viewer module's _script_next_view),
so what it shows and what an Edit stores come from the program's own memory."""

import re

from gdb_batch import program, run_gdb


def scripted(keys, command):
    """gdb commands that run command with the keys and print the viewer's last screen."""
    return [f"python import matview; matview._script_next_view({keys!r})", command,
            "python print('SCREEN'); print(matview._last_screen()); print('END')"]


def screens(out):
    return re.findall(r"^SCREEN\n(.*?)^END$", out, re.M | re.S)


def grid(screen):
    """{row label: [numbers shown]} and the column labels, read off the screen."""
    rows, heading = {}, []
    for line in screen.splitlines():
        cells = line.strip("│ ").split()
        if cells[:1] == ["Row/Col"]:
            heading = [int(cell) for cell in cells[1:]]
        elif heading and len(cells) > 1 and re.fullmatch(r"-?\d+", cells[0]):
            rows[int(cells[0])] = [float(cell.replace("D", "E")) for cell in cells[1:]]
    return rows, heading


def shows(screen, first_rows, first_cols, value):
    """Whether every number on screen is value(row label, column label)."""
    rows, heading = grid(screen)
    assert heading[:2] == first_cols[:2] and list(rows)[:2] == first_rows[:2], screen
    return all(shown == value(row, col) for row, values in rows.items()
               for col, shown in zip(heading, values))


def test_arrays_on_screen():
    out, err = run_gdb(program("gdb_program_arrays_f90"), [
        "break inspect", "run", *scripted([], "matview s"),
        "up", *scripted([], "matview a"), *scripted([], "matview t")], fake_viewer=False)
    s, a, t = screens(out)
    assert " s REAL(8) 4 Rows 8 Cols" in s
    # s is a(2:8:2, :), seen through the callee's descriptor, labelled from 1.
    assert shows(s, [1, 2], [1, 2], lambda i, j: 100 * (2 * i) + j - 3), s
    assert shows(a, [0, 1], [-2, -1], lambda i, j: 100 * i + j), a
    assert shows(t, [2, 3], [1, 2], lambda i, j: 10 * i + j), t

    out, err = run_gdb(program("gdb_program_arrays_c"), [
        "break stop_here", "run", "up", *scripted(["<PgDn>"], "matview m"),
        *scripted([], "matview p 6 5")], fake_viewer=False)
    m, p = screens(out)
    assert shows(m, [15, 16], [0, 1], lambda i, j: 1000 * i + j), m
    assert shows(p, [0, 1], [0, 1], lambda i, j: 5 * i + j), p


def test_an_edit_reaches_the_program():
    # Row 2, column 1 of s is a(4, -2), which the program prints once it continues; row 1,
    # column 2 of p 6 5 is p[7].
    out, err = run_gdb(program("gdb_program_arrays_f90"), [
        "break inspect", "run",
        *scripted(["<Down>", "E", "4242.5", "<Enter>", "Q", "Y"], "matview s"),
        "continue"], fake_viewer=False)
    assert "after   4242.50" in out, out + err

    out, err = run_gdb(program("gdb_program_arrays_c"), [
        "break stop_here", "run", "up",
        *scripted(["<Down>", "<Right>", "<Right>", "E", "77", "<Enter>", "Q", "Y"],
                  "matview p 6 5"), "continue"], fake_viewer=False)
    assert "after 2003.00 77.00 8.00 -12" in out, out + err


def test_an_undo_writes_the_old_value_back_into_the_program():
    # Row 1, columns 2 and 3 of p 6 5 are p[7] and p[8]: both edited, the second undone.
    out, err = run_gdb(program("gdb_program_arrays_c"), [
        "break stop_here", "run", "up",
        *scripted(["<Down>", "<Right>", "<Right>", "E", "77", "<Enter>", "<Right>", "E", "99",
                   "<Enter>", "U"], "matview p 6 5"), "continue"], fake_viewer=False)
    (screen,) = screens(out)
    assert "Undone: R 1 C 3 back to 8" in screen, screen
    assert "after 2003.00 77.00 8.00 -12" in out, out + err


def test_a_core_file_is_read_only_and_a_failed_read_is_shown(tmp_path):
    core = tmp_path / "arrays.core"
    out, err = run_gdb(program("gdb_program_arrays_f90"), [
        "break inspect", "run", f"generate-core-file {core}", "kill", f"core-file {core}",
        *scripted(["E"], "matview s")], fake_viewer=False)
    (screen,) = screens(out)
    assert "(core file: read-only)" in screen and "Read-only: nothing is stored" in screen
    assert shows(screen, [1, 2], [1, 2], lambda i, j: 100 * (2 * i) + j - 3), screen

    out, err = run_gdb(program("gdb_program_arrays_c"), [
        "break stop_here", "run", *scripted([], "matview ((double *) 8) 3 3")],
        fake_viewer=False)
    (screen,) = screens(out)
    assert "Cannot access memory at address 0x8" in screen


def test_without_a_terminal_the_command_is_a_gdb_error():
    out, err = run_gdb(program("gdb_program_arrays_c"), [
        "break stop_here", "run", "up", "matview m"], fake_viewer=False)
    # The viewer's own sentence, as gdb's error for the command.
    assert re.search(r"Error in sourced command file:\n[^\n]*terminal[^\n]*\.\n$", err), err
    assert "Traceback" not in out + err


def header(screen):
    return screen.splitlines()[1].strip("│ ")


def test_types_named_and_exact_in_the_header():
    """Fortran programs get Fortran's type names, C programs numpy's; the cursor's value is
    exact, a 64-bit integer above 2^53 too."""
    out, err = run_gdb(program("gdb_program_types_f90"), [
        "break inspect", "run", "up", *scripted(["<Down>"], "matview i8"),
        *scripted(["<Down>", "<Right>"], "matview l4"), *scripted([], "matview c8"),
        *scripted(["<Down>"], "matview l1")], fake_viewer=False)
    i8, l4, c8, l1 = map(header, screens(out))
    assert i8.startswith("i8 INTEGER(8) 2 Rows 2 Cols") and i8.endswith(
        "= 9007199254740993  R: 2 C: 1"), i8
    assert l4.startswith("l4 LOGICAL 2 Rows 2 Cols") and l4.endswith("= True  R: 2 C: 2"), l4
    assert c8.startswith("c8 COMPLEX(8) 3 Rows") and c8.endswith("= 1e+300-2.5j  R: 1 C: 1"), c8
    assert l1.startswith("l1 LOGICAL 3 Rows") and l1.endswith("= False  R: 2 C: 1"), l1

    out, err = run_gdb(program("gdb_program_types_c"), [
        "break stop_here", "run", "up", *scripted(["<Down>", "<Down>"], "matview u8"),
        *scripted([], "matview c8"), *scripted([], "matview f2"),
        *scripted(["<Down>"], "matview i1")], fake_viewer=False)
    u8, c8, f2, i1 = map(header, screens(out))
    assert u8.startswith("u8 uint64 3 Rows 1 Cols") and u8.endswith(
        "= 18446744073709551615  R: 2 C: 0"), u8
    assert c8.startswith("c8 complex64 2 Rows") and c8.endswith("= 3-4j  R: 0 C: 0"), c8
    assert f2.startswith("f2 float16 3 Rows"), f2
    assert i1.startswith("i1 int8 3 Rows") and i1.endswith("= -1  R: 1 C: 0"), i1


MARK = "\u2666"  # the diamond before an element that differs


def marked(screen):
    """The (row, column) labels of the elements shown with the diamond."""
    found, heading = set(), []
    for line in screen.splitlines():
        body = line.strip("│ ")
        cells = body.replace(MARK, " ").split()
        if cells[:1] == ["Row/Col"]:
            heading = [int(cell) for cell in cells[1:]]
        elif heading and len(cells) > 1 and re.fullmatch(r"-?\d+", cells[0]):
            for k, ch in enumerate(body):
                if ch == MARK:  # before the n-th cell of the line, the row label the 0th
                    n = len(body[:k].replace(MARK, " ").split())
                    found.add((int(cells[0]), heading[n - 1]))
    return found


def test_diff_marks_the_differences_and_shows_the_second_array():
    # b differs from a at [0][2] by 0.5, [1][3] by 0.001 and [2][1] by 42; NaN at [2][3] in
    # both. ] walks them from the highlighted cell.
    out, err = run_gdb(program("gdb_program_compare_c"), [
        "break stop_here", "run", "up", *scripted(["]"], "matview a --diff b"),
        *scripted(["]", "]"], "matview a --diff b --atol 0.01"),
        *scripted(["<Down>"], "matview pa 4 3 --order F --diff pb --rtol 0.25")],
        fake_viewer=False)
    exact, within, pointers = screens(out)
    assert marked(exact) == {(0, 2), (1, 3), (2, 1)}, exact
    assert header(exact).endswith("= 2  B: 2.5  A-B: -0.5  R: 0 C: 2"), exact
    assert marked(within) == {(0, 2), (2, 1)}, within
    assert header(within).endswith("B: -21  A-B: 42  R: 2 C: 1"), within
    # 4 x 3 column-major over the same memory: [0][2] is (2, 0), [2][1] is (1, 2); 0.5
    # is within 25% of 2.5.
    assert marked(pointers) == {(1, 2)}, pointers
    assert header(pointers).endswith("= 1  B: 1  A-B: 0  R: 1 C: 0"), pointers


def test_diff_edits_reach_the_first_array_only():
    # Row 0, column 2 of a, where b holds 2.5: the edit makes them equal.
    out, err = run_gdb(program("gdb_program_compare_c"), [
        "break stop_here", "run", "up",
        *scripted(["<Right>", "<Right>", "E", "2.5", "<Enter>", "Q", "Y"],
                  "matview a --diff b --atol 0.01"), "continue"], fake_viewer=False)
    assert "after 2.50 2.50 0.00" in out, out + err


def test_diff_of_another_shape_is_one_line():
    out, err = run_gdb(program("gdb_program_compare_c"), [
        "break stop_here", "run", "up", "matview a --diff wide"], fake_viewer=False)
    assert err.endswith("The shapes differ: 3 x 4 and 4 x 3.\n"), err
    assert "Traceback" not in out + err
