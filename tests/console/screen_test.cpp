// Screen and keyboard primitives over a fresh emulated PC.
#include "screen.hpp"

#include <string>

#include "machine_test.hpp"
#include "pc/keys.hpp"

namespace {

using testing_support::MachineTest;
using testing_support::MonoMachineTest;

// Page numbers are passed by reference, so the page needs a named constant.
constexpr std::uint8_t kPage0 = 0;

// Narrows the coordinates to the bytes Vsetcur takes; always page 0.
void set_cursor(int row, int column) {
  const auto r = static_cast<std::uint8_t>(row);
  const auto c = static_cast<std::uint8_t>(column);
  Vsetcur(r, c, kPage0);
}

TEST_F(MachineTest, FreshMachineShowsBlanksOfAttribute07) {
  for (int row = 0; row < 25; ++row) {
    EXPECT_EQ(row_text(row), std::string(80, ' '));
    // Expects 80 two-digit hex attributes, "07" for each column.
    EXPECT_EQ(row_attributes(row), [] {
      std::string s;
      for (int i = 0; i < 80; ++i) s += "07";
      return s;
    }());
  }
  EXPECT_EQ(cursor(), std::make_pair(0, 0));
  std::int16_t mode = 0, columns = 0, page = -1;
  Vgetmode(mode, columns, page);
  EXPECT_EQ(mode, 3);
  EXPECT_EQ(columns, 80);
  EXPECT_EQ(page, 0);
}

TEST_F(MonoMachineTest, MonochromeMachineUsesMode7AndSegmentB000) {
  std::int16_t mode = 0, columns = 0, page = -1;
  Vgetmode(mode, columns, page);
  EXPECT_EQ(mode, 7);
  set_cursor(2, 3);
  Vputsa(0x70, "Hi");
  // Row 2, column 3 of segment B000 is offset 2 x 160 + 3 x 2 = 326; the attribute of 'i' sits at
  // column 4.
  EXPECT_EQ(machine().byte(pc::Machine::linear(0xB000, 2 * 160 + 3 * 2)), 'H');
  EXPECT_EQ(attribute_at(2, 4), 0x70);
  EXPECT_EQ(machine().retrace_waits(), 0u) << "no retrace wait in mode 7";
}

TEST_F(MachineTest, TerminatorEndsEveryText) {
  set_cursor(1, 5);
  // A backquote ends the text: only "AB" is written, and the cursor moves from column 5 to 7.
  Vputs("AB`CD");
  EXPECT_EQ(text_at(1, 5, 8), "AB  ");
  EXPECT_EQ(cursor(), std::make_pair(1, 7));

  // A NUL byte ends the text too: "XY" lands at columns 7 and 8, and 'Z' is never written.
  Vputs(std::string_view("XY\0Z", 4));
  EXPECT_EQ(text_at(1, 7, 9), "XY ");

  // An empty text writes nothing; the direct writers leave the cursor, Vputsat puts it at
  // (row, column), Vputsb does not move it.
  set_cursor(3, 3);
  Vputs("`");
  Vputsa(0x70, "");
  EXPECT_EQ(cursor(), std::make_pair(3, 3));
  const std::uint8_t attr = 0x1F, row = 9, col = 9;
  // "`x" writes nothing, yet the cursor moves to (9, 9); the attribute there stays 0x07, as the
  // last check shows.
  Vputsat(attr, "`x", row, col, kPage0);
  EXPECT_EQ(cursor(), std::make_pair(9, 9));
  set_cursor(4, 4);
  Vputsb(attr, "");
  EXPECT_EQ(cursor(), std::make_pair(4, 4));
  EXPECT_EQ(attribute_at(9, 9), 0x07);
}

TEST_F(MachineTest, VputsKeepsAttributesAndVputsaSetsThem) {
  fill_row(5, "..........", 0x1F);
  set_cursor(5, 0);
  Vputs("abc");
  // Vputs stores characters only, so all five cells keep attribute 0x1F.
  EXPECT_EQ(text_at(5, 0, 4), "abc..");
  for (int c = 0; c < 5; ++c) EXPECT_EQ(attribute_at(5, c), 0x1F);

  set_cursor(5, 1);
  Vputsa(0x70, "XY");
  EXPECT_EQ(text_at(5, 0, 4), "aXY..");
  EXPECT_EQ(attribute_at(5, 0), 0x1F);
  EXPECT_EQ(attribute_at(5, 1), 0x70);
  EXPECT_EQ(attribute_at(5, 2), 0x70);
  EXPECT_EQ(attribute_at(5, 3), 0x1F);
}

TEST_F(MachineTest, DirectWritersWaitForRetraceBeforeEveryByteInMode3) {
  set_cursor(0, 0);
  Vputs("abcd");
  // One wait per byte written: 4 characters, then 3 characters with 3 attributes, 6 more.
  EXPECT_EQ(machine().retrace_waits(), 4u);
  Vputsa(0x70, "abc");
  EXPECT_EQ(machine().retrace_waits(), 4u + 6u);
}

TEST_F(MachineTest, VputsAtTheBottomRowAndPastColumn79) {
  set_cursor(24, 70);
  // Eight characters fill columns 70 to 77 and leave the cursor at 78; columns 78 and 79 stay
  // blank.
  Vputs("12345678");
  EXPECT_EQ(text_at(24, 70, 79), "12345678  ");
  EXPECT_EQ(cursor(), std::make_pair(24, 78));

  // Text past column 79 continues in the next row of display memory, as on the PC.
  set_cursor(3, 78);
  // Two bytes per cell and 160 per row: the cell after (3, 79) is (4, 0).
  Vputs("wxyz");
  EXPECT_EQ(text_at(3, 78, 79), "wx");
  EXPECT_EQ(text_at(4, 0, 1), "yz");
}

TEST_F(MachineTest, DirectWritersUsePage0WhateverPageIsActive) {
  // Page 1 active: the direct writers still address page 0.
  machine().set_byte(pc::Machine::linear(0x40, 0x62), 1);
  Vsetcur(std::uint8_t{2}, std::uint8_t{2}, kPage0);
  Vputs("P0");
  EXPECT_EQ(machine().cell(0, 2, 2) & 0xFF, 'P');
  EXPECT_EQ(machine().cell(1, 2, 2) & 0xFF, ' ');
}

TEST_F(MachineTest, CharacterWritersAndTheCursor) {
  const std::uint8_t attr = 0x4E, a = 'a', b = 'b', row = 7, col = 12;
  set_cursor(6, 6);
  Vputc(attr, a, kPage0);
  Vputc(attr, b, kPage0);
  // Vputc writes at the cursor without moving it, so 'b' overwrites 'a' at (6, 6).
  EXPECT_EQ(char_at(6, 6), 'b') << "the second Vputc stays";
  EXPECT_EQ(char_at(6, 7), ' ');
  EXPECT_EQ(cursor(), std::make_pair(6, 6));

  Vputcat(attr, a, row, col, kPage0);
  EXPECT_EQ(cursor(), std::make_pair(7, 12)) << "Vputcat leaves the cursor on the cell it wrote";
  EXPECT_EQ(attribute_at(7, 12), 0x4E);

  // Control codes are stored like any other code.
  const std::uint8_t cr = 0x0D, grave = '`';
  // Vputcat writes single codes, so carriage return and backquote are stored, not read as text
  // ends.
  Vputcat(attr, cr, row, std::uint8_t{13}, kPage0);
  Vputcat(attr, grave, row, std::uint8_t{14}, kPage0);
  EXPECT_EQ(char_at(7, 13), 0x0D);
  EXPECT_EQ(char_at(7, 14), '`');

  Vputsat(attr, "hello", std::uint8_t{8}, std::uint8_t{1}, kPage0);
  EXPECT_EQ(text_at(8, 1, 5), "hello");
  // Vputsat leaves the cursor after the text: column 1 + 5 = 6; Vputsb then writes there and moves
  // it to 8.
  EXPECT_EQ(cursor(), std::make_pair(8, 6));
  Vputsb(std::uint8_t{0x07}, "!!");
  EXPECT_EQ(text_at(8, 1, 7), "hello!!");
  EXPECT_EQ(attribute_at(8, 6), 0x07);
  EXPECT_EQ(cursor(), std::make_pair(8, 8));
}

TEST(Vrevattr, SwapsForegroundAndBackground) {
  // The two 3-bit colours change places while intensity (bit 3) and blink (bit 7) stay put: 0x4E
  // has background 4 and foreground 6 plus intensity, giving background 6 and foreground 4 plus
  // intensity, 0x6C.
  const std::pair<std::uint8_t, std::int16_t> cases[] = {
      {0x07, 0x70}, {0x70, 0x07}, {0x1F, 0x79}, {0x4E, 0x6C},
      {0x8F, 0xF8}, {0xFF, 0xFF}, {0x00, 0x00},
  };
  for (const auto& [attribute, expected] : cases) {
    std::int16_t result = -1;
    Vrevattr(attribute, result);
    EXPECT_EQ(result, expected) << std::hex << int{attribute};
  }
}

TEST_F(MachineTest, CursorShapeSavedAndRestored) {
  Vcuron();
  // No shape has been saved yet, so Vcuron sets shape 0.
  EXPECT_EQ(cursor_shape(), 0) << "the saved shape starts at 0";

  machine().set_cursor_shape(0x0607);
  Vcuroff();
  // Vcuroff saves 0x0607, then hides the cursor with 0x2000.
  EXPECT_EQ(cursor_shape(), 0x2000);
  Vcuron();
  EXPECT_EQ(cursor_shape(), 0x0607);

  Vcuroff();
  // The second Vcuroff replaces the saved 0x0607 with the hidden shape, so Vcuron restores 0x2000.
  Vcuroff();  // saves the hidden shape
  Vcuron();
  EXPECT_EQ(cursor_shape(), 0x2000);
}

TEST_F(MachineTest, VclsTakesTheAttributeUnderTheCursor) {
  fill_row(12, "x", 0x1F);
  fill_row(0, "garbage", 0x4E);
  set_cursor(12, 0);
  // The cell under the cursor, (12, 0), holds attribute 0x1F, so every blanked cell gets it; the
  // cursor does not move.
  Vcls();
  for (int row = 0; row < 25; ++row) {
    EXPECT_EQ(row_text(row), std::string(80, ' '));
    for (int column = 0; column < 80; ++column) ASSERT_EQ(attribute_at(row, column), 0x1F);
  }
  EXPECT_EQ(cursor(), std::make_pair(12, 0));
}

TEST_F(MachineTest, VgetcurWritesOnlyTheFirstByte) {
  set_cursor(5, 10);
  std::uint16_t row = 0xFFFF, column = 0xFFFF;
  // Each reinterpret_cast points at the first byte in memory of a 16-bit variable, its low byte on
  // a little-endian host, so the high byte keeps 0xFF: row 5 reads 0xFF05.
  Vgetcur(*reinterpret_cast<std::uint8_t*>(&row), *reinterpret_cast<std::uint8_t*>(&column),
          kPage0);
  EXPECT_EQ(row, 0xFF05);
  EXPECT_EQ(column, 0xFF0A);
}

TEST_F(MachineTest, EachPageHasItsOwnCursor) {
  // The cursor set on page 2 leaves page 0's cursor at (0, 0).
  Vsetcur(std::uint8_t{3}, std::uint8_t{4}, std::uint8_t{2});
  std::uint8_t row = 0, column = 0;
  Vgetcur(row, column, std::uint8_t{2});
  EXPECT_EQ(row, 3);
  EXPECT_EQ(column, 4);
  Vgetcur(row, column, kPage0);
  EXPECT_EQ(row, 0);
  EXPECT_EQ(column, 0);
}

TEST_F(MachineTest, KgetkeyDeliversThePairAsSixteenBitValues) {
  press({pc::keys::Up, "q"});
  std::int16_t scan = -1, character = -1;
  // The up arrow gives scan code 0x48 with character 0; 'q' gives 0x10 and 0x71.
  Kgetkey(scan, character);
  EXPECT_EQ(scan, 0x48);
  EXPECT_EQ(character, 0);
  Kgetkey(scan, character);
  EXPECT_EQ(scan, 0x10);
  EXPECT_EQ(character, 0x71);
  expect_all_keys_read();
}

TEST_F(MachineTest, VscrollMovesRowsUpWithinTheRectangleOnly) {
  for (int row = 4; row <= 8; ++row)
    fill_row(row, std::string(80, static_cast<char>('a' + row)), 0x07);
  // Arguments: 1 line, attribute 0x1F, rectangle rows 5 to 7 and columns 10 to 20, which is 11
  // columns.
  Vscroll(std::uint8_t{1}, std::uint8_t{0x1F}, std::uint8_t{5}, std::uint8_t{10}, std::uint8_t{7},
          std::uint8_t{20});
  // Row r holds 'a' + r, so rows 5 to 8 hold 'f' to 'i': after one line up, row 5 shows 'g' and
  // row 6 shows 'h'.
  EXPECT_EQ(text_at(5, 10, 20), std::string(11, 'g'));
  EXPECT_EQ(text_at(6, 10, 20), std::string(11, 'h'));
  EXPECT_EQ(text_at(7, 10, 20), std::string(11, ' '));
  EXPECT_EQ(attribute_at(7, 10), 0x1F);
  EXPECT_EQ(attribute_at(6, 10), 0x07);
  // Outside the columns and rows, nothing changes.
  EXPECT_EQ(text_at(5, 0, 9), std::string(10, 'f'));
  EXPECT_EQ(text_at(5, 21, 79), std::string(59, 'f'));
  EXPECT_EQ(row_text(4), std::string(80, 'e'));
  EXPECT_EQ(row_text(8), std::string(80, 'i'));
}

TEST_F(MachineTest, VscrollWithZeroOrAllLinesBlanksTheRectangle) {
  // 0 lines and 3 lines, the rectangle's full height of rows 1 to 3, both blank it with attribute
  // 0x70.
  for (const std::uint8_t lines : {std::uint8_t{0}, std::uint8_t{3}}) {
    for (int row = 0; row < 25; ++row) fill_row(row, std::string(80, 'z'), 0x07);
    Vscroll(lines, std::uint8_t{0x70}, std::uint8_t{1}, std::uint8_t{0}, std::uint8_t{3},
            std::uint8_t{79});
    for (int row = 1; row <= 3; ++row) {
      EXPECT_EQ(row_text(row), std::string(80, ' '));
      EXPECT_EQ(attribute_at(row, 40), 0x70);
    }
    EXPECT_EQ(row_text(0), std::string(80, 'z'));
    EXPECT_EQ(row_text(4), std::string(80, 'z'));
  }
}

TEST_F(MachineTest, MpeekReadsLittleEndianWords) {
  machine().set_byte(pc::Machine::linear(0x1234, 0x10), 0x34);
  machine().set_byte(pc::Machine::linear(0x1234, 0x11), 0x12);
  std::uint16_t value = 0;
  Mpeek(std::uint16_t{0x10}, std::uint16_t{0x1234}, value);
  EXPECT_EQ(value, 0x1234);
  // segment:offset is segment x 16 + offset: 1235:0000 is the same byte as 1234:0010.
  Mpeek(std::uint16_t{0x0000}, std::uint16_t{0x1235}, value);
  EXPECT_EQ(value, 0x1234);
}

}  // namespace
