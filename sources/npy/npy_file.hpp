// .npy files: native f4, f8, i2 and i4 viewed in place through a shared mapping (an Edit
// writes the file at once), every other numeric type through a converting, read-only block
// source that reads only what is shown.
#pragma once

#include <cstddef>
#include <cstdint>
#include <memory>
#include <string>

#include "mapped_file.hpp"
#include "opened_file.hpp"

namespace sources {

std::unique_ptr<OpenedFile> open_npy(const std::string& path, const FileOptions& options);

// Where a .npy array lies in a file that holds more than it: a member stored in a .npz
// archive, from its header's first byte, size bytes long.
struct NpyRegion {
  std::uint64_t offset = 0;
  std::uint64_t size = 0;
};

// Where the shown plane's element (i, j) lies in the file: first + i * row_stride +
// j * col_stride, item_size bytes as stored.
struct NpyPlacement {
  std::uint64_t first = 0;
  std::int64_t row_stride = 0;
  std::int64_t col_stride = 0;
  std::size_t item_size = 0;
};

// The array stored at region of the open file fd (path names the file in messages), viewed
// in place like a .npy file; placement, when given, receives where its elements lie.
std::unique_ptr<OpenedFile> open_npy_region(const std::string& path, FileDescriptor fd,
                                            const NpyRegion& region, const FileOptions& options,
                                            NpyPlacement* placement = nullptr);

}  // namespace sources
