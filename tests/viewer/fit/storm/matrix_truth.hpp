// What a matrix holds, read past the viewer: memory in place through its strides, a block
// source by one read of the rectangle in question. The storm compares the screen with this.
#pragma once

#include <cstdint>
#include <cstring>
#include <optional>
#include <variant>
#include <vector>

#include "element.hpp"
#include "engine.hpp"

namespace fit_storm {

class MatrixTruth {
 public:
  explicit MatrixTruth(const engine::Matrix& matrix) : matrix_(matrix) {}

  // Reads rows [top, top + rows) and columns [left, left + cols), counted from 1; false
  // when the source refuses that rectangle (the viewer then shows no values either).
  bool read(std::int64_t top, std::int64_t left, std::int64_t rows, std::int64_t cols) {
    top_ = top;
    left_ = left;
    rows_ = rows;
    if (std::holds_alternative<engine::MemoryAccess>(matrix_.access)) return true;
    const std::size_t size = engine::element_size(matrix_.kind);
    block_.assign(static_cast<std::size_t>(rows * cols) * size, std::byte{0});
    return std::get<engine::BlockSource*>(matrix_.access)
        ->read_block(top - 1, left - 1, rows, cols, block_.data())
        .ok;
  }
  // Element (row, col) from 1 of the rectangle last read.
  engine::Element value(std::int64_t row, std::int64_t col) const {
    if (const auto* memory = std::get_if<engine::MemoryAccess>(&matrix_.access)) {
      return engine::decode_element(matrix_.kind, memory->base + (row - 1) * memory->row_stride +
                                                      (col - 1) * memory->col_stride);
    }
    const std::int64_t index = (row - top_) + (col - left_) * rows_;
    return engine::decode_element(
        matrix_.kind,
        block_.data() + static_cast<std::size_t>(index) * engine::element_size(matrix_.kind));
  }
  // One element read on its own; none when the source refuses it.
  std::optional<engine::Element> element(std::int64_t row, std::int64_t col) {
    if (!read(row, col, 1, 1)) return std::nullopt;
    return value(row, col);
  }

 private:
  const engine::Matrix& matrix_;
  std::vector<std::byte> block_;
  std::int64_t top_ = 1, left_ = 1, rows_ = 1;
};

}  // namespace fit_storm
