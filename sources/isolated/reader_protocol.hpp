// What the viewer asks its reader process and how the answers are laid out.
#pragma once

#include <cstdint>
#include <string>
#include <vector>

#include "array_plane.hpp"
#include "matrix.hpp"
#include "opened_file.hpp"
#include "wire.hpp"

namespace sources::isolated {

// The library that reads the file. An HDF5 file that NetCDF wrote goes to NetCDF.
enum class Library : std::int64_t { Hdf5 = 1, NetCdf = 2 };

// "HDF5", "NetCDF"
std::string library_name(Library library);

// Requests: the first number of each message.
enum class Request : std::int64_t {
  List = 1,   // path, library -> entries
  Open = 2,   // path, library, options -> matrix description
  Read = 3,   // row, col, rows, cols -> the block in the shared area
  Write = 4,  // row, col, element bytes -> note
  Flush = 5,  // -> nothing
  Close = 6,  // -> nothing; the reader then ends
};

// Every answer starts with ok (1 or 0) and a message: the failure, or a note on success.
void put_options(MessageWriter& out, const FileOptions& options);
FileOptions take_options(MessageReader& in);

// The matrix without its access: kind, counts, labels, texts.
void put_matrix(MessageWriter& out, const engine::Matrix& matrix);
engine::Matrix take_matrix(MessageReader& in);

void put_entries(MessageWriter& out, const std::vector<ArrayEntry>& entries);
std::vector<ArrayEntry> take_entries(MessageReader& in);

}  // namespace sources::isolated
