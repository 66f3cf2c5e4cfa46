/*
 * Builds one-line FileError messages that start with the path, optionally followed by line and
 * column or by strerror text; quoted_excerpt shortens field text for them.
 */
#include "file_error.hpp"

#include <cstring>

namespace sources {

FileError file_error(const std::string& path, const std::string& what) {
  return FileError(path + ": " + what);
}

FileError file_error_at(const std::string& path, std::uint64_t line, std::uint64_t column,
                        const std::string& what) {
  return FileError(path + ":" + std::to_string(line) + ":" + std::to_string(column) + ": " + what);
}

FileError system_error(const std::string& path, const std::string& what, int error_number) {
  return FileError(path + ": " + what + ": " + std::strerror(error_number));
}

std::string quoted_excerpt(std::string_view text) {
  constexpr std::size_t kLongest = 24;
  std::string shown;
  for (char c : text.substr(0, kLongest)) {
    const auto byte = static_cast<unsigned char>(c);
    // Bytes below 0x20 and 0x7f become '?', so the message stays one line; bytes from 0x80 up pass
    // unchanged.
    shown += (byte < 0x20 || byte == 0x7f) ? '?' : c;
  }
  // "..." is added only past 24 characters, so a 30-character field shows 24 and "...".
  if (text.size() > kLongest) shown += "...";
  return "'" + shown + "'";
}

}  // namespace sources
