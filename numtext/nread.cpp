// Nread: one real number from a typed field, read with Gw.0.
#include <cmath>
#include <limits>

#include "detail/decimal_to_double.hpp"
#include "detail/field_scan.hpp"
#include "numtext.hpp"

namespace {

enum Status : std::int16_t { kRead = 0, kNotANumber = 1, kOutOfRange = 2 };

// The field's value as the nearest 64-bit float, or the failure status.
std::int16_t read_double(const char* record, int width, double& value) {
  numtext::detail::DecimalNumber number;
  if (!numtext::detail::scan_field(record, width, number)) return kNotANumber;
  if (!numtext::detail::decimal_to_double(number, value)) return kOutOfRange;
  return kRead;
}

}  // namespace

std::int16_t Nread(const char* record, const std::int16_t& width, double& target) {
  double value = 0.0;
  std::int16_t status = read_double(record, width, value);
  if (status == kRead) target = value;
  return status;
}

// The 64-bit value must lie within the largest finite 32-bit magnitude before it is
// rounded to 32 bits, so a value that would round down to it is still refused.
std::int16_t Nread(const char* record, const std::int16_t& width, float& target) {
  double value = 0.0;
  std::int16_t status = read_double(record, width, value);
  if (status != kRead) return status;
  if (std::fabs(value) > static_cast<double>(std::numeric_limits<float>::max())) {
    return kOutOfRange;
  }
  target = static_cast<float>(value);
  return kRead;
}
