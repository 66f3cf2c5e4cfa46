// Buffer memory whose numbers are stored in the other byte order than this machine's (a
// numpy array of dtype '>f8' on a little-endian machine): viewed as a block source that
// reverses each number's bytes when reading, and again when writing, so an edit is stored
// in the buffer's own order. Complex items are two numbers, each reversed in its place.
#pragma once

#include "engine.hpp"

namespace pymatview {

class SwappedBufferSource final : public engine::BlockSource {
 public:
  // Element (i, j) of the kind lies at memory.base + i * row_stride + j * col_stride.
  SwappedBufferSource(engine::Kind kind, engine::MemoryAccess memory, bool writable);

  engine::SourceResult read_block(std::int64_t row, std::int64_t col, std::int64_t rows,
                                  std::int64_t cols, void* out) override;
  engine::SourceResult write_cell(std::int64_t row, std::int64_t col, const void* value) override;

 private:
  // Copies one element from `from` to `to`, reversing the bytes of each of its numbers.
  void copy_swapped(const std::byte* from, std::byte* to) const;

  engine::MemoryAccess memory_;
  std::size_t size_;
  std::size_t part_;  // bytes of one number: the whole item, or half of a complex one
  bool writable_;
};

}  // namespace pymatview
