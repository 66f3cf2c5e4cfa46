/*
 * Combines and reads out per-bin statistics. merge folds one bin's counts and extremes into
 * another, and aggregate_value turns a bin into the one number an aggregate draws, or none. The
 * aggregates cycle in enum order, wrapping from the last back to the first.
 */
#include "bin_stats.hpp"

#include <algorithm>

namespace overview {

void BinStats::merge(const BinStats& o) {
  count += o.count;
  nans += o.nans;
  nonzeros += o.nonzeros;
  sum += o.sum;
  min = std::min(min, o.min);
  max = std::max(max, o.max);
  max_abs = std::max(max_abs, o.max_abs);
  min_abs_nonzero = std::min(min_abs_nonzero, o.min_abs_nonzero);
}

Aggregate next_aggregate(Aggregate a) {
  return static_cast<Aggregate>((static_cast<int>(a) + 1) % kAggregates);
}

std::string_view aggregate_name(Aggregate a) {
  switch (a) {
    case Aggregate::MaxAbs:
      return "max |x|";
    case Aggregate::Mean:
      return "mean";
    case Aggregate::Min:
      return "min";
    case Aggregate::Max:
      return "max";
    case Aggregate::NanPresent:
      return "NaN present";
    case Aggregate::NonzeroPresent:
      return "non-zero present";
  }
  return "";
}

bool is_presence(Aggregate a) {
  return a == Aggregate::NanPresent || a == Aggregate::NonzeroPresent;
}

// Zeros from add_zeros count as finite but add nothing to sum, so they pull the mean toward zero:
// add(6) then add_zeros(2) gives count 3 and mean 2. Presence needs only count > 0.
std::optional<double> aggregate_value(const BinStats& s, Aggregate a) {
  if (s.count == 0) return std::nullopt;
  const std::int64_t finite = s.count - s.nans;
  switch (a) {
    case Aggregate::NanPresent:
      return s.nans > 0 ? 1.0 : 0.0;
    case Aggregate::NonzeroPresent:
      return s.nonzeros > 0 ? 1.0 : 0.0;
    case Aggregate::MaxAbs:
      if (finite == 0) return std::nullopt;
      return s.max_abs;
    case Aggregate::Mean:
      if (finite == 0) return std::nullopt;
      return s.sum / static_cast<double>(finite);
    case Aggregate::Min:
      if (finite == 0) return std::nullopt;
      return s.min;
    case Aggregate::Max:
      if (finite == 0) return std::nullopt;
      return s.max;
  }
  return std::nullopt;
}

}  // namespace overview
