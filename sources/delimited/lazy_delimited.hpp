// Large CSV and TSV files opened at once: the rows are indexed in the background while the
// first screen shows, only the visible block is parsed on each redraw, and edits are kept
// as a map of changed cells until a save streams the file once with their texts.
#pragma once

#include <memory>
#include <string>

#include "opened_file.hpp"

namespace sources {

// From this size on, open_delimited takes a file this way.
inline constexpr std::uint64_t kLazyDelimitedFrom = std::uint64_t{8} << 20;

// The file opened lazily, or nullptr when it needs the whole read (its first lines are not
// whole lines, or its first column names the rows). Throws FileError.
std::unique_ptr<OpenedFile> open_delimited_lazily(const std::string& path,
                                                  const FileOptions& options);

}  // namespace sources
