// Elements of a .npy file that the engine cannot show as they are stored (other widths,
// unsigned, half floats, booleans, the other byte order): read from the file block by block
// and converted to the nearest engine kind that holds every value exactly (half floats to
// 32-bit floats, 64-bit integers to 64-bit floats). Read-only.
#pragma once

#include <cstdint>
#include <string>

#include "engine.hpp"
#include "npy_header.hpp"

namespace sources {

// The kind a .npy element type is shown as.
engine::Kind shown_kind(const NpyHeader& header);
// Whether the element type is shown in place, without conversion (native f4, f8, i2, i4).
bool shown_in_place(const NpyHeader& header);
// The header note of a converted view: "converted from u1", "converted from big-endian f8".
std::string conversion_note(const NpyHeader& header);

class NpyConvertingSource : public engine::BlockSource {
 public:
  // Element (i, j) lies at byte first + i * row_stride + j * col_stride of the open file fd.
  NpyConvertingSource(int fd, const NpyHeader& header, std::uint64_t first, std::int64_t row_stride,
                      std::int64_t col_stride);
  engine::SourceResult read_block(std::int64_t row, std::int64_t col, std::int64_t rows,
                                  std::int64_t cols, void* out) override;
  engine::SourceResult write_cell(std::int64_t row, std::int64_t col, const void* value) override;

 private:
  // Converts count stored elements to the shown kind, into out at index `at` onwards
  // (`step` elements apart).
  void convert(const unsigned char* stored, std::int64_t count, void* out, std::int64_t at,
               std::int64_t step) const;

  int fd_;
  NpyHeader header_;
  engine::Kind kind_;
  std::uint64_t first_;
  std::int64_t row_stride_;
  std::int64_t col_stride_;
};

}  // namespace sources
