// HDF5 datasets as matrices: a block source per dataset that reads the visible rectangle
// with one hyperslab read per redraw and writes an accepted Edit as one element, flushed at
// once so that a killed session leaves a file with every acknowledged edit.
#pragma once

#include <memory>
#include <string>
#include <vector>

#include "array_plane.hpp"
#include "opened_file.hpp"

namespace sources::hdf5 {

// Whether the file starts with the HDF5 signature (at byte 0, 512, 1024, 2048, ...).
bool has_hdf5_signature(const std::string& path);

// Whether NetCDF wrote the HDF5 file (a netCDF-4 file: its root group carries the
// attribute _NCProperties).
bool written_by_netcdf(const std::string& path);

// The numeric datasets of one or more dimensions in the file, in name order. Throws
// FileError (not an HDF5 file, unreadable).
std::vector<ArrayEntry> list_datasets(const std::string& path);

// Opens options.dataset (or the only numeric dataset when none is named) for viewing:
// read-write unless options.read_only. Integers of 1, 2, 4 and 8 bytes, IEEE floats of 2, 4
// and 8 and complex pairs {r, i} are their own kinds, read and written in the file's type
// and byte order; other numeric types are shown converted and read-only. Throws FileError
// naming what is wrong (not an HDF5 file, no such dataset, compound or string values,
// several datasets and none named, a bad --at).
std::unique_ptr<OpenedFile> open_dataset(const std::string& path, const FileOptions& options);

}  // namespace sources::hdf5
