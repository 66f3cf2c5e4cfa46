/*
 * Supplies walk with its runs: BandReader either points into the matrix's memory or copies a band
 * from a block source, and wrapped_order splits a wrapping scan into four rectangles.
 */
#include "element_walk.hpp"

namespace fit {

BandReader::BandReader(const engine::Matrix& matrix) : size_(engine::element_size(matrix.kind)) {
  if (const auto* memory = std::get_if<engine::MemoryAccess>(&matrix.access)) {
    memory_ = *memory;
  } else {
    source_ = std::get<engine::BlockSource*>(matrix.access);
  }
}

bool BandReader::load(const Rect& band) {
  band_ = band;
  if (source_ == nullptr) return true;
  buffer_.resize(static_cast<std::size_t>(band.elements()) * size_);
  const engine::SourceResult result =
      source_->read_block(band.row, band.col, band.rows, band.cols, buffer_.data());
  if (!result.ok) failure_ = result.message.empty() ? "The data could not be read" : result.message;
  return result.ok;
}

Run BandReader::run(std::int64_t row, std::int64_t col, std::int64_t count) const {
  if (source_ == nullptr) {
    return {row, col, count, memory_.base + row * memory_.row_stride + col * memory_.col_stride,
            memory_.col_stride};
  }
  // The band is column-major: one row's next element is a whole band column further on.
  const std::int64_t index = (row - band_.row) + (col - band_.col) * band_.rows;
  const auto size = static_cast<std::int64_t>(size_);
  return {row, col, count, buffer_.data() + index * size, band_.rows * size};
}

std::array<Rect, 4> wrapped_order(std::int64_t rows, std::int64_t cols, std::int64_t row,
                                  std::int64_t col, bool backward) {
  if (!backward) {
    // For a 3 x 4 matrix scanned from (1, 2): first (1, 3) alone, then row 2, then row 0, then row
    // 1 up to and including (1, 2), so a full wrap ends on the start element.
    return {Rect{row, col + 1, 1, cols - col - 1}, Rect{row + 1, 0, rows - row - 1, cols},
            Rect{0, 0, row, cols}, Rect{row, 0, 1, col + 1}};
  }
  return {Rect{row, 0, 1, col}, Rect{0, 0, row, cols}, Rect{row + 1, 0, rows - row - 1, cols},
          Rect{row, col, 1, cols - col}};
}

}  // namespace fit
