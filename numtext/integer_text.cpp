/*
 * Writes a 32-bit integer's decimal text by producing digits lowest first into a scratch buffer,
 * then copying them after any minus sign.
 */
#include "detail/integer_text.hpp"

#include <cstring>

namespace numtext::detail {

std::size_t integer_text(std::int32_t value, char* out) {
  // The magnitude in unsigned arithmetic covers the most negative value too.
  std::uint32_t magnitude =
      value < 0 ? 0u - static_cast<std::uint32_t>(value) : static_cast<std::uint32_t>(value);
  char digits[10];
  // Digits fill backward from the buffer's end; ten places hold the largest magnitude, 2147483648.
  char* start = digits + sizeof digits;
  // A do-while emits one digit even for zero, giving "0".
  do {
    *--start = static_cast<char>('0' + magnitude % 10);
    magnitude /= 10;
  } while (magnitude != 0);
  std::size_t count = static_cast<std::size_t>(digits + sizeof digits - start);
  std::size_t length = 0;
  if (value < 0) out[length++] = '-';
  std::memcpy(out + length, start, count);
  return length + count;
}

}  // namespace numtext::detail
