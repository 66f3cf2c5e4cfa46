/*
 * Gathers the statistics of a rectangle of the matrix. statistics_of walks the rectangle with one
 * band reader and feeds each element (a complex one by its modulus) to a StatisticsSum with its
 * 0-based row and column, asking keep_going after each run. Only a finished walk yields the
 * figures, and a failed one carries the reader's failure text.
 */
#include "statistics.hpp"

#include <cmath>

namespace fit {
namespace {

// Neumaier's compensated sum: the rounding error of each addition is kept apart.
inline void compensated_add(double& sum, double& compensation, double value) {
  const double t = sum + value;
  // The larger operand in magnitude loses no bits, so the error of t is recovered from it: 1e16 +
  // 1 rounds to 1e16, and (1e16 - 1e16) + 1 keeps the lost 1.
  if (std::fabs(sum) >= std::fabs(value)) {
    compensation += (sum - t) + value;
  } else {
    compensation += (value - t) + sum;
  }
  sum = t;
}

}  // namespace

void StatisticsSum::add(double v, std::int64_t row, std::int64_t col) {
  ++s_.count;
  if (v != v) {
    ++s_.nans;
    return;
  }
  if (v == HUGE_VAL) ++s_.positive_infs;
  if (v == -HUGE_VAL) ++s_.negative_infs;
  if (v == 0) ++s_.zeros;
  if (!s_.any_number || v < s_.min) {
    s_.min = v;
    s_.min_row = row;
    s_.min_col = col;
  }
  if (!s_.any_number || v > s_.max) {
    s_.max = v;
    s_.max_row = row;
    s_.max_col = col;
  }
  s_.any_number = true;
  ++n_;
  plain_sum_ += v;
  compensated_add(sum_, compensation_, v);
  compensated_add(squares_, squares_compensation_, v * v);
  // The second factor uses the updated mean, so m2 gains delta times the new deviation, and m2 / n
  // is the population variance.
  const double delta = v - welford_mean_;
  welford_mean_ += delta / static_cast<double>(n_);
  welford_m2_ += delta * (v - welford_mean_);
}

Statistics StatisticsSum::result() const {
  Statistics s = s_;
  if (n_ == 0) {
    s.sum = 0;
    s.mean = s.std = s.norm = NAN;
    return s;
  }
  const auto n = static_cast<double>(n_);
  // An infinity makes the compensation NaN; the plain sum then says what numpy says.
  s.sum = std::isfinite(plain_sum_) ? sum_ + compensation_ : plain_sum_;
  s.mean = s.sum / n;
  s.std = std::isfinite(plain_sum_) ? std::sqrt(welford_m2_ / n) : NAN;
  const double squares = squares_ + squares_compensation_;
  // When the squares overflow, the compensation turns NaN, so the infinite plain square sum is
  // kept instead.
  s.norm = std::sqrt(std::isfinite(squares_) ? squares : squares_);
  return s;
}

StatisticsOutcome statistics_of(const engine::Matrix& matrix, const Rect& rect,
                                const KeepGoing& keep_going) {
  BandReader reader(matrix);
  BandReader* readers[] = {&reader};
  const std::int64_t total = rect.elements();
  std::int64_t done = 0;
  StatisticsSum sum;
  const WalkEnd end = with_kind(matrix.kind, [&](auto tag) {
    using T = decltype(tag);
    return walk(readers, 1, rect, false, [&](const Run* runs) {
      const Run& run = runs[0];
      for (std::int64_t k = 0; k < run.count; ++k) {
        const Pair p = load_pair<T>(run.data + k * run.stride);
        sum.add(kComplex<T> ? std::hypot(p.re, p.im) : p.re, run.row, run.col + k);
      }
      done += run.count;
      return !keep_going || keep_going(done, total);
    });
  });
  StatisticsOutcome outcome;
  outcome.end = end;
  if (end == WalkEnd::Done) outcome.statistics = sum.result();
  if (end == WalkEnd::Failed) outcome.failure = reader.failure();
  return outcome;
}

}  // namespace fit
