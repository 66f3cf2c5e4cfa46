// The formats the viewer reads, in the order --help, the README and messages list them.
#pragma once

#include <span>
#include <string>
#include <string_view>

#include "file_format.hpp"

namespace sources {

std::span<const FileFormat* const> file_formats();

// The format of a file from its first bytes and its path; null for none.
const FileFormat* recognised_format(std::string_view first_bytes, const std::string& path);

// ".npy, .npz, Matrix Market, CSV, TSV, HDF5 or NetCDF"
std::string format_list();

}  // namespace sources
