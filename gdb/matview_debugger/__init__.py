"""The gdb command `matview`: the stopped program's arrays in the matrix viewer."""
