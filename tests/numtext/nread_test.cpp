// Reading a real number from a typed field with Gw.0.
#include <gtest/gtest.h>

#include <bit>
#include <cmath>
#include <cstdint>
#include <cstdlib>
#include <limits>
#include <random>
#include <string>

#include "numtext.hpp"

namespace {

// A field as an input routine hands it over: the typed text, then blanks up to the width.
std::string field(std::string_view typed, std::size_t width) {
  std::string record(typed);
  if (record.size() < width) record.append(width - record.size(), ' ');
  return record;
}

constexpr float kFloatUnset = -7.25f;
constexpr double kDoubleUnset = -7.25;

std::int16_t read_float(std::string_view typed, float& value, std::size_t width = 25) {
  std::string record = field(typed, width);
  value = kFloatUnset;
  return Nread(record.data(), static_cast<std::int16_t>(width), value);
}

std::int16_t read_double(std::string_view typed, double& value, std::size_t width = 25) {
  std::string record = field(typed, width);
  value = kDoubleUnset;
  return Nread(record.data(), static_cast<std::int16_t>(width), value);
}

struct ReadCase {
  const char* typed;
  double value;  // for both targets, rounded to 32 bits for the 32-bit one
};

class ReadsValue : public testing::TestWithParam<ReadCase> {};

TEST_P(ReadsValue, BothTargets) {
  const ReadCase& c = GetParam();
  double d = 0;
  ASSERT_EQ(read_double(c.typed, d), 0);
  EXPECT_EQ(std::bit_cast<std::uint64_t>(d), std::bit_cast<std::uint64_t>(c.value)) << d;
  float f = 0;
  ASSERT_EQ(read_float(c.typed, f), 0);
  EXPECT_EQ(std::bit_cast<std::uint32_t>(f),
            std::bit_cast<std::uint32_t>(static_cast<float>(c.value)))
      << f;
}

INSTANTIATE_TEST_SUITE_P(
    Texts, ReadsValue,
    testing::Values(
        ReadCase{"12.5", 12.5}, ReadCase{"1.5E3", 1500}, ReadCase{"1.5d-3", 0.0015},
        ReadCase{"1.5e+3", 1500}, ReadCase{"1.5D3", 1500}, ReadCase{"2+3", 2000},
        ReadCase{"2-3", 0.002}, ReadCase{"007", 7}, ReadCase{"-0.25", -0.25}, ReadCase{".5", 0.5},
        ReadCase{"5.", 5}, ReadCase{"+5", 5}, ReadCase{"99999", 99999},
        // Positive zero whenever the mantissa has no nonzero digit.
        ReadCase{"", 0.0}, ReadCase{"-", 0.0}, ReadCase{".", 0.0}, ReadCase{"+.", 0.0},
        ReadCase{"-0.0", 0.0}, ReadCase{"E5", 0.0}, ReadCase{"--1", 0.0}, ReadCase{"-E99999", 0.0},
        ReadCase{"000", 0.0}, ReadCase{"-.000e-5", 0.0},
        // Blanks and TABs vanish wherever they stand; comma, CR and LF end the field.
        ReadCase{"  1 2\t3 ", 123}, ReadCase{"1 E 2", 100}, ReadCase{"- 4", -4},
        ReadCase{"12,x", 12}, ReadCase{"12\rjunk", 12}, ReadCase{"3\n4", 3}, ReadCase{",junk", 0.0},
        // Zeros are dropped only while nothing else has been kept, so a following sign is
        // the number's own sign.
        ReadCase{"0 0 5", 5}, ReadCase{"00-3", -3}, ReadCase{"-00.5", -0.5},
        // At most 18 significant digits; the rest still place the point.
        ReadCase{"1234567890123456789", 1234567890123456780.0},
        ReadCase{"123456789012345678999", 123456789012345678000.0},
        ReadCase{"0.000123456789012345678999", 0.000123456789012345678},
        ReadCase{"1.00000000000000000099", 1.0},
        // Exponents: many digits, underflow to zero, subnormal results.
        ReadCase{"1E0000000000000000001", 10}, ReadCase{"1E-400", 0.0},
        ReadCase{"1E-99999999999999", 0.0}, ReadCase{"1E-310", 1e-310},
        ReadCase{"3E-324", std::numeric_limits<double>::denorm_min()}, ReadCase{"2E-324", 0.0}));

TEST(Nread, RangeOfEachTarget) {
  float f = 0;
  ASSERT_EQ(read_float("3.4028234E38", f), 0);
  EXPECT_EQ(f, std::numeric_limits<float>::max());
  ASSERT_EQ(read_float("-3.4028234663852886E38", f), 0);
  EXPECT_EQ(f, -std::numeric_limits<float>::max());
  // Would round to the largest float, but lies beyond it.
  EXPECT_NE(read_float("3.4028235E38", f), 0);
  EXPECT_EQ(f, kFloatUnset);
  EXPECT_NE(read_float("-3.4028235E38", f), 0);
  EXPECT_NE(read_float("1E39", f), 0);
  EXPECT_EQ(f, kFloatUnset);
  double d = 0;
  ASSERT_EQ(read_double("1E39", d), 0);
  EXPECT_EQ(d, 1e39);
  ASSERT_EQ(read_double("1.7976931348623158E308", d), 0);
  EXPECT_EQ(d, std::numeric_limits<double>::max());
  ASSERT_EQ(read_float("1E-46", f), 0);
  EXPECT_EQ(f, 0.0f);
  ASSERT_EQ(read_float("1E-45", f), 0);
  EXPECT_EQ(f, std::numeric_limits<float>::denorm_min());
}

struct FailCase {
  const char* typed;
};

class Fails : public testing::TestWithParam<FailCase> {};

TEST_P(Fails, TargetUntouched) {
  const char* typed = GetParam().typed;
  float f = 0;
  EXPECT_NE(read_float(typed, f), 0);
  EXPECT_EQ(std::bit_cast<std::uint32_t>(f), std::bit_cast<std::uint32_t>(kFloatUnset));
  double d = 0;
  EXPECT_NE(read_double(typed, d), 0);
  EXPECT_EQ(std::bit_cast<std::uint64_t>(d), std::bit_cast<std::uint64_t>(kDoubleUnset));
}

INSTANTIATE_TEST_SUITE_P(Texts, Fails,
                         testing::Values(FailCase{"E"}, FailCase{"1E"}, FailCase{"1E+"},
                                         FailCase{"1+"}, FailCase{"1.2.3"}, FailCase{"1.5Q3"},
                                         FailCase{"1E5.5"}, FailCase{"#"}, FailCase{"1#INF"},
                                         FailCase{"abc"}, FailCase{"1-2-3"}, FailCase{"1E+-2"},
                                         FailCase{"1ED2"}, FailCase{"+-"}, FailCase{"1E 5 x"},
                                         FailCase{"--"}, FailCase{"1e309"}, FailCase{"1E309"},
                                         FailCase{"-1E309"}, FailCase{"1.7976931348623159E308"},
                                         FailCase{"1E99999999999999"},
                                         FailCase{"12345678901234567890E300"}, FailCase{"nan"},
                                         FailCase{"inf"}, FailCase{"0x10"}));

TEST(Nread, ReadsOnlyTheFirstWidthCharacters) {
  const char record[] = "12345xyz";
  float f = 0;
  ASSERT_EQ(Nread(record, std::int16_t{5}, f), 0);
  EXPECT_EQ(f, 12345.0f);
  ASSERT_EQ(Nread(record, std::int16_t{2}, f), 0);
  EXPECT_EQ(f, 12.0f);
  ASSERT_EQ(Nread(record, std::int16_t{0}, f), 0);  // an empty field is zero
  EXPECT_EQ(f, 0.0f);
  EXPECT_NE(Nread(record, std::int16_t{6}, f), 0);
}

TEST(Nread, NulInsideTheFieldFails) {
  const char record[] = {'1', '\0', '2', ' '};
  double d = 3;
  EXPECT_NE(Nread(record, std::int16_t{4}, d), 0);
  EXPECT_EQ(d, 3);
}

TEST(Nread, PrintsNothing) {
  testing::internal::CaptureStdout();
  testing::internal::CaptureStderr();
  float f = 0;
  double d = 0;
  read_float("1.5Q3", f);
  read_float("1E39", f);
  read_double("1E309", d);
  EXPECT_EQ(testing::internal::GetCapturedStdout(), "");
  EXPECT_EQ(testing::internal::GetCapturedStderr(), "");
}

// The nearest 64-bit float, checked against the C library on numbers of up to 18 digits
// spread over the whole exponent range.
TEST(Nread, CorrectlyRoundedOverTheWholeRange) {
  std::mt19937_64 random(99);
  for (int i = 0; i < 100000; ++i) {
    int digits = 1 + static_cast<int>(random() % 18);
    std::string text = (random() & 1) ? "-" : "";
    bool nonzero = false;
    for (int k = 0; k < digits; ++k) {
      char digit = static_cast<char>('0' + random() % 10);
      nonzero = nonzero || digit != '0';
      text += digit;
    }
    if (random() & 1) {
      const auto point = static_cast<std::ptrdiff_t>(text.size() - random() % digits);
      text.insert(text.begin() + point, '.');
    }
    int exponent = static_cast<int>(random() % 700) - 350;
    text += 'E';
    text += std::to_string(exponent);
    double expected = std::strtod(text.c_str(), nullptr);
    double d = kDoubleUnset;
    std::int16_t status = Nread(text.data(), static_cast<std::int16_t>(text.size()), d);
    if (std::isinf(expected)) {
      ASSERT_NE(status, 0) << text;
      continue;
    }
    ASSERT_EQ(status, 0) << text;
    if (!nonzero) expected = 0.0;  // no nonzero digit: positive zero
    ASSERT_EQ(std::bit_cast<std::uint64_t>(d), std::bit_cast<std::uint64_t>(expected)) << text;
  }
}

}  // namespace
