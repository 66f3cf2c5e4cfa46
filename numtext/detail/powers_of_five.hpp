// 128-bit approximations of the powers of five, the core of exact decimal <-> binary work.
#pragma once

#include <array>
#include <cstdint>

namespace numtext::detail {

// 5^q = (high:low) x 2^binary_exponent + a remainder below one unit of low, with the top bit
// of high set. Exact (no remainder) for 0 <= q <= kLastExactPowerOfFive.
struct PowerOfFive {
  std::uint64_t high;
  std::uint64_t low;
  std::int32_t binary_exponent;
};

inline constexpr int kMinPowerOfFive = -350;
inline constexpr int kMaxPowerOfFive = 350;
inline constexpr int kLastExactPowerOfFive = 55;  // 5^55 < 2^128 < 5^56

extern const std::array<PowerOfFive, kMaxPowerOfFive - kMinPowerOfFive + 1> kPowersOfFive;

inline const PowerOfFive& power_of_five(int q) {
  return kPowersOfFive[q - kMinPowerOfFive];
}

}  // namespace numtext::detail
