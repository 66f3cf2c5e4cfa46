// Element access for the drawing routines: a matrix's cells by (row, column), both counted
// from 1. Memory is read in place; a block source is read once per redraw into a buffer of
// the visible rectangle, and moves, the status and Edit's echo then use what was read.
#pragma once

#include <cstdint>
#include <optional>
#include <string>
#include <vector>

#include "element.hpp"
#include "engine.hpp"
#include "numtext.hpp"

namespace engine::detail {

class Cells {
 public:
  explicit Cells(const Matrix& matrix);

  // Takes the visible rectangle (first row and column, counts). A block source is asked for
  // it once; false when it failed, with the source's message in failure().
  bool refresh(std::int64_t top, std::int64_t left, std::int64_t rows, std::int64_t cols);
  // The value of (row, column), or none when it was not read (a failed read, or a cell
  // outside the rectangle a block source was asked for).
  std::optional<numtext::Value> value(std::int64_t row, std::int64_t column) const;
  // The same for an element of any kind (the fit layout's values), marked masked where the
  // matrix's mask says so.
  std::optional<Element> element(std::int64_t row, std::int64_t column) const;
  // The element's bytes as read (element_size of them), or null when it was not read.
  const std::byte* element_bytes(std::int64_t row, std::int64_t column) const {
    return address(row, column);
  }
  bool masked(std::int64_t row, std::int64_t column) const;
  // Writes one element (element_size bytes of the kind). On success the value read back
  // for a block source follows the write.
  SourceResult store(std::int64_t row, std::int64_t column, const void* bytes);
  const std::string& failure() const { return failure_; }
  Kind kind() const { return kind_; }

 private:
  const std::byte* address(std::int64_t row, std::int64_t column) const;
  numtext::Value decode(const std::byte* at) const;

  Kind kind_;
  std::size_t size_;
  MemoryAccess memory_{};
  std::optional<MemoryAccess> mask_;
  BlockSource* source_ = nullptr;
  std::vector<std::byte> block_;
  std::int64_t top_ = 0, left_ = 0, rows_ = 0, cols_ = 0;
  bool read_ok_ = false;
  std::string failure_;
};

}  // namespace engine::detail
