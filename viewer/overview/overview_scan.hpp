// The pass that fills the overview's bins, in slices so the view can show progress and
// stop on a key between them. Exact where that is cheap: every element of a matrix in
// memory or of a block source up to ScanLimits::exact_bytes, or only the stored entries of
// a sparse source. Sampled beyond that: strided samples, a few rows and columns per bin,
// refined level by level (1, 4, 16... samples a bin) while the user waits. Memory follows
// the bins, never the matrix.
#pragma once

#include <chrono>
#include <cstdint>
#include <string>
#include <vector>

#include "bin_stats.hpp"
#include "matrix.hpp"
#include "overview_bins.hpp"

namespace engine {
class StoredEntries;
}

namespace overview {

struct ScanLimits {
  // Larger matrices are sampled.
  std::uint64_t exact_bytes = std::uint64_t{4} << 30;
  // The largest block asked of a block source at once.
  std::size_t block_bytes = std::size_t{8} << 20;
};

// The element as a double: integers converted, complex as its magnitude, bool 0 or 1.
double element_value(engine::Kind kind, const void* bytes);

class OverviewScan {
 public:
  OverviewScan(const engine::Matrix& matrix, const BinLayout& layout, ScanLimits limits = {});

  // Works until `until` or the end of the pass; true once the picture is final.
  bool advance(std::chrono::steady_clock::time_point until);
  // Runs the whole pass (tests, and the overview's first picture on small matrices).
  void finish();
  bool done() const { return done_; }
  // The picture comes from samples (until a level reads every element).
  bool sampled() const { return sampled_; }
  // The part of the pass done, 0 to 1.
  double progress() const;
  // Bins row by row: the best picture so far (a bin with count 0 has not been seen).
  const std::vector<BinStats>& bins() const { return levels_done_ > 0 ? shown_ : filling_; }
  const BinLayout& layout() const { return layout_; }
  // A block source's failure, when one stopped the pass.
  const std::string& failure() const { return failure_; }

 private:
  enum class Method { Memory, Block, Stored, Sampled };
  void memory_rows(std::int64_t first, std::int64_t count);
  void block_slice();
  void stored_pass();
  bool sample_bin_row(std::int64_t bin);
  // The element as a double, or masked (a masked array's element left out); false when the
  // source failed.
  bool sample_at(std::int64_t row, std::int64_t col, double& value, bool& masked);
  BinStats& bin_at(std::int64_t row, std::int64_t col);

  const engine::Matrix& matrix_;
  BinLayout layout_;
  ScanLimits limits_;
  Method method_ = Method::Memory;
  const engine::StoredEntries* stored_ = nullptr;
  std::vector<BinStats> filling_;
  std::vector<BinStats> shown_;
  std::vector<std::byte> buffer_;
  bool done_ = false;
  bool sampled_ = false;
  std::string failure_;
  // Exact passes: the next row (and column, for blocks wider than the buffer) to read.
  std::int64_t next_row_ = 0;
  std::int64_t next_col_ = 0;
  // Elements asked of a block source at once: grows while reads are quick.
  std::int64_t block_elements_ = 0;
  // Sampled: the level (samples per bin side 2^level) and the next bin of it.
  int level_ = 0;
  int levels_done_ = 0;
  std::int64_t next_bin_ = 0;
  std::int64_t next_sample_row_ = 0;
};

}  // namespace overview
