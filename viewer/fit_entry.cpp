#include "fit_entry.hpp"

#include <algorithm>
#include <charconv>
#include <cmath>
#include <cstdint>
#include <cstring>
#include <limits>
#include <optional>

namespace fit {
namespace {

bool is_digit(char c) {
  return c >= '0' && c <= '9';
}

// ASCII only: the reading never depends on the locale.
char lower(char c) {
  return c >= 'A' && c <= 'Z' ? static_cast<char>(c - 'A' + 'a') : c;
}

bool is_word(std::string_view text, std::string_view lower_word) {
  return text.size() == lower_word.size() &&
         std::equal(text.begin(), text.end(), lower_word.begin(),
                    [](char a, char b) { return lower(a) == b; });
}

std::string_view trimmed(std::string_view text) {
  const std::size_t first = text.find_first_not_of(' ');
  if (first == std::string_view::npos) return {};
  return text.substr(first, text.find_last_not_of(' ') - first + 1);
}

// An exponent this large already puts any typed digits beyond every kind's range, so a
// longer one is held here rather than overflowing.
constexpr std::int64_t kExponentLimit = 1'000'000'000;

// A decimal number as typed: [sign] digits [. digits] [exponent letter [sign] digits],
// with at least one digit before or after the point.
struct Decimal {
  bool negative = false;
  std::string_view integer;   // the digits before the point
  std::string_view fraction;  // the digits after it
  std::int64_t exponent = 0;
};

std::optional<Decimal> scan_decimal(std::string_view text) {
  Decimal d;
  std::size_t i = 0;
  const auto sign = [&]() {
    const bool minus = i < text.size() && text[i] == '-';
    if (i < text.size() && (text[i] == '+' || text[i] == '-')) ++i;
    return minus;
  };
  const auto digits = [&]() {
    const std::size_t start = i;
    while (i < text.size() && is_digit(text[i])) ++i;
    return text.substr(start, i - start);
  };
  d.negative = sign();
  d.integer = digits();
  if (i < text.size() && text[i] == '.') {
    ++i;
    d.fraction = digits();
  }
  if (d.integer.empty() && d.fraction.empty()) return std::nullopt;
  if (i < text.size() && (lower(text[i]) == 'e' || lower(text[i]) == 'd')) {
    ++i;
    const bool negative_exponent = sign();
    const std::string_view exponent = digits();
    if (exponent.empty()) return std::nullopt;
    for (const char c : exponent)
      d.exponent = std::min(kExponentLimit, d.exponent * 10 + (c - '0'));
    if (negative_exponent) d.exponent = -d.exponent;
  }
  if (i != text.size()) return std::nullopt;
  return d;
}

template <typename T>
CellEntry number(T value) {
  CellEntry entry;
  entry.outcome = CellEntry::Outcome::Number;
  std::memcpy(entry.bytes.data(), &value, sizeof value);
  return entry;
}

CellEntry refused(std::string why, std::string_view text) {
  CellEntry entry;
  entry.outcome = CellEntry::Outcome::Refused;
  entry.refusal = std::move(why);
  entry.refusal += text;
  return entry;
}

constexpr std::string_view kNotANumber = "Not a number: ";

template <typename Real>
CellEntry real_entry(std::string_view text) {
  constexpr Real kInfinity = std::numeric_limits<Real>::infinity();
  std::string_view word = text;
  const bool minus = !word.empty() && word.front() == '-';
  if (!word.empty() && (word.front() == '+' || word.front() == '-')) word.remove_prefix(1);
  if (is_word(word, "nan"))
    return number(
        std::copysign(std::numeric_limits<Real>::quiet_NaN(), minus ? Real{-1} : Real{1}));
  if (is_word(word, "inf") || is_word(word, "infinity"))
    return number(minus ? -kInfinity : kInfinity);

  const std::optional<Decimal> d = scan_decimal(text);
  if (!d) return refused(std::string(kNotANumber), text);
  const std::string digits = std::string(d->integer) + std::string(d->fraction);
  const std::size_t first = digits.find_first_not_of('0');
  if (first == std::string::npos) return number(d->negative ? -Real{0} : Real{0});

  // The same number in the one spelling from_chars reads: no sign, E exponent.
  std::string plain = d->integer.empty() ? "0" : std::string(d->integer);
  plain += '.';
  plain += d->fraction.empty() ? "0" : d->fraction;
  plain += 'e';
  plain += std::to_string(d->exponent);
  Real value = 0;
  const std::from_chars_result read =
      std::from_chars(plain.data(), plain.data() + plain.size(), value);
  if (read.ec == std::errc::result_out_of_range) {
    // Beyond the range either way: the power of ten of the first significant digit tells
    // an overflow (refused) from an underflow (the rounded value is zero).
    const std::int64_t power = static_cast<std::int64_t>(d->integer.size()) - 1 -
                               static_cast<std::int64_t>(first) + d->exponent;
    if (power >= 0) return refused("Out of range: ", text);
    value = 0;
  } else if (read.ec != std::errc() || read.ptr != plain.data() + plain.size()) {
    return refused(std::string(kNotANumber), text);
  }
  return number(d->negative ? -value : value);
}

template <typename Integer>
CellEntry integer_entry(std::string_view text) {
  using Limits = std::numeric_limits<Integer>;
  const std::optional<Decimal> d = scan_decimal(text);
  if (!d) return refused(std::string(kNotANumber), text);
  // The value is digits x 10^shift; trailing zeros move into the shift until it is whole.
  std::string digits = std::string(d->integer) + std::string(d->fraction);
  std::int64_t shift = d->exponent - static_cast<std::int64_t>(d->fraction.size());
  digits.erase(0, digits.find_first_not_of('0'));
  while (shift < 0 && !digits.empty() && digits.back() == '0') {
    digits.pop_back();
    ++shift;
  }
  if (digits.empty()) return number(Integer{0});
  if (shift < 0) return refused("Not a whole number: ", text);
  const std::string range =
      "Out of range " + std::to_string(Limits::min()) + ".." + std::to_string(Limits::max()) + ": ";
  if (static_cast<std::int64_t>(digits.size()) + shift > Limits::digits10 + 1)
    return refused(range, text);
  std::int64_t value = 0;
  for (const char c : digits) value = value * 10 + (c - '0');
  for (std::int64_t k = 0; k < shift; ++k) value *= 10;
  if (d->negative) value = -value;
  if (value < Limits::min() || value > Limits::max()) return refused(range, text);
  return number(static_cast<Integer>(value));
}

}  // namespace

CellEntry read_cell_entry(engine::Kind kind, std::string_view text) {
  text = trimmed(text);
  if (text.empty()) return {};
  switch (kind) {
    case engine::Kind::R4:
      return real_entry<float>(text);
    case engine::Kind::R8:
      return real_entry<double>(text);
    case engine::Kind::I2:
      return integer_entry<std::int16_t>(text);
    case engine::Kind::I4:
    default:
      break;
  }
  return integer_entry<std::int32_t>(text);
}

}  // namespace fit
