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

// For a finite magnitude above zero: from the 192-bit product of its binary significand and
// a power of five. Returns false, leaving the result alone, in the rare case that the
// product lies too close to a rounding boundary to decide.
bool sixteen_digits_from_product(double magnitude, SixteenDigits& result);

// The same from the standard library's exact conversion with a precision; slower.
SixteenDigits sixteen_digits_from_text(double magnitude);

inline SixteenDigits sixteen_digits(double magnitude) {
  SixteenDigits result;
  if (sixteen_digits_from_product(magnitude, result)) return result;
  return sixteen_digits_from_text(magnitude);
}

}  // namespace numtext::detail
