#include "detail/decimal_to_double.hpp"

#include <charconv>
#include <cstdint>

namespace numtext::detail {
namespace {

// Powers of ten that a 64-bit float holds exactly.
constexpr double kExactPowers[] = {1e0,  1e1,  1e2,  1e3,  1e4,  1e5,  1e6,  1e7,
                                   1e8,  1e9,  1e10, 1e11, 1e12, 1e13, 1e14, 1e15,
                                   1e16, 1e17, 1e18, 1e19, 1e20, 1e21, 1e22};
constexpr int kMaxExactPower = 22;
constexpr std::uint64_t kExactIntegers = std::uint64_t{1} << 53;
constexpr std::uint64_t kIntegerPowers[] = {1,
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
                                            1000000000000000};

// Mantissa and power both exact make one correctly rounded operation; this covers what
// people type. Returns false when the number is outside that case.
bool exact_case(std::uint64_t mantissa, std::int64_t exponent, double& value) {
  if (mantissa > kExactIntegers) return false;
  if (exponent < -kMaxExactPower) return false;
  if (exponent < 0) {
    value = static_cast<double>(mantissa) / kExactPowers[-exponent];
    return true;
  }
  if (exponent > kMaxExactPower) {
    // Move the surplus into the mantissa while it stays exact.
    std::int64_t surplus = exponent - kMaxExactPower;
    if (surplus > 15 || mantissa > kExactIntegers / kIntegerPowers[surplus]) return false;
    mantissa *= kIntegerPowers[surplus];
    exponent = kMaxExactPower;
  }
  value = static_cast<double>(mantissa) * kExactPowers[exponent];
  return true;
}

// The general case: the digits and exponent as a plain text for the standard library's
// correctly rounding, locale-independent reader.
bool general_case(std::uint64_t mantissa, int digits, std::int64_t exponent, double& value) {
  // 10^(digits + exponent - 1) <= magnitude < 10^(digits + exponent).
  std::int64_t scale = digits + exponent;
  if (scale > 310) return false;  // at least 1E309
  if (scale < -330) {             // below 1E-330, less than half the smallest subnormal
    value = 0.0;
    return true;
  }
  // At most 18 digits, the letter and an exponent of at most 4 digits with its sign.
  char text[32];
  char* end = std::to_chars(text, text + 20, mantissa).ptr;
  if (end == text + 20) return false;
  *end++ = 'e';
  end = std::to_chars(end, text + sizeof text, exponent).ptr;
  double result = 0.0;
  std::from_chars_result r = std::from_chars(text, end, result);
  if (r.ec == std::errc::result_out_of_range) {
    if (scale > 0) return false;  // overflow
    result = 0.0;                 // underflow
  }
  value = result;
  return true;
}

}  // namespace

bool decimal_to_double(const DecimalNumber& number, double& value) {
  double magnitude = 0.0;
  if (number.mantissa == 0) {
    value = 0.0;  // no nonzero digit: positive zero whatever the sign
    return true;
  }
  if (!exact_case(number.mantissa, number.exponent, magnitude) &&
      !general_case(number.mantissa, number.digits, number.exponent, magnitude)) {
    return false;
  }
  value = number.negative ? -magnitude : magnitude;
  return true;
}

}  // namespace numtext::detail
