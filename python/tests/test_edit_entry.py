"""An Edit from Python reads the whole typed text: what is no number of the array's type is
refused on the prompt line and the array keeps its value; a number is stored exactly."""

import math

import numpy as np
import pytest

import matview
from conftest import prompt_line


def shown(a, keys):
    matview._script_next_view(list(keys), columns=120, rows=30)
    assert matview.view(a) is None
    return matview._last_screen()


@pytest.mark.parametrize("dtype, typed, refusal", [
    (np.float64, "1,5", "Not a number: 1,5"),
    (np.float32, "1e39", "Out of range: 1e39"),
    (np.int16, "1.5", "Not a whole number: 1.5"),
    (np.int32, "0x10", "Not a number: 0x10"),
])
def test_a_text_that_is_no_number_of_the_type_is_refused(dtype, typed, refusal):
    a = np.full((2, 3), 7, dtype)
    screen = shown(a, ["e", typed, "<Enter>"])
    assert prompt_line(screen).split("  ")[0] == refusal
    assert (a == 7).all()


def test_specials_exponents_and_an_empty_entry():
    reals = np.full((2, 2), 7.0)
    shown(reals, ["e", "nan", "<Enter>", "<Right>", "e", "-2.5D-3", "<Enter>",
                  "<Down>", "e", "<Enter>"])
    assert math.isnan(reals[0, 0]) and reals[0, 1] == -2.5e-3 and reals[1, 1] == 7
    integers = np.full((2, 2), 7, np.int16)
    shown(integers, ["e", "1e3", "<Enter>"])
    assert integers.tolist() == [[1000, 7], [7, 7]]
