// One element written into an HDF5 file as one atomic edit: the file is opened for writing
// only for this edit (so other programs can read it the rest of the time), every byte the
// library overwrites is first saved in a rollback journal, and the file is flushed and
// closed before the edit counts. A failure undoes the edit from the journal.
#pragma once

#include <string>
#include <vector>

#include "hdf5_library.hpp"

namespace sources::hdf5 {

struct EditOutcome {
  bool ok = false;
  // A write into the file failed: the caller writes nothing more to it.
  bool write_failed = false;
  std::string message;  // one line, for the prompt line
  std::string reason;   // the failed write's own words ("No space left on device")
};

// Whether another program holds a lock on the file (HDF5 locks files it opens), asked
// without taking one: an edit would be refused.
bool locked_by_another_program(const std::string& path);

// Writes value (memory_type) at position of the dataset. The caller has closed its own
// openings of the file: the library allows one opening per file and process.
EditOutcome write_element_atomically(const std::string& path, const std::string& dataset,
                                     hid_t memory_type, const std::vector<hsize_t>& position,
                                     const void* value);

}  // namespace sources::hdf5

namespace sources::hdf5 {

// The dataset that holds a netCDF-4 variable ("group/name"): "/group/name", or the name the
// NetCDF library gives a variable that shares its name with a dimension it does not use.
std::string dataset_of_netcdf_variable(const std::string& path, const std::string& variable);

}  // namespace sources::hdf5
