/*
 * Reads and writes a matrix's elements by (row, column), both counted from 1, for one of two kinds
 * of access. Memory is addressed in place through strides. A block source is copied by refresh
 * into block_, a column-major buffer of just the visible rectangle. address is the single lookup
 * under value, element, element_bytes and store, so with a block source every read returns null
 * until refresh has succeeded, because read_ok_ starts false.
 */
#include "cells.hpp"

#include <cstring>

namespace engine::detail {

Cells::Cells(const Matrix& matrix) : kind_(matrix.kind), size_(element_size(matrix.kind)) {
  if (const auto* memory = std::get_if<MemoryAccess>(&matrix.access)) {
    memory_ = *memory;
    mask_ = matrix.mask;
  } else {
    source_ = std::get<BlockSource*>(matrix.access);
  }
}

bool Cells::refresh(std::int64_t top, std::int64_t left, std::int64_t rows, std::int64_t cols) {
  top_ = top;
  left_ = left;
  rows_ = rows;
  cols_ = cols;
  failure_.clear();
  if (source_ == nullptr) {
    read_ok_ = true;
    return true;
  }
  // Sized rows * cols elements and zeroed before each read; for example, 15 rows by 10 columns of
  // 8-byte elements take 1200 bytes.
  block_.assign(static_cast<std::size_t>(rows * cols) * size_, std::byte{0});
  // The source counts from 0, hence top - 1 and left - 1.
  const SourceResult result = source_->read_block(top - 1, left - 1, rows, cols, block_.data());
  read_ok_ = result.ok;
  if (!result.ok) failure_ = result.message.empty() ? "The data could not be read" : result.message;
  return read_ok_;
}

const std::byte* Cells::address(std::int64_t row, std::int64_t column) const {
  if (source_ == nullptr) {
    // Memory access checks no bounds and needs no refresh; (1, 1) is memory_.base itself.
    return memory_.base + (row - 1) * memory_.row_stride + (column - 1) * memory_.col_stride;
  }
  if (!read_ok_ || row < top_ || row >= top_ + rows_ || column < left_ || column >= left_ + cols_)
    return nullptr;
  // Column-major within the block: with top 5, left 3 and 15 rows, cell (7, 4) is index 2 + 1 * 15
  // = 17.
  const std::int64_t index = (row - top_) + (column - left_) * rows_;
  return block_.data() + static_cast<std::size_t>(index) * size_;
}

numtext::Value Cells::decode(const std::byte* at) const {
  switch (kind_) {
    case Kind::R4: {
      float v;
      std::memcpy(&v, at, sizeof v);
      return v;
    }
    case Kind::R8: {
      double v;
      std::memcpy(&v, at, sizeof v);
      return v;
    }
    case Kind::I2: {
      std::int16_t v;
      std::memcpy(&v, at, sizeof v);
      return v;
    }
    // I4 and any kind not listed above fall through to the 32-bit integer read.
    case Kind::I4:
    default:
      break;
  }
  std::int32_t v;
  std::memcpy(&v, at, sizeof v);
  return v;
}

std::optional<numtext::Value> Cells::value(std::int64_t row, std::int64_t column) const {
  const std::byte* at = address(row, column);
  if (at == nullptr) return std::nullopt;
  return decode(at);
}

std::optional<Element> Cells::element(std::int64_t row, std::int64_t column) const {
  const std::byte* at = address(row, column);
  if (at == nullptr) return std::nullopt;
  Element element = decode_element(kind_, at);
  element.masked = masked(row, column);
  return element;
}

bool Cells::masked(std::int64_t row, std::int64_t column) const {
  if (!mask_) return false;
  // The mask is addressed with its own strides over the whole matrix, independent of the visible
  // rectangle.
  const std::byte* flag =
      mask_->base + (row - 1) * mask_->row_stride + (column - 1) * mask_->col_stride;
  return *flag != std::byte{0};
}

SourceResult Cells::store(std::int64_t row, std::int64_t column, const void* bytes) {
  if (source_ == nullptr) {
    // In memory the element is overwritten in place; that path has no failure to report.
    std::memcpy(const_cast<std::byte*>(address(row, column)), bytes, size_);
    return SourceResult::success();
  }
  // Zero-based like read_block; the buffer is touched only after the source reports success.
  SourceResult result = source_->write_cell(row - 1, column - 1, bytes);
  if (result.ok) {
    // Keep the visible block in step; a cell outside it is read at the next redraw.
    if (const std::byte* at = address(row, column)) {
      std::memcpy(const_cast<std::byte*>(at), bytes, size_);
    }
  } else if (read_ok_) {
    // A failed write may have left the file other than it was: show what it holds now.
    refresh(top_, left_, rows_, cols_);
  }
  return result;
}

}  // namespace engine::detail
