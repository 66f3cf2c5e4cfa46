/*
 * Fills the overview's bins for a region of a matrix, one slice for each call to advance, by one
 * of four methods that the constructor picks once. The four methods are: every element read
 * straight from memory; every element read in blocks from a block source; only a sparse source's
 * stored entries, plus zeros for the rest; or a lattice of samples that grows level by level.
 * Exact passes add into filling_ and move next_row_ and next_col_ forward. A sampled pass fills
 * filling_ for a whole level, then copies it to shown_ and starts the next level from empty bins,
 * so bins() keeps showing the last complete level. A failed block read sets failure_ and ends the
 * pass.
 */
#include "overview_scan.hpp"

#include <algorithm>
#include <cmath>
#include <complex>
#include <cstring>
#include <optional>
#include <variant>

#include "element.hpp"
#include "stored_entries.hpp"

namespace overview {

namespace {

using Clock = std::chrono::steady_clock;
// A block read quicker than this doubles the next; slower than kSlowRead halves it.
constexpr std::chrono::milliseconds kQuickRead{4};
constexpr std::chrono::milliseconds kSlowRead{16};

// Copies the bytes rather than casting the pointer, so an address that is not aligned for T,
// inside a strided array or a byte buffer, is read without undefined behaviour.
template <typename T>
double load(const std::byte* at) {
  T value;
  std::memcpy(&value, at, sizeof value);
  return static_cast<double>(value);
}

// Adds n elements, `stride` bytes apart, to one bin: the inner loop of every exact pass.
template <typename T>
void add_run(const std::byte* at, std::int64_t stride, std::int64_t n, BinStats& bin) {
  for (std::int64_t i = 0; i < n; ++i, at += stride) bin.add(load<T>(at));
}

// A run of any kind. `mask`, when given, holds a byte an element `mask_stride` bytes apart,
// nonzero where the element is masked: masked elements are left out of the bin entirely.
void add_run_any(engine::Kind kind, const std::byte* at, std::int64_t stride, std::int64_t n,
                 BinStats& bin, const std::byte* mask = nullptr, std::int64_t mask_stride = 0) {
  using engine::Kind;
  // With a mask each element goes through element_value one at a time, giving up the typed loops
  // below.
  if (mask != nullptr) {
    for (std::int64_t i = 0; i < n; ++i, at += stride, mask += mask_stride)
      if (*mask == std::byte{0}) bin.add(element_value(kind, at));
    return;
  }
  // Plain kinds get a loop typed for their width, so nothing is decoded generically inside the
  // loop; Bool shares the one-byte unsigned loop.
  switch (kind) {
    case Kind::R8:
      return add_run<double>(at, stride, n, bin);
    case Kind::R4:
      return add_run<float>(at, stride, n, bin);
    case Kind::I1:
      return add_run<std::int8_t>(at, stride, n, bin);
    case Kind::I2:
      return add_run<std::int16_t>(at, stride, n, bin);
    case Kind::I4:
      return add_run<std::int32_t>(at, stride, n, bin);
    case Kind::I8:
      return add_run<std::int64_t>(at, stride, n, bin);
    case Kind::U1:
    case Kind::Bool:
      return add_run<std::uint8_t>(at, stride, n, bin);
    case Kind::U2:
      return add_run<std::uint16_t>(at, stride, n, bin);
    case Kind::U4:
      return add_run<std::uint32_t>(at, stride, n, bin);
    case Kind::U8:
      return add_run<std::uint64_t>(at, stride, n, bin);
    // Any other kind, complex among them, is decoded element by element.
    default:
      for (std::int64_t i = 0; i < n; ++i, at += stride) bin.add(element_value(kind, at));
  }
}

}  // namespace

// Decodes through engine::decode_element, then takes the field that the kind's family fills. For
// example, a complex 3+4i gives 5.
double element_value(engine::Kind kind, const void* bytes) {
  const engine::Element e = engine::decode_element(kind, bytes);
  switch (engine::family_of(kind)) {
    case engine::Family::Signed:
    case engine::Family::Bool:
      return static_cast<double>(e.integer);
    case engine::Family::Unsigned:
      return static_cast<double>(e.unsigned_);
    case engine::Family::Float:
      return e.real;
    case engine::Family::Complex:
      return std::abs(std::complex<double>(e.real, e.imag));
  }
  // Reached only if family_of returns a family that the switch does not list.
  return 0;
}

OverviewScan::OverviewScan(const engine::Matrix& matrix, const BinLayout& layout, ScanLimits limits)
    : matrix_(matrix), layout_(layout), limits_(limits) {
  filling_.assign(static_cast<std::size_t>(layout_.bin_count()), BinStats{});
  const Region& r = layout_.region;
  // Computed in 64 bits so that rows × cols × element size of a huge region cannot overflow. For
  // example, 100000 × 100000 × 8 is 80 GB, over the default 4 GiB limit, so the region is sampled.
  const std::uint64_t bytes = static_cast<std::uint64_t>(r.rows) *
                              static_cast<std::uint64_t>(r.cols) *
                              engine::element_size(matrix_.kind);
  if (auto* const* source = std::get_if<engine::BlockSource*>(&matrix_.access)) {
    // A block source that also stores entries is scanned through those entries, whatever its size.
    stored_ = dynamic_cast<const engine::StoredEntries*>(*source);
    method_ = stored_ != nullptr             ? Method::Stored
              : bytes <= limits_.exact_bytes ? Method::Block
                                             : Method::Sampled;
  } else {
    method_ = bytes <= limits_.exact_bytes ? Method::Memory : Method::Sampled;
  }
  // Only a sampled pass starts as sampled; advance clears the flag once a level has read every
  // element.
  sampled_ = method_ == Method::Sampled;
}

// Row and col count from the region's corner; bins are stored row by row, so the index is bin row
// × bins across + bin column.
BinStats& OverviewScan::bin_at(std::int64_t row, std::int64_t col) {
  const std::int64_t b = layout_.rows.bin_of(row) * layout_.cols.bins + layout_.cols.bin_of(col);
  return filling_[static_cast<std::size_t>(b)];
}

// Exact passes count whole rows plus the share of the current row. For example, next_row_ 50,
// next_col_ 250 of 1000 columns and 200 rows gives 50.25 / 200 ≈ 0.25. A sampled pass reports the
// share of the current level's bins, so it starts again from 0 at each level.
double OverviewScan::progress() const {
  if (done_) return 1;
  const Region& r = layout_.region;
  switch (method_) {
    case Method::Memory:
    case Method::Block:
      return (static_cast<double>(next_row_) +
              static_cast<double>(next_col_) / static_cast<double>(r.cols)) /
             static_cast<double>(r.rows);
    case Method::Stored:
      // A stored pass runs in one call, so it only ever shows 0 or, once done, 1.
      return 0;
    case Method::Sampled:
      return static_cast<double>(next_bin_) / static_cast<double>(layout_.bin_count());
  }
  return 0;
}

// Each advance returns at the hour-long deadline or when done_ is set, so the loop ends only when
// the pass ends.
void OverviewScan::finish() {
  while (!advance(Clock::now() + std::chrono::hours(1))) {
  }
}

// Rows [first, first + count) of the region, every column, straight from memory: along
// whichever axis is contiguous, cut at bin edges so the inner loop adds to one bin.
void OverviewScan::memory_rows(std::int64_t first, std::int64_t count) {
  // Method::Memory is chosen only when access holds a MemoryAccess, so this get does not throw.
  const auto& access = std::get<engine::MemoryAccess>(matrix_.access);
  const Region& r = layout_.region;
  const Cuts& rows = layout_.rows;
  const Cuts& cols = layout_.cols;
  const auto address = [&](std::int64_t row, std::int64_t col) {
    return access.base + (r.row + row) * access.row_stride + (r.col + col) * access.col_stride;
  };
  const std::optional<engine::MemoryAccess>& mask = matrix_.mask;
  const auto mask_at = [&](std::int64_t row, std::int64_t col) -> const std::byte* {
    if (!mask) return nullptr;
    return mask->base + (r.row + row) * mask->row_stride + (r.col + col) * mask->col_stride;
  };
  const std::int64_t last = first + count;
  // Walks along the axis with the smaller stride. When columns are closer together, each row is
  // cut into one run per column bin; otherwise each column is walked down, one run for each row
  // bin that meets [first, last).
  if (std::llabs(access.col_stride) <= std::llabs(access.row_stride)) {
    for (std::int64_t row = first; row < last; ++row) {
      const std::int64_t br = rows.bin_of(row);
      for (std::int64_t bc = 0; bc < cols.bins; ++bc) {
        const std::int64_t c0 = cols.first(bc);
        add_run_any(matrix_.kind, address(row, c0), access.col_stride, cols.end(bc) - c0,
                    filling_[static_cast<std::size_t>(br * cols.bins + bc)], mask_at(row, c0),
                    mask ? mask->col_stride : 0);
      }
    }
  } else {
    for (std::int64_t col = 0; col < r.cols; ++col) {
      const std::int64_t bc = cols.bin_of(col);
      // Starts at the bin that holds first and stops at the first bin that begins at or past last.
      for (std::int64_t br = rows.bin_of(first); br < rows.bins && rows.first(br) < last; ++br) {
        // Clips the run to both the bin and the slice. For example, a bin over rows 10 to 19 (end
        // 20) and a slice from 15 to 25 give r0 15 and r1 20, a run of 5.
        const std::int64_t r0 = std::max(first, rows.first(br));
        const std::int64_t r1 = std::min(last, rows.end(br));
        add_run_any(matrix_.kind, address(r0, col), access.row_stride, r1 - r0,
                    filling_[static_cast<std::size_t>(br * cols.bins + bc)], mask_at(r0, col),
                    mask ? mask->row_stride : 0);
      }
    }
  }
}

// One block of the region read from a block source: as many whole rows as the buffer holds,
// or a part of one row when a row alone is larger.
void OverviewScan::block_slice() {
  auto* source = std::get<engine::BlockSource*>(matrix_.access);
  const Region& r = layout_.region;
  const std::size_t size = engine::element_size(matrix_.kind);
  // At least one element, even when an element is larger than block_bytes. The defaults of 8 MiB
  // and 8-byte elements give 1048576.
  const auto most = static_cast<std::int64_t>(std::max<std::size_t>(1, limits_.block_bytes / size));
  // Blocks start small and grow while they read quickly, so a slow source (a compressed file,
  // a reader in another process) still lets the view look at the keyboard every few
  // milliseconds, from the very first block on.
  if (block_elements_ == 0)
    block_elements_ = std::max<std::int64_t>(1, (64 << 10) / static_cast<std::int64_t>(size));
  // The current adaptive size, never above the buffer's cap.
  const std::int64_t room = std::min(most, block_elements_);
  const std::int64_t cols = std::min(r.cols - next_col_, room);
  // Whole rows only when a row starts at column 0 and fits in full. For example, room 8192 and
  // 1000 columns read 8 rows, clamped to the rows left. A row wider than room is read as one
  // partial row.
  const std::int64_t rows = next_col_ == 0 && cols == r.cols
                                ? std::clamp<std::int64_t>(room / cols, 1, r.rows - next_row_)
                                : 1;
  buffer_.resize(static_cast<std::size_t>(rows * cols) * size);
  const Clock::time_point started = Clock::now();
  const engine::SourceResult result =
      source->read_block(r.row + next_row_, r.col + next_col_, rows, cols, buffer_.data());
  const auto took = Clock::now() - started;
  // Under 4 ms the size doubles and over 16 ms it halves; the next call clamps it back to most
  // through room.
  if (took < kQuickRead && room < most) block_elements_ = room * 2;
  if (took > kSlowRead && room > 1) block_elements_ = room / 2;
  if (!result.ok) {
    // A source that gives no message gets a general one. Bins keep what was added before the
    // failure, and done_ stops advance.
    failure_ = result.message.empty() ? "The matrix could not be read" : result.message;
    done_ = true;
    return;
  }
  const Cuts& bcuts = layout_.cols;
  for (std::int64_t c = 0; c < cols; ++c) {
    const std::int64_t bc = bcuts.bin_of(next_col_ + c);
    // The buffer is read column by column: column c begins c × rows elements in, and its rows
    // follow one element apart.
    const std::byte* column = buffer_.data() + static_cast<std::size_t>(c * rows) * size;
    for (std::int64_t br = layout_.rows.bin_of(next_row_);
         br < layout_.rows.bins && layout_.rows.first(br) < next_row_ + rows; ++br) {
      const std::int64_t r0 = std::max(next_row_, layout_.rows.first(br));
      const std::int64_t r1 = std::min(next_row_ + rows, layout_.rows.end(br));
      add_run_any(matrix_.kind, column + static_cast<std::size_t>(r0 - next_row_) * size,
                  static_cast<std::int64_t>(size), r1 - r0,
                  filling_[static_cast<std::size_t>(br * bcuts.bins + bc)]);
    }
  }
  // The column cursor wraps, and the row cursor moves on, only once the region's last column has
  // been read.
  next_col_ += cols;
  if (next_col_ >= r.cols) {
    next_col_ = 0;
    next_row_ += rows;
  }
  if (next_row_ >= r.rows) done_ = true;
}

// Adds every stored entry inside the region to its bin and ignores the rest. It then tops up each
// bin with zeros for its unstored cells, all in one call.
void OverviewScan::stored_pass() {
  const Region& r = layout_.region;
  stored_->visit_stored([&](std::int64_t row, std::int64_t col, double value) {
    if (row >= r.row && row < r.row + r.rows && col >= r.col && col < r.col + r.cols)
      bin_at(row - r.row, col - r.col).add(value);
    return true;
  });
  // Every place the source does not store holds zero.
  for (std::int64_t br = 0; br < layout_.rows.bins; ++br) {
    for (std::int64_t bc = 0; bc < layout_.cols.bins; ++bc) {
      BinStats& bin = filling_[static_cast<std::size_t>(br * layout_.cols.bins + bc)];
      const std::int64_t area = (layout_.rows.end(br) - layout_.rows.first(br)) *
                                (layout_.cols.end(bc) - layout_.cols.first(bc));
      // Bin area minus the values already added. For example, a 4 × 5 bin with 3 stored entries
      // gets 17 zeros.
      bin.add_zeros(area - bin.count);
    }
  }
  done_ = true;
}

// From memory, the mask is checked first: a masked element returns true with masked set and value
// left alone. A block source is read one element at a time, and no mask is checked on that path.
bool OverviewScan::sample_at(std::int64_t row, std::int64_t col, double& value, bool& masked) {
  const std::size_t size = engine::element_size(matrix_.kind);
  const Region& r = layout_.region;
  if (const auto* access = std::get_if<engine::MemoryAccess>(&matrix_.access)) {
    if (const std::optional<engine::MemoryAccess>& mask = matrix_.mask;
        mask && *(mask->base + (r.row + row) * mask->row_stride +
                  (r.col + col) * mask->col_stride) != std::byte{0}) {
      masked = true;
      return true;
    }
    value = element_value(matrix_.kind, access->base + (r.row + row) * access->row_stride +
                                            (r.col + col) * access->col_stride);
    return true;
  }
  buffer_.resize(size);
  auto* source = std::get<engine::BlockSource*>(matrix_.access);
  const engine::SourceResult result =
      source->read_block(r.row + row, r.col + col, 1, 1, buffer_.data());
  if (!result.ok) {
    failure_ = result.message.empty() ? "The matrix could not be read" : result.message;
    return false;
  }
  value = element_value(matrix_.kind, buffer_.data());
  return true;
}

// One row of the level's samples of one bin, an evenly spread lattice of up to
// 2^level x 2^level; true once the bin's last row is read.
bool OverviewScan::sample_bin_row(std::int64_t bin) {
  const std::int64_t br = bin / layout_.cols.bins;
  const std::int64_t bc = bin % layout_.cols.bins;
  const std::int64_t r0 = layout_.rows.first(br);
  const std::int64_t h = layout_.rows.end(br) - r0;
  const std::int64_t c0 = layout_.cols.first(bc);
  const std::int64_t w = layout_.cols.end(bc) - c0;
  // side is 2^level samples per side, capped by the bin's size so a small bin never takes the same
  // row or column twice.
  const std::int64_t side = std::int64_t{1} << level_;
  const std::int64_t down = std::min(side, h);
  const std::int64_t across = std::min(side, w);
  BinStats& stats = filling_[static_cast<std::size_t>(bin)];
  const std::int64_t i = next_sample_row_;
  {
    // The midpoint of the i-th of down equal stripes. For example, h 100 and down 4 give offsets
    // 12, 37, 62 and 87.
    const std::int64_t row = r0 + (2 * i + 1) * h / (2 * down);
    for (std::int64_t j = 0; j < across; ++j) {
      double value = 0;
      bool masked = false;
      // failure_ is already set by sample_at; returning true with done_ set makes advance stop.
      if (!sample_at(row, c0 + (2 * j + 1) * w / (2 * across), value, masked)) {
        done_ = true;
        return true;
      }
      if (!masked) stats.add(value);
    }
  }
  // Wraps to 0 after the last lattice row, which both reports the bin as finished and readies the
  // next bin.
  next_sample_row_ = i + 1 < down ? i + 1 : 0;
  return next_sample_row_ == 0;
}

bool OverviewScan::advance(Clock::time_point until) {
  const Region& r = layout_.region;
  // The clock is checked only after a step, so every call makes progress even if the deadline has
  // already passed.
  while (!done_) {
    switch (method_) {
      case Method::Memory: {
        // About a million elements between looks at the clock.
        const std::int64_t rows =
            std::clamp<std::int64_t>((std::int64_t{1} << 20) / r.cols, 1, r.rows - next_row_);
        memory_rows(next_row_, rows);
        next_row_ += rows;
        if (next_row_ >= r.rows) done_ = true;
        break;
      }
      case Method::Block:
        block_slice();
        break;
      case Method::Stored:
        stored_pass();
        break;
      case Method::Sampled: {
        // A row of one bin's samples between looks at the clock: at deep levels a bin alone
        // is thousands of reads.
        if (sample_bin_row(next_bin_)) ++next_bin_;
        // Keeps going while the level has bins left or a read failed.
        if (done_ || next_bin_ < layout_.bin_count()) break;
        // The finished level becomes the picture that bins() returns, while the next level fills
        // from empty.
        shown_ = filling_;
        ++levels_done_;
        // A level whose lattice took every element of every bin read them all.
        const std::int64_t side = std::int64_t{1} << level_;
        // Bin 0's height and width plus one. Once 2^level reaches both, every lattice covered the
        // whole bin. For example, bin 0 at 5 × 3 finishes at level 3, where side 8 ≥ 6 and 4.
        const std::int64_t tallest = layout_.rows.end(0) - layout_.rows.first(0) + 1;
        const std::int64_t widest = layout_.cols.end(0) - layout_.cols.first(0) + 1;
        if (side >= tallest && side >= widest) {
          sampled_ = false;
          done_ = true;
          break;
        }
        ++level_;
        next_bin_ = 0;
        // next_sample_row_ is already 0 here, because the last bin's last row wrapped it.
        filling_.assign(filling_.size(), BinStats{});
        break;
      }
    }
    if (Clock::now() >= until) break;
  }
  return done_;
}

}  // namespace overview
