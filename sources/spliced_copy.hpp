// A text file written back with some byte ranges replaced and every other byte copied as it
// was: how the text formats save edits without touching what nobody edited.
#pragma once

#include <cstdint>
#include <optional>
#include <string>
#include <vector>

#include "atomic_save.hpp"

namespace sources {

struct Splice {
  std::uint64_t offset = 0;  // of the first replaced byte
  std::uint64_t length = 0;  // bytes replaced (0: text inserted before offset)
  std::string text;
};

// Copies bytes [0, size) of the open file fd to out, each splice's range replaced by its
// text; splices in order of offset, not overlapping. The error message (naming path) when
// the file cannot be read or is shorter than size.
std::optional<std::string> write_spliced(SaveWriter& out, const std::string& path, int fd,
                                         std::uint64_t size, const std::vector<Splice>& splices);

}  // namespace sources
