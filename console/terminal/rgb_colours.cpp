#include "terminal/rgb_colours.hpp"

#include <array>
#include <limits>

namespace term {

namespace {

struct Rgb {
  int r, g, b;
};

Rgb split(std::uint32_t rgb) {
  return {static_cast<int>((rgb >> 16) & 0xFF), static_cast<int>((rgb >> 8) & 0xFF),
          static_cast<int>(rgb & 0xFF)};
}

int distance(Rgb a, Rgb b) {
  const int dr = a.r - b.r;
  const int dg = a.g - b.g;
  const int db = a.b - b.b;
  // Weighted as the eye weighs them, roughly.
  return 3 * dr * dr + 4 * dg * dg + 2 * db * db;
}

// The basic colours as xterm shows them, in curses's order, then their bright versions.
constexpr std::array<Rgb, 16> kBasic = {{{0, 0, 0},
                                         {205, 0, 0},
                                         {0, 205, 0},
                                         {205, 205, 0},
                                         {0, 0, 238},
                                         {205, 0, 205},
                                         {0, 205, 205},
                                         {229, 229, 229},
                                         {127, 127, 127},
                                         {255, 0, 0},
                                         {0, 255, 0},
                                         {255, 255, 0},
                                         {92, 92, 255},
                                         {255, 0, 255},
                                         {0, 255, 255},
                                         {255, 255, 255}}};

constexpr std::array<int, 6> kCubeLevels = {0, 95, 135, 175, 215, 255};

int nearest_level(int value) {
  int best = 0;
  for (int i = 1; i < 6; ++i) {
    const int d = value - kCubeLevels[static_cast<std::size_t>(i)];
    const int b = value - kCubeLevels[static_cast<std::size_t>(best)];
    if (d * d < b * b) best = i;
  }
  return best;
}

int nearest_of_256(Rgb c) {
  const int r = nearest_level(c.r);
  const int g = nearest_level(c.g);
  const int b = nearest_level(c.b);
  const Rgb cube{kCubeLevels[static_cast<std::size_t>(r)], kCubeLevels[static_cast<std::size_t>(g)],
                 kCubeLevels[static_cast<std::size_t>(b)]};
  // The grey ramp 232-255 runs 8, 18, ... 238.
  const int mean = (c.r + c.g + c.b) / 3;
  int step = (mean - 8 + 5) / 10;
  step = step < 0 ? 0 : (step > 23 ? 23 : step);
  const int level = 8 + 10 * step;
  const Rgb grey{level, level, level};
  if (distance(c, grey) < distance(c, cube)) return 232 + step;
  return 16 + 36 * r + 6 * g + b;
}

int nearest_basic(Rgb c, int count) {
  int best = 0;
  int best_distance = std::numeric_limits<int>::max();
  for (int i = 0; i < count; ++i) {
    const int d = distance(c, kBasic[static_cast<std::size_t>(i)]);
    if (d < best_distance) {
      best = i;
      best_distance = d;
    }
  }
  return best;
}

}  // namespace

int colour_number(std::uint32_t rgb, int colours) {
  if (colours >= kDirectColours) {
    // Numbers below 16 name the basic and bright colours, which a theme may change: a colour
    // that small (blue alone, at most 15) takes one step of red it cannot be told by.
    const auto direct = static_cast<int>(rgb & 0xFFFFFF);
    return direct < 16 ? direct | 0x010000 : direct;
  }
  const Rgb c = split(rgb);
  if (colours >= 256) return nearest_of_256(c);
  return nearest_basic(c, colours >= 16 ? 16 : 8);
}

}  // namespace term
