// .npz archives (numpy's savez and savez_compressed): the arrays inside listed for choosing
// one; an array stored uncompressed viewed in place inside the archive, its edits written
// there with the member's CRC-32 kept right; a compressed one inflated into an unnamed
// temporary file and viewed read-only.
#pragma once

#include <memory>
#include <string>
#include <vector>

#include "array_plane.hpp"
#include "load_progress.hpp"
#include "opened_file.hpp"

namespace sources {

// The archive's arrays (its members named NAME.npy), by NAME. Throws FileError.
std::vector<ArrayEntry> list_npz_arrays(const std::string& path);

// Opens the array options.dataset names (NAME or NAME.npy), or the only one there is.
// Throws FileError, or LoadCancelled when progress said stop while inflating.
std::unique_ptr<OpenedFile> open_npz(const std::string& path, const FileOptions& options,
                                     const LoadProgress& progress = {});

}  // namespace sources
