/*
 * Runs the digit-only integer fields (WgetI2, Wgeti4) and the real fields (WgetR4, WGETR8) on keys
 * queued by press(), checking value, status, echo, attributes and both cursors. Status is 0 for an
 * accepted entry, 1 for Esc, and -1 both for the key limit and for text the conversion rejects or
 * the result type cannot hold. Window column c is screen column 5 + c here, and a field starts
 * where the last one left the window cursor unless a test sets it again.
 */
#include <string>

#include "input_field_fixture.hpp"

namespace window_tests {
namespace {

using pc::keys::Backspace;
using pc::keys::Enter;
using pc::keys::Esc;

// Nothing is echoed, so the window cursor stays at (2,10) and the real field that follows starts
// in the same place.
TEST_F(InputFieldTest, EnterOnAnEmptyFieldDeliversZero) {
  press({Enter});
  EXPECT_EQ(WgetI2(wid, status), 0);
  EXPECT_EQ(status, 0);
  EXPECT_EQ(window_cursor(wid), std::make_pair(2, 10));
  press({Enter});
  EXPECT_EQ(WGETR8(wid, status), 0.0);
  EXPECT_EQ(status, 0);
}

TEST_F(InputFieldTest, BackspaceEditsTheField) {
  // Trace: 1 lands on screen column 15 and 2 on 16; Backspace blanks 16 and steps back, and 3
  // lands on 16. The value is 13 and the window cursor is (2,12).
  press({"12", Backspace, "3", Enter});
  EXPECT_EQ(WgetI2(wid, status), 13);
  EXPECT_EQ(status, 0);
  EXPECT_EQ(field(3), "13 ");
  EXPECT_EQ(attribute_at(12, 15), 0x1E);
  EXPECT_EQ(attribute_at(12, 17), 0x1E) << "the erased cell is blanked in the text attribute";
  EXPECT_EQ(window_cursor(wid), std::make_pair(2, 12));
  EXPECT_EQ(cursor(), std::make_pair(12, 17));
  expect_all_keys_read();
}

TEST_F(InputFieldTest, BackspaceAtTheStartDoesNothing) {
  // The marker at column 14, just left of the field, must survive: Backspace never erases before
  // the field's first column.
  fill_row(12, "              <", 0x42);
  press({Backspace, Backspace, "7", Backspace, Backspace, "8", Enter});
  EXPECT_EQ(WgetI2(wid, status), 8);
  EXPECT_EQ(text_at(12, 14, 16), "<8 ");
  EXPECT_EQ(attribute_at(12, 14), 0x42);
  EXPECT_EQ(window_cursor(wid), std::make_pair(2, 11));
}

TEST_F(InputFieldTest, IntegerFieldsIgnoreEverythingButDigits) {
  // Minus, point, letters, space, cursor keys and F1 are dropped without echo; only the 4 and the
  // 2 are shown and counted.
  press({"-", ".", "a", "E", " ", pc::keys::Left, pc::keys::Up, pc::keys::function_key(1), "4", "+",
         "2", Enter});
  EXPECT_EQ(Wgeti4(wid, status), 42);
  EXPECT_EQ(status, 0);
  EXPECT_EQ(field(3), "42 ");
  expect_all_keys_read();
}

TEST_F(InputFieldTest, TheKeyLimitEndsAnIntegerFieldAtOnce) {
  // No Enter is queued: the sixth digit itself ends the field with value 0 and status -1, leaving
  // the cursor on that digit at 10 + 5 = 15.
  press({"123456"});
  EXPECT_EQ(WgetI2(wid, status), 0);
  EXPECT_EQ(status, -1);
  EXPECT_EQ(field(7), "123456 ");
  EXPECT_EQ(window_cursor(wid), std::make_pair(2, 15)) << "left on the sixth digit";
  EXPECT_EQ(cursor(), std::make_pair(12, 20));
  expect_all_keys_read();

  set_window_cursor(wid, 3, 1);
  // For Wgeti4 the eleventh digit is the limit, so from column 1 the field ends at 1 + 10 = 11.
  press({"12345678901"});
  EXPECT_EQ(Wgeti4(wid, status), 0);
  EXPECT_EQ(status, -1);
  EXPECT_EQ(window_cursor(wid), std::make_pair(3, 11));
  expect_all_keys_read();
}

TEST_F(InputFieldTest, IntegersUpToTheResultsRange) {
  press({"32767", Enter});
  EXPECT_EQ(WgetI2(wid, status), 32767);
  EXPECT_EQ(status, 0);
  press({"2147483647", Enter});
  EXPECT_EQ(Wgeti4(wid, status), 2147483647);
  EXPECT_EQ(status, 0);
  press({"00042", Enter});
  EXPECT_EQ(WgetI2(wid, status), 42);
  EXPECT_EQ(status, 0);
}

TEST_F(InputFieldTest, IntegersBeyondTheResultsRangeAreRejected) {
  for (const char* typed : {"32768", "99999"}) {
    press({typed, Enter});
    EXPECT_EQ(WgetI2(wid, status), 0) << typed;
    EXPECT_EQ(status, -1) << typed;
  }
  for (const char* typed : {"2147483648", "9999999999"}) {
    press({typed, Enter});
    EXPECT_EQ(Wgeti4(wid, status), 0) << typed;
    EXPECT_EQ(status, -1) << typed;
  }
}

TEST_F(InputFieldTest, EscCancelsAndLeavesTheHeaderAlone) {
  // The digits stay on screen and the screen cursor stays after them, but the window cursor in the
  // header is left at (2,10).
  press({"4", "2", Esc});
  EXPECT_EQ(WgetI2(wid, status), 0);
  EXPECT_EQ(status, 1);
  EXPECT_EQ(field(3), "42 ");
  EXPECT_EQ(window_cursor(wid), std::make_pair(2, 10));
  EXPECT_EQ(cursor(), std::make_pair(12, 17));
}

TEST_F(InputFieldTest, RealFieldsTakeUpToTwentyFiveCharacters) {
  const std::string twenty_five = "1.00000000000000000000000";
  press({twenty_five.c_str(), Enter});
  EXPECT_EQ(WgetR4(wid, status), 1.0f);
  EXPECT_EQ(status, 0);
  for (const int length : {26, 29}) {
    // Reset on each pass because the previous field moved the window cursor by its full length.
    set_window_cursor(wid, 2, 10);
    press({std::string(static_cast<std::size_t>(length), '1').c_str(), Enter});
    EXPECT_EQ(WgetR4(wid, status), 0.0f) << length;
    EXPECT_EQ(status, -1) << length;
    EXPECT_EQ(window_cursor(wid), std::make_pair(2, 10 + length));
  }
  expect_all_keys_read();
}

TEST_F(InputFieldTest, TheThirtiethCharacterEndsARealFieldAtOnce) {
  press({std::string(30, '2').c_str()});
  EXPECT_EQ(WGETR8(wid, status), 0.0);
  EXPECT_EQ(status, -1);
  EXPECT_EQ(field(30), std::string(30, '2'));
  EXPECT_EQ(window_cursor(wid), std::make_pair(2, 39));
  expect_all_keys_read();
}

TEST_F(InputFieldTest, RealFieldsReadExponentsAndSigns) {
  press({"1.5D3", Enter});
  EXPECT_EQ(WGETR8(wid, status), 1500.0);
  EXPECT_EQ(status, 0);
  press({"-2.5e-1", Enter});
  EXPECT_EQ(WgetR4(wid, status), -0.25f);
  EXPECT_EQ(status, 0);
  press({"x", "#", "7", Enter});
  EXPECT_EQ(WgetR4(wid, status), 7.0f);
}

TEST_F(InputFieldTest, TextTheConversionRejectsGivesMinusOne) {
  press({"1.2.3", Enter});
  EXPECT_EQ(WgetR4(wid, status), 0.0f);
  EXPECT_EQ(status, -1);
  // 1E39 is above the largest float, so WgetR4 rejects it while WGETR8 accepts the same text.
  press({"1E39", Enter});
  EXPECT_EQ(WgetR4(wid, status), 0.0f);
  EXPECT_EQ(status, -1);
  press({"1E39", Enter});
  EXPECT_EQ(WGETR8(wid, status), 1e39);
  EXPECT_EQ(status, 0);
}

TEST_F(InputFieldTest, WprintAfterAFieldContinuesOnTheSameLine) {
  press({"17", Enter});
  EXPECT_EQ(WgetI2(wid, status), 17);
  // Printing resumes at the window cursor the field left, right after the 17.
  Wprint(wid, " then`");
  EXPECT_EQ(text_at(12, 15, 21), "17 then");
}

}  // namespace
}  // namespace window_tests
