// Reading Matrix Market files: array (dense, column-major) and coordinate (sparse) formats,
// fields real, integer and pattern, symmetries general, symmetric and skew-symmetric.
#pragma once

#include <cstdint>
#include <string>
#include <vector>

#include "load_progress.hpp"

namespace sources {

enum class MarketField { Real, Integer, Pattern };
enum class MarketSymmetry { General, Symmetric, SkewSymmetric };

// One stored entry of a coordinate file, counted from 0. Symmetric and skew-symmetric
// matrices keep their lower triangle only (row >= col, row > col when skew).
struct SparseEntry {
  std::int32_t row;
  std::int32_t col;
  double value;
};
static_assert(sizeof(SparseEntry) == 16);

struct MatrixMarket {
  bool coordinate = true;
  MarketField field = MarketField::Real;
  MarketSymmetry symmetry = MarketSymmetry::General;
  std::int64_t rows = 0;
  std::int64_t cols = 0;
  // The banner and comment lines as they were, each with its "\n": written back on save.
  std::string preamble;
  // Coordinate: sorted by column, then row; no two at one place (repeated entries summed).
  std::vector<SparseEntry> entries;
  bool summed_repeats = false;
  // Array: all rows * cols values, column-major, both triangles filled for symmetric ones.
  std::vector<double> dense;
  // Integer field: every value fits in 32 bits.
  bool fits_32_bits = true;
};

// Reads the file; throws FileError naming path, line and column, or LoadCancelled.
// Reads the open fd instead when one is given.
MatrixMarket read_matrix_market(const std::string& path, const LoadProgress& progress = {},
                                int fd = -1);

}  // namespace sources
