// Debian's own Python, named explicitly (another python3 may stand first on the PATH), and
// whether its numpy is there for the tests that write and read files through it.
#pragma once

#include <cstdlib>
#include <filesystem>
#include <string>

namespace testing_support {

inline constexpr const char* kPython = "/usr/bin/python3";

inline bool numpy_available() {
  static const bool available =
      std::filesystem::exists(kPython) &&
      std::system((std::string(kPython) + " -c 'import numpy' 2>/dev/null").c_str()) == 0;
  return available;
}

}  // namespace testing_support
