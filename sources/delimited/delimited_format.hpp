// The format table's entry for numbers in delimited text: CSV, TSV and the like.
#pragma once

#include "file_format.hpp"

namespace sources {

extern const FileFormat delimited_format;

}  // namespace sources
