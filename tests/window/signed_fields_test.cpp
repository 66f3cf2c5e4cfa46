// The signed integer fields: a leading minus, exact conversion, and a status that tells a
// malformed entry from a number out of range.
#include <cstdint>
#include <string>

#include "input_field_fixture.hpp"

namespace window_tests {
namespace {

using pc::keys::Backspace;
using pc::keys::Enter;
using pc::keys::Esc;

using SignedFieldTest = InputFieldTest;

TEST_F(SignedFieldTest, TakeALeadingMinusOnly) {
  // A minus after the first character is ignored, as any other key the field does not take.
  press({"-1-2", Enter});
  EXPECT_EQ(WgetI2S(wid, status), -12);
  EXPECT_EQ(status, 0);
  EXPECT_EQ(field(4), "-12 ");
  set_window_cursor(wid, 2, 10);
  press({"-", Backspace, "-2147483648", Enter});
  EXPECT_EQ(WgetI4S(wid, status), INT32_MIN);
  EXPECT_EQ(status, 0);
  set_window_cursor(wid, 2, 10);
  press({"-9000000000", Enter});
  EXPECT_EQ(WgetI8S(wid, status), -9000000000);
  EXPECT_EQ(status, 0);
}

TEST_F(SignedFieldTest, EmptyOrLoneMinusGiveZeroAndEscCancels) {
  press({Enter});
  EXPECT_EQ(WgetI2S(wid, status), 0);
  EXPECT_EQ(status, 0);
  press({"-", Enter});
  EXPECT_EQ(WgetI4S(wid, status), 0);
  EXPECT_EQ(status, 0);
  press({"12", Esc});
  EXPECT_EQ(WgetI8S(wid, status), 0);
  EXPECT_EQ(status, 1);
}

struct RangeCase {
  const char* typed;
  int field;  // 2, 4 or 8
  std::int16_t status;
};

class SignedFieldRange : public SignedFieldTest, public testing::WithParamInterface<RangeCase> {};

TEST_P(SignedFieldRange, OutOfRangeIsTold) {
  const RangeCase c = GetParam();
  press({c.typed, Enter});
  std::int64_t value = 1;
  if (c.field == 2) value = WgetI2S(wid, status);
  if (c.field == 4) value = WgetI4S(wid, status);
  if (c.field == 8) value = WgetI8S(wid, status);
  EXPECT_EQ(status, c.status);
  if (c.status == 0) {
    EXPECT_NE(value, 0);
  } else {
    EXPECT_EQ(value, 0);
  }
}

INSTANTIATE_TEST_SUITE_P(Cases, SignedFieldRange,
                         testing::Values(RangeCase{"32767", 2, 0}, RangeCase{"-32768", 2, 0},
                                         RangeCase{"32768", 2, -2}, RangeCase{"-32769", 2, -2},
                                         RangeCase{"2147483647", 4, 0},
                                         RangeCase{"2147483648", 4, -2},
                                         RangeCase{"99999999999", 4, -2},
                                         RangeCase{"9223372036854775808", 8, -2}));

}  // namespace
}  // namespace window_tests
