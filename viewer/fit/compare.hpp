// A matrix compared with another of the same shape, element by element: equal within
// numpy's tolerances (|a - b| <= atol + rtol * |b|), NaN equal to NaN, an infinity equal only
// to itself. The scans behind ] and [ and the differences' statistics.
#pragma once

#include <cmath>
#include <optional>
#include <string>

#include "find_scan.hpp"

namespace fit {

// The character (code page 437's diamond, a line-drawing diamond on terminals without
// Unicode) that leads a shown element differing from the compared matrix's.
inline constexpr std::uint8_t kDifferenceMarker = 0x04;

struct Tolerance {
  double rtol = 0;
  double atol = 0;
};

inline bool differs(Pair a, Pair b, const Tolerance& tolerance) {
  const bool a_nan = a.re != a.re || a.im != a.im;
  const bool b_nan = b.re != b.re || b.im != b.im;
  if (a_nan || b_nan) return !(a_nan && b_nan);
  if (!std::isfinite(a.re) || !std::isfinite(a.im) || !std::isfinite(b.re) || !std::isfinite(b.im))
    return !(a.re == b.re && a.im == b.im);
  const double gap =
      a.im == 0 && b.im == 0 ? std::fabs(a.re - b.re) : std::hypot(a.re - b.re, a.im - b.im);
  const double size = b.im == 0 ? std::fabs(b.re) : std::hypot(b.re, b.im);
  return gap > tolerance.atol + tolerance.rtol * size;
}

// The element at `at` (element_size(kind) bytes) as two doubles.
Pair element_pair(engine::Kind kind, const std::byte* at);

// A - B as the header shows it: exact for integers (however far apart), otherwise computed
// in the two kinds' common type (float32 for two float32 matrices) and written as the
// shortest text that reads back to it.
std::string difference_text(const engine::Element& a, const engine::Element& b);

// One line saying why two matrices cannot be compared, or none when their shapes match.
std::optional<std::string> shape_mismatch(const engine::Matrix& a, const engine::Matrix& b);

// The next element after (row, col) (before it when backward) where a differs from b,
// wrapping at the matrix's end.
ScanOutcome find_difference(const engine::Matrix& a, const engine::Matrix& b,
                            const Tolerance& tolerance, std::int64_t row, std::int64_t col,
                            bool backward, const KeepGoing& keep_going);

struct DifferenceStatistics {
  std::int64_t count = 0;  // elements that differ
  bool any_gap = false;    // some differing pair has a number as |a - b|
  double max_gap = 0;      // max |a - b| (NaN against a number takes no part)
  std::int64_t gap_row = 0, gap_col = 0;
  double max_relative = 0;  // max |a - b| / |b|: inf where b is 0
  std::int64_t relative_row = 0, relative_col = 0;
};

struct DifferenceOutcome {
  WalkEnd end = WalkEnd::Done;
  DifferenceStatistics statistics;
  std::string failure;
};

DifferenceOutcome difference_statistics(const engine::Matrix& a, const engine::Matrix& b,
                                        const Tolerance& tolerance, const KeepGoing& keep_going);

}  // namespace fit
