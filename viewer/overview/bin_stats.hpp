// What the overview keeps per bin, and the aggregates drawn from it.
#pragma once

#include <cmath>
#include <cstdint>
#include <limits>
#include <optional>
#include <string_view>

namespace overview {

struct BinStats {
  std::int64_t count = 0;  // elements seen (NaN included; a masked element is never seen)
  std::int64_t nans = 0;
  std::int64_t nonzeros = 0;  // NaN counts as non-zero: it is stored
  double sum = 0;
  double min = std::numeric_limits<double>::infinity();
  double max = -std::numeric_limits<double>::infinity();
  double max_abs = 0;
  double min_abs_nonzero = std::numeric_limits<double>::infinity();

  void add(double x) {
    ++count;
    if (std::isnan(x)) {
      ++nans;
      ++nonzeros;
      return;
    }
    if (x != 0) ++nonzeros;
    sum += x;
    min = x < min ? x : min;
    max = x > max ? x : max;
    const double a = std::fabs(x);
    max_abs = a > max_abs ? a : max_abs;
    if (a > 0 && a < min_abs_nonzero) min_abs_nonzero = a;
  }
  // `n` zeros at once: the elements a sparse source does not store.
  void add_zeros(std::int64_t n) {
    if (n <= 0) return;
    count += n;
    min = 0 < min ? 0 : min;
    max = 0 > max ? 0 : max;
  }
  void merge(const BinStats& o);
};

// The order A cycles them in.
enum class Aggregate { MaxAbs, Mean, Min, Max, NanPresent, NonzeroPresent };
inline constexpr int kAggregates = 6;

Aggregate next_aggregate(Aggregate a);
std::string_view aggregate_name(Aggregate a);
// True for the two that only say yes or no.
bool is_presence(Aggregate a);

// The bin's value under the aggregate: none for a bin nothing was seen in, or whose finite
// values are none (all NaN) where the aggregate needs them. Presence gives 0 or 1.
std::optional<double> aggregate_value(const BinStats& s, Aggregate a);

}  // namespace overview
