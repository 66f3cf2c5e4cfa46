"""%load_ext matview and the %matview magic, in a real IPython shell run through its API:
the expression is evaluated in the user's namespace, the options reach view, and what
cannot be viewed is one line of usage error, not a traceback."""

import numpy as np
import pytest
from IPython.core.error import UsageError
from IPython.core.interactiveshell import InteractiveShell

import matview
from conftest import grid
from matview.ipython_magic import split_line


@pytest.fixture(scope="module")
def shell(tmp_path_factory):
    ipython = InteractiveShell.instance(ipython_dir=str(tmp_path_factory.mktemp("ipython")))
    ipython.run_line_magic("load_ext", "matview")
    yield ipython
    InteractiveShell.clear_instance()


def magic(shell, line, keys=()):
    matview._script_next_view(list(keys), columns=100, rows=20)
    shell.run_line_magic("matview", line)
    return matview._last_screen()


def test_the_expression_is_viewed_and_edited_in_the_user_namespace(shell):
    shell.user_ns["cube"] = np.arange(24, dtype=np.float64).reshape(2, 3, 4)
    screen = magic(shell, "cube[:, ::-1] --at 1 --title 'the cube'",
                   ["<Down>", "e", "-1", "<Enter>"])
    assert "the cube" in screen
    assert grid(screen)[(1, 0)] == -1
    assert shell.user_ns["cube"][1, 1, 0] == -1  # a slice of the cube is a view of it


def test_the_expression_heads_the_view_when_no_title_is_given(shell):
    shell.user_ns["frame"] = __import__("pandas").DataFrame([[1.0], [2.0]])
    screen = magic(shell, "frame * 2 --read-only", ["e"])
    assert "frame * 2" in screen and grid(screen)[(1, 0)] == 4


@pytest.mark.parametrize("line, message", [
    ("", "usage: %matview EXPR"),
    ("[1.0, 2.0]", "matview: "),
    ("np.zeros(3) --at x", "--at takes indexes separated by commas"),
    ("np.zeros((2, 2, 2)) --at 5",
     "matview: the array has 2 elements in dimension 1, at asks for index 5"),
    ("np.zeros(3) --bogus-option", None),  # part of the expression: Python's own error
])
def test_what_cannot_be_viewed_is_a_usage_error(shell, line, message):
    shell.user_ns["np"] = np
    if message is None:
        with pytest.raises(NameError):
            shell.run_line_magic("matview", line)
        return
    with pytest.raises(UsageError, match=message):
        shell.run_line_magic("matview", line)


def test_options_are_split_from_expressions_with_blanks_and_quotes():
    assert split_line('d["a b"][d.x > 0]  --title "x y" --at=1,2') == (
        'd["a b"][d.x > 0]', {"title": "x y", "read_only": None, "at": [1, 2]})
