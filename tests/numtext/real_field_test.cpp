// Real fields 1PE15.6 and 1PD15.6: rounding, exponents, special values.
#include <gtest/gtest.h>

#include <bit>
#include <cmath>
#include <cstdint>
#include <cstdio>
#include <limits>
#include <random>
#include <string>

#include "numtext.hpp"
#include "record_helper.hpp"

namespace {

using namespace numtext;
using numtext_testing::write_record;

// Formats a float as 1PE15.6 in a 15-character record, so the record is exactly the field.
std::string field_e(float value) {
  constexpr Item format[] = {PE(15, 6)};
  return write_record(15, format, {value});
}

// The double counterpart uses 1PD15.6, whose exponent letter is D.
std::string field_d(double value) {
  constexpr Item format[] = {PD(15, 6)};
  return write_record(15, format, {value});
}

struct RealCase {
  double value;
  const char* e_text;  // nullptr: not a 32-bit value
  const char* d_text;
};

class RealField : public testing::TestWithParam<RealCase> {};

TEST_P(RealField, ShowsSevenSignificantDigits) {
  const RealCase& c = GetParam();
  // Cases with a null e_text run only the double path, because their values lie outside float
  // range.
  if (c.e_text) {
    EXPECT_EQ(field_e(static_cast<float>(c.value)), c.e_text);
  }
  EXPECT_EQ(field_d(c.value), c.d_text);
}

// Float limits widened to double are exact, so the same case value feeds both paths.
constexpr double kFloatMax = std::numeric_limits<float>::max();
constexpr double kFloatTrueMin = std::numeric_limits<float>::denorm_min();

// Zero of either sign prints without a minus. A two-digit exponent keeps its letter and a
// three-digit one takes its place: 1e99 shows D+99 and 1e100 shows +100. The carry in
// 9.99999951e-100 moves the exponent from -100 to -99, and the letter comes back.
INSTANTIATE_TEST_SUITE_P(
    Values, RealField,
    testing::Values(RealCase{1.0, "   1.000000E+00", "   1.000000D+00"},
                    RealCase{123456.7, "   1.234567E+05", "   1.234567D+05"},
                    RealCase{-0.5, "  -5.000000E-01", "  -5.000000D-01"},
                    RealCase{1.0e10, "   1.000000E+10", "   1.000000D+10"},
                    RealCase{1.0e-10, "   1.000000E-10", "   1.000000D-10"},
                    RealCase{0.1, "   1.000000E-01", "   1.000000D-01"},
                    RealCase{2.0 / 3.0, "   6.666667E-01", "   6.666667D-01"},
                    RealCase{0.0, "   0.000000E+00", "   0.000000D+00"},
                    RealCase{-0.0, "   0.000000E+00", "   0.000000D+00"},
                    // A dropped part of exactly one half rounds away from zero.
                    RealCase{12345665.0, "   1.234567E+07", "   1.234567D+07"},
                    RealCase{-12345665.0, "  -1.234567E+07", "  -1.234567D+07"},
                    RealCase{1.0e100, nullptr, "   1.000000+100"},
                    RealCase{-2.5e-300, nullptr, "  -2.500000-300"},
                    RealCase{1.0e99, nullptr, "   1.000000D+99"},
                    RealCase{1.0e-99, nullptr, "   1.000000D-99"},
                    RealCase{1.0e-100, nullptr, "   1.000000-100"},
                    RealCase{kFloatMax, "   3.402823E+38", "   3.402823D+38"},
                    RealCase{kFloatTrueMin, "   1.401298E-45", "   1.401298D-45"},
                    RealCase{std::numeric_limits<double>::max(), nullptr, "   1.797693+308"},
                    RealCase{std::numeric_limits<double>::denorm_min(), nullptr, "   4.940656-324"},
                    RealCase{-std::numeric_limits<double>::denorm_min(), nullptr,
                             "  -4.940656-324"},
                    // The carry out of 9999999 raises the exponent.
                    RealCase{9.9999996, "   1.000000E+01", "   1.000000D+01"},
                    RealCase{-9.99999951e-5, "  -1.000000E-04", "  -1.000000D-04"},
                    RealCase{9.9999996e99, nullptr, "   1.000000+100"},
                    RealCase{9.99999951e-100, nullptr, "   1.000000D-99"}));

// The value is rounded to 16 digits first, and only then to 7 by the 8th digit alone.
TEST(RealField, SixteenDigitsFirstThenSeven) {
  // Exact value 1.000000499999999969...: 16 digits give 1000000500000000.
  EXPECT_EQ(field_d(1.0000005), "   1.000001D+00");
  // Exact value 1.2345674999999999580...: 16 digits give 1234567500000000.
  EXPECT_EQ(field_d(1.2345674999999999580), "   1.234568D+00");
  // Exact value 1.2345674999999990...: the 16 digits keep the 4, so it rounds down.
  EXPECT_EQ(field_d(1.234567499999999), "   1.234567D+00");
}

TEST(RealField, FloatsWidenExactly) {
  // The float nearest 0.1 is 0.100000001490116...: seven digits show 1.000000.
  EXPECT_EQ(field_e(0.1f), "   1.000000E-01");
  // The float nearest 16777217 is 16777216.
  EXPECT_EQ(field_e(16777217.0f), "   1.677722E+07");
  // -FLT_MAX widens to -3.4028234663852886e38, and its eighth digit, 4, rounds the seven digits
  // down to 3.402823.
  EXPECT_EQ(field_e(-std::numeric_limits<float>::max()), "  -3.402823E+38");
  // The smallest normal float, 1.17549435e-38, keeps 1175494 because its eighth digit is 3.
  EXPECT_EQ(field_e(std::numeric_limits<float>::min()), "   1.175494E-38");
}

struct SpecialCase {
  std::uint64_t bits;
  const char* text;
};

class SpecialDouble : public testing::TestWithParam<SpecialCase> {};

TEST_P(SpecialDouble, MarkerWithPeriods) {
  const SpecialCase& c = GetParam();
  // bit_cast hands the formatter the exact pattern, sign and payload included.
  EXPECT_EQ(field_d(std::bit_cast<double>(c.bits)), c.text);
}

// Only 0xFFF8000000000000 gives 1#IND. The same pattern with the sign clear or with any payload
// bit gives 1#NAN, and infinities of either sign give an unsigned 1#INF. Ten periods pad each
// marker to 15.
INSTANTIATE_TEST_SUITE_P(Patterns, SpecialDouble,
                         testing::Values(SpecialCase{0x7FF0000000000000, "1#INF.........."},
                                         SpecialCase{0xFFF0000000000000, "1#INF.........."},
                                         SpecialCase{0xFFF8000000000000, "1#IND.........."},
                                         SpecialCase{0x7FF8000000000000, "1#NAN.........."},
                                         SpecialCase{0xFFF8000000000001, "1#NAN.........."},
                                         SpecialCase{0x7FF0000000000001, "1#NAN.........."},
                                         SpecialCase{0xFFFFFFFFFFFFFFFF, "1#NAN.........."},
                                         SpecialCase{0x7FF8000000ABCDEF, "1#NAN.........."}));

struct SpecialFloatCase {
  std::uint32_t bits;
  const char* text;
};

class SpecialFloat : public testing::TestWithParam<SpecialFloatCase> {};

TEST_P(SpecialFloat, MarkerOfTheWidenedPattern) {
  const SpecialFloatCase& c = GetParam();
  // Each float pattern is judged after widening, so 0xFFC00000 gives 1#IND like its double
  // counterpart.
  EXPECT_EQ(field_e(std::bit_cast<float>(c.bits)), c.text);
}

INSTANTIATE_TEST_SUITE_P(Patterns, SpecialFloat,
                         testing::Values(SpecialFloatCase{0x7F800000, "1#INF.........."},
                                         SpecialFloatCase{0xFF800000, "1#INF.........."},
                                         SpecialFloatCase{0xFFC00000, "1#IND.........."},
                                         SpecialFloatCase{0x7FC00000, "1#NAN.........."},
                                         SpecialFloatCase{0xFFC00001, "1#NAN.........."},
                                         SpecialFloatCase{0x7F800001, "1#NAN.........."}));

TEST(RealField, OtherWidthsAndDigits) {
  constexpr Item narrow[] = {PE(11, 6)};
  // 1.000000E+00 is 12 characters even without a sign, so a width of 11 can only show asterisks.
  EXPECT_EQ(write_record(11, narrow, {1.0f}), "***********");
  constexpr Item marker[] = {PD(4, 6), lit("|"), PD(5, 6), lit("|"), PD(8, 6)};
  double inf = std::numeric_limits<double>::infinity();
  // The 5-character marker needs width 5. Width 4 gets asterisks, and wider fields pad it on the
  // right with periods.
  EXPECT_EQ(write_record(19, marker, {inf, inf, inf}), "****|1#INF|1#INF...");
  constexpr Item two[] = {PE(10, 2)};
  // With two digits, 1.25|6 rounds to 1.26; the sign and 9 characters leave one leading blank in
  // 10.
  EXPECT_EQ(write_record(10, two, {-1.256f}), " -1.26E+00");
  constexpr Item none[] = {PD(8, 0)};
  // With no digits after the point, 95 keeps one digit, 9. The dropped 5 rounds it to 10, which
  // carries to "1." with exponent 02.
  EXPECT_EQ(write_record(8, none, {95.0}), "  1.D+02");
  constexpr Item long_digits[] = {PD(24, 18)};
  // Only 16 significant digits come from the value. The double nearest 0.1 is
  // 0.1000000000000000055..., yet the 17th and 18th digits shown are zeros.
  EXPECT_EQ(write_record(24, long_digits, {0.1}), "1.000000000000000000D-01");
}

// An independent reference for step 3: the C library's exact 16-digit rounding, then the
// seven-digit rounding decided by the 8th digit.
std::string reference_text(double value) {
  // Both zeros share one fixed text, matching the zero cases of the table above.
  if (value == 0) return "   0.000000D+00";
  char digits[40];
  // %.15e gives 16 correctly rounded significant digits in the form d.ddddddddddddddde±XX.
  std::snprintf(digits, sizeof digits, "%.15e", std::fabs(value));
  // Skips the point at index 1 so the 16 digits form one string.
  std::string d = std::string(1, digits[0]) + std::string(digits + 2, 15);
  // Index 18 holds the exponent's sign, right after the 'e' at 17, so atoi reads the signed
  // exponent.
  int q = std::atoi(digits + 18);
  std::string seven = d.substr(0, 7);
  // The eighth digit alone decides, so "1234567500000000" rounds up to 1234568 while
  // "1234567499999999" stays at 1234567.
  if (d[7] >= '5') {
    long n = std::stol(seven) + 1;
    // 9999999 + 1 has eight digits, so it becomes 1000000 and the exponent grows by one.
    if (n == 10000000) {
      n = 1000000;
      ++q;
    }
    seven = std::to_string(n);
  }
  char text[40];
  // Exponents from -99 to 99 print after D with two digits; others print as three digits with only
  // a sign.
  if (q >= -99 && q <= 99) {
    std::snprintf(text, sizeof text, "%s%c.%sD%c%02d", value < 0 ? "-" : "", seven[0],
                  seven.c_str() + 1, q < 0 ? '-' : '+', std::abs(q));
  } else {
    std::snprintf(text, sizeof text, "%s%c.%s%c%03d", value < 0 ? "-" : "", seven[0],
                  seven.c_str() + 1, q < 0 ? '-' : '+', std::abs(q));
  }
  std::string t = text;
  // Right-justifies in 15 characters, so a positive value gets three leading blanks and a negative
  // one two.
  return std::string(15 - t.size(), ' ') + t;
}

TEST(RealField, AgreesWithAnExactReferenceOnRandomPatterns) {
  std::mt19937_64 random(20240611);
  for (int i = 0; i < 200000; ++i) {
    // Random 64-bit patterns cover all signs and exponents; infinities and NaNs are skipped.
    double value = std::bit_cast<double>(random());
    if (!std::isfinite(value)) continue;
    std::string expected = reference_text(value);
    std::string actual = field_d(value);
    if (actual != expected) {
      // Stops at the first mismatch so one bad path does not flood the output; hexfloat prints the
      // exact value.
      ADD_FAILURE() << std::hexfloat << value << ": " << actual << " != " << expected;
      break;
    }
  }
}

// Values whose 8th to 16th digits sit next to the rounding boundary.
TEST(RealField, AgreesWithTheReferenceNearRoundingBoundaries) {
  std::mt19937_64 random(7);
  for (int i = 0; i < 100000; ++i) {
    // base is a seven-digit integer plus one half, such as 1234567.5, so its eighth digit is a 5
    // followed by zeros. Scaling by a power of ten moves that boundary to other exponents, but
    // only approximately.
    double base = static_cast<double>(1000000 + random() % 9000000) + 0.5;
    int shift = static_cast<int>(random() % 600) - 300;
    // Starts one double below the scaled value, toward zero. The loop checks it and the next two
    // doubles upward, so values on both sides of the boundary are tried.
    double value = std::nextafter(base * std::pow(10.0, shift), 0.0);
    for (int step = 0; step < 3; ++step, value = std::nextafter(value, HUGE_VAL)) {
      if (!std::isfinite(value) || value == 0) continue;
      ASSERT_EQ(field_d(value), reference_text(value)) << std::hexfloat << value;
    }
  }
}

// Values whose exact decimal form ends one half past the 16th digit.
TEST(RealField, AgreesWithTheReferenceOnSixteenDigitTies) {
  std::mt19937_64 random(11);
  for (int i = 0; i < 20000; ++i) {
    // k has 16 digits, from 10^15 to just under 4·10^15.
    std::uint64_t k = 1000000000000000 + random() % 3000000000000000;
    double tie = static_cast<double>(k) + 0.5;  // exact: below 2^52 the spacing is at most 1/2
    // Multiplying by 2^-20 to 2^19 is exact in binary but yields other decimal digits, so the same
    // mantissa is also tried at other exponents.
    double scaled = std::ldexp(tie, static_cast<int>(random() % 40) - 20);
    ASSERT_EQ(field_d(tie), reference_text(tie)) << std::hexfloat << tie;
    ASSERT_EQ(field_d(scaled), reference_text(scaled)) << std::hexfloat << scaled;
  }
}

}  // namespace
