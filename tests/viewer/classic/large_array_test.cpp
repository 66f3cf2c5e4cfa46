// Arrays past 64 KB and up to 32767 rows or columns: element addresses and navigation
// computed wide enough.
#include <gtest/gtest.h>
#include <sys/mman.h>

#include <cstdint>
#include <memory>
#include <string>
#include <vector>

#include "dc_cell.hpp"
#include "viewer_session.hpp"

namespace viewer_testing {
namespace {

using pc::keys::Down;
using pc::keys::End;
using pc::keys::Enter;
using pc::keys::PgDn;
using pc::keys::Right;

// Tests the viewer on arrays past 64 KB and up to 32767 rows or columns: first the column-major
// element index, then scripted key sessions whose Snap entries capture screens that are checked
// for cell text, the status field, attributes and values stored by Edit. The two largest arrays
// are mapped with MAP_NORESERVE so only the pages the viewer touches take memory, and those tests
// skip when the mapping fails. status reads screen row 1, columns 60 to 76, where the "R: ... C:
// ..." field is drawn.
std::string status(const Screen& s) {
  return s.cells(1, 60, 76);
}

// The index is (row - 1) + (column - 1) * nrows: (1, 2, 87) gives 0 + 1 * 87 = 87, and the last
// case is built in 64 bits.
TEST(ElementIndex, IsColumnMajorAndWide) {
  EXPECT_EQ(dc::detail::element_index(1, 1, 87), 0);
  EXPECT_EQ(dc::detail::element_index(87, 1, 87), 86);
  EXPECT_EQ(dc::detail::element_index(1, 2, 87), 87);
  EXPECT_EQ(dc::detail::element_index(32767, 32767, 32767), std::int64_t{32767} * 32767 - 1);
}

using LargeArray = ViewerTest;

// 200 x 100 floats take 80,000 bytes; column 82 on starts beyond the first 64 KB.
TEST_F(LargeArray, CellsBeyondTheFirst64KBShowTheirValues) {
  std::vector<float> m(200 * 100);
  for (int c = 1; c <= 100; ++c)
    for (int r = 1; r <= 200; ++r) m[(r - 1) + (c - 1) * 200] = static_cast<float>(r * 1000 + c);
  // GoTo row 1, column 90; End to the last cell; Edit it to -4.25; quit answering Y.
  script({"G1", Enter, "90", Enter, Snap, End, Snap, "E", "-4.25", Enter, Snap, "QY"});
  view(m.data(), 200, 100);

  EXPECT_EQ(shot(0).cells(5, 1, 67),
            "      1   1.090000E+03   1.091000E+03   1.092000E+03   1.093000E+03");
  EXPECT_EQ(shot(1).cells(19, 1, 67),
            "    200   2.000970E+05   2.000980E+05   2.000990E+05   2.001000E+05");
  EXPECT_EQ(status(shot(1)), "R: 200 C: 100    ");
  // End reaches index (200 - 1) + (100 - 1) * 200 = 19999, the last element.
  EXPECT_EQ(m[200 * 100 - 1], -4.25f);
  EXPECT_EQ(shot(2).cells(19, 53, 67), "  -4.250000E+00");
}

// 32767 rows of 16-bit integers (128 KB): column 1 holds the row number, column 2 its
// negative.
class TallArray : public ViewerTest {
 protected:
  // Column 1 fills m[0..32766] and column 2 starts at m[32767], matching the column-major index.
  TallArray() : m(std::make_unique<std::int16_t[]>(2 * 32767)) {
    for (int r = 1; r <= 32767; ++r) {
      m[r - 1] = static_cast<std::int16_t>(r);
      m[32767 + r - 1] = static_cast<std::int16_t>(-r);
    }
  }
  std::unique_ptr<std::int16_t[]> m;
};

TEST_F(TallArray, EndPageDownAndDownAtTheBottom) {
  script({PgDn, Snap, End, Snap, PgDn, Snap, Down, Snap, pc::keys::Up, Snap, "QY"});
  view(m.get(), 32767, 2);
  EXPECT_EQ(shot(0).cells(5, 1, 21), "     16     16    -16");

  const Screen& end = shot(1);
  // The last page starts at 32767 - 14 = 32753.
  EXPECT_EQ(end.cells(5, 1, 21), "  32753  32753 -32753");
  EXPECT_EQ(end.cells(19, 1, 21), "  32767  32767 -32767");
  EXPECT_EQ(status(end), "R: 32767 C:     2");
  expect_attributes(end, viewer_attributes(15, 2, 7));
  // PgDn on the last page redraws the same screen; Down on the last row writes nothing.
  EXPECT_TRUE(shot(2).same_picture(end));
  EXPECT_TRUE(shot(3).same_picture(end));
  EXPECT_EQ(shot(3).retrace_waits, shot(2).retrace_waits);
  // Up from the last row moves to row 32766.
  EXPECT_EQ(status(shot(4)), "R: 32766 C:     2");
  expect_attributes(shot(4), viewer_attributes(14, 2, 7));
}

TEST_F(LargeArray, WideArrayEndsAtColumn32767) {
  std::vector<std::int32_t> m(2 * 32767);
  for (int c = 1; c <= 32767; ++c) {
    m[(c - 1) * 2] = c;
    // Row 2 values are seven characters wide, so in the last two columns they run together with no
    // gap.
    m[(c - 1) * 2 + 1] = -100000 - c;
  }
  script({End, Snap, pc::keys::CtrlRight, Right, Snap, "QY"});
  view(m.data(), 2, 32767);
  const Screen& end = shot(0);
  EXPECT_EQ(end.cells(4, 1, 77),
            "Row/Col  32758  32759  32760  32761  32762  32763  32764  32765  32766  32767");
  EXPECT_EQ(end.cells(6, 64, 77), "-132766-132767");
  EXPECT_EQ(status(end), "R:     2 C: 32767");
  expect_attributes(end, viewer_attributes(2, 10, 7));
  // CtrlRight and Right at column 32767 leave the picture unchanged.
  EXPECT_TRUE(shot(1).same_picture(end));
}

// The largest array there is: 32767 x 32767 16-bit integers, 2 GiB of address space of
// which only the pages shown are ever touched.
TEST_F(LargeArray, LargestArrayReachesItsLastElement) {
  const std::size_t bytes = std::size_t{32767} * 32767 * sizeof(std::int16_t);
  void* memory = mmap(nullptr, bytes, PROT_READ | PROT_WRITE,
                      MAP_PRIVATE | MAP_ANONYMOUS | MAP_NORESERVE, -1, 0);
  if (memory == MAP_FAILED) GTEST_SKIP() << "no room for 2 GiB of address space";
  auto* m = static_cast<std::int16_t*>(memory);
  // The first Edit stores 321 in the last element; GoTo row 32767, column 1 then edits index
  // (32767 - 1) + 0 = 32766.
  script({End, "E", "321", Enter, Snap, "G32767", Enter, "1", Enter, "E", "7", Enter, Snap, "QY"});
  view(m, 32767, 32767);
  EXPECT_EQ(m[bytes / 2 - 1], 321);
  EXPECT_EQ(m[32766], 7);
  EXPECT_EQ(shot(0).cells(19, 71, 77), "    321");
  EXPECT_EQ(status(shot(0)), "R: 32767 C: 32767");
  EXPECT_EQ(status(shot(1)), "R: 32767 C:     1");
  munmap(memory, bytes);
}

// 32767 x 32767 64-bit floats take 8 GiB: byte offsets pass 32 bits from column 8193 on.
TEST_F(LargeArray, LargestDoubleArrayIsAddressedBeyond4GiB) {
  const std::size_t elements = std::size_t{32767} * 32767;
  const std::size_t bytes = elements * sizeof(double);
  void* memory = mmap(nullptr, bytes, PROT_READ | PROT_WRITE,
                      MAP_PRIVATE | MAP_ANONYMOUS | MAP_NORESERVE, -1, 0);
  if (memory == MAP_FAILED) GTEST_SKIP() << "no room for 8 GiB of address space";
  auto* m = static_cast<double*>(memory);
  m[elements - 1] = 6.25;
  // Index 32767 * 20000 is row 1, column 20001, since (20001 - 1) * 32767 plus row offset 0.
  m[std::size_t{32767} * 20000] = -3.0;  // (1, 20001)
  script({End, Snap, "E", "1.5", Enter, "G1", Enter, "20001", Enter, Snap, "QY"});
  view(m, 32767, 32767);
  // Doubles are drawn with a D exponent, floats with E.
  EXPECT_EQ(shot(0).cells(19, 53, 67), "   6.250000D+00");
  EXPECT_EQ(m[elements - 1], 1.5);
  EXPECT_EQ(shot(1).cells(5, 8, 22), "  -3.000000D+00");
  EXPECT_EQ(status(shot(1)), "R:     1 C: 20001");
  munmap(memory, bytes);
}

}  // namespace
}  // namespace viewer_testing
