#include "detail/field_scan.hpp"

#include <array>

namespace numtext::detail {
namespace {

// What a character of the field is to the reader.
enum class CharClass : std::uint8_t {
  Digit,
  Point,
  Sign,
  ExponentLetter,  // E or D, either case
  Dropped,         // blank or TAB, dropped wherever it stands
  End,             // comma, CR or LF: ends the field
  Other,           // fits nowhere in a number
};

constexpr std::array<CharClass, 256> make_classes() {
  std::array<CharClass, 256> table{};
  table.fill(CharClass::Other);
  for (char c = '0'; c <= '9'; ++c) table[static_cast<unsigned char>(c)] = CharClass::Digit;
  table['.'] = CharClass::Point;
  table['+'] = table['-'] = CharClass::Sign;
  table['E'] = table['e'] = table['D'] = table['d'] = CharClass::ExponentLetter;
  table[' '] = table['\t'] = CharClass::Dropped;
  table[','] = table['\r'] = table['\n'] = CharClass::End;
  return table;
}

constexpr std::array<CharClass, 256> kClasses = make_classes();

// Exponent digits beyond this change nothing: the value has overflowed or vanished already.
constexpr std::int64_t kExponentCap = 1'000'000;

// The field text, one kept character at a time.
class FieldText {
 public:
  FieldText(const char* record, int width) : next_(record), end_(record + width) {}

  // The class of the next kept character (End at the end of the field).
  CharClass peek() {
    while (next_ < end_) {
      CharClass c = kClasses[static_cast<unsigned char>(*next_)];
      if (c != CharClass::Dropped) {
        if (c == CharClass::End) next_ = end_;
        return c;
      }
      ++next_;
    }
    return CharClass::End;
  }

  char current() const { return *next_; }
  int digit() const { return *next_ - '0'; }
  void advance() { ++next_; }

 private:
  const char* next_;
  const char* end_;
};

// One or more exponent digits.
bool scan_exponent_digits(FieldText& text, std::int64_t& exponent) {
  if (text.peek() != CharClass::Digit) return false;
  do {
    if (exponent < kExponentCap) exponent = exponent * 10 + text.digit();
    text.advance();
  } while (text.peek() == CharClass::Digit);
  return true;
}

}  // namespace

bool scan_field(const char* record, int width, DecimalNumber& number) {
  number = DecimalNumber{};
  FieldText text(record, width);

  // Zeros are dropped while the field text is still empty.
  CharClass c = text.peek();
  while (c == CharClass::Digit && text.current() == '0') {
    text.advance();
    c = text.peek();
  }

  if (c == CharClass::Sign) {
    number.negative = text.current() == '-';
    text.advance();
    c = text.peek();
  }

  // The mantissa. Only its first kMaxDigits significant digits are kept; the digits left
  // out still place the point.
  std::uint64_t mantissa = 0;
  int digits = 0;
  std::int64_t exponent = 0;
  for (; c == CharClass::Digit; c = text.peek()) {
    if (digits < DecimalNumber::kMaxDigits) {
      mantissa = mantissa * 10 + static_cast<std::uint64_t>(text.digit());
      digits += mantissa != 0;
    } else {
      ++exponent;
    }
    text.advance();
  }
  if (c == CharClass::Point) {
    text.advance();
    for (c = text.peek(); c == CharClass::Digit; c = text.peek()) {
      if (digits < DecimalNumber::kMaxDigits) {
        mantissa = mantissa * 10 + static_cast<std::uint64_t>(text.digit());
        digits += mantissa != 0;
        --exponent;
      }
      text.advance();
    }
  }

  // The exponent: a letter and an optional sign, or a sign alone, then digits.
  std::int64_t power = 0;
  bool power_negative = false;
  if (c == CharClass::ExponentLetter) {
    text.advance();
    c = text.peek();
    if (c == CharClass::Sign) {
      power_negative = text.current() == '-';
      text.advance();
    }
    if (!scan_exponent_digits(text, power)) return false;
    c = text.peek();
  } else if (c == CharClass::Sign) {
    power_negative = text.current() == '-';
    text.advance();
    if (!scan_exponent_digits(text, power)) return false;
    c = text.peek();
  }
  if (c != CharClass::End) return false;

  number.mantissa = mantissa;
  number.digits = digits;
  number.exponent = exponent + (power_negative ? -power : power);
  return true;
}

}  // namespace numtext::detail
