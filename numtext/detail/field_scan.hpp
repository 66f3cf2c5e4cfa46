// The field text of a real input field Gw.0 and its syntax, read in one pass.
#pragma once

#include <cstdint>

namespace numtext::detail {

// A decimal number read from a field: (-1)^negative x mantissa x 10^exponent. The mantissa
// keeps at most kMaxDigits significant digits; digits holds how many it kept.
struct DecimalNumber {
  static constexpr int kMaxDigits = 18;
  bool negative = false;
  std::uint64_t mantissa = 0;
  int digits = 0;
  std::int64_t exponent = 0;
};

// Reads the first width characters of the record. Returns false when the field text does not
// have the syntax of a number; number is then unspecified.
bool scan_field(const char* record, int width, DecimalNumber& number);

}  // namespace numtext::detail
