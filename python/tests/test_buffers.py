"""Which buffers view accepts, and how it refuses the others before touching anything."""

import array

import numpy as np
import pytest

import matview


@pytest.fixture(autouse=True)
def headless():
    """Every view here runs on a scripted screen, never the terminal: no keys, so an accepted
    buffer returns as soon as the viewer waits for the first key."""
    matview._script_next_view([])


@pytest.mark.parametrize(
    "a, says",
    [
        (np.zeros(3, np.clongdouble), "'Zg'"),
        (np.zeros(3, np.longdouble), "'g'"),
        (np.array([1, "x", None], dtype=object), "'O'"),
        (np.zeros(2, "S3"), "'3s'"),
        (np.zeros(2, [("a", "<i4"), ("b", "<f8")]), "'T{"),
        (np.zeros((2, 2, 2)), "3 dimensions"),
        (np.float64(1.5), "0 dimensions"),
    ],
    ids=lambda v: getattr(v, "dtype", type(v).__name__).__str__(),
)
def test_unsupported_buffers_raise_type_error_naming_what_is_supported(a, says):
    before = bytes(memoryview(a).tobytes()) if a.dtype != object else None
    with pytest.raises(TypeError) as error:
        matview.view(a)
    message = str(error.value)
    assert "one or two dimensions of int8, int16, int32, int64, uint8" in message
    assert "complex64, complex128 or bool" in message
    assert "'Zf' 'Zd' '?') in either byte order" in message
    assert says in message
    if before is not None:
        assert memoryview(a).tobytes() == before


def test_objects_without_the_buffer_protocol_are_refused_by_type():
    with pytest.raises(TypeError, match="buffer protocol.*not list"):
        matview.view([[1.0, 2.0]])


def test_empty_arrays_have_nothing_to_view():
    with pytest.raises(ValueError, match="empty"):
        matview.view(np.zeros((3, 0)))


def test_read_only_false_on_a_read_only_buffer_is_refused():
    a = np.arange(4.0)
    a.flags.writeable = False
    with pytest.raises(ValueError, match="read-only"):
        matview.view(a, read_only=False)


@pytest.mark.parametrize(
    "a",
    [
        np.zeros(3, "<f4"),
        np.zeros(3, "=f8"),
        np.zeros((2, 2), np.int16),
        np.zeros((2, 2), np.int32, order="F"),
        array.array("i", [1, 2]),
        array.array("d", [1.0]),
        memoryview(np.zeros((2, 3), np.float32))[::-1],
        memoryview(bytearray(8)).cast("f"),
        memoryview(bytes(8)).cast("h"),
        np.zeros(3, np.int64),
        np.zeros(3, ">f8"),
        np.zeros((2, 2), ">c8")[:, ::-1],
        np.zeros(3, np.float16),
        np.zeros(3, bool),
        b"bytes",
        array.array("q", [1]),
    ],
    ids=["<f4", "=f8", "i2", "i4-F", "array-i", "array-d", "memoryview-reversed", "cast-f",
         "bytes-h", "i8", ">f8", ">c8-reversed", "f2", "bool", "bytes", "array-q"],
)
def test_supported_buffers_open(a):
    assert matview.view(a) is None
