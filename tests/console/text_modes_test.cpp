// Text modes of other sizes: the BIOS data area describes the mode, display memory holds
// its page, and the primitives and window routines address it by the mode's width.
#include <string>

#include "machine_test.hpp"
#include "memblock.hpp"
#include "pc/machine.hpp"
#include "screen.hpp"

namespace {

using testing_support::MachineTest;

std::uint16_t bios_word(const pc::Machine& m, std::uint16_t offset) {
  return m.word(0x40, offset);
}

TEST_F(MachineTest, FreshMachineIsEightyByTwentyFive) {
  EXPECT_EQ(machine().columns(), 80);
  EXPECT_EQ(machine().rows(), 25);
  EXPECT_EQ(bios_word(machine(), 0x4A), 80);
  EXPECT_EQ(machine().byte(pc::Machine::linear(0x40, 0x84)), 24);
  EXPECT_EQ(bios_word(machine(), 0x4C), 4096);
  EXPECT_EQ(machine().page_segment(1), 0xB900);
}

TEST_F(MachineTest, A240By64ModeHoldsItsPageInDisplayMemory) {
  fill_row(3, "caller");
  machine().set_text_mode(240, 64);
  EXPECT_EQ(bios_word(machine(), 0x4A), 240);
  EXPECT_EQ(machine().byte(pc::Machine::linear(0x40, 0x84)), 63);
  EXPECT_EQ(bios_word(machine(), 0x4C), 30720);
  EXPECT_EQ(machine().page_segment(1), 0xB800 + 30720 / 16);
  // The mode set blanks the screen.
  EXPECT_EQ(machine().cell(0, 3, 0), 0x0720);

  // The last cell of the page, written by the direct writer and read back by row and column.
  const std::uint8_t row = 63;
  const std::uint8_t column = 237;
  Vsetcur(row, column, 0);
  Vputsa(0x1E, "end`");
  EXPECT_EQ(machine().cell(0, 63, 239), 0x1E64);
  EXPECT_EQ(machine().word(0xB800, static_cast<std::uint16_t>((63 * 240 + 239) * 2)), 0x1E64);
  std::int16_t mode = 0;
  std::int16_t columns = 0;
  std::int16_t page = 0;
  Vgetmode(mode, columns, page);
  EXPECT_EQ(mode, 3);
  EXPECT_EQ(columns, 240);
}

TEST_F(MachineTest, SaveAndRestoreUseTheModesWidth) {
  machine().set_text_mode(132, 43);
  const std::uint8_t row = 42;
  const std::uint8_t column = 128;
  Vsetcur(row, column, 0);
  Vputsa(0x4F, "wxyz`");
  std::uint16_t block = 0;
  std::uint16_t available = 0;
  Dalloc(16, block, available);
  const std::uint8_t top = 42;
  const std::uint8_t left = 128;
  const std::uint8_t right = 131;
  Vsavecga(top, left, top, right, block);
  Vcls();
  EXPECT_EQ(machine().cell(0, 42, 131), 0x0720);
  Vrestcga(top, left, top, right, block);
  EXPECT_EQ(machine().cell(0, 42, 131), 0x4F7A);
}

TEST(TextModes, LargerWishesGetTheLargestModeThatFits) {
  int columns = 300;
  int rows = 100;
  pc::Machine::fitting_mode(columns, rows);
  EXPECT_EQ(columns, 255);
  EXPECT_EQ(rows, 64);
  columns = 240;
  rows = 70;
  pc::Machine::fitting_mode(columns, rows);
  EXPECT_EQ(rows, 68);
  columns = 60;
  rows = 20;
  pc::Machine::fitting_mode(columns, rows);
  EXPECT_EQ(columns, 60);
  EXPECT_EQ(rows, 20);
}

}  // namespace
