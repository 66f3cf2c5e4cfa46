/*
 * Maps values to colour steps. ValueRange gathers the finite values, and HeatScale fixes a span
 * from them for the chosen scale. level places a value on one of kLevels steps of that span, and
 * level_colour or density_character turns the step into a ramp colour or a shade. level_value
 * gives the legend the numbers at the span's ends.
 */
#include "heat_scale.hpp"

#include <algorithm>
#include <array>
#include <cmath>
#include <cstdio>

namespace overview {

namespace {

struct Stop {
  double at;
  int r, g, b;
};

// A perceptually even ramp from dark blue through green to yellow.
constexpr std::array<Stop, 5> kSequential = {{{0.0, 68, 1, 84},
                                              {0.25, 59, 82, 139},
                                              {0.5, 33, 145, 140},
                                              {0.75, 94, 201, 98},
                                              {1.0, 253, 231, 37}}};
// Blue below zero, near white at zero, red above.
constexpr std::array<Stop, 3> kDiverging = {
    {{0.0, 33, 102, 172}, {0.5, 240, 240, 240}, {1.0, 178, 24, 43}}};

// Blends linearly between the two stops around t and packs the result as 0xRRGGBB. Example: t =
// 0.6 ends at k = 3, so it blends the 0.5 and 0.75 stops with f = 0.4, and red is 33 + 61 * 0.4,
// rounded to 57.
template <std::size_t N>
pc::Rgb ramp(const std::array<Stop, N>& stops, double t) {
  t = std::clamp(t, 0.0, 1.0);
  std::size_t k = 1;
  while (k + 1 < N && t > stops[k].at) ++k;
  const Stop& a = stops[k - 1];
  const Stop& b = stops[k];
  const double f = (t - a.at) / (b.at - a.at);
  const auto mix = [f](int x, int y) {
    return static_cast<pc::Rgb>(std::lround(x + (y - x) * f)) & 0xFF;
  };
  return (mix(a.r, b.r) << 16) | (mix(a.g, b.g) << 8) | mix(a.b, b.b);
}

}  // namespace

Scale next_scale(Scale s) {
  return s == Scale::Linear ? Scale::Log : s == Scale::Log ? Scale::Symmetric : Scale::Linear;
}

std::string_view scale_name(Scale s) {
  switch (s) {
    case Scale::Linear:
      return "linear";
    case Scale::Log:
      return "log |x|";
    case Scale::Symmetric:
      return "symmetric";
  }
  return "";
}

void ValueRange::add(double x) {
  if (!std::isfinite(x)) return;
  const double a = std::fabs(x);
  if (!any) {
    min = max = x;
    any = true;
  }
  min = std::min(min, x);
  max = std::max(max, x);
  max_abs = std::max(max_abs, a);
  if (a > 0 && (min_abs_nonzero == 0 || a < min_abs_nonzero)) min_abs_nonzero = a;
}

// Linear spans the values themselves. Log |x| spans the base-10 logs of the smallest and largest
// magnitudes, using 0 when there are none. Symmetric spans minus to plus the largest magnitude,
// which puts zero mid-ramp.
HeatScale::HeatScale(Scale scale, const ValueRange& range) : scale_(scale) {
  switch (scale) {
    case Scale::Linear:
      low_ = range.min;
      high_ = range.max;
      break;
    case Scale::Log:
      low_ = range.min_abs_nonzero > 0 ? std::log10(range.min_abs_nonzero) : 0;
      high_ = range.max_abs > 0 ? std::log10(range.max_abs) : 0;
      break;
    case Scale::Symmetric:
      high_ = range.max_abs;
      low_ = -high_;
      break;
  }
}

// Example on a linear span of 0 to 10: 3.2 gives t = 0.32 and 5.12 steps, so step 5. The value 10
// gives t = 1 and 16 steps, clamped to 15. NaN falls to step 0, and infinities go to the ends.
int HeatScale::level(double x) const {
  double v = x;
  if (scale_ == Scale::Log) {
    // Zero sits below the smallest magnitude: the ramp's first step.
    if (x == 0) return 0;
    v = std::log10(std::fabs(x));
  }
  if (std::isnan(v)) return 0;
  if (std::isinf(v)) return v > 0 ? kLevels - 1 : 0;
  // A span of a single value has no width to divide: symmetric puts it mid-ramp, the others at the
  // top.
  if (!(high_ > low_)) return scale_ == Scale::Symmetric ? kLevels / 2 : kLevels - 1;
  const double t = (v - low_) / (high_ - low_);
  return std::clamp(static_cast<int>(std::floor(t * kLevels)), 0, kLevels - 1);
}

double HeatScale::level_value(double fraction) const {
  const double v = low_ + (high_ - low_) * fraction;
  return scale_ == Scale::Log ? std::pow(10.0, v) : v;
}

pc::Rgb level_colour(int level, Scale scale) {
  // The colour at the middle of the step's share of the ramp.
  const double t = (level + 0.5) / kLevels;
  return scale == Scale::Symmetric ? ramp(kDiverging, t) : ramp(kSequential, t);
}

pc::Rgb contrasting(pc::Rgb background) {
  const double r = (background >> 16) & 0xFF;
  const double g = (background >> 8) & 0xFF;
  const double b = background & 0xFF;
  return 0.299 * r + 0.587 * g + 0.114 * b > 128 ? 0x000000 : 0xFFFFFF;
}

std::uint8_t density_character(int level) {
  static constexpr std::array<std::uint8_t, 5> kShades = {0x20, 0xB0, 0xB1, 0xB2, 0xDB};
  // Five characters over sixteen steps: 0-3, 4-6, 7-9, 10-12 and 13-15.
  return kShades[static_cast<std::size_t>(std::clamp(level, 0, kLevels - 1) * 5 / kLevels)];
}

std::string legend_number(double x) {
  char text[32];
  // Negative zero prints as 0, not -0.
  std::snprintf(text, sizeof text, "%.3g", x == 0 ? 0.0 : x);
  return text;
}

}  // namespace overview
