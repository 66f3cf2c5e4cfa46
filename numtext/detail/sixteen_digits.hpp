// The first rounding of a real field: a magnitude to the nearest 16 significant digits.
#pragma once

#include <cstdint>

namespace numtext::detail {

inline constexpr int kSignificant = 16;

inline constexpr std::uint64_t kPowersOfTen[] = {1,
                                                 10,
                                                 100,
                                                 1000,
                                                 10000,
                                                 100000,
                                                 1000000,
                                                 10000000,
                                                 100000000,
                                                 1000000000,
                                                 10000000000,
                                                 100000000000,
                                                 1000000000000,
                                                 10000000000000,
                                                 100000000000000,
                                                 1000000000000000,
                                                 10000000000000000};

// digits x 10^(q - 15) with 10^15 <= digits < 10^16, so q is the exponent of
// d1.d2...d16 x 10^q.
struct SixteenDigits {
  std::uint64_t digits;
  int q;
};

// For a finite magnitude above zero: the standard library's correctly rounded conversion
// with 15 digits after the point, read back as digits and exponent.
SixteenDigits sixteen_digits(double magnitude);

}  // namespace numtext::detail
