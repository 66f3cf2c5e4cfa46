// Whether a file is HDF5, from its bytes alone: the viewer asks this before any HDF5 code
// is loaded.
#pragma once

#include <string>

namespace sources::hdf5 {

// Whether the file starts with the HDF5 signature (at byte 0, 512, 1024, 2048, ...).
bool has_hdf5_signature(const std::string& path);

}  // namespace sources::hdf5
