// The format table's entry for numpy's .npy files: one array, mapped.
#pragma once

#include "file_format.hpp"

namespace sources {

extern const FileFormat npy_format;

}  // namespace sources
