// Where the reader modules are: beside the program or the Python module that runs the
// viewer, found from the file the running code was loaded from (never from the current
// folder or the environment). A build tree's programs use the build's own modules.
#pragma once

#include <string>

#include "reader_protocol.hpp"

namespace sources::isolated {

// "matview_hdf5.so", "matview_netcdf.so"
std::string module_name(Library library);

// The module's full path (whether or not it is there).
std::string module_path(Library library);

// "HDF5 support is not installed (matview_hdf5.so not found in /usr/lib/matview)"
std::string module_missing(Library library);

}  // namespace sources::isolated
