// The format table's entry for numpy's .npz archives of arrays.
#pragma once

#include "file_format.hpp"

namespace sources {

extern const FileFormat npz_format;

}  // namespace sources
