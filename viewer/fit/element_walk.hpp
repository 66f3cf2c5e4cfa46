// Walks a rectangle of a matrix in reading order (along a row, then the next row), forward
// or backward, as runs of one row's elements: memory is read in place, a block source in
// bands of whole rows (or of one row's pieces when a row is long) that never exceed a
// bounded buffer. Every walk over the whole matrix (Find, M/m, statistics, compare) goes
// through here, so each source kind is read the same way and Esc is seen between runs.
#pragma once

#include <algorithm>
#include <array>
#include <complex>
#include <cstddef>
#include <cstdint>
#include <cstring>
#include <string>
#include <type_traits>
#include <vector>

#include "element.hpp"
#include "matrix.hpp"

namespace fit {

// Elements of a band a block source is asked for at once: 8 MB of doubles.
inline constexpr std::int64_t kBandElements = std::int64_t{1} << 20;
// Elements of the longest run handed out at once, so that a stop is seen within a
// millisecond or so.
inline constexpr std::int64_t kRunElements = std::int64_t{1} << 16;

// Rows [row, row + rows) and columns [col, col + cols), counted from 0.
struct Rect {
  std::int64_t row = 0, col = 0, rows = 0, cols = 0;
  std::int64_t elements() const { return rows * cols; }
};

// count elements of one row from (row, col) on, the k-th at data + k * stride bytes.
struct Run {
  std::int64_t row = 0, col = 0, count = 0;
  const std::byte* data = nullptr;
  std::int64_t stride = 0;
};

// Reads bands of one matrix: memory in place, a block source into a buffer of its own.
class BandReader {
 public:
  explicit BandReader(const engine::Matrix& matrix);
  // Makes the rectangle's elements available; false with failure() when the source failed.
  bool load(const Rect& band);
  // The run of the loaded band's row `row` from column `col`, count elements.
  Run run(std::int64_t row, std::int64_t col, std::int64_t count) const;
  const std::string& failure() const { return failure_; }

 private:
  engine::MemoryAccess memory_{};
  engine::BlockSource* source_ = nullptr;
  std::size_t size_;
  std::vector<std::byte> buffer_;
  Rect band_;
  std::string failure_;
};

enum class WalkEnd { Done, Stopped, Failed };

// Calls visit(runs) for the rectangle's runs in reading order (backward: from its last
// element to its first), runs[k] the run of readers[k]; all readers' matrices have the
// rectangle. Stops when visit returns false. Failed: a reader's source failed (its
// failure() says why).
template <typename Visit>
WalkEnd walk(BandReader* const* readers, int count, const Rect& rect, bool backward, Visit visit) {
  if (rect.rows <= 0 || rect.cols <= 0) return WalkEnd::Done;
  // Whole rows in a band while they fit, else one row in pieces of a band's size.
  const std::int64_t width = rect.cols < kBandElements ? rect.cols : kBandElements;
  const std::int64_t height = rect.cols < kBandElements ? kBandElements / rect.cols : 1;
  const std::int64_t row_bands = (rect.rows + height - 1) / height;
  const std::int64_t col_bands = (rect.cols + width - 1) / width;
  for (std::int64_t rb = 0; rb < row_bands; ++rb) {
    const std::int64_t band_row = rect.row + (backward ? row_bands - 1 - rb : rb) * height;
    const std::int64_t band_rows = std::min(height, rect.row + rect.rows - band_row);
    for (std::int64_t cb = 0; cb < col_bands; ++cb) {
      const std::int64_t band_col = rect.col + (backward ? col_bands - 1 - cb : cb) * width;
      const std::int64_t band_cols = std::min(width, rect.col + rect.cols - band_col);
      const Rect band{band_row, band_col, band_rows, band_cols};
      for (int k = 0; k < count; ++k)
        if (!readers[k]->load(band)) return WalkEnd::Failed;
      const std::int64_t pieces = (band_cols + kRunElements - 1) / kRunElements;
      for (std::int64_t r = 0; r < band_rows; ++r) {
        const std::int64_t row = band_row + (backward ? band_rows - 1 - r : r);
        for (std::int64_t p = 0; p < pieces; ++p) {
          const std::int64_t col = band_col + (backward ? pieces - 1 - p : p) * kRunElements;
          const std::int64_t n = std::min(kRunElements, band_col + band_cols - col);
          Run runs[2];
          for (int k = 0; k < count; ++k) runs[k] = readers[k]->run(row, col, n);
          if (!visit(static_cast<const Run*>(runs))) return WalkEnd::Stopped;
        }
      }
    }
  }
  return WalkEnd::Done;
}

// Calls with(T{}) for the element kind's storage type: float, double, the integers,
// std::uint16_t tagged as half (Half), std::complex<float/double> and bool (Bool8).
struct Half {
  std::uint16_t bits;
};
struct Bool8 {
  std::uint8_t byte;
};

template <typename With>
decltype(auto) with_kind(engine::Kind kind, With with) {
  using engine::Kind;
  switch (kind) {
    case Kind::R4:
      return with(float{});
    case Kind::R8:
      return with(double{});
    case Kind::I1:
      return with(std::int8_t{});
    case Kind::I2:
      return with(std::int16_t{});
    case Kind::I4:
      return with(std::int32_t{});
    case Kind::I8:
      return with(std::int64_t{});
    case Kind::U1:
      return with(std::uint8_t{});
    case Kind::U2:
      return with(std::uint16_t{});
    case Kind::U4:
      return with(std::uint32_t{});
    case Kind::U8:
      return with(std::uint64_t{});
    case Kind::F2:
      return with(Half{});
    case Kind::C8:
      return with(std::complex<float>{});
    case Kind::C16:
      return with(std::complex<double>{});
    case Kind::Bool:
      break;
  }
  return with(Bool8{});
}

// One element as two doubles (the imaginary part 0 unless complex).
struct Pair {
  double re = 0;
  double im = 0;
};

template <typename T>
inline Pair load_pair(const std::byte* at) {
  T value;
  std::memcpy(&value, at, sizeof value);
  if constexpr (std::is_same_v<T, Half>) {
    return {engine::half_to_double(value.bits), 0};
  } else if constexpr (std::is_same_v<T, Bool8>) {
    return {value.byte != 0 ? 1.0 : 0.0, 0};
  } else if constexpr (std::is_same_v<T, std::complex<float>> ||
                       std::is_same_v<T, std::complex<double>>) {
    return {static_cast<double>(value.real()), static_cast<double>(value.imag())};
  } else {
    return {static_cast<double>(value), 0};
  }
}

template <typename T>
inline constexpr bool kComplex =
    std::is_same_v<T, std::complex<float>> || std::is_same_v<T, std::complex<double>>;

// The rectangles a scan from element (row, col), counted from 0, walks in reading order
// (backward: the reverse): the rest of its row, the rows after it, then from the start the
// rows before it and its own row up to it (the wrap begins with the third).
std::array<Rect, 4> wrapped_order(std::int64_t rows, std::int64_t cols, std::int64_t row,
                                  std::int64_t col, bool backward);

}  // namespace fit
