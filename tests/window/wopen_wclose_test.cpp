/*
 * Checks Wopen and Wclose through open_window on colour, monochrome and mode 2 machines. Wopen
 * takes a DOS block sized to the frame rectangle and writes a header at its start whose word at
 * offset 30 is the identifier itself; it saves the covered cells, draws the frame and puts the
 * cursor inside it. Wclose puts back the saved cells and the cursor, frees the block and clears
 * that word. Snapshots and allocated_blocks prove every change is undone; further tests cover bad
 * identifiers, which only print a message, failed allocation and release, which print one and
 * throw Stopped, and rectangles off the screen.
 */
#include <vector>

#include "window_fixture.hpp"

namespace window_tests {
namespace {

using testing_support::Stopped;

TEST_F(WindowTest, FullScreenWindowHeaderBlockAndCursor) {
  place_cursor(5, 10);
  const std::uint16_t wid = open_window({.top = 0,
                                         .left = 0,
                                         .rows = 23,
                                         .cols = 78,
                                         .style = 0,
                                         .frame_attribute = 0x1E,
                                         .text_attribute = 0x17});
  // The sixteen header words: top, left, rows, cols and the two attributes as given, then 1 and 1,
  // then 5 and 10 matching the screen cursor placed before the open, then zeros, and at offset 30
  // the identifier.
  const std::vector<int> expected = {0, 0, 23, 78, 0x1E, 0x17, 1, 1, 5, 10, 0, 0, 0, 0, 0, wid};
  for (int k = 0; k < 16; ++k)
    EXPECT_EQ(header_word(wid, 2 * k), expected[k]) << "offset " << 2 * k;
  // The whole screen is saved: (25 x 80 x 2 + 15) / 16 + 2 = 250 + 2 = 252 paragraphs, the 2
  // holding the 32-byte header.
  EXPECT_EQ(block_paragraphs(wid), 252);
  // Wopen leaves the screen cursor on the interior's first cell, (top + 1, left + 1).
  EXPECT_EQ(cursor(), std::make_pair(1, 1));
  // A frame of blanks in the frame attribute around an interior of blanks in the text one.
  for (int row = 0; row < 25; ++row) {
    for (int column = 0; column < 80; ++column) {
      const bool ring = row == 0 || row == 24 || column == 0 || column == 79;
      ASSERT_EQ(char_at(row, column), ' ');
      ASSERT_EQ(attribute_at(row, column), ring ? 0x1E : 0x17) << row << "," << column;
    }
  }
}

TEST_F(WindowTest, BlockSizeFollowsTheSavedRectangle) {
  // One row: (3 x 80 x 2 + 15) / 16 + 2 = 30 + 2 = 32 paragraphs.
  EXPECT_EQ(block_paragraphs(open_window({.top = 0, .left = 0, .rows = 1, .cols = 78})), 32);
  // (3 x 4 x 2 + 15) / 16 + 2
  EXPECT_EQ(block_paragraphs(open_window({.top = 4, .left = 4, .rows = 1, .cols = 2})), 4);
}

TEST_F(WindowTest, SavesAndRestoresExactlyTheFrameRectangle) {
  fill_screen();
  place_cursor(23, 40);
  const ScreenSnapshot before = snapshot();
  // Frame rows 3 to 21 and columns 0 to 79; rows 2 and 22, just outside, must be untouched.
  const std::uint16_t wid = open_window({.top = 3, .left = 0, .rows = 17, .cols = 78});
  EXPECT_EQ(row_text(2), before.text(2));
  EXPECT_EQ(row_text(22), before.text(22));
  EXPECT_EQ(text_at(3, 0, 1), "┌─");
  EXPECT_EQ(text_at(21, 78, 79), "─┘");
  EXPECT_EQ(cursor(), std::make_pair(4, 1));
  Wclose(wid);
  // The snapshot includes attributes and the cursor, so closing puts back every saved cell and the
  // cursor at (23,40).
  EXPECT_EQ(snapshot(), before);
  EXPECT_EQ(allocated_blocks(), 0);
}

// Shared by the colour and monochrome fixtures. Closing b first restores the cells b covered, a's
// frame and text included; closing a then restores the screen as a found it.
template <typename Fixture>
void overlapping_windows_in_reverse_order(Fixture& test) {
  test.fill_screen();
  place_cursor(7, 33);
  const ScreenSnapshot before = test.snapshot();
  const std::uint16_t a = open_window({.top = 2,
                                       .left = 5,
                                       .rows = 10,
                                       .cols = 30,
                                       .title = "First`",
                                       .style = 1,
                                       .brackets = 1,
                                       .frame_attribute = 0x1F,
                                       .text_attribute = 0x1E});
  Wprint(a, "text in the first window`");
  const std::uint16_t b = open_window({.top = 6,
                                       .left = 20,
                                       .rows = 10,
                                       .cols = 40,
                                       .title = "Second`",
                                       .style = 2,
                                       .placement = 1,
                                       .brackets = 2,
                                       .frame_attribute = 0x70});
  Wprint(b, "and in the second`");
  Wclose(b);
  // a's interior starts at screen (3,6) and its 24-character text leaves the cursor at column 30;
  // b saved that position at its open and Wclose(b) puts it back.
  EXPECT_EQ(test.cursor(), std::make_pair(3, 30)) << "where b opened, after a's text";
  Wclose(a);
  EXPECT_EQ(test.snapshot(), before);
}

TEST_F(WindowTest, OverlappingWindowsClosedInReverseOrderRestoreEverything) {
  overlapping_windows_in_reverse_order(*this);
  EXPECT_EQ(allocated_blocks(), 0);
  // Colour display memory is copied a word per retrace, both ways: 12 x 32 + 12 x 42 words.
  EXPECT_EQ(machine().retrace_waits(), 2u * (12 * 32 + 12 * 42));
}

TEST_F(MonoWindowTest, OverlappingWindowsClosedInReverseOrderRestoreEverything) {
  overlapping_windows_in_reverse_order(*this);
  EXPECT_EQ(allocated_blocks(), 0);
  // The monochrome machine copies display memory without any retrace wait.
  EXPECT_EQ(machine().retrace_waits(), 0u);
}

// Another text mode: the rectangle goes through the video services, without retrace waits.
class Mode2Test : public testing_support::MachineTest {
 protected:
  Mode2Test() : MachineTest(2) {}
};
TEST_F(Mode2Test, WindowsSaveAndRestoreThroughTheVideoServices) {
  fill_row(4, "under the window", 0x4E);
  place_cursor(12, 12);
  const std::string row = row_text(4);
  const std::uint16_t wid = open_window({.top = 3, .left = 2, .rows = 3, .cols = 20});
  EXPECT_EQ(text_at(4, 2, 4), "│  ");
  EXPECT_EQ(cursor(), std::make_pair(4, 3));
  Wclose(wid);
  EXPECT_EQ(row_text(4), row);
  EXPECT_EQ(attribute_at(4, 0), 0x4E);
  // Closing also puts the screen cursor back where it stood before the open.
  EXPECT_EQ(cursor(), std::make_pair(12, 12));
  EXPECT_EQ(machine().retrace_waits(), 0u);
}

TEST_F(WindowTest, ClosingInOpeningOrderLeavesTheOlderFrameWhereTheyOverlap) {
  fill_screen();
  const ScreenSnapshot before = snapshot();
  const std::uint16_t a = open_window({.top = 2, .left = 5, .rows = 10, .cols = 30});
  const std::uint16_t b = open_window({.top = 6, .left = 20, .rows = 10, .cols = 40});
  // Closing a first restores the cells a saved, including those under b's frame; closing b then
  // puts back its own saved cells, which held a's frame and interior.
  Wclose(a);
  Wclose(b);
  // a's right edge, column 36, and its bottom line, row 13, were under b.
  for (int row = 6; row <= 12; ++row) EXPECT_EQ(text_at(row, 36, 36), "│") << row;
  EXPECT_EQ(text_at(13, 20, 36), "────────────────┘");
  // Row 12, columns 20 to 35, was a's blank interior inside b's rectangle.
  EXPECT_EQ(text_at(12, 20, 35), std::string(16, ' '));
  // Outside b, a's cells are back.
  EXPECT_EQ(row_text(3), before.text(3));
  EXPECT_EQ(text_at(13, 5, 19), before.text(13, 5, 19));
  EXPECT_EQ(allocated_blocks(), 0);
}

TEST_F(WindowTest, BadIdentifierInWcloseIsReportedAndChangesNothingElse) {
  fill_screen();
  const std::uint16_t wid = open_window({.top = 2, .left = 2, .rows = 4, .cols = 10});
  for (const std::uint16_t bad :
       {std::uint16_t{0}, std::uint16_t{0x1234}, static_cast<std::uint16_t>(wid + 1)}) {
    place_cursor(20, 3);
    const ScreenSnapshot before = snapshot();
    Wclose(bad);
    const std::string message = " Error, Bad WID in Wclose() !";
    EXPECT_EQ(text_at(20, 3, 3 + static_cast<int>(message.size()) - 1), message) << bad;
    // The message is written from the cursor at (20,3) in attribute 0x07 and leaves the cursor
    // right after it; nothing else on screen changes.
    EXPECT_EQ(attribute_at(20, 3), 0x07);
    EXPECT_EQ(attribute_at(20, 3 + static_cast<int>(message.size()) - 1), 0x07);
    EXPECT_EQ(cursor(), std::make_pair(20, 3 + static_cast<int>(message.size())));
    EXPECT_EQ(text_at(20, 0, 2), before.text(20, 0, 2));
    for (int row = 0; row < 25; ++row) {
      if (row != 20) {
        EXPECT_EQ(row_text(row), before.text(row)) << row;
      }
    }
    // The real window's block is still allocated: a rejected close frees nothing.
    EXPECT_EQ(allocated_blocks(), 1);
  }
}

TEST_F(WindowTest, ClosedWindowIdentifierIsNoLongerAWindow) {
  const std::uint16_t wid = open_window({.top = 2, .left = 2, .rows = 4, .cols = 10});
  Wclose(wid);
  // Closing clears the header word that held the identifier, so both Wclose and Wprint reject it
  // afterwards.
  EXPECT_EQ(header_word(wid, 30), 0);
  place_cursor(20, 0);
  Wclose(wid);
  EXPECT_EQ(text_at(20, 0, 28), " Error, Bad WID in Wclose() !");
  Wprint(wid, "x`");
  // The first message fills columns 0 to 28, so the Wprint message follows from column 29 on the
  // same row.
  EXPECT_EQ(text_at(20, 29, 57), "  Bad Window ID in Wprint() !");
  EXPECT_EQ(allocated_blocks(), 0);
}

// Takes all of DOS memory but a few paragraphs.
void exhaust_memory(std::uint16_t leave) {
  std::uint16_t segment = 0;
  std::uint16_t largest = 0;
  // The request for 0xFFFF paragraphs reports the largest free block in largest; the second
  // request takes all of it but leave paragraphs.
  Dalloc(0xFFFF, segment, largest);
  ASSERT_EQ(segment, 8);
  const auto take = static_cast<std::uint16_t>(largest - leave);
  Dalloc(take, segment, largest);
  ASSERT_GT(segment, 8);
}

template <typename Fixture>
void allocation_failure_stops(Fixture& test) {
  test.fill_screen();
  // With 100 paragraphs left, the 252 that a full-screen window needs cannot be allocated.
  exhaust_memory(100);
  place_cursor(12, 20);
  const ScreenSnapshot before = test.snapshot();
  try {
    open_window({.top = 0, .left = 0, .rows = 23, .cols = 78, .text_attribute = 0x4F});
    ADD_FAILURE() << "Wopen came back without memory";
  } catch (const Stopped& stop) {
    EXPECT_STREQ(stop.what(), " Memory Allocation Error in Wopen");
  }
  const std::string message = " Memory Allocation Error in Wopen";
  const int end = 20 + static_cast<int>(message.size());
  EXPECT_EQ(test.text_at(12, 20, end - 1), message);
  // The message takes the window's text attribute, 0x4F, though no window was drawn.
  for (int column = 20; column < end; ++column) EXPECT_EQ(test.attribute_at(12, column), 0x4F);
  EXPECT_EQ(test.cursor(), std::make_pair(12, end));
  // Nothing saved or drawn: every other cell is as it was.
  EXPECT_EQ(test.text_at(12, end, 79), before.text(12, end, 79));
  for (int row = 0; row < 25; ++row) {
    if (row != 12) {
      EXPECT_EQ(test.row_text(row), before.text(row)) << row;
    }
    if (row != 12) {
      EXPECT_EQ(test.row_attributes(row), before.attributes[row]) << row;
    }
  }
  // The one remaining block is the one exhaust_memory took; the failed Wopen holds none.
  EXPECT_EQ(test.allocated_blocks(), 1);
}

TEST_F(WindowTest, AllocationFailureShowsTheMessageAndStops) {
  allocation_failure_stops(*this);
}

TEST_F(MonoWindowTest, AllocationFailureShowsTheMessageAndStops) {
  allocation_failure_stops(*this);
}

TEST_F(WindowTest, SmallWindowStillFitsWhereTheFullScreenDoesNot) {
  exhaust_memory(100);
  // The one-row window's 32 paragraphs fit in the 100 left free.
  const std::uint16_t wid = open_window({.top = 0, .left = 0, .rows = 1, .cols = 78});
  EXPECT_EQ(block_paragraphs(wid), 32);
  Wclose(wid);
}

template <typename Fixture>
void release_failure_stops(Fixture& test) {
  test.fill_screen();
  place_cursor(22, 1);
  const ScreenSnapshot before = test.snapshot();
  const std::uint16_t wid =
      open_window({.top = 5, .left = 5, .rows = 5, .cols = 20, .text_attribute = 0x1E});
  // Damage the block's memory control block: DOS refuses to free it (error 7).
  const auto control_block = static_cast<std::uint16_t>(wid - 1);
  const std::uint16_t mark = 0;
  const std::uint16_t damaged = 0x4141;
  Mpoke(mark, control_block, damaged);
  try {
    Wclose(wid);
    ADD_FAILURE() << "Wclose came back after a failed free";
  } catch (const Stopped& stop) {
    EXPECT_STREQ(stop.what(), "Error Freeing Memory in Wclose().");
  }
  const std::string message = "Error Freeing Memory in Wclose().";
  // Wclose has not moved the cursor Wopen left at (6,6), so the message starts there in the text
  // attribute 0x1E; row 6 is left out of the comparison below.
  EXPECT_EQ(test.text_at(6, 6, 6 + static_cast<int>(message.size()) - 1), message)
      << "the message stands at the cursor Wopen left, the window's (1, 1)";
  EXPECT_EQ(test.attribute_at(6, 6), 0x1E);
  // The rectangle was restored before the free.
  for (int row = 0; row < 25; ++row) {
    if (row != 6) {
      EXPECT_EQ(test.row_text(row), before.text(row)) << row;
    }
  }
}

TEST_F(WindowTest, ReleaseFailureShowsTheMessageAndStops) {
  release_failure_stops(*this);
}

TEST_F(MonoWindowTest, ReleaseFailureShowsTheMessageAndStops) {
  release_failure_stops(*this);
}

// Frame rectangles that leave the screen, and rows or cols below 1: only the part on the
// screen is saved, drawn and restored.
struct OffScreen {
  int top, left, rows, cols;
};

class OffScreenWindowTest : public WindowFixture<testing_support::MachineTest>,
                            public ::testing::WithParamInterface<OffScreen> {};

TEST_P(OffScreenWindowTest, ChangesOnlyTheScreenAndItsBlockAndCloses) {
  fill_screen();
  place_cursor(9, 9);
  const ScreenSnapshot before = snapshot();
  const std::uint32_t page0 = pc::Machine::linear(0xB800, 0);
  const std::uint32_t bios_cursor = pc::Machine::linear(0x40, 0x50);
  std::vector<std::uint8_t> memory(pc::Machine::kMemorySize);
  // Every byte of machine memory is copied before the open, so the loop below can show which bytes
  // Wopen touched.
  for (std::uint32_t a = 0; a < memory.size(); ++a) memory[a] = machine().byte(a);

  const OffScreen& p = GetParam();
  const std::uint16_t wid = open_window({.top = p.top,
                                         .left = p.left,
                                         .rows = p.rows,
                                         .cols = p.cols,
                                         .title = "A title`",
                                         .style = 2,
                                         .placement = 1,
                                         .brackets = 1});
  // Rows and cols are stored as given, even when negative or huge, yet the block never exceeds the
  // 252 paragraphs of the full screen, since only the on-screen part is saved.
  EXPECT_EQ(header_word(wid, 30), wid);
  EXPECT_EQ(static_cast<std::int16_t>(header_word(wid, 4)), p.rows);
  EXPECT_EQ(static_cast<std::int16_t>(header_word(wid, 6)), p.cols);
  EXPECT_LE(block_paragraphs(wid), 252);
  // The block, its control block and the one DOS splits off after it.
  const std::uint32_t block_first = (wid - 1u) * 16;
  // The block's control block sits at paragraph wid - 1 and the data runs size paragraphs from
  // wid; one more paragraph covers the control block split off after it.
  const std::uint32_t block_end = (wid + block_paragraphs(wid) + 1u) * 16;
  for (std::uint32_t a = 0; a < memory.size(); ++a) {
    // Besides the block, only page 0 of colour display memory, 25 x 80 x 2 = 4000 bytes, and the
    // BIOS cursor word may change.
    const bool screen = a >= page0 && a < page0 + 4000;
    const bool cursor_word = a == bios_cursor || a == bios_cursor + 1;
    const bool block = a >= block_first && a < block_end;
    if (!screen && !cursor_word && !block) {
      ASSERT_EQ(machine().byte(a), memory[a]) << "address " << std::hex << a;
    }
  }
  Wclose(wid);
  EXPECT_EQ(snapshot(), before);
  EXPECT_EQ(allocated_blocks(), 0);
}

// The cases cover a frame partly past the right and bottom edges, one partly above and left, one
// larger than the screen, the last cell alone, zero and negative sizes, and 16-bit extremes whose
// far edge, such as 32767 + 32767 + 1, lies beyond the int16 range.
INSTANTIATE_TEST_SUITE_P(Rectangles, OffScreenWindowTest,
                         ::testing::Values(OffScreen{20, 70, 10, 20}, OffScreen{-3, -5, 5, 5},
                                           OffScreen{0, 0, 30, 100}, OffScreen{24, 79, 1, 1},
                                           OffScreen{10, 10, 0, 0}, OffScreen{10, 10, -1, 5},
                                           OffScreen{10, 10, 5, -1}, OffScreen{10, 10, -5, -5},
                                           OffScreen{-32768, -32768, 32767, 32767},
                                           OffScreen{32767, 32767, 32767, 32767}));

}  // namespace
}  // namespace window_tests
