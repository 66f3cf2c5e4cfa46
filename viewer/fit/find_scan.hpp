// The scans behind Find, n and N, M and m: from the highlighted element in reading order
// (backward for N), wrapping at the matrix's end, over any source, with progress and a way
// to stop between runs.
#pragma once

#include <cstdint>
#include <functional>
#include <string>

#include "find_query.hpp"

namespace fit {

// Told the elements looked at so far and in all; false stops the scan.
using KeepGoing = std::function<bool(std::int64_t done, std::int64_t total)>;

struct ScanOutcome {
  enum class End { Found, NotFound, Stopped, Failed };
  End end = End::NotFound;
  std::int64_t row = 0, col = 0;  // the element found, from 0
  bool wrapped = false;           // found only after passing the matrix's end (start)
  std::string failure;            // Failed: the source's message
};

// The first element after (row, col) (before it when backward) that the query matches,
// the element itself last.
ScanOutcome find_next(const engine::Matrix& matrix, const FindQuery& query, std::int64_t row,
                      std::int64_t col, bool backward, const KeepGoing& keep_going);

enum class Extreme { Largest, Smallest, LargestAbs };

// The largest (smallest, largest in absolute value) element, the first in reading order
// among equals; NaN is ignored, complex elements compare by modulus. NotFound: all NaN.
ScanOutcome find_extreme(const engine::Matrix& matrix, Extreme extreme,
                         const KeepGoing& keep_going);

}  // namespace fit
