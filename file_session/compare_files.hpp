// matview A B: the file A is compared with, and what counts as equal (numpy's rtol and atol).
#pragma once

#include <string>

namespace file_session {

struct CompareFiles {
  std::string path;
  double rtol = 0;
  double atol = 0;
};

}  // namespace file_session
