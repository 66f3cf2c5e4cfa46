// The format table's entry for NetCDF files, read in a reader process that loads the NetCDF module.
#pragma once

#include "file_format.hpp"

namespace sources {

extern const FileFormat netcdf_format;

}  // namespace sources
