// NetCDF variables (classic, 64-bit offset, CDF-5 and netCDF-4) as matrices: a block source
// per variable that reads the visible rectangle with one nc_get_vara per redraw and writes
// an accepted Edit as one element, synced at once. Values are shown as stored: _FillValue,
// scale_factor and add_offset are not applied, and the header says the variable has them.
#pragma once

#include <memory>
#include <string>
#include <vector>

#include "array_plane.hpp"
#include "opened_file.hpp"

namespace sources::netcdf {

// Whether the file starts with a classic NetCDF signature (CDF 1, 2 or 5). A netCDF-4 file
// is an HDF5 file; the library opens both.
bool has_classic_signature(const std::string& path);

// Whether the NetCDF library opens the file (classic or netCDF-4).
bool library_opens(const std::string& path);

// The numeric variables of one or more dimensions, groups included ("group/name"), in
// the file's order. Throws FileError.
std::vector<ArrayEntry> list_variables(const std::string& path);

// Opens options.dataset (or the only numeric variable when none is named) for viewing:
// read-write unless options.read_only. Every number type is its kind of the same width and
// signedness, read and written in the variable's own type; packing attributes are not
// applied. Throws FileError naming what is wrong.
std::unique_ptr<OpenedFile> open_variable(const std::string& path, const FileOptions& options);

}  // namespace sources::netcdf
