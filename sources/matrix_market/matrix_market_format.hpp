// The format table's entry for Matrix Market files, dense and sparse.
#pragma once

#include "file_format.hpp"

namespace sources {

extern const FileFormat matrix_market_format;

}  // namespace sources
