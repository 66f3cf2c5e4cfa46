// HDF5 and NetCDF files read in a reader process of their own: a damaged file that makes
// the library crash, allocate without bound or spin cannot take the viewer with it. The
// opened file here is a stand-in whose blocks come from the reader through shared memory.
#pragma once

#include <memory>
#include <string>
#include <vector>

#include "array_plane.hpp"
#include "load_progress.hpp"
#include "opened_file.hpp"
#include "reader_protocol.hpp"

namespace sources::isolated {

// Opens the array in a reader process. Throws FileError with one line naming the file (the
// library's complaint, or what happened to the reader), or LoadCancelled when progress
// (asked about every 50 ms while the reader works) says stop; the reader is then ended.
std::unique_ptr<OpenedFile> open_array(const std::string& path, const FileOptions& options,
                                       Library library, const LoadProgress& progress);

// The file's arrays, listed by a reader process; throws as open_array.
std::vector<ArrayEntry> list_arrays(const std::string& path, Library library,
                                    const LoadProgress& progress);

}  // namespace sources::isolated
