// Opening an HDF5 file and one of its datasets, with errors as one line naming the file.
#pragma once

#include <string>

#include "hdf5_library.hpp"

namespace sources::hdf5::detail {

// The file access list every opening uses.
Id file_access();

// The file, read-only or read-write. Throws FileError: missing, not HDF5, refused.
Id open_file(const std::string& path, bool writable);

// "/name" for "name"; names in messages and lists always start at the root.
std::string absolute_name(const std::string& name);

// The dataset of that name. Throws FileError: no such object, not a dataset.
Id open_named_dataset(hid_t file, const std::string& path, const std::string& name, hid_t access);

// The shape of a dataset's dataspace (empty for a scalar or null space).
std::vector<std::int64_t> dataset_shape(hid_t dataset);

}  // namespace sources::hdf5::detail
