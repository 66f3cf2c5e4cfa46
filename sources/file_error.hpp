// One-line errors that name the file, and where it applies the line and column.
#pragma once

#include <cstdint>
#include <string>
#include <string_view>

#include "load_progress.hpp"
#include "opened_file.hpp"

namespace sources {

// "path: what"
FileError file_error(const std::string& path, const std::string& what);
// "path:line:column: what", both counted from 1.
FileError file_error_at(const std::string& path, std::uint64_t line, std::uint64_t column,
                        const std::string& what);
// "path: what: strerror(errno)"
FileError system_error(const std::string& path, const std::string& what, int error_number);

// A short quoted excerpt of a text for a message: at most 24 characters, control characters
// shown as '?'.
std::string quoted_excerpt(std::string_view text);

}  // namespace sources
