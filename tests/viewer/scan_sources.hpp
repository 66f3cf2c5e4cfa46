// One matrix of doubles given row by row, shown as each kind of source the scans read:
// memory row-major, memory column-major with the rows reversed (negative strides), a dense
// block source and a sparse one (only the nonzero elements stored). Block sources keep the
// largest block asked for, so a test can see the buffer stays bounded.
#pragma once

#include <algorithm>
#include <cstdint>
#include <cstring>
#include <map>
#include <memory>
#include <string>
#include <utility>
#include <vector>

#include "matrix.hpp"

namespace scan_testing {

// The four forms the same values take for a scan, and kAllSources lists each of them once so a
// test can loop over all of them or use them as parameters.
enum class SourceKind { RowMajor, ReversedColumnMajor, Dense, Sparse };
inline constexpr SourceKind kAllSources[] = {SourceKind::RowMajor, SourceKind::ReversedColumnMajor,
                                             SourceKind::Dense, SourceKind::Sparse};

// Gives each kind a readable name for test names and traces; the empty string after the switch is
// reached only by a value outside the enumeration.
inline std::string source_name(SourceKind kind) {
  switch (kind) {
    case SourceKind::RowMajor:
      return "RowMajor";
    case SourceKind::ReversedColumnMajor:
      return "ReversedColumnMajor";
    case SourceKind::Dense:
      return "Dense";
    case SourceKind::Sparse:
      return "Sparse";
  }
  return "";
}

// Serves the row-major values through read_block, copying each requested block into `out`
// column-major; it holds a reference to the vector, which must therefore outlive the source.
class DenseSource : public engine::BlockSource {
 public:
  DenseSource(const std::vector<double>& values, std::int64_t cols)
      : values_(values), cols_(cols) {}
  engine::SourceResult read_block(std::int64_t row, std::int64_t col, std::int64_t rows,
                                  std::int64_t cols, void* out) override {
    // The size is counted in cells, so a 3-by-4 block records 12; the running maximum lets a test
    // check that a scan never asks for more than a bounded buffer.
    largest_block = std::max(largest_block, rows * cols);
    ++reads;
    // Once `failure` is set, every read fails with that text, but only after the block size and
    // read count have been recorded.
    if (!failure.empty()) return engine::SourceResult::failure(failure);
    auto* cells = static_cast<double*>(out);
    for (std::int64_t c = 0; c < cols; ++c)
      for (std::int64_t r = 0; r < rows; ++r)
        cells[r + c * rows] = values_[static_cast<std::size_t>((row + r) * cols_ + col + c)];
    return engine::SourceResult::success();
  }
  // Writes always fail, so these sources stay read-only.
  engine::SourceResult write_cell(std::int64_t, std::int64_t, const void*) override {
    return engine::SourceResult::failure("read-only");
  }
  std::int64_t largest_block = 0;
  int reads = 0;
  std::string failure;

 private:
  const std::vector<double>& values_;
  std::int64_t cols_;
};

class SparseSource : public engine::BlockSource {
 public:
  // Keeps only the nonzero values, keyed by the (row, column) derived from the row-major index:
  // with 3 columns, index 7 becomes (2, 1).
  SparseSource(const std::vector<double>& values, std::int64_t cols) {
    for (std::size_t k = 0; k < values.size(); ++k)
      if (values[k] != 0)
        stored_[{static_cast<std::int64_t>(k) / cols, static_cast<std::int64_t>(k) % cols}] =
            values[k];
  }
  engine::SourceResult read_block(std::int64_t row, std::int64_t col, std::int64_t rows,
                                  std::int64_t cols, void* out) override {
    largest_block = std::max(largest_block, rows * cols);
    auto* cells = static_cast<double*>(out);
    // The whole block is zeroed first, so every element that is not stored reads as zero.
    std::fill(cells, cells + rows * cols, 0.0);
    // Map keys sort by row and then by column, so starting at (row, 0) and stopping at the first
    // row at or past row+rows visits only the block's rows; stored columns outside the block are
    // skipped one at a time.
    for (auto it = stored_.lower_bound({row, 0});
         it != stored_.end() && it->first.first < row + rows; ++it) {
      const auto [r, c] = it->first;
      if (c >= col && c < col + cols) cells[(r - row) + (c - col) * rows] = it->second;
    }
    return engine::SourceResult::success();
  }
  engine::SourceResult write_cell(std::int64_t, std::int64_t, const void*) override {
    return engine::SourceResult::failure("read-only");
  }
  std::int64_t largest_block = 0;

 private:
  std::map<std::pair<std::int64_t, std::int64_t>, double> stored_;
};

// values row by row; matrix() views them as the given kind of source.
class ScanMatrix {
 public:
  // The matrix's access points at this object's own vectors or sources, so it is only valid while
  // this ScanMatrix lives.
  ScanMatrix(SourceKind kind, std::int64_t rows, std::int64_t cols, std::vector<double> values)
      : values_(std::move(values)) {
    matrix_.kind = engine::Kind::R8;
    matrix_.rows = rows;
    matrix_.cols = cols;
    switch (kind) {
      case SourceKind::RowMajor:
        // The row stride is one row of 8-byte doubles and the element stride is one double.
        matrix_.access =
            engine::MemoryAccess{reinterpret_cast<std::byte*>(values_.data()), cols * 8, 8};
        break;
      case SourceKind::ReversedColumnMajor: {
        // Stored column-major with row 0 last in each column.
        store_.resize(values_.size());
        // With 3 rows, element (0, c) goes to slot c*3+2 and element (2, c) to slot c*3, so row 0
        // is last in its column.
        for (std::int64_t r = 0; r < rows; ++r)
          for (std::int64_t c = 0; c < cols; ++c)
            store_[static_cast<std::size_t>(c * rows + (rows - 1 - r))] =
                values_[static_cast<std::size_t>(r * cols + c)];
        // base is row 0 of column 0, the last slot of the first column; a row stride of -8 steps
        // back one double and a column stride of rows*8 moves to the next column. With 3 rows, (r,
        // c) is at slot c*3 + 2 - r.
        auto* base = reinterpret_cast<std::byte*>(store_.data()) + (rows - 1) * 8;
        matrix_.access = engine::MemoryAccess{base, -8, rows * 8};
        break;
      }
      case SourceKind::Dense:
        dense_ = std::make_unique<DenseSource>(values_, cols);
        matrix_.access = dense_.get();
        break;
      case SourceKind::Sparse:
        sparse_ = std::make_unique<SparseSource>(values_, cols);
        matrix_.access = sparse_.get();
        break;
    }
  }
  const engine::Matrix& matrix() const { return matrix_; }
  // The largest block a block source was asked for (0 for memory).
  std::int64_t largest_block() const {
    // Memory views have no block source, so they report 0.
    return dense_ ? dense_->largest_block : sparse_ ? sparse_->largest_block : 0;
  }
  // This is null unless the kind is Dense; it lets a test set `failure` or read `reads`.
  DenseSource* dense() { return dense_.get(); }

 private:
  std::vector<double> values_;
  std::vector<double> store_;
  std::unique_ptr<DenseSource> dense_;
  std::unique_ptr<SparseSource> sparse_;
  engine::Matrix matrix_;
};

}  // namespace scan_testing
