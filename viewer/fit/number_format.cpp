/*
 * Turns matrix elements into text in the viewer's number formats. significant_digits gives a
 * value's shortest decimal digits for its storage width, rounded to a digit count, and the append
 * helpers lay those digits out in fixed or scientific form, while the classic texts go through
 * Nwrite field formats. In Auto notation, ColumnScan gathers the digits of a column's elements and
 * result picks the column's style and decimals from them. append_element_text then writes each
 * element in that ColumnFormat, optionally reusing the scanned digits. initial_format, next_format
 * and with_digits step the notation and its digit count.
 */
#include "number_format.hpp"

#include <algorithm>
#include <charconv>
#include <cmath>

#include "numtext.hpp"

namespace fit {
namespace {

using engine::Kind;
using Style = ColumnFormat::Style;

// Reads to_chars' scientific text ("-1.25e-07") into digits, trailing zeros dropped.
Digits parsed(const char* first, const char* last) {
  // Example: "-1.25e-07" gives negative, digits 1 2 5, exponent -7.
  Digits d;
  if (*first == '-') {
    d.negative = true;
    ++first;
  }
  for (; first != last && *first != 'e'; ++first)
    if (*first != '.') d.digit[d.count++] = *first;
  // from_chars takes no leading '+', so it is skipped. The loop that follows keeps at least one
  // digit, so zero reads as the single digit 0.
  if (first != last) std::from_chars(first + (first[1] == '+' ? 2 : 1), last, d.exponent);
  while (d.count > 1 && d.digit[d.count - 1] == '0') --d.count;
  return d;
}

bool single_width(Kind kind) {
  return kind == Kind::R4 || kind == Kind::C8;
}

// A half's shortest digits: the fewest that read back to the same half.
Digits half_digits_found(double value) {
  // Tries 1 to 17 significant digits (precision 0 to 16) and stops at the first text whose value
  // rounds to the same half; when none does, the 17-digit text is kept.
  char text[48];
  std::to_chars_result result{};
  const std::uint16_t bits = engine::double_to_half(value);
  for (int precision = 0; precision < 17; ++precision) {
    result =
        std::to_chars(text, text + sizeof text, value, std::chars_format::scientific, precision);
    double back = 0;
    std::from_chars(text, result.ptr, back);
    if (engine::double_to_half(back) == bits) break;
  }
  return parsed(text, result.ptr);
}

// The same, found once per half magnitude (a half has 31744 finite magnitudes) and kept for
// the thread's later texts.
Digits half_digits(double value) {
  // Only finite values that are exactly a half go through the cache. The cache is keyed by the
  // magnitude bits alone and filled from the absolute value, and the sign is put back from the
  // value; a filled entry always has a count of at least one.
  const std::uint16_t bits = engine::double_to_half(value);
  const std::uint16_t magnitude = bits & 0x7fffu;
  if (magnitude >= 0x7c00u || engine::half_to_double(bits) != value)
    return half_digits_found(value);
  struct Known {
    char digit[7];
    std::int8_t count;  // 0 while not found
    std::int8_t exponent;
  };
  thread_local std::vector<Known> known;
  if (known.empty()) known.resize(0x7c00u, Known{{}, 0, 0});
  Known& k = known[magnitude];
  if (k.count == 0) {
    const Digits d = half_digits_found(std::fabs(value));
    std::copy(d.digit, d.digit + d.count, k.digit);
    k.count = static_cast<std::int8_t>(d.count);
    k.exponent = static_cast<std::int8_t>(d.exponent);
  }
  Digits d;
  std::copy(k.digit, k.digit + k.count, d.digit);
  d.count = k.count;
  d.exponent = k.exponent;
  d.negative = std::signbit(value);
  return d;
}

// Cuts the value's shortest digits `d` to `most` significant digits by decimal rounding,
// where that gives the value's own correctly rounded digits. The shortest digits lie on the
// same side of every rounding midpoint as the value (a midpoint between them would be
// shorter, or nearer, and so would have been chosen; a half's digits are the value rounded,
// which never crosses a midpoint), except when they are the midpoint itself: then only the
// value's exact digits can tell, and the cut fails.
bool cut(Digits& d, int most) {
  // Exactly most + 1 digits ending in 5 are the midpoint itself. Example: 1.25 cut to 2 digits
  // fails, while 1.251 gives 1.3 and 1.249 gives 1.2.
  if (d.count == most + 1 && d.digit[most] == '5') return false;
  const bool up = d.digit[most] >= '5';
  d.count = most;
  if (up) {
    int k = most - 1;
    while (k >= 0 && d.digit[k] == '9') --k;
    // Every kept digit was 9, so the carry makes a new leading 1 one place higher. Example: 9.96
    // cut to 2 digits gives digit 1, exponent 1, that is 10.
    if (k < 0) {
      d.digit[0] = '1';
      d.count = 1;
      ++d.exponent;
      return true;
    }
    // The carry stops at the first digit below 9, and the nines after it are dropped with the
    // count. Example: 1.296 cut to 3 digits gives 1.3.
    ++d.digit[k];
    d.count = k + 1;
  }
  while (d.count > 1 && d.digit[d.count - 1] == '0') --d.count;
  return true;
}

}  // namespace

// On an exact midpoint, to_chars with precision most - 1 rounds the double's exact value to `most`
// digits instead.
Digits significant_digits(Kind kind, double value, int most) {
  char text[48];
  Digits d;
  if (kind == Kind::F2) {
    d = half_digits(value);
  } else if (single_width(kind)) {
    d = parsed(text, std::to_chars(text, text + sizeof text, static_cast<float>(value),
                                   std::chars_format::scientific)
                         .ptr);
  } else {
    d = parsed(text,
               std::to_chars(text, text + sizeof text, value, std::chars_format::scientific).ptr);
  }
  if (d.count > most && !cut(d, most))
    d = parsed(text, std::to_chars(text, text + sizeof text, value, std::chars_format::scientific,
                                   most - 1)
                         .ptr);
  return d;
}

namespace {

// Example: 0.125 is digits 125 with exponent -1, so power -1 gives 1, while power 0 and power -4
// give 0.
char digit_at(const Digits& d, int power) {
  const int index = d.exponent - power;
  return index >= 0 && index < d.count ? d.digit[index] : '0';
}

// The texts are built in a buffer and appended once (a double's fixed text fits).
void append_fixed(std::string& out, const Digits& d, int decimals) {
  char text[400];
  char* p = text;
  if (d.negative) *p++ = '-';
  // The integer part is a single 0 below 1. Example: 0.125 with 4 decimals gives 0.1250; places
  // past the last decimal are not written.
  for (int power = std::max(d.exponent, 0); power >= 0; --power) *p++ = digit_at(d, power);
  if (decimals > 0) *p++ = '.';
  for (int power = -1; power >= -decimals; --power) *p++ = digit_at(d, power);
  out.append(text, p);
}

void append_scientific(std::string& out, const Digits& d, int decimals) {
  char text[400];
  char* p = text;
  if (d.negative) *p++ = '-';
  *p++ = d.digit[0];
  if (decimals > 0) *p++ = '.';
  // Missing digits are padded with zeros, and the exponent has at least two digits. Example:
  // digits 125, exponent -7, 3 decimals gives 1.250e-07.
  for (int k = 1; k <= decimals; ++k) *p++ = k < d.count ? d.digit[k] : '0';
  *p++ = 'e';
  *p++ = d.exponent < 0 ? '-' : '+';
  const int magnitude = std::abs(d.exponent);
  if (magnitude < 10) *p++ = '0';
  p = std::to_chars(p, text + sizeof text, magnitude).ptr;
  out.append(text, p);
}

void append_shortest(std::string& out, Kind kind, double value) {
  char text[48];
  std::to_chars_result result{};
  // A half's shortest digits are laid out both ways and the shorter text is kept, fixed on a tie.
  // Example: 10000 gives fixed 10000 and scientific 1e+04, five characters each, so fixed is kept.
  if (kind == Kind::F2) {
    const Digits d = significant_digits(kind, value, 17);
    // As to_chars chooses for the other widths: fixed while it is not longer.
    std::string fixed;
    std::string scientific;
    append_fixed(fixed, d, std::max(0, d.count - 1 - d.exponent));
    append_scientific(scientific, d, d.count - 1);
    out += fixed.size() <= scientific.size() ? fixed : scientific;
    return;
  }
  // R4 and C8 print from the float, so the digits their conversion to double adds never show.
  if (single_width(kind))
    result = std::to_chars(text, text + sizeof text, static_cast<float>(value));
  else
    result = std::to_chars(text, text + sizeof text, value);
  out.append(text, result.ptr);
}

// A float (or a complex part) in the column's format, outside classic.
// `scanned`: the value's digits from the column's auto scan, if found there.
void append_real(std::string& out, const ColumnFormat& f, Kind kind, double value,
                 const Digits* scanned) {
  if (std::isnan(value)) {
    out += "nan";
    return;
  }
  if (std::isinf(value)) {
    out += value < 0 ? "-inf" : "inf";
    return;
  }
  char text[400];
  switch (f.style) {
    case Style::Shortest:
      append_shortest(out, kind, value);
      return;
    case Style::Fixed:
      // With a digit count, which ColumnScan::result sets only for Auto, each value's digits (or
      // the scan's) are cut to it; without one, to_chars rounds to f.precision decimals.
      if (f.digits > 0) {
        append_fixed(out, scanned ? *scanned : significant_digits(kind, value, f.digits),
                     f.precision);
      } else {
        out.append(text, std::to_chars(text, text + sizeof text, value, std::chars_format::fixed,
                                       f.precision)
                             .ptr);
      }
      return;
    case Style::Scientific:
      if (f.digits > 0) {
        append_scientific(out, scanned ? *scanned : significant_digits(kind, value, f.digits),
                          f.precision);
      } else {
        // The to_chars text is read back into digits so that it is laid out as the other
        // scientific texts are; the zeros that parsed drops are padded back.
        append_scientific(out,
                          parsed(text, std::to_chars(text, text + sizeof text, value,
                                                     std::chars_format::scientific, f.precision)
                                           .ptr),
                          f.precision);
      }
      return;
    // Classic, Integer and Bool styles append nothing here.
    default:
      break;
  }
}

// The classic texts: the classic four through their field formats, the further kinds in the
// nearest of them.
numtext::Value classic_value(Kind kind, const engine::Element& e, double real) {
  // Half and single widths go to Nwrite as float, I2 and I4 at their own widths, and every other
  // kind as double.
  switch (kind) {
    case Kind::R4:
    case Kind::F2:
    case Kind::C8:
      return static_cast<float>(real);
    case Kind::I2:
      return static_cast<std::int16_t>(e.integer);
    case Kind::I4:
      return static_cast<std::int32_t>(e.integer);
    default:
      break;
  }
  return real;
}

constexpr numtext::Item kI12[] = {numtext::I(12)};

void append_classic_real(std::string& out, Kind kind, const engine::Element& e, double real) {
  char field[16];
  // R8 and C16 parts in 1PD15.6, the single and half widths in 1PE15.6.
  const Kind like = kind == Kind::R8 || kind == Kind::C16 ? Kind::R8 : Kind::R4;
  Nwrite(field, 15, VALFMT(static_cast<std::int16_t>(like)), {classic_value(kind, e, real)});
  const std::string_view text(field, 15);
  // When the field is all spaces, find_first_not_of gives npos and min turns it into the field's
  // end, so nothing is appended.
  out.append(text.substr(std::min(text.find_first_not_of(' '), text.size())));
}

void append_classic(std::string& out, const engine::Element& e) {
  char field[16];
  switch (e.kind) {
    case Kind::R4:
    case Kind::R8:
    case Kind::F2:
      append_classic_real(out, e.kind, e, e.real);
      return;
    case Kind::C8:
    case Kind::C16:
      append_classic_real(out, e.kind, e, e.real);
      // The plus is left out only for a negative imaginary part, so a NaN gets it whatever its
      // sign bit.
      if (!std::signbit(e.imag) || std::isnan(e.imag)) out += '+';
      append_classic_real(out, e.kind, e, e.imag);
      out += 'j';
      return;
    case Kind::I2:
    case Kind::I4: {
      const numtext::Format format =
          e.kind == Kind::I4 ? numtext::Format{kI12} : VALFMT(static_cast<std::int16_t>(e.kind));
      const auto width = static_cast<std::int16_t>(classic_width(e.kind));
      Nwrite(field, width, format, {classic_value(e.kind, e, e.real)});
      const std::string_view text(field, static_cast<std::size_t>(width));
      out.append(text.substr(std::min(text.find_first_not_of(' '), text.size())));
      return;
    }
    default:
      break;
  }
}

constexpr int kMostDigits = 17;

}  // namespace

int classic_width(Kind kind) {
  switch (kind) {
    case Kind::R4:
    case Kind::R8:
    case Kind::F2:
      return 15;
    case Kind::I1:
    case Kind::U1:
    case Kind::I2:
    case Kind::U2:
    case Kind::Bool:
      return 7;
    case Kind::I4:
    case Kind::U4:
      return 12;
    case Kind::I8:
    case Kind::U8:
      return 21;
    case Kind::C8:
    case Kind::C16:
      break;
  }
  // Complex kinds, and any value outside the listed enumerators, take 32.
  return 32;
}

NumberFormat initial_format(engine::NumberFormat notation) {
  switch (notation) {
    case engine::NumberFormat::Auto:
      return {notation, 8};
    case engine::NumberFormat::Scientific:
    case engine::NumberFormat::Fixed:
      return {notation, 6};
    default:
      break;
  }
  return {notation, 0};
}

// Each step starts at the next notation's initial digits, so a changed digit count is not carried
// over.
NumberFormat next_format(const NumberFormat& format) {
  switch (format.notation) {
    case engine::NumberFormat::Auto:
      return initial_format(engine::NumberFormat::Classic);
    case engine::NumberFormat::Classic:
      return initial_format(engine::NumberFormat::Scientific);
    case engine::NumberFormat::Scientific:
      return initial_format(engine::NumberFormat::Fixed);
    case engine::NumberFormat::Fixed:
      return initial_format(engine::NumberFormat::Shortest);
    case engine::NumberFormat::Shortest:
      break;
  }
  return initial_format(engine::NumberFormat::Auto);
}

// Auto counts significant digits, Scientific the decimals after the first digit (17 digits at
// most) and Fixed its decimals; Classic and Shortest come back unchanged.
NumberFormat with_digits(const NumberFormat& format, int step) {
  NumberFormat f = format;
  switch (f.notation) {
    case engine::NumberFormat::Auto:
      f.digits = std::clamp(f.digits + step, 1, kMostDigits);
      break;
    case engine::NumberFormat::Scientific:
      f.digits = std::clamp(f.digits + step, 0, kMostDigits - 1);
      break;
    case engine::NumberFormat::Fixed:
      f.digits = std::clamp(f.digits + step, 0, kMostDigits);
      break;
    default:
      break;
  }
  return f;
}

std::string format_name(const NumberFormat& format) {
  const std::string digits = std::to_string(format.digits);
  switch (format.notation) {
    case engine::NumberFormat::Auto:
      return "auto " + digits;
    case engine::NumberFormat::Classic:
      return "classic";
    case engine::NumberFormat::Scientific:
      return "sci " + digits;
    case engine::NumberFormat::Fixed:
      return "fixed " + digits;
    case engine::NumberFormat::Shortest:
      break;
  }
  return "shortest";
}

ColumnScan::ColumnScan(Kind kind, const NumberFormat& format) : kind_(kind), format_(format) {}

void ColumnScan::add(const engine::Element& value) {
  if (format_.notation != engine::NumberFormat::Auto || value.masked) return;
  const engine::Family family = engine::family_of(kind_);
  if (family != engine::Family::Float && family != engine::Family::Complex) return;
  const auto take = [this](double x) {
    // A NaN or an infinity still takes an empty entry, so digits_ holds one entry per scanned
    // part, two per complex element, in their order.
    if (!std::isfinite(x)) {
      digits_.emplace_back();
      return;
    }
    any_ = true;
    const double magnitude = std::fabs(x);
    // Zero never makes the column scientific and never raises top_exponent_.
    if (magnitude != 0 && (magnitude < 1e-4 || magnitude >= 1e8)) outside_ = true;
    const Digits& d = digits_.emplace_back(significant_digits(kind_, x, format_.digits));
    // Example: 12.5 at 8 digits is digits 125 with exponent 1, which gives one decimal, two
    // mantissa digits and a top exponent of 1.
    decimals_ = std::max(decimals_, d.count - 1 - d.exponent);
    mantissa_ = std::max(mantissa_, d.count - 1);
    if (magnitude != 0) top_exponent_ = std::max(top_exponent_, d.exponent);
  };
  take(value.real);
  if (family == engine::Family::Complex) take(value.imag);
}

ColumnFormat ColumnScan::result() const {
  ColumnFormat f;
  f.kind = kind_;
  const engine::Family family = engine::family_of(kind_);
  const bool classic = format_.notation == engine::NumberFormat::Classic;
  // Classic applies to every kind, and the integer and bool kinds then take their own styles under
  // any other notation.
  if (classic) {
    f.style = Style::Classic;
    return f;
  }
  if (family == engine::Family::Signed || family == engine::Family::Unsigned) {
    f.style = Style::Integer;
    return f;
  }
  if (family == engine::Family::Bool) {
    f.style = Style::Bool;
    return f;
  }
  switch (format_.notation) {
    case engine::NumberFormat::Scientific:
      f.style = Style::Scientific;
      f.precision = format_.digits;
      return f;
    case engine::NumberFormat::Fixed:
      f.style = Style::Fixed;
      f.precision = format_.digits;
      return f;
    case engine::NumberFormat::Shortest:
      f.style = Style::Shortest;
      return f;
    default:
      break;
  }
  // A column with no finite value is shown in Fixed.
  f.digits = format_.digits;
  // Fixed while every value keeps its digits in at most `digits` significant places: from
  // the largest value's first digit to the last decimal any value needs.
  if (!any_ || (!outside_ && top_exponent_ + 1 + std::max(decimals_, 0) <= format_.digits)) {
    // Example at 8 digits: 12.5 and 0.375 need 1 + 1 + 3 = 5 places, so the column is Fixed with 3
    // decimals; 123456.78 and 0.001 need 6 + 3 = 9, so it is Scientific with 7 decimals.
    f.style = Style::Fixed;
    f.precision = std::max(decimals_, 1);
  } else {
    f.style = Style::Scientific;
    f.precision = std::max(mantissa_, 1);
  }
  return f;
}

void append_element_text(std::string& line, const ColumnFormat& f, const engine::Element& value,
                         const Digits* scanned) {
  if (value.masked) {
    line += "--";
    return;
  }
  char text[32];
  switch (engine::family_of(value.kind)) {
    case engine::Family::Signed:
      // Signed kinds that classic_kind rejects, like every unsigned value, print as plain integers
      // even in Classic.
      if (f.style == Style::Classic) {
        if (engine::classic_kind(value.kind)) {
          append_classic(line, value);
          return;
        }
      }
      line.append(text, std::to_chars(text, text + sizeof text, value.integer).ptr);
      return;
    case engine::Family::Unsigned:
      line.append(text, std::to_chars(text, text + sizeof text, value.unsigned_).ptr);
      return;
    case engine::Family::Bool:
      line += value.integer != 0 ? "True" : "False";
      return;
    case engine::Family::Float:
      if (f.style == Style::Classic)
        append_classic(line, value);
      else
        append_real(line, f, value.kind, value.real, scanned);
      return;
    case engine::Family::Complex:
      break;
  }
  if (f.style == Style::Classic) {
    append_classic(line, value);
    return;
  }
  append_real(line, f, value.kind, value.real, scanned);
  // The plus goes in where the imaginary text starts, unless that text opens with '-', so a NaN
  // shows as +nan. scanned + 1 is the imaginary part's entry, which ColumnScan::add stores right
  // after the real one.
  const std::size_t sign = line.size();
  append_real(line, f, value.kind, value.imag, scanned ? scanned + 1 : nullptr);
  // "3-4j": the imaginary part's own sign, or a plus.
  if (line[sign] != '-') line.insert(sign, 1, '+');
  line += 'j';
}

std::string element_text(const ColumnFormat& format, const engine::Element& value) {
  std::string text;
  append_element_text(text, format, value);
  return text;
}

}  // namespace fit
