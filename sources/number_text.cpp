/*
 * Converts between doubles and text fields: parsing accepts a leading '+' and keeps out-of-range
 * numbers, writing gives the shortest round-trip form, and trim_blanks strips spaces and tabs at
 * both ends.
 */
#include "number_text.hpp"

#include <charconv>
#include <cmath>
#include <cstdlib>

namespace sources {

bool parse_number(std::string_view field, double& value) {
  if (field.empty()) return false;
  const char* first = field.data();
  const char* last = first + field.size();
  // from_chars rejects a leading '+', so it is skipped here; a lone "+", "+-1" and "++1" stay
  // rejected.
  if (*first == '+') {
    ++first;
    if (first == last || *first == '-' || *first == '+') return false;
  }
  const auto [end, error] = std::from_chars(first, last, value);
  // Out of range: from_chars leaves the value alone; the text still is a number.
  if (error == std::errc::result_out_of_range && end == last) {
    std::string copy(first, last);
    value = std::strtod(copy.c_str(), nullptr);
    return true;
  }
  return error == std::errc() && end == last;
}

std::string number_text(double value) {
  if (std::isnan(value)) return "nan";
  if (std::isinf(value)) return value < 0 ? "-inf" : "inf";
  char text[32];
  // Without a format argument to_chars writes the shortest text that round-trips, which fits in 32
  // characters.
  const auto result = std::to_chars(text, text + sizeof text, value);
  return std::string(text, result.ptr);
}

std::string_view trim_blanks(std::string_view text) {
  while (!text.empty() && (text.front() == ' ' || text.front() == '\t')) text.remove_prefix(1);
  while (!text.empty() && (text.back() == ' ' || text.back() == '\t')) text.remove_suffix(1);
  return text;
}

}  // namespace sources
