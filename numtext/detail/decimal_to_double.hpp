// The nearest 64-bit float to a decimal number of at most 18 significant digits.
#pragma once

#include "detail/field_scan.hpp"

namespace numtext::detail {

// Stores the nearest 64-bit float to the number and returns true, or returns false when
// its magnitude rounds beyond the largest finite 64-bit float. A number without a nonzero
// digit is positive zero; one too small for the smallest subnormal becomes zero.
bool decimal_to_double(const DecimalNumber& number, double& value);

}  // namespace numtext::detail
