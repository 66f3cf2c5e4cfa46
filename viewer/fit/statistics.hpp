// The statistics window's figures for a column, a row, the marked block or the whole
// matrix: counts, the extremes and where they lie, and sums taken so that rounding does not
// pile up (a compensated sum, Welford's update for the deviation). NaN takes no part in the
// figures but its count; a complex element counts by its modulus.
#pragma once

#include <cstdint>
#include <string>

#include "find_scan.hpp"

namespace fit {

struct Statistics {
  std::int64_t count = 0;  // elements looked at
  std::int64_t nans = 0, positive_infs = 0, negative_infs = 0, zeros = 0;
  bool any_number = false;  // min and max hold values (some element is not NaN)
  double min = 0, max = 0;  // the first in reading order among equals
  std::int64_t min_row = 0, min_col = 0, max_row = 0, max_col = 0;  // from 0
  double sum = 0, mean = 0, std = 0, norm = 0;  // over the elements that are not NaN
};

// Adds values one at a time in reading order.
class StatisticsSum {
 public:
  void add(double value, std::int64_t row, std::int64_t col);
  Statistics result() const;

 private:
  Statistics s_;
  std::int64_t n_ = 0;  // numbers added (not NaN)
  double sum_ = 0, compensation_ = 0, plain_sum_ = 0;
  double squares_ = 0, squares_compensation_ = 0;
  double welford_mean_ = 0, welford_m2_ = 0;
};

struct StatisticsOutcome {
  WalkEnd end = WalkEnd::Done;
  Statistics statistics;
  std::string failure;
};

// The statistics of the rectangle's elements.
StatisticsOutcome statistics_of(const engine::Matrix& matrix, const Rect& rect,
                                const KeepGoing& keep_going);

}  // namespace fit
