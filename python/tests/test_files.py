"""view_file and `python3 -m matview`: matrix files opened as the matview program opens them.
Headless on the module's scripted screen; the files are real, read back with numpy."""

import subprocess

import numpy as np
import pytest

import matview
from conftest import PYTHON, grid, prompt_line


def shown(path, keys=(), **options):
    matview._script_next_view(list(keys))
    assert matview.view_file(path, **options) is None
    return matview._last_screen()


def test_an_npy_file_is_edited_in_place(tmp_path):
    path = tmp_path / "m.npy"
    np.save(path, np.arange(12, dtype=np.int32).reshape(3, 4))
    screen = shown(path, ["<Down>", "<Right>", "e", "-5", "<Enter>"], title="mine")
    assert "│ mine int32 3 Rows 4 Cols" in screen
    # The file viewer labels from 1, as the matview program does.
    assert grid(screen)[(2, 2)] == -5
    expected = np.arange(12, dtype=np.int32).reshape(3, 4)
    expected[1, 1] = -5
    assert np.array_equal(np.load(path), expected)


@pytest.mark.parametrize("answer, saved", [("y", True), ("n", False)])
def test_a_text_file_asks_to_save_on_quit(tmp_path, answer, saved):
    path = tmp_path / "m.csv"
    path.write_text("1,2\n3,4\n")
    shown(str(path), ["e", "9", "<Enter>", "q", "y", answer])
    assert path.read_text() == ("9,2\n3,4\n" if saved else "1,2\n3,4\n")


def test_options_pick_the_plane_and_refuse_edits(tmp_path):
    path = tmp_path / "cube.npy"
    cube = np.arange(24, dtype=np.float64).reshape(2, 3, 4)
    np.save(path, cube)
    screen = shown(path, ["e"], at=[1], read_only=True)
    assert grid(screen)[(1, 1)] == cube[1, 0, 0]
    assert prompt_line(screen) == "Read-only: nothing is stored"


def test_names_read_as_written_and_quit_asks_to_quit_matview(tmp_path):
    path = tmp_path / "données.csv"
    path.write_text("temperature (°C),b\n1,2\n", encoding="utf-8")
    screen = shown(str(path), ["q"])
    lines = screen.splitlines()
    assert lines[1].startswith("│ données.csv float64 1 Rows 2 Cols")
    assert "Row/Col temperature (°C)" in lines[4]
    assert prompt_line(screen) == "Quit matview? (Y/N)"


@pytest.mark.parametrize("content, says", [(None, "cannot open"),
                                           ("1,2\n3,x\n", ":2:3: field 2 is not a number")])
def test_files_that_cannot_be_opened_raise_file_error(tmp_path, content, says):
    path = tmp_path / "bad.csv"
    if content is not None:
        path.write_text(content)
    matview._script_next_view([])
    with pytest.raises(matview.FileError) as error:
        matview.view_file(path)
    assert isinstance(error.value, OSError) and isinstance(error.value, ValueError)
    message = str(error.value)
    assert message.startswith(str(path)) and says in message and "\n" not in message


@pytest.fixture
def two_arrays(tmp_path):
    path = tmp_path / "two.npz"
    np.savez(path, a=np.zeros((3, 4)), b=np.arange(4, dtype="<i4").reshape(2, 2))
    return path


@pytest.mark.parametrize("keys, shows", [
    # Enter views the highlighted array; after Q Y the chooser is back, on the array viewed.
    (["<Down>", "<Enter>"], "two.npz:b int32 2 Rows 2 Cols"),
    (["<Down>", "<Enter>", "q", "y"], "b  2 x 2  i4"),
])
def test_view_file_chooses_among_the_arrays_as_matview_does(two_arrays, keys, shows):
    screen = shown(str(two_arrays), keys)
    assert shows in screen, screen
    if shows.startswith("b "):
        assert "a  3 x 4  f8" in screen and "2 of 2" in screen, screen


def test_esc_at_the_chooser_ends_view_file_and_a_named_array_needs_none(two_arrays):
    assert shown(str(two_arrays), ["<Esc>"]) is not None
    assert "two.npz:a float64 3 Rows 4 Cols" in shown(str(two_arrays), dataset="a")


@pytest.mark.parametrize("arguments, status, says", [
    (["--bogus"], 2, "matview: unknown option '--bogus'"),
    (["missing.csv"], 1, "matview: missing.csv: cannot open"),
    (["--help"], 0, "SYNOPSIS"),
])
def test_the_command_line_of_python_m_matview(tmp_path, arguments, status, says):
    result = subprocess.run([PYTHON, "-m", "matview", *arguments], cwd=tmp_path,
                            capture_output=True, text=True, stdin=subprocess.DEVNULL,
                            timeout=60)
    assert result.returncode == status
    assert says in (result.stdout if status == 0 else result.stderr)


def test_python_m_matview_opens_in_the_overview(tmp_path):
    path = tmp_path / "m.npy"
    np.save(path, np.arange(6.0).reshape(2, 3))
    matview._script_next_view([])
    status, _, errors = matview._main(["--overview", str(path)])
    assert (status, errors) == (0, "")
    assert matview._last_screen().splitlines()[0].startswith(" Overview: max |x|")


def test_python_m_matview_compares_two_files(tmp_path):
    a = tmp_path / "a.npy"
    b = tmp_path / "b.csv"
    np.save(a, np.arange(6.0).reshape(2, 3))
    b.write_text("0,1,2\n3,4.25,5\n")
    matview._script_next_view(["]"])
    status, _, errors = matview._main([str(a), str(b), "--atol", "0.1"])
    assert (status, errors) == (0, "")
    assert "= 4  B: 4.25  A-B: -0.25  R: 2 C: 2" in matview._last_screen()
    # B is opened read-only: quitting A leaves it as it was.
    assert b.read_text() == "0,1,2\n3,4.25,5\n"

    np.save(b.with_suffix(".npy"), np.zeros((3, 2)))
    result = subprocess.run([PYTHON, "-m", "matview", str(a), str(b.with_suffix(".npy"))],
                            capture_output=True, text=True, stdin=subprocess.DEVNULL, timeout=60)
    assert (result.returncode, result.stderr) == (1, "matview: The shapes differ: 2 x 3 and 3 x 2\n")
