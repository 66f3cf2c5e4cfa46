// Opening a matrix file of any format the viewer reads: .npy, Matrix Market, CSV/TSV (and
// HDF5 and NetCDF where those readers are built in). The format is found from the content.
#pragma once

#include <memory>
#include <string>
#include <vector>

#include "array_plane.hpp"
#include "load_progress.hpp"
#include "opened_file.hpp"

namespace sources {

// Opens the file; throws FileError with one line naming the file (and line:column where it
// applies), or LoadCancelled when progress said stop. A file that cannot be written is
// opened read-only.
std::unique_ptr<OpenedFile> open_file(const std::string& path, const FileOptions& options);
std::unique_ptr<OpenedFile> open_file(const std::string& path, const FileOptions& options,
                                      const LoadProgress& progress);

// The numeric datasets (HDF5) or variables (NetCDF) the file holds, for choosing one; empty
// for the other formats. Throws FileError when the file cannot be read, or LoadCancelled
// when progress said stop.
std::vector<ArrayEntry> list_arrays(const std::string& path);
std::vector<ArrayEntry> list_arrays(const std::string& path, const LoadProgress& progress);

}  // namespace sources
