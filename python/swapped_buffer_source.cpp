/*
 * Reads and writes a strided buffer whose numbers are stored in the opposite byte order, reversing
 * the bytes of each number on both paths. The constructor fixes size_ and part_ from the kind,
 * copy_swapped reverses each part of one element, read_block packs the block column by column, and
 * write_cell stores one value unless the source is read-only.
 */
#include "swapped_buffer_source.hpp"

#include "element.hpp"

namespace pymatview {

SwappedBufferSource::SwappedBufferSource(engine::Kind kind, engine::MemoryAccess memory,
                                         bool writable)
    : memory_(memory),
      size_(engine::element_size(kind)),
      part_(engine::family_of(kind) == engine::Family::Complex ? size_ / 2 : size_),
      writable_(writable) {}

void SwappedBufferSource::copy_swapped(const std::byte* from, std::byte* to) const {
  for (std::size_t start = 0; start < size_; start += part_) {
    // With size_ and part_ both 8, output byte k is input byte 7-k; from and to must not overlap.
    for (std::size_t k = 0; k < part_; ++k) to[start + k] = from[start + part_ - 1 - k];
  }
}

engine::SourceResult SwappedBufferSource::read_block(std::int64_t row, std::int64_t col,
                                                     std::int64_t rows, std::int64_t cols,
                                                     void* out) {
  auto* into = static_cast<std::byte*>(out);
  // The output is column-major and packed: every row of column c is written before column c+1,
  // with elements size_ bytes apart whatever the strides.
  for (std::int64_t c = 0; c < cols; ++c) {
    const std::byte* column = memory_.base + (col + c) * memory_.col_stride;
    for (std::int64_t r = 0; r < rows; ++r) {
      copy_swapped(column + (row + r) * memory_.row_stride, into);
      into += size_;
    }
  }
  return engine::SourceResult::success();
}

engine::SourceResult SwappedBufferSource::write_cell(std::int64_t row, std::int64_t col,
                                                     const void* value) {
  if (!writable_) return engine::SourceResult::failure("Read-only: nothing is stored");
  copy_swapped(static_cast<const std::byte*>(value),
               memory_.base + row * memory_.row_stride + col * memory_.col_stride);
  return engine::SourceResult::success();
}

}  // namespace pymatview
