"""`import matview` maps neither HDF5 nor NetCDF; view_file on such a file works through the
reader process, which loads the format's module, and the Python process still maps neither."""

import os
import subprocess

import pytest

import matview

FORMAT_FILES = ("libhdf5", "libnetcdf", "matview_hdf5.so", "matview_netcdf.so")


def mapped_format_files():
    with open("/proc/self/maps") as maps:
        return sorted({name for line in maps for name in FORMAT_FILES if name in line})


def test_import_maps_no_format_library():
    assert matview.view_file is not None
    assert mapped_format_files() == []


@pytest.mark.skipif("DATASET_PROBE" not in os.environ, reason="the dataset probe is not built")
@pytest.mark.parametrize("name, header", [("d.h5", "d.h5:/data"), ("d.nc", "d.nc:data")])
def test_view_file_reads_hdf5_and_netcdf_in_the_reader_process(tmp_path, name, header):
    path = tmp_path / name
    subprocess.run([os.environ["DATASET_PROBE"], "create", str(path)], check=True, timeout=60)
    matview._script_next_view([])
    assert matview.view_file(str(path)) is None
    screen = matview._last_screen()
    assert header in screen, screen
    assert mapped_format_files() == []
