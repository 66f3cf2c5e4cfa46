#include "detail/field_scan.hpp"

namespace numtext::detail {
namespace {

// Where the scan stands in the number: [sign] mantissa [exponent].
enum class State : std::uint8_t {
  Empty,      // nothing kept yet
  Signed,     // a sign, no mantissa character yet
  Mantissa,   // in the digits and point of the mantissa
  ExpLetter,  // after E or D
  ExpSign,    // after the exponent's sign
  ExpDigits,  // in the exponent's digits
};

// Exponent digits beyond this change nothing: the value has overflowed or vanished already.
constexpr std::int64_t kExponentCap = 1'000'000;

bool is_digit(char c) {
  return c >= '0' && c <= '9';
}
bool is_exponent_letter(char c) {
  return c == 'E' || c == 'e' || c == 'D' || c == 'd';
}
bool is_sign(char c) {
  return c == '+' || c == '-';
}

}  // namespace

bool scan_field(const char* record, int width, DecimalNumber& number) {
  number = DecimalNumber{};
  State state = State::Empty;
  bool point = false;
  bool exponent_negative = false;
  std::int64_t exponent = 0;

  for (int i = 0; i < width; ++i) {
    char c = record[i];
    if (c == ' ' || c == '\t') continue;
    if (c == ',' || c == '\r' || c == '\n') break;
    if (c == '0' && state == State::Empty) continue;  // leading zeros of the field text

    switch (state) {
      case State::Empty:
      case State::Signed:
      case State::Mantissa:
        if (is_digit(c)) {
          state = State::Mantissa;
          int digit = c - '0';
          if (number.digits == 0 && digit == 0) {
            if (point) --number.exponent;  // zeros before the first significant digit
          } else if (number.digits < DecimalNumber::kMaxDigits) {
            number.mantissa = number.mantissa * 10 + static_cast<std::uint64_t>(digit);
            ++number.digits;
            if (point) --number.exponent;
          } else if (!point) {
            ++number.exponent;  // an ignored digit still moves the point
          }
        } else if (c == '.') {
          if (point) return false;
          point = true;
          state = State::Mantissa;
        } else if (is_exponent_letter(c)) {
          state = State::ExpLetter;
        } else if (is_sign(c)) {
          if (state == State::Empty) {
            number.negative = c == '-';
            state = State::Signed;
          } else {
            exponent_negative = c == '-';  // an exponent without a letter
            state = State::ExpSign;
          }
        } else {
          return false;
        }
        break;
      case State::ExpLetter:
        if (is_sign(c)) {
          exponent_negative = c == '-';
          state = State::ExpSign;
          break;
        }
        [[fallthrough]];
      case State::ExpSign:
      case State::ExpDigits:
        if (!is_digit(c)) return false;
        if (exponent < kExponentCap) exponent = exponent * 10 + (c - '0');
        state = State::ExpDigits;
        break;
    }
  }
  if (state == State::ExpLetter || state == State::ExpSign) return false;
  number.exponent += exponent_negative ? -exponent : exponent;
  return true;
}

}  // namespace numtext::detail
