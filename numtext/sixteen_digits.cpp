#include "detail/sixteen_digits.hpp"

#include <bit>
#include <charconv>

#include "detail/powers_of_five.hpp"
#include "detail/scaled_product.hpp"

namespace numtext::detail {
namespace {

constexpr std::uint64_t kFractionBits = 0x000FFFFFFFFFFFFF;
constexpr std::uint64_t kSixteenDigitsMin = kPowersOfTen[kSignificant - 1];
constexpr std::uint64_t kSixteenDigitsEnd = kPowersOfTen[kSignificant];

}  // namespace

// magnitude x 10^(15 - q) rounded to the nearest integer. The decimal exponent q is first
// estimated from the binary one, and corrected when the integer part falls outside 16 digits.
bool sixteen_digits_from_product(double magnitude, SixteenDigits& result) {
  std::uint64_t bits = std::bit_cast<std::uint64_t>(magnitude);
  std::uint64_t exponent_field = bits >> 52;
  std::uint64_t significand = bits & kFractionBits;
  int binary_exponent = -1074;
  if (exponent_field != 0) {
    significand |= kFractionBits + 1;
    binary_exponent = static_cast<int>(exponent_field) - 1075;
  }
  int shift = std::countl_zero(significand);
  std::uint64_t m = significand << shift;  // magnitude = m x 2^e, top bit of m set
  int e = binary_exponent - shift;

  // log2(magnitude) >= e + 63 + (m / 2^63 - 1), in 20 fraction bits, times log10(2).
  std::int64_t log2_estimate =
      (static_cast<std::int64_t>(e + 63) << 20) + static_cast<std::int64_t>((m << 1) >> 44);
  int q = static_cast<int>((log2_estimate * 315652) >> 40);

  for (int attempt = 0; attempt < 3; ++attempt) {
    int k = kSignificant - 1 - q;
    if (k < kMinPowerOfFive || k > kMaxPowerOfFive) return false;
    const PowerOfFive& power = power_of_five(k);
    Product192 x = multiply(m, power);
    // magnitude x 10^k = x x 2^(binary exponent of the power + e + k).
    int fraction_bits = -(power.binary_exponent + e + k);
    if (fraction_bits < 129 || fraction_bits > 191) return false;
    std::uint64_t integer = x.x2 >> (fraction_bits - 128);
    if (integer >= kSixteenDigitsEnd) {
      ++q;
      continue;
    }
    if (integer < kSixteenDigitsMin) {
      --q;
      continue;
    }
    bool exact = k >= 0 && k <= kLastExactPowerOfFive;
    switch (round_product(x, fraction_bits, exact, (integer & 1) != 0)) {
      case Rounding::Undecided:
        return false;
      case Rounding::Up:
        if (++integer == kSixteenDigitsEnd) {
          integer = kSixteenDigitsMin;
          ++q;
        }
        break;
      case Rounding::Down:
        break;
    }
    result = {integer, q};
    return true;
  }
  return false;
}

SixteenDigits sixteen_digits_from_text(double magnitude) {
  char text[32];
  const char* end = std::to_chars(text, text + sizeof text, magnitude,
                                  std::chars_format::scientific, kSignificant - 1)
                        .ptr;
  // text is "d.ddddddddddddddde+XX" with two or three exponent digits.
  SixteenDigits result{static_cast<std::uint64_t>(text[0] - '0'), 0};
  for (int i = 2; i < kSignificant + 1; ++i) {
    result.digits = result.digits * 10 + static_cast<std::uint64_t>(text[i] - '0');
  }
  const char* exponent = text + kSignificant + 2;  // the exponent's sign
  for (const char* p = exponent + 1; p < end; ++p) result.q = result.q * 10 + (*p - '0');
  if (*exponent == '-') result.q = -result.q;
  return result;
}

}  // namespace numtext::detail
