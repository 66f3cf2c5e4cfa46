"""Every item format view takes, in either byte order: the values the viewer reads are the
array's exactly, at the limits of each type, and an edit is stored in the array itself, in its
own type and byte order."""

import array
import ctypes

import numpy as np
import pytest

import matview
from conftest import prompt_line

I64 = np.iinfo(np.int64)
U64 = np.iinfo(np.uint64)
BIG = 2**53 + 1  # the first integer a double cannot hold

# Per numpy type: its name in the header, and six values at and near its limits.
LIMITS = {
    "i1": ("int8", [-128, 127, 0, -1, 1, 100]),
    "u1": ("uint8", [0, 255, 1, 128, 127, 254]),
    "i2": ("int16", [-32768, 32767, 0, -1, 256, -257]),
    "u2": ("uint16", [0, 65535, 1, 256, 32768, 255]),
    "i4": ("int32", [-2**31, 2**31 - 1, 0, -1, 65536, BIG % 2**31]),
    "u4": ("uint32", [0, 2**32 - 1, 1, 2**31, 65536, 255]),
    "i8": ("int64", [I64.min, I64.max, BIG, -BIG, 0, -1]),
    "u8": ("uint64", [U64.max, 2**63, BIG, 0, 1, U64.max - 1]),
    "f2": ("float16", [2.0**-24, 65504.0, -0.0, float("inf"), -float("inf"), 1 / 3]),
    "f4": ("float32", [2.0**-149, 3.4028234663852886e38, -0.0, float("nan"), BIG, 0.1]),
    "f8": ("float64", [5e-324, 1.7976931348623157e308, -0.0, float("-inf"), BIG, 0.1]),
    "c8": ("complex64", [3 - 4j, complex(2.0**-149, -0.0), 1j, complex("inf-nanj"), BIG, -0.5]),
    "c16": ("complex128", [3 - 4j, complex(5e-324, -0.0), 1j, complex(BIG, -BIG), 0.1, -0.5]),
    "b1": ("bool", [True, False, False, True, True, False]),
}
ORDERS = {"<": "", ">": "big-endian"}  # the byte order and the header note it gets


def typed(code, order, values):
    """The values as a 2 x 3 array of the type in that byte order."""
    dtype = np.dtype(code).newbyteorder(order)
    return np.array(values, dtype=dtype).reshape(2, 3)


def same_bits(values, a):
    """Whether the values are the array's, bit for bit (signed zeros and NaN included)."""
    native = a.dtype.newbyteorder("=")
    return np.array(values, dtype=native).tobytes() == a.astype(native).tobytes()


@pytest.mark.parametrize("order", ORDERS)
@pytest.mark.parametrize("code", LIMITS)
def test_each_type_in_either_byte_order_reads_exactly(code, order):
    name, values = LIMITS[code]
    a = typed(code, order, values)
    shown = matview._view_values(a)
    assert shown["type"] == name
    single_byte = a.dtype.itemsize == 1
    assert shown["note"] == ("" if single_byte else ORDERS[order])
    assert not shown["read_only"]
    if code[0] not in "fc":
        # Exact Python ints (and bools), never through a double.
        assert shown["values"] == a.tolist()
    assert same_bits(shown["values"], a)


@pytest.mark.parametrize("order", ORDERS)
@pytest.mark.parametrize("code, value, text", [
    ("i8", I64.min, "-9223372036854775808"),
    ("i8", BIG, "9007199254740993"),
    ("u8", U64.max, "18446744073709551615"),
    ("c16", 3 - 4j, "3-4j"),
    ("b1", False, "False"),
])
def test_the_header_names_the_type_and_shows_the_value_exactly(code, value, text, order):
    a = np.array([[value]], dtype=np.dtype(code).newbyteorder(order))
    matview._script_next_view([], columns=100, rows=12)
    assert matview.view(a) is None
    header = matview._last_screen().splitlines()[1]
    assert header.startswith(f"│ ndarray {LIMITS[code][0]} 1 Rows 1 Cols")
    assert f" = {text}  R: 0 C: 0 │" in header
    assert ("(big-endian)" in header) == (order == ">" and a.dtype.itemsize > 1)


@pytest.mark.parametrize(
    "a, name",
    [
        (np.arange(10), "int64"),
        ((ctypes.c_int64 * 2)(I64.min, I64.max), "int64"),  # '<q'
        ((ctypes.c_int32 * 3)(-7, 0, 7), "int32"),  # '<i', with no strides
        ((ctypes.c_uint64.__ctype_be__ * 2)(U64.max, BIG), "uint64"),  # '>Q'
        ((ctypes.c_double.__ctype_be__ * 2)(0.1, -0.0), "float64"),  # '>d'
        ((ctypes.c_bool * 2)(True, False), "bool"),  # '<?'
        (array.array("q", [I64.min, BIG]), "int64"),
        (array.array("L", [U64.max, 7]), "uint64"),
        (array.array("b", [-128, 127]), "int8"),
        (array.array("I", [2**32 - 1, 0]), "uint32"),
        (memoryview(bytes([0, 1, 2])).cast("?"), "bool"),
        (b"\x00\xff", "uint8"),
    ],
    ids=lambda v: v if isinstance(v, str) else memoryview(v).format,
)
def test_other_exporters_and_their_format_strings(a, name):
    shown = matview._view_values(a)
    assert shown["type"] == name
    expected = a.tolist() if hasattr(a, "tolist") else list(a)
    assert [row[0] for row in shown["values"]] == expected
    matview._script_next_view([])
    assert matview.view(a) is None  # and the viewer opens it


# An edit of cell (1, 1): what is typed, and the value the array then holds there.
EDITS = {
    "i1": ("-128", -128),
    "u1": ("255", 255),
    "i2": ("-32768", -32768),
    "u2": ("65535", 65535),
    "i4": ("2147483647", 2**31 - 1),
    "u4": ("4294967295", 2**32 - 1),
    "i8": ("-9223372036854775808", I64.min),
    "u8": ("18446744073709551615", U64.max),
    "f2": ("-2.5", -2.5),
    "f4": ("-2.5", -2.5),
    "f8": ("1e-320", 1e-320),
    "c8": ("3-4j", 3 - 4j),
    "c16": ("3-4j", 3 - 4j),
    "b1": ("f", False),
}


@pytest.mark.parametrize("order", ORDERS)
@pytest.mark.parametrize("code", list(EDITS))
def test_an_edit_is_stored_in_the_array_in_its_own_type_and_byte_order(code, order):
    a = typed(code, order, LIMITS[code][1])
    before = a.copy()
    text, value = EDITS[code]
    matview._script_next_view(["<Down>", "<Right>", "e", text, "<Enter>"], columns=200, rows=40)
    assert matview.view(a) is None
    assert a.dtype == before.dtype
    expected = before.copy()
    expected[1, 1] = value
    assert expected.tobytes() != before.tobytes()
    # Bit for bit: the new value in the array's own byte order, every other cell unchanged.
    assert a.tobytes() == expected.tobytes(), matview._last_screen()


@pytest.mark.parametrize("code", ["i8", "u1", "f2", "c16", "b1", "f8", "i4"])
@pytest.mark.parametrize("order", ORDERS)
def test_read_only_buffers_of_every_type_refuse_edits(code, order):
    a = typed(code, order, LIMITS[code][1])
    a.flags.writeable = False
    assert matview._view_values(a)["read_only"]
    with pytest.raises(ValueError, match="read-only"):
        matview.view(a, read_only=False)
    writable = a.copy()
    for target, options in [(a, {}), (writable, {"read_only": True})]:
        before = target.tobytes()
        matview._script_next_view(["<Down>", "e", "1", "<Enter>"], columns=200, rows=40)
        assert matview.view(target, **options) is None
        assert target.tobytes() == before
        matview._script_next_view(["e"], columns=200, rows=40)
        matview.view(target, **options)
        assert prompt_line(matview._last_screen()) == "Read-only: nothing is stored"
