"""view of arrays kept in files and stores (an h5py Dataset, a zarr Array, a netCDF4
Variable): the values come from the file, an Edit lands in the file and its own library reads
it back; a file opened read-only views read-only."""

import h5py
import netCDF4
import numpy as np
import pytest
import zarr

import matview
from conftest import grid, prompt_line

SCREEN = {"columns": 140, "rows": 20}
VALUES = np.arange(30 * 12, dtype=np.float64).reshape(30, 12) / 4 - 7


def shown(obj, keys=(), **options):
    matview._script_next_view(list(keys), **SCREEN)
    assert matview.view(obj, **options) is None
    return matview._last_screen()


EDIT = ["<Down>", "<Down>", "<Right>", "e", "99.5", "<Enter>"]


def test_h5py_dataset_edits_are_written_to_the_file(tmp_path):
    path = tmp_path / "grid.h5"
    with h5py.File(path, "w") as f:
        f["group/temps"] = VALUES.astype(">f4")  # the other byte order, converted both ways
    expected = VALUES.astype(np.float32)
    expected[2, 1] = 99.5
    with h5py.File(path, "r+") as f:
        screen = shown(f["group/temps"], EDIT)
        assert "/group/temps" in screen
        cells = grid(screen)
        assert cells == {key: pytest.approx(float(expected[key])) for key in cells}
    with h5py.File(path, "r") as f:
        stored = f["group/temps"][...]
        assert stored.dtype == np.dtype(">f4")
        assert np.array_equal(stored, expected)
        screen = shown(f["group/temps"], ["e"])
        assert "read-only: the file is open read-only" in screen
        assert prompt_line(screen) == "Read-only: nothing is stored"


def test_h5py_dataset_of_three_dimensions_at_a_plane(tmp_path):
    cube = np.arange(4 * 5 * 6, dtype=np.int64).reshape(4, 5, 6)
    with h5py.File(tmp_path / "cube.h5", "w") as f:
        f["cube"] = cube
        screen = shown(f["cube"], ["e", "-1", "<Enter>"], at=[3])
        assert grid(screen)[(4, 5)] == cube[3, 4, 5]
        assert f["cube"][3, 0, 0] == -1 and f["cube"][2, 0, 0] == cube[2, 0, 0]


def test_zarr_array_edits_are_written_to_the_store(tmp_path):
    store = str(tmp_path / "grid.zarr")
    z = zarr.open(store, mode="w", shape=VALUES.shape, chunks=(7, 5), dtype="i2")
    z[...] = VALUES.astype(np.int16)
    expected = VALUES.astype(np.int16)
    expected[2, 1] = 99
    cells = grid(shown(zarr.open(store, mode="r+"), EDIT[:-2] + ["99", "<Enter>"]))
    assert cells == {key: expected[key] for key in cells}
    read_back = zarr.open(store, mode="r")
    assert np.array_equal(read_back[...], expected)
    screen = shown(read_back, ["e"])
    assert "read-only: the store is open read-only" in screen
    assert prompt_line(screen) == "Read-only: nothing is stored"


def test_netcdf4_variable_unpacked_with_units_and_written_back(tmp_path):
    path = tmp_path / "packed.nc"
    with netCDF4.Dataset(path, "w") as d:
        d.createDimension("y", 30)
        d.createDimension("x", 12)
        v = d.createVariable("temperature", "i2", ("y", "x"))
        v.scale_factor = 0.25
        v.units = "K"
        v[...] = VALUES
    with netCDF4.Dataset(path, "r+") as d:
        screen = shown(d["temperature"], EDIT)
        assert "temperature" in screen and "units K" in screen and "float64" in screen
        cells = grid(screen)
        assert {k: v for k, v in cells.items() if k != (2, 1)} == {
            k: pytest.approx(VALUES[k]) for k in cells if k != (2, 1)}
    with netCDF4.Dataset(path, "r") as d:
        v = d["temperature"]
        v.set_auto_scale(False)
        assert v[2, 1] == 99.5 / 0.25  # packed by the library on the way in
        screen = shown(d["temperature"], ["e", "1", "<Enter>"])
        assert prompt_line(screen).startswith("the file refused the edit (NetCDF: ")
        assert v[2, 1] == 99.5 / 0.25 and grid(screen)[(0, 0)] == VALUES[0, 0] / 0.25
