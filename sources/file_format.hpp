// Which reader a file needs, found from its first bytes (magic numbers, the Matrix Market
// banner) and, for text, from its name.
#pragma once

#include <string>
#include <string_view>

namespace sources {

enum class FileFormat { Npy, Npz, MatrixMarket, Delimited, Hdf5, NetCdf, Unknown };

// From the file's first bytes (up to a few KiB) and its path.
FileFormat detect_format(std::string_view first_bytes, const std::string& path);

// "a .npy file", "an HDF5 file", ... for messages.
std::string format_name(FileFormat format);

}  // namespace sources
