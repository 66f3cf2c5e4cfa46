// The first rounding of real fields: 16 correctly rounded significant digits.
#include "detail/sixteen_digits.hpp"

#include <gtest/gtest.h>

#include <cstdint>
#include <limits>

namespace {

using numtext::detail::SixteenDigits;

TEST(SixteenDigits, ExactConversion) {
  SixteenDigits one = numtext::detail::sixteen_digits(1.0);
  EXPECT_EQ(one.digits, 1000000000000000u);
  EXPECT_EQ(one.q, 0);
  SixteenDigits smallest =
      numtext::detail::sixteen_digits(std::numeric_limits<double>::denorm_min());
  EXPECT_EQ(smallest.digits, 4940656458412465u);
  EXPECT_EQ(smallest.q, -324);
  SixteenDigits largest = numtext::detail::sixteen_digits(std::numeric_limits<double>::max());
  EXPECT_EQ(largest.digits, 1797693134862316u);
  EXPECT_EQ(largest.q, 308);
}

// A 17th digit of exactly 5 goes to the even neighbour, as the exact rounding of the value.
TEST(SixteenDigits, TiesGoToEven) {
  const struct {
    double value;
    std::uint64_t digits;
  } cases[] = {{1000000000000000.5, 1000000000000000u},
               {1000000000000001.5, 1000000000000002u},
               {1000000000000000.625, 1000000000000001u}};
  for (const auto& c : cases) {
    SixteenDigits rounded = numtext::detail::sixteen_digits(c.value);
    EXPECT_EQ(rounded.digits, c.digits) << c.value;
    EXPECT_EQ(rounded.q, 15);
  }
}

}  // namespace
