// The last component of a path, for titles.
#pragma once

#include <string>

namespace sources {

inline std::string file_name_of(const std::string& path) {
  const std::size_t slash = path.find_last_of('/');
  return slash == std::string::npos ? path : path.substr(slash + 1);
}

}  // namespace sources
