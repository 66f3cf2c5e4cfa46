// A NetCDF-4 file is an HDF5 file; its name tells the two apart.
#pragma once

#include <string>

#include "file_format.hpp"

namespace sources {

inline bool netcdf_named(const std::string& path) {
  return path_ends_with(path, ".nc") || path_ends_with(path, ".nc4");
}

}  // namespace sources
