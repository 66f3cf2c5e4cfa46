// The format table's entry for HDF5 files, read in a reader process that loads the HDF5 module.
#pragma once

#include "file_format.hpp"

namespace sources {

extern const FileFormat hdf5_format;

}  // namespace sources
