// Reading Matrix Market files: array (dense, column-major) and coordinate (sparse) formats,
// fields real, integer and pattern, symmetries general, symmetric and skew-symmetric.
#pragma once

#include <cstdint>
#include <functional>
#include <optional>
#include <string>
#include <vector>

#include "load_progress.hpp"

namespace sources {

enum class MarketField { Real, Integer, Pattern };
enum class MarketSymmetry { General, Symmetric, SkewSymmetric };

// One stored value: a 64-bit integer in integer files (exact beyond 2^53), a double in
// real and pattern files. The file's field says which member holds it.
union MarketValue {
  double real;
  std::int64_t integer;
};

// One stored entry of a coordinate file, counted from 0. Symmetric and skew-symmetric
// matrices keep their lower triangle only (row >= col, row > col when skew).
struct SparseEntry {
  std::int32_t row;
  std::int32_t col;
  MarketValue value;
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
  std::vector<MarketValue> dense;
};

// The value with the other sign (skew-symmetric mirrors); nullopt for the one integer
// whose negation no 64-bit integer holds.
std::optional<MarketValue> negated(MarketField field, MarketValue value);
// Whether a value is zero.
bool is_zero(MarketField field, MarketValue value);

// Who watches a coordinate file's entries arrive (a view while the file loads). Entries go
// into market.entries in the file's order, and its storage never moves until the end:
// entries [0, count) may be read at once by another thread after `arrived` says so.
struct MarketReadWatch {
  // The banner and the size line are read; entries.data() is where the entries will lie.
  std::function<void(const MatrixMarket& market)> started;
  // `count` entries are in place, read from the file's first `bytes`; in_order: so far
  // every entry lies after the one before it by column, then row.
  std::function<void(std::size_t count, std::uint64_t bytes, bool in_order)> arrived;
  // The entries sorted and their repeats summed, to take the place of market.entries once
  // no reader looks at the old ones. Not called when the file's order was already that.
  std::function<void(std::vector<SparseEntry> settled)> settled;
};

// Reads the file; throws FileError naming path, line and column, or LoadCancelled.
// Reads the open fd instead when one is given.
MatrixMarket read_matrix_market(const std::string& path, const LoadProgress& progress = {},
                                int fd = -1);
// The same into `market` (empty), told to the watch as it goes: market then stays where it
// is, as the watch's readers need.
void read_matrix_market(MatrixMarket& market, const std::string& path, const LoadProgress& progress,
                        int fd, const MarketReadWatch& watch);

}  // namespace sources
