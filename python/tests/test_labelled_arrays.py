"""view of labelled arrays: an xarray DataArray (coordinates label the rows and columns, its
name and units head the view), a pandas DataFrame (column names and index labels; edits
through .iat when all columns share one numeric type) and a Series (one column)."""

import numpy as np
import pandas as pd
import pytest
import xarray as xr

import matview
from conftest import prompt_line

SCREEN = {"columns": 120, "rows": 20}


def shown(obj, keys=(), **options):
    matview._script_next_view(list(keys), **SCREEN)
    assert matview.view(obj, **options) is None
    return matview._last_screen()


def table(screen):
    """The grid as its lines of words: the heading line first, then one line per row."""
    lines = screen.splitlines()
    top = next(i for i, line in enumerate(lines) if "Row/Col" in line)
    rows = []
    for line in lines[top:]:
        words = line.strip("│ ").split()
        if not words or "─" in line:
            break
        rows.append(words)
    return rows


def test_xarray_coordinates_label_rows_and_columns_and_edits_land_in_the_array():
    values = np.arange(12, dtype=np.float64).reshape(3, 4)
    a = xr.DataArray(values.copy(), dims=("lat", "lon"), name="temperature",
                     coords={"lat": [-10.5, 0.0, 10.5], "lon": [100, 110, 120, 130]},
                     attrs={"units": "degC"})
    screen = shown(a, ["<Down>", "<Right>", "e", "-4.25", "<Enter>"])
    assert "temperature" in screen and "units degC" in screen
    rows = table(screen)
    assert rows[0][1:] == ["100", "110", "120", "130"]
    assert [row[0] for row in rows[1:]] == ["-10.5", "0.0", "10.5"]
    assert float(rows[2][2]) == -4.25
    assert a.values[1, 1] == -4.25 and a.values[0, 0] == 0


def test_xarray_plane_of_time_series_without_column_coordinates():
    times = pd.date_range("2024-01-01", periods=5, freq="D")
    cube = xr.DataArray(np.arange(2 * 5 * 3, dtype=np.int32).reshape(2, 5, 3),
                        dims=("run", "time", "station"), coords={"time": times})
    rows = table(shown(cube, at=[1]))
    assert rows[0][1:] == ["0", "1", "2"]  # no station coordinate: counted from 0
    assert [row[0] for row in rows[1:]] == [f"2024-01-0{d}" for d in range(1, 6)]
    assert [int(v) for v in rows[1][1:]] == [15, 16, 17]


def test_xarray_over_dask_is_read_only():
    a = xr.DataArray(np.ones((4, 4)), dims=("y", "x")).chunk(2)
    screen = shown(a, ["e"])
    assert "read-only: its data is a dask array" in screen
    assert prompt_line(screen) == "Read-only: nothing is stored"


def test_dataframe_of_one_numeric_type_is_edited_through_iat():
    frame = pd.DataFrame({"alpha": [1.5, 2.5, 3.5], "beta": [4.0, 5.0, 6.0]},
                         index=["x", "y", "z"])
    rows = table(shown(frame, ["<Down>", "<Down>", "<Right>", "e", "-8", "<Enter>"]))
    assert rows[0][1:] == ["alpha", "beta"]
    assert [row[0] for row in rows[1:]] == ["x", "y", "z"]
    assert frame.loc["z", "beta"] == -8 and frame.loc["z", "alpha"] == 3.5
    assert float(rows[3][2]) == -8


def test_dataframe_of_mixed_types_is_read_only_and_says_so():
    frame = pd.DataFrame({"count": [1, 2, 3], "mean": [0.5, 1.5, 2.5]})
    screen = shown(frame, ["e"])
    assert "float64 3 Rows 2 Cols  (read-only: columns of several types (float64, int64))" in screen
    assert prompt_line(screen) == "Read-only: nothing is stored"
    rows = table(screen)
    # A RangeIndex labels the rows with the viewer's own numbers from 0.
    assert [row[0] for row in rows[1:]] == ["0", "1", "2"]
    assert [float(v) for v in rows[3][1:]] == [3, 2.5]


def test_dataframe_with_a_multi_index_labels_each_row_with_all_its_levels():
    index = pd.MultiIndex.from_product([["a", "b"], [1, 2]])
    rows = table(shown(pd.DataFrame({"v": [1.0, 2.0, 3.0, 4.0]}, index=index)))
    assert [row[0] for row in rows[1:]] == ["a/1", "a/2", "b/1", "b/2"]


def test_dataframe_with_text_columns_is_refused_naming_them():
    frame = pd.DataFrame({"name": ["a", "b"], "value": [1.0, 2.0]})
    with pytest.raises(TypeError, match="columns hold other values: name"):
        matview.view(frame)


def test_series_is_one_column_under_its_name_and_edits_land_in_it():
    series = pd.Series([10, 20, 30], index=[2000, 2010, 2020], name="population")
    rows = table(shown(series, ["<Down>", "e", "25", "<Enter>"]))
    assert rows[0][1:] == ["population"]
    assert [row[0] for row in rows[1:]] == ["2000", "2010", "2020"]
    assert list(series) == [10, 25, 30]
