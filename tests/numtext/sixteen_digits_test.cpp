// The fast first rounding of real fields against the library's exact conversion.
#include "detail/sixteen_digits.hpp"

#include <gtest/gtest.h>

#include <bit>
#include <cmath>
#include <cstdint>
#include <limits>
#include <random>

namespace {

using numtext::detail::SixteenDigits;

void expect_same_rounding(double magnitude) {
  SixteenDigits fast{0, 0};
  if (!numtext::detail::sixteen_digits_from_product(magnitude, fast)) return;  // left to text
  SixteenDigits exact = numtext::detail::sixteen_digits_from_text(magnitude);
  ASSERT_EQ(fast.digits, exact.digits) << std::hexfloat << magnitude;
  ASSERT_EQ(fast.q, exact.q) << std::hexfloat << magnitude;
}

TEST(SixteenDigits, ProductAgreesWithTheExactConversion) {
  std::mt19937_64 random(5);
  for (int i = 0; i < 300000; ++i) {
    double wide = std::fabs(std::bit_cast<double>(random()));
    if (std::isfinite(wide) && wide != 0) expect_same_rounding(wide);
    float narrow = std::fabs(std::bit_cast<float>(static_cast<std::uint32_t>(random())));
    if (std::isfinite(narrow) && narrow != 0) expect_same_rounding(narrow);
  }
}

TEST(SixteenDigits, ExtremesAndPowersOfTen) {
  expect_same_rounding(std::numeric_limits<double>::max());
  expect_same_rounding(std::numeric_limits<double>::min());
  expect_same_rounding(std::numeric_limits<double>::denorm_min());
  for (int e = -323; e <= 308; ++e) {
    double p = std::pow(10.0, e);
    expect_same_rounding(p);
    expect_same_rounding(std::nextafter(p, 0.0));
    expect_same_rounding(std::nextafter(p, HUGE_VAL));
  }
}

TEST(SixteenDigits, ExactConversion) {
  SixteenDigits one = numtext::detail::sixteen_digits_from_text(1.0);
  EXPECT_EQ(one.digits, 1000000000000000u);
  EXPECT_EQ(one.q, 0);
  SixteenDigits smallest =
      numtext::detail::sixteen_digits_from_text(std::numeric_limits<double>::denorm_min());
  EXPECT_EQ(smallest.digits, 4940656458412465u);
  EXPECT_EQ(smallest.q, -324);
  SixteenDigits largest =
      numtext::detail::sixteen_digits_from_text(std::numeric_limits<double>::max());
  EXPECT_EQ(largest.digits, 1797693134862316u);
  EXPECT_EQ(largest.q, 308);
}

}  // namespace
