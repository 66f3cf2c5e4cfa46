// The colour scale the overview and the grid's heat colours share: a value becomes one of
// kLevels steps of a colour ramp (a sequential one for linear and log |x|, a diverging one
// around zero for symmetric), a density character on a terminal without colours, and a
// foreground that reads on it.
#pragma once

#include <cstdint>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "pc/colour_plane.hpp"

namespace overview {

enum class Scale { Linear, Log, Symmetric };
Scale next_scale(Scale s);
std::string_view scale_name(Scale s);

inline constexpr int kLevels = 16;

// The values a scale spans: the smallest and largest finite value, and the smallest
// non-zero magnitude (for log |x|).
struct ValueRange {
  double min = 0;
  double max = 0;
  double min_abs_nonzero = 0;  // 0 when every value is zero
  double max_abs = 0;
  bool any = false;
  void add(double x);
};

class HeatScale {
 public:
  HeatScale(Scale scale, const ValueRange& range);
  // The step (0 .. kLevels - 1) of a finite value.
  int level(double x) const;
  // The value at the start of a step's span as the legend writes it (magnitudes for log).
  double level_value(double fraction) const;
  Scale scale() const { return scale_; }

 private:
  Scale scale_;
  double low_ = 0;
  double high_ = 0;
};

// The ramp's colour of a step; the diverging ramp for the symmetric scale.
pc::Rgb level_colour(int level, Scale scale);
// Black or white, whichever reads better on the background.
pc::Rgb contrasting(pc::Rgb background);
// The colour of a bin whose finite values are none (all NaN), and of presence/absence.
inline constexpr pc::Rgb kNanColour = 0xFF00FF;
inline constexpr pc::Rgb kPresentColour = 0xF0F0F0;
inline constexpr pc::Rgb kAbsentColour = 0x202020;
// Density characters (code page 437) of a step on a terminal without colours: blank, the
// three shades, the full block.
std::uint8_t density_character(int level);
// A number as the legend writes it: short, %.3g.
std::string legend_number(double x);

}  // namespace overview
