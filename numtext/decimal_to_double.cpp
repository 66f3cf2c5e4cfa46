#include "detail/decimal_to_double.hpp"

#include <bit>
#include <charconv>
#include <cstdint>

#include "detail/powers_of_five.hpp"
#include "detail/scaled_product.hpp"
#include "detail/sixteen_digits.hpp"

namespace numtext::detail {
namespace {

// Powers of ten that a 64-bit float holds exactly.
constexpr double kExactPowers[] = {1e0,  1e1,  1e2,  1e3,  1e4,  1e5,  1e6,  1e7,
                                   1e8,  1e9,  1e10, 1e11, 1e12, 1e13, 1e14, 1e15,
                                   1e16, 1e17, 1e18, 1e19, 1e20, 1e21, 1e22};
constexpr int kMaxExactPower = 22;
constexpr std::uint64_t kExactIntegers = std::uint64_t{1} << 53;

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
    if (surplus > 15 || mantissa > kExactIntegers / kPowersOfTen[surplus]) return false;
    mantissa *= kPowersOfTen[surplus];
    exponent = kMaxExactPower;
  }
  value = static_cast<double>(mantissa) * kExactPowers[exponent];
  return true;
}

enum class Conversion { Done, Overflow, Undecided };

// mantissa x 10^exponent = mantissa x 5^exponent x 2^exponent, rounded from the 192-bit
// product with the power of five. Subnormal results and the rare products too close to a
// rounding boundary are left undecided.
Conversion from_powers_of_five(std::uint64_t mantissa, int exponent, double& value) {
  const PowerOfFive& power = power_of_five(exponent);
  int shift = std::countl_zero(mantissa);
  Product192 x = multiply(mantissa << shift, power);
  int top = (x.x2 >> 63) != 0 ? 191 : 190;                    // the product's leading bit
  int lead = top + power.binary_exponent + exponent - shift;  // the value's leading bit
  if (lead > 1023) return Conversion::Overflow;
  if (lead < -1022) return Conversion::Undecided;
  int fraction_bits = top - 52;
  std::uint64_t significand = x.x2 >> (fraction_bits - 128);
  bool exact = exponent >= 0 && exponent <= kLastExactPowerOfFive;
  switch (round_product(x, fraction_bits, exact, (significand & 1) != 0)) {
    case Rounding::Undecided:
      return Conversion::Undecided;
    case Rounding::Up:
      if (++significand == kExactIntegers) {
        significand >>= 1;
        if (++lead > 1023) return Conversion::Overflow;
      }
      break;
    case Rounding::Down:
      break;
  }
  std::uint64_t biased = static_cast<std::uint64_t>(lead + 1023);
  value = std::bit_cast<double>((biased << 52) | (significand & (kExactIntegers / 2 - 1)));
  return Conversion::Done;
}

// The standard library's correctly rounding, locale-independent reader on the digits and
// exponent written as a plain text; it reports a result out of range either way.
std::errc from_text(std::uint64_t mantissa, std::int64_t exponent, double& value) {
  char text[48];
  char* end = std::to_chars(text, text + 24, mantissa).ptr;  // at most 18 digits
  *end++ = 'e';
  end = std::to_chars(end, text + sizeof text, exponent).ptr;
  return std::from_chars(text, end, value).ec;
}

bool general_case(std::uint64_t mantissa, int digits, std::int64_t exponent, double& value) {
  // 10^(digits + exponent - 1) <= magnitude < 10^(digits + exponent).
  std::int64_t scale = digits + exponent;
  if (scale > 310) return false;  // at least 1E309
  if (scale < -330) {             // below 1E-330, less than half the smallest subnormal
    value = 0.0;
    return true;
  }
  switch (from_powers_of_five(mantissa, static_cast<int>(exponent), value)) {
    case Conversion::Done:
      return true;
    case Conversion::Overflow:
      return false;
    case Conversion::Undecided:
      if (from_text(mantissa, exponent, value) == std::errc::result_out_of_range) {
        if (scale > 0) return false;  // too large
        value = 0.0;                  // too small even for a subnormal
      }
      return true;
  }
  return false;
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
