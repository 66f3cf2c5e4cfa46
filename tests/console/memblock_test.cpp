// Memory blocks, Mpoke, and the three screen rectangle save/restore pairs.
#include "memblock.hpp"

#include <functional>
#include <string>
#include <vector>

#include "machine_test.hpp"
#include "screen.hpp"

namespace {

using testing_support::MachineTest;
using testing_support::MonoMachineTest;

using RectCopy = void (*)(const std::uint8_t&, const std::uint8_t&, const std::uint8_t&,
                          const std::uint8_t&, const std::uint16_t&);

// Dalloc's size of the largest free block is not used here; a failed request shows up as a small
// segment number instead.
std::uint16_t allocate(std::uint16_t paragraphs) {
  std::uint16_t segment = 0, available = 0;
  Dalloc(paragraphs, segment, available);
  return segment;
}

// Draws a distinct character and attribute into every cell of the active page.
void paint_pattern(pc::Machine& m, std::uint8_t salt) {
  // Each cell is a little-endian word at row x 160 + column x 2 in the page's segment, character
  // in the low byte and attribute in the high byte.
  const std::uint16_t segment = m.page_segment(m.active_page());
  for (int row = 0; row < 25; ++row) {
    for (int column = 0; column < 80; ++column) {
      const auto ch = static_cast<std::uint8_t>(row * 7 + column + salt);
      const auto attr = static_cast<std::uint8_t>(row + column * 3 + salt);
      m.set_word(segment, static_cast<std::uint16_t>(row * 160 + column * 2),
                 static_cast<std::uint16_t>(attr << 8 | ch));
    }
  }
}

// Row-major, 2000 cells: cell (r, c) is at index r x 80 + c.
std::vector<std::uint16_t> page_cells(const pc::Machine& m) {
  std::vector<std::uint16_t> cells;
  for (int row = 0; row < 25; ++row)
    for (int column = 0; column < 80; ++column)
      cells.push_back(m.cell(m.active_page(), row, column));
  return cells;
}

// moves_cursor: the BIOS pair leaves page 0's cursor on the rectangle's last cell; the direct
// pairs leave it where it was.
struct Pair {
  const char* name;
  RectCopy save;
  RectCopy restore;
  bool moves_cursor;
};
const Pair kColourPairs[] = {{"bios", Vsave, Vrest, true}, {"cga", Vsavecga, Vrestcga, false}};
const Pair kMonoPairs[] = {{"bios", Vsave, Vrest, true}, {"mono", Vsavemono, Vrestmono, false}};

// The rectangle is 3 rows by 20 columns, 60 words or 120 bytes, which fits in the 10 paragraphs
// (160 bytes) allocated; test is not used.
void check_buffer_layout_and_round_trip(MachineTest& test, pc::Machine& m, const Pair& pair) {
  SCOPED_TRACE(pair.name);
  paint_pattern(m, 0);
  const auto before = page_cells(m);
  const std::uint16_t block = allocate(10);
  Vsetcur(std::uint8_t{1}, std::uint8_t{1}, std::uint8_t{0});
  const std::uint8_t top = 3, left = 10, bottom = 5, right = 29;
  pair.save(top, left, bottom, right, block);

  // W = 20: cell (r, c) at ((r - 3) x 20 + (c - 10)) x 2.
  EXPECT_EQ(m.word(block, 0), m.cell(0, 3, 10));
  EXPECT_EQ(m.word(block, 40), m.cell(0, 4, 10));
  // The last cell (5, 29): ((5 - 3) x 20 + (29 - 10)) x 2 = 118.
  EXPECT_EQ(m.word(block, 118), m.cell(0, 5, 29));
  std::uint8_t row = 0, column = 0;
  Vgetcur(row, column, std::uint8_t{0});
  EXPECT_EQ(std::make_pair(int{row}, int{column}),
            pair.moves_cursor ? std::make_pair(5, 29) : std::make_pair(1, 1));

  // Salt 99 shifts every character by 99, so every cell now differs from before.
  paint_pattern(m, 99);
  const auto drawn = page_cells(m);
  pair.restore(top, left, bottom, right, block);
  const auto after = page_cells(m);
  for (int r = 0; r < 25; ++r) {
    for (int c = 0; c < 80; ++c) {
      // Inside the rectangle the saved cells come back; outside, the second drawing stays.
      const bool inside = r >= 3 && r <= 5 && c >= 10 && c <= 29;
      ASSERT_EQ(after[r * 80 + c], inside ? before[r * 80 + c] : drawn[r * 80 + c])
          << "cell " << r << "," << c;
    }
  }
  (void)test;
}

TEST_F(MachineTest, ColourAndBiosPairsShareTheBufferLayout) {
  for (const Pair& pair : kColourPairs) check_buffer_layout_and_round_trip(*this, machine(), pair);
}

TEST_F(MonoMachineTest, MonochromeAndBiosPairsShareTheBufferLayout) {
  for (const Pair& pair : kMonoPairs) check_buffer_layout_and_round_trip(*this, machine(), pair);
}

TEST_F(MachineTest, ABufferFromOnePairIsRestoredByAnother) {
  paint_pattern(machine(), 5);
  const auto before = page_cells(machine());
  // Two paragraphs, 32 bytes, hold the 10 cells (20 bytes) of row 0, columns 0 to 9.
  const std::uint16_t block = allocate(2);
  const std::uint8_t top = 0, left = 0, bottom = 0, right = 9;
  Vsavecga(top, left, bottom, right, block);
  paint_pattern(machine(), 77);
  // A buffer saved by the colour direct pair is read back by the BIOS pair.
  Vrest(top, left, bottom, right, block);
  for (int c = 0; c <= 9; ++c) EXPECT_EQ(machine().cell(0, 0, c), before[c]);
}

TEST_F(MachineTest, OneByOneRectangleSavesOneWord) {
  paint_pattern(machine(), 1);
  const std::uint16_t block = allocate(1);
  // A marker word just past the one cell proves that only one word is written.
  machine().set_word(block, 2, 0xBEEF);
  const std::uint8_t r = 7, c = 8;
  Vsavecga(r, c, r, c, block);
  EXPECT_EQ(machine().word(block, 0), machine().cell(0, 7, 8));
  EXPECT_EQ(machine().word(block, 2), 0xBEEF);
}

TEST_F(MachineTest, ColourPairWaitsOncePerWord) {
  const std::uint16_t block = allocate(10);
  const std::uint8_t top = 3, left = 10, bottom = 5, right = 29;
  Vsavecga(top, left, bottom, right, block);
  // 60 cells saved, one retrace wait per word; restoring adds another 60.
  EXPECT_EQ(machine().retrace_waits(), 60u);
  Vrestcga(top, left, bottom, right, block);
  EXPECT_EQ(machine().retrace_waits(), 120u);
  Vsave(top, left, bottom, right, block);
  Vrest(top, left, bottom, right, block);
  EXPECT_EQ(machine().retrace_waits(), 120u) << "the BIOS pair does not wait";
}

TEST_F(MachineTest, MpokeWritesLowByteFirst) {
  const std::uint16_t segment = 0x3000, offset = 0x21;
  Mpoke(offset, segment, std::uint16_t{0x1234});
  // 3000:0021 is linear byte 0x30021; 0x1234 is stored low byte 0x34 first.
  EXPECT_EQ(machine().byte(0x30021), 0x34);
  EXPECT_EQ(machine().byte(0x30022), 0x12);
  std::uint16_t value = 0;
  Mpeek(offset, segment, value);
  EXPECT_EQ(value, 0x1234);
}

TEST_F(MachineTest, DallocGivesDistinctBlocksAboveSegment8) {
  const std::uint16_t a = allocate(252);
  const std::uint16_t b = allocate(32);
  // Segments 8 and below are never handed out: 7, 8 and 9 are the error values these tests expect.
  EXPECT_GT(a, 8);
  EXPECT_GE(b, a + 252) << "blocks must not overlap";
  std::int16_t status = -1;
  Dfree(a, status);
  EXPECT_EQ(status, 0);
  // The freed 252-paragraph block is the first that fits a request for 100, so it comes back at
  // the same segment.
  EXPECT_EQ(allocate(100), a) << "first fit reuses the freed block";
}

TEST_F(MachineTest, DallocBeyondFreeMemoryGives8AndTheLargestSize) {
  std::uint16_t segment = 0, available = 0;
  // A request for 0xFFFF paragraphs cannot be met: segment 8, and available holds the largest free
  // block's size.
  Dalloc(std::uint16_t{0xFFFF}, segment, available);
  EXPECT_EQ(segment, 8);
  const std::uint16_t largest = available;
  EXPECT_GT(largest, 0x9000);

  // Taking exactly the largest size works; then nothing is left.
  Dalloc(largest, segment, available);
  EXPECT_GT(segment, 8);
  const std::uint16_t whole = segment;
  Dalloc(std::uint16_t{1}, segment, available);
  // Everything is taken, so even one paragraph fails with 8 and an available size of 0.
  EXPECT_EQ(segment, 8);
  EXPECT_EQ(available, 0);

  // Freeing merges the neighbours again.
  std::int16_t status = -1;
  Dfree(whole, status);
  EXPECT_EQ(status, 0);
  Dalloc(std::uint16_t{0xFFFF}, segment, available);
  // Freeing the whole block restores the free size seen before it was taken.
  EXPECT_EQ(available, largest);
}

TEST_F(MachineTest, FreedNeighboursMerge) {
  const std::uint16_t a = allocate(10), b = allocate(10), c = allocate(10);
  std::int16_t status = -1;
  Dfree(a, status);
  Dfree(c, status);
  Dfree(b, status);
  EXPECT_EQ(status, 0);
  EXPECT_EQ(machine().dos().allocated_blocks(), 0);
  // 10 + 1 + 10 + 1 + 10 = 32 paragraphs: three blocks and the one-paragraph headers of the second
  // and third.
  EXPECT_EQ(allocate(32), a) << "the three freed blocks and their headers form one";
}

TEST_F(MachineTest, DfreeOfANonBlockGives9) {
  const std::uint16_t a = allocate(10);
  std::int16_t status = 0;
  for (const std::uint16_t segment :
       {std::uint16_t(a + 1), std::uint16_t{0xB800}, std::uint16_t{7}, std::uint16_t{0}}) {
    Dfree(segment, status);
    EXPECT_EQ(status, 9) << std::hex << segment;
  }
  Dfree(a, status);
  EXPECT_EQ(status, 0);
  Dfree(a, status);
  EXPECT_EQ(status, 9) << "a block freed twice is no block any more";
}

TEST_F(MachineTest, DamagedChainGives7) {
  const std::uint16_t a = allocate(10);
  const std::uint16_t b = allocate(10);
  // A stray store over b's header, as a runaway write past a's end would make.
  Mpoke(std::uint16_t{0}, std::uint16_t(b - 1), std::uint16_t{0x4141});
  std::uint16_t segment = 0, available = 0;
  Dalloc(std::uint16_t{5}, segment, available);
  // The damaged header makes both Dalloc and Dfree answer 7.
  EXPECT_EQ(segment, 7);
  std::int16_t status = 0;
  Dfree(b, status);
  EXPECT_EQ(status, 7);
  (void)a;
}

}  // namespace
