#include "fit_entry.hpp"

#include <algorithm>
#include <charconv>
#include <cmath>
#include <cstdint>
#include <cstring>
#include <limits>
#include <optional>

#include "element.hpp"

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

CellEntry element_entry(const engine::Element& element) {
  CellEntry entry;
  entry.outcome = CellEntry::Outcome::Number;
  engine::encode_element(element, entry.bytes.data());
  return entry;
}

CellEntry refused(std::string_view why, std::string_view text) {
  CellEntry entry;
  entry.outcome = CellEntry::Outcome::Refused;
  entry.refusal = why;
  entry.refusal += text;
  return entry;
}

constexpr std::string_view kNotANumber = "Not a number: ";
constexpr std::string_view kOutOfRange = "Out of range: ";

// A real number read from text, or why it is none (kNotANumber, kOutOfRange).
template <typename Real>
struct RealRead {
  Real value = 0;
  std::string_view why;
};

template <typename Real>
RealRead<Real> read_real(std::string_view text) {
  constexpr Real kInfinity = std::numeric_limits<Real>::infinity();
  std::string_view word = text;
  const bool minus = !word.empty() && word.front() == '-';
  if (!word.empty() && (word.front() == '+' || word.front() == '-')) word.remove_prefix(1);
  if (is_word(word, "nan"))
    return {std::copysign(std::numeric_limits<Real>::quiet_NaN(), minus ? Real{-1} : Real{1}), {}};
  if (is_word(word, "inf") || is_word(word, "infinity"))
    return {minus ? -kInfinity : kInfinity, {}};

  const std::optional<Decimal> d = scan_decimal(text);
  if (!d) return {0, kNotANumber};
  const std::string digits = std::string(d->integer) + std::string(d->fraction);
  const std::size_t first = digits.find_first_not_of('0');
  if (first == std::string::npos) return {d->negative ? -Real{0} : Real{0}, {}};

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
    if (power >= 0) return {0, kOutOfRange};
    value = 0;
  } else if (read.ec != std::errc() || read.ptr != plain.data() + plain.size()) {
    return {0, kNotANumber};
  }
  return {d->negative ? -value : value, {}};
}

template <typename Real>
CellEntry real_entry(std::string_view text) {
  const RealRead<Real> read = read_real<Real>(text);
  if (!read.why.empty()) return refused(read.why, text);
  return number(read.value);
}

// The decimal digits of a non-negative integer given as digits, times factor.
std::string times(const std::string& digits, int factor) {
  std::string out(digits.size(), '0');
  int carry = 0;
  for (std::size_t k = digits.size(); k-- > 0;) {
    const int v = (digits[k] - '0') * factor + carry;
    out[k] = static_cast<char>('0' + v % 10);
    carry = v / 10;
  }
  while (carry > 0) {
    out.insert(out.begin(), static_cast<char>('0' + carry % 10));
    carry /= 10;
  }
  return out;
}

// -1, 0 or 1 as digits x 10^exponent is below, equal to or above the other (both >= 0).
int compare_decimals(std::string a, std::int64_t a_exponent, std::string b,
                     std::int64_t b_exponent) {
  const auto normal = [](std::string& digits, std::int64_t& exponent) {
    digits.erase(0, std::min(digits.size(), digits.find_first_not_of('0')));
    while (!digits.empty() && digits.back() == '0') {
      digits.pop_back();
      ++exponent;
    }
  };
  normal(a, a_exponent);
  normal(b, b_exponent);
  if (a.empty() || b.empty()) return a.empty() == b.empty() ? 0 : a.empty() ? -1 : 1;
  // The power of ten of the first digit decides, then the digits from there on.
  const std::int64_t a_top = static_cast<std::int64_t>(a.size()) + a_exponent;
  const std::int64_t b_top = static_cast<std::int64_t>(b.size()) + b_exponent;
  if (a_top != b_top) return a_top < b_top ? -1 : 1;
  const int order = a.compare(b);  // the longer of two equal prefixes is the larger
  return order < 0 ? -1 : order > 0 ? 1 : 0;
}

// Where the typed decimal lies against the positive double tie (a value half-way between
// two halves, so exactly m x 2^e with e >= -25): -1 below, 0 on it, 1 above.
int side_of_tie(const Decimal& typed, double tie) {
  int exponent = 0;
  double mantissa = std::frexp(tie, &exponent);
  // tie = m x 2^e with m a whole number of at most 53 bits.
  mantissa = std::ldexp(mantissa, 53);
  exponent -= 53;
  auto m = static_cast<std::uint64_t>(mantissa);
  while (m % 2 == 0 && exponent < 0) {
    m /= 2;
    ++exponent;
  }
  std::string digits = std::to_string(m);
  std::int64_t power = 0;
  for (; exponent > 0; --exponent) digits = times(digits, 2);
  // m x 2^-k = m x 5^k x 10^-k.
  for (; exponent < 0; ++exponent, --power) digits = times(digits, 5);
  const std::int64_t typed_power =
      typed.exponent - static_cast<std::int64_t>(typed.fraction.size());
  return compare_decimals(std::string(typed.integer) + std::string(typed.fraction), typed_power,
                          digits, power);
}

// The half nearest the typed text, read straight from its decimal digits: the text is read
// to the nearest double first, and when that double lies exactly half-way between two
// halves the digits themselves say which way the typed number lies.
CellEntry half_entry(std::string_view text) {
  const RealRead<double> read = read_real<double>(text);
  if (!read.why.empty()) return refused(read.why, text);
  const double value = read.value;
  if (!std::isfinite(value)) {
    const std::uint16_t sign = std::signbit(value) ? 0x8000 : 0;
    return number(static_cast<std::uint16_t>(sign | (std::isnan(value) ? 0x7e00 : 0x7c00)));
  }
  const double magnitude = std::fabs(value);
  // The spacing of halves around the magnitude: 2^-24 below 2^-14, 2^(e-10) in [2^e, 2^e+1).
  int exponent = 0;
  std::frexp(magnitude, &exponent);  // magnitude in [2^(exponent-1), 2^exponent)
  const double spacing = std::ldexp(1.0, std::max(exponent - 1, -14) - 10);
  const double steps = magnitude / spacing;  // exact: a power of two apart
  double whole = std::floor(steps);
  const double rest = steps - whole;
  bool up = rest > 0.5;
  if (rest == 0.5) {
    const int side = side_of_tie(*scan_decimal(text), magnitude);
    up = side > 0 || (side == 0 && std::fmod(whole, 2.0) != 0);
  }
  if (up) whole += 1;
  const double rounded = whole * spacing;
  if (rounded > 65504) return refused(kOutOfRange, text);
  engine::Element element{.kind = engine::Kind::F2};
  element.real = std::signbit(value) ? -rounded : rounded;  // exactly a half: no rounding
  return element_entry(element);
}

// The reading of a whole number of any integer kind: magnitude and sign of the typed value
// in 64-bit integers, compared with the kind's limits.
CellEntry integer_entry(engine::Kind kind, std::string_view text) {
  const bool is_signed = engine::family_of(kind) == engine::Family::Signed;
  const int bits = static_cast<int>(8 * engine::element_size(kind));
  const std::uint64_t largest = is_signed ? (std::uint64_t{1} << (bits - 1)) - 1
                                          : (bits == 64 ? std::numeric_limits<std::uint64_t>::max()
                                                        : (std::uint64_t{1} << bits) - 1);
  // The most negative value's magnitude: one more than the largest for signed kinds.
  const std::uint64_t most_negative = is_signed ? largest + 1 : 0;
  const std::string lowest = is_signed ? "-" + std::to_string(most_negative) : std::string("0");

  const std::optional<Decimal> d = scan_decimal(text);
  if (!d) return refused(kNotANumber, text);
  // The value is digits x 10^shift; trailing zeros move into the shift until it is whole.
  std::string digits = std::string(d->integer) + std::string(d->fraction);
  std::int64_t shift = d->exponent - static_cast<std::int64_t>(d->fraction.size());
  digits.erase(0, digits.find_first_not_of('0'));
  while (shift < 0 && !digits.empty() && digits.back() == '0') {
    digits.pop_back();
    ++shift;
  }
  engine::Element element{.kind = kind};
  if (digits.empty()) return element_entry(element);
  if (shift < 0) return refused("Not a whole number: ", text);
  const std::string range = "Out of range " + lowest + ".." + std::to_string(largest) + ": ";
  // 20 digits hold every 64-bit magnitude; more are beyond every kind.
  if (static_cast<std::int64_t>(digits.size()) + shift > 20) return refused(range, text);
  std::uint64_t magnitude = 0;
  bool overflow = false;
  const auto push = [&](unsigned digit) {
    overflow = overflow || __builtin_mul_overflow(magnitude, 10u, &magnitude) ||
               __builtin_add_overflow(magnitude, digit, &magnitude);
  };
  for (const char c : digits) push(static_cast<unsigned>(c - '0'));
  for (std::int64_t k = 0; k < shift; ++k) push(0);
  if (overflow || magnitude > (d->negative ? most_negative : largest)) return refused(range, text);
  if (is_signed) {
    // Two's complement negation in unsigned arithmetic reaches the most negative value too.
    element.integer = static_cast<std::int64_t>(d->negative ? 0 - magnitude : magnitude);
  } else {
    element.unsigned_ = magnitude;
  }
  return element_entry(element);
}

// Where a complex text's imaginary part starts: the last sign that is not an exponent's
// (a sign after e or d that follows a digit or a point), not the first character.
std::size_t imaginary_start(std::string_view body) {
  for (std::size_t k = body.size(); k-- > 1;) {
    if (body[k] != '+' && body[k] != '-') continue;
    const char before = lower(body[k - 1]);
    const bool exponent_sign =
        (before == 'e' || before == 'd') && k >= 2 && (is_digit(body[k - 2]) || body[k - 2] == '.');
    if (!exponent_sign) return k;
  }
  return 0;
}

template <typename Real>
CellEntry complex_entry(std::string_view text) {
  std::string_view real_text = text;
  std::string imag_text;
  std::string_view body = text;
  if (body.size() >= 2 && body.front() == '(' && body.back() == ')')
    body = trimmed(body.substr(1, body.size() - 2));
  const std::size_t comma = body.find(',');
  if (body.data() != text.data() && comma != std::string_view::npos) {
    // (3,-4): the real and imaginary parts as two reals.
    real_text = trimmed(body.substr(0, comma));
    imag_text = trimmed(body.substr(comma + 1));
  } else if (!body.empty() && (lower(body.back()) == 'j' || lower(body.back()) == 'i')) {
    // 3-4j, 4j, -j: an imaginary part at the end, a real part before it when there is one.
    body.remove_suffix(1);
    const std::size_t split = imaginary_start(body);
    real_text = split == 0 ? std::string_view("0") : body.substr(0, split);
    imag_text = std::string(body.substr(split));
    if (imag_text.empty() || imag_text == "+" || imag_text == "-") imag_text += '1';
  } else {
    real_text = body;
    imag_text = "0";
  }
  const RealRead<Real> real = read_real<Real>(real_text);
  const RealRead<Real> imag = read_real<Real>(imag_text);
  // Either part out of range or not a number refuses the whole text; not a number first.
  if (real.why == kNotANumber || imag.why == kNotANumber) return refused(kNotANumber, text);
  if (!real.why.empty() || !imag.why.empty()) return refused(kOutOfRange, text);
  CellEntry entry = number(real.value);
  std::memcpy(entry.bytes.data() + sizeof(Real), &imag.value, sizeof(Real));
  return entry;
}

CellEntry bool_entry(std::string_view text) {
  engine::Element element{.kind = engine::Kind::Bool};
  for (const std::string_view word : {"1", "true", "t"}) {
    if (is_word(text, word)) {
      element.integer = 1;
      return element_entry(element);
    }
  }
  for (const std::string_view word : {"0", "false", "f"}) {
    if (is_word(text, word)) return element_entry(element);
  }
  return refused("Not true or false (1, 0, true, false, t, f): ", text);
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
    case engine::Kind::F2:
      return half_entry(text);
    case engine::Kind::C8:
      return complex_entry<float>(text);
    case engine::Kind::C16:
      return complex_entry<double>(text);
    case engine::Kind::Bool:
      return bool_entry(text);
    default:
      break;
  }
  return integer_entry(kind, text);
}

}  // namespace fit
