// The number formats' digits against a plain reference: the shortest digits that read back as
// the value of its width, and, when they are more than wanted, the exact value rounded to the
// wanted digits by std::to_chars. Random bit patterns of every width (all halves), every cut,
// and values whose shortest digits end on a rounding midpoint.
#include <gtest/gtest.h>

#include <charconv>
#include <cmath>
#include <cstdint>
#include <cstring>
#include <random>
#include <string>
#include <vector>

#include "element.hpp"
#include "number_format.hpp"

namespace {

using engine::Kind;

// "d.ddde+x" of digits, sign included.
std::string shown(const fit::Digits& d) {
  std::string s = d.negative ? "-" : "";
  s.append(d.digit, static_cast<std::size_t>(d.count));
  return s + "e" + std::to_string(d.exponent);
}

// The same from to_chars' scientific text, trailing zeros dropped.
std::string shown(const char* first, const char* last) {
  std::string s;
  if (*first == '-') s += *first++;
  std::string digits;
  for (; first != last && *first != 'e'; ++first)
    if (*first != '.') digits += *first;
  while (digits.size() > 1 && digits.back() == '0') digits.pop_back();
  int exponent = 0;
  std::from_chars(first + (first[1] == '+' ? 2 : 1), last, exponent);
  return s + digits + "e" + std::to_string(exponent);
}

std::size_t digit_count(const std::string& s) {
  return s.find('e') - (s[0] == '-' ? 1 : 0);
}

// The reference: shortest digits of the kind's width, else the exact value's.
std::string reference(Kind kind, double value, int most) {
  char text[64];
  std::to_chars_result r{};
  if (kind == Kind::F2) {
    const std::uint16_t bits = engine::double_to_half(value);
    for (int precision = 0; precision < 17; ++precision) {
      r = std::to_chars(text, text + sizeof text, value, std::chars_format::scientific, precision);
      double back = 0;
      std::from_chars(text, r.ptr, back);
      if (engine::double_to_half(back) == bits) break;
    }
  } else if (kind == Kind::R4 || kind == Kind::C8) {
    r = std::to_chars(text, text + sizeof text, static_cast<float>(value),
                      std::chars_format::scientific);
  } else {
    r = std::to_chars(text, text + sizeof text, value, std::chars_format::scientific);
  }
  std::string s = shown(text, r.ptr);
  if (digit_count(s) > static_cast<std::size_t>(most))
    s = shown(text, std::to_chars(text, text + sizeof text, value, std::chars_format::scientific,
                                  most - 1)
                        .ptr);
  return s;
}

void expect_every_cut(Kind kind, double value) {
  for (int most = 1; most <= 17; ++most)
    ASSERT_EQ(shown(fit::significant_digits(kind, value, most)), reference(kind, value, most))
        << "value " << value << " cut to " << most;
}

TEST(NumberFormatDigits, RandomDoubleBitPatterns) {
  std::mt19937_64 random(23);
  for (int n = 0; n < 40000; ++n) {
    const std::uint64_t bits = random();
    double value = 0;
    std::memcpy(&value, &bits, sizeof value);
    if (!std::isfinite(value)) continue;
    expect_every_cut(n % 2 ? Kind::R8 : Kind::C16, value);
  }
}

TEST(NumberFormatDigits, RandomFloatBitPatterns) {
  std::mt19937 random(23);
  for (int n = 0; n < 40000; ++n) {
    const auto bits = static_cast<std::uint32_t>(random());
    float value = 0;
    std::memcpy(&value, &bits, sizeof value);
    if (!std::isfinite(value)) continue;
    expect_every_cut(n % 2 ? Kind::R4 : Kind::C8, value);
  }
}

TEST(NumberFormatDigits, EveryHalf) {
  for (std::uint32_t bits = 0; bits < 0x10000; ++bits) {
    const double value = engine::half_to_double(static_cast<std::uint16_t>(bits));
    if (!std::isfinite(value)) continue;
    expect_every_cut(Kind::F2, value);
    expect_every_cut(Kind::F2, value);  // a second time from what the first one kept
  }
}

// Decimal texts ending in 5 read as the nearest value, which lies just above or below the
// midpoint (or on it): the shortest digits are the midpoint, the value's side decides.
TEST(NumberFormatDigits, ShortestDigitsOnAMidpoint) {
  std::mt19937_64 random(5);
  for (int n = 0; n < 20000; ++n) {
    const int count = 2 + static_cast<int>(random() % 16);
    std::string text = std::to_string(1 + random() % 9);
    for (int k = 2; k < count; ++k) text += static_cast<char>('0' + random() % 10);
    text += "5e" + std::to_string(static_cast<int>(random() % 40) - 20);
    double value = 0;
    std::from_chars(text.data(), text.data() + text.size(), value);
    expect_every_cut(Kind::R8, value);
    expect_every_cut(Kind::R4, static_cast<float>(value));
  }
  for (const double value : {0.125, 0.375, 2.5, 1e23, 9.5, 0.5, 99.95, 1.0000000000000002})
    expect_every_cut(Kind::R8, value);
}

// A column's texts written with the digits its auto scan found are the texts found afresh.
TEST(NumberFormatDigits, ScannedDigitsWriteTheSameTexts) {
  std::mt19937_64 random(7);
  for (const Kind kind : {Kind::R8, Kind::R4, Kind::F2, Kind::C8, Kind::C16}) {
    for (int column = 0; column < 200; ++column) {
      const int digits = 1 + static_cast<int>(random() % 17);
      fit::ColumnScan scan(kind, fit::NumberFormat{engine::NumberFormat::Auto, digits});
      std::vector<engine::Element> elements;
      const double scale = std::pow(10.0, static_cast<int>(random() % 24) - 12);
      for (int row = 0; row < 8; ++row) {
        std::vector<std::byte> bytes(engine::element_size(kind));
        for (auto& b : bytes) b = static_cast<std::byte>(random());
        engine::Element e = engine::decode_element(kind, bytes.data());
        // Half of the columns of ordinary magnitudes, so that fixed notation comes up.
        if (column % 2 == 0) {
          e.real = std::ldexp(static_cast<double>(random() % 100000), -7) * scale;
          e.imag = -e.real / 3;
          engine::encode_element(e, bytes.data());
          e = engine::decode_element(kind, bytes.data());
        }
        e.masked = row == 3 && column % 3 == 0;
        scan.add(e);
        elements.push_back(e);
      }
      const fit::ColumnFormat format = scan.result();
      const std::size_t parts = kind == Kind::C8 || kind == Kind::C16 ? 2 : 1;
      std::size_t scanned = 0;
      for (const auto& e : elements) {
        if (e.masked) continue;
        std::string fast;
        fit::append_element_text(fast, format, e, scan.scanned(scanned));
        scanned += parts;
        EXPECT_EQ(fast, fit::element_text(format, e));
      }
      EXPECT_EQ(scanned, scan.scanned_count());
    }
  }
}

}  // namespace
