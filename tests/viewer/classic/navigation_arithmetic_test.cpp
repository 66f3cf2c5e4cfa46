// The movement keys' arithmetic, key by key: the view after each key and how the key ends.
#include <gtest/gtest.h>

#include <cstdint>
#include <ostream>
#include <vector>

#include "dc_navigate.hpp"

namespace dc::detail {

// How gtest prints a view in a failure message.
void PrintTo(const View& v, std::ostream* out) {
  *out << "rows " << v.TOPROW << "-" << v.BOTROW << " cols " << v.LEFTCOL << "-" << v.RIGHTCOL
       << " cur " << v.CURROW << "," << v.CURCOL << " vis " << v.VISROWS << "x" << v.VISCOLS;
}

namespace {

namespace scan = dc::detail::scan;

// Builds a View from plain ints by narrowing each one to 16 bits. The arguments are the first and
// last array row, the first and last array column, the highlight's row and column counted from the
// view's top-left cell (1-based), and the visible row and column counts.
View view_of(int top, int bottom, int left, int right, int currow, int curcol, int visrows,
             int viscols) {
  View v;
  v.TOPROW = static_cast<std::int16_t>(top);
  v.BOTROW = static_cast<std::int16_t>(bottom);
  v.LEFTCOL = static_cast<std::int16_t>(left);
  v.RIGHTCOL = static_cast<std::int16_t>(right);
  v.CURROW = static_cast<std::int16_t>(currow);
  v.CURCOL = static_cast<std::int16_t>(curcol);
  v.VISROWS = static_cast<std::int16_t>(visrows);
  v.VISCOLS = static_cast<std::int16_t>(viscols);
  return v;
}

// One array as initial_view and navigate see it: a kind code and 16-bit row and column counts.
struct Array {
  std::int16_t kind;
  std::int16_t rows;
  std::int16_t cols;
};
// Its expectations are shared with the 87-by-43 real matrix of the screen tests.
constexpr Array kDemoReal{1, 87, 43};

TEST(InitialView, CutsTheGridToTheArray) {
  // Kinds 1 and 2 get a grid of 15 rows by 4 columns and kinds 3 and 4 get 15 by 10. A smaller
  // array shrinks both counts to its size, so 10 by 2 gives VISROWS 10 and VISCOLS 2, and 1 by 1
  // gives a single cell. The start is always row 1, column 1, with the highlight on the first
  // visible cell.
  EXPECT_EQ(initial_view(1, 87, 43), view_of(1, 15, 1, 4, 1, 1, 15, 4));
  EXPECT_EQ(initial_view(2, 87, 43), view_of(1, 15, 1, 4, 1, 1, 15, 4));
  EXPECT_EQ(initial_view(3, 69, 39), view_of(1, 15, 1, 10, 1, 1, 15, 10));
  EXPECT_EQ(initial_view(4, 69, 39), view_of(1, 15, 1, 10, 1, 1, 15, 10));
  EXPECT_EQ(initial_view(1, 10, 2), view_of(1, 10, 1, 2, 1, 1, 10, 2));
  EXPECT_EQ(initial_view(3, 1, 1), view_of(1, 1, 1, 1, 1, 1, 1, 1));
  EXPECT_EQ(initial_view(4, 32767, 32767), view_of(1, 15, 1, 10, 1, 1, 15, 10));
}

// Presses the keys in order from the array's start and checks each resulting view.
struct Press {
  // Scan code of the key, as navigate receives it.
  std::int16_t scan;
  // The full view expected after this key, given every earlier key in the list.
  View expected;
  // How navigate says the screen must be updated for this key.
  Ending ending;
};

// Each key starts from the view the previous key produced, so a wrong step also shifts every
// expectation after it. n is the key's index, printed with any failure.
void expect_sequence(const Array& a, const std::vector<Press>& presses) {
  View v = initial_view(a.kind, a.rows, a.cols);
  int n = 0;
  for (const Press& p : presses) {
    const Step step = navigate(v, p.scan, a.rows, a.cols);
    EXPECT_EQ(step.view, p.expected) << "after key " << n << " (scan " << p.scan << ")";
    EXPECT_EQ(step.ending, p.ending) << "after key " << n << " (scan " << p.scan << ")";
    // Carries the actual result forward, not the expected one, so the later checks test navigate's
    // own chain.
    v = step.view;
    ++n;
  }
}

// Paging moves TOPROW by 15 and keeps CURROW. The last page starts at 87 - 15 + 1 = 73, so 61 + 15
// = 76 is cut back to 73, and a further PgDn still reports Redraw with the view unchanged.
TEST(Navigate, PageDownStopsAtTheLastPage) {
  std::vector<Press> presses;
  for (int top : {16, 31, 46, 61, 73, 73}) {
    presses.push_back({scan::PgDn, view_of(top, top + 14, 1, 4, 1, 1, 15, 4), Ending::Redraw});
  }
  // Paging up from the cut-back page subtracts a full 15 (73 - 15 = 58) and does not return to 61.
  presses.push_back({scan::PgUp, view_of(58, 72, 1, 4, 1, 1, 15, 4), Ending::Redraw});
  // 13 - 15 would fall below row 1, so the top is held at 1, and the press after that keeps it
  // there.
  for (int top : {43, 28, 13, 1, 1}) {
    presses.push_back({scan::PgUp, view_of(top, top + 14, 1, 4, 1, 1, 15, 4), Ending::Redraw});
  }
  expect_sequence(kDemoReal, presses);
}

// For a four-column view Ctrl+Right adds 4 to LEFTCOL until 37 + 4 = 41 would pass the last block,
// which starts at 43 - 4 + 1 = 40. Ctrl+Left then subtracts 4 from 40, giving 36 and 32 rather
// than the earlier 37 and 33.
TEST(Navigate, ColumnBlocksStopAtTheLastBlock) {
  std::vector<Press> presses;
  for (int left : {5, 9, 13, 17, 21, 25, 29, 33, 37, 40, 40}) {
    presses.push_back(
        {scan::CtrlRight, view_of(1, 15, left, left + 3, 1, 1, 15, 4), Ending::Redraw});
  }
  for (int left : {36, 32}) {
    presses.push_back(
        {scan::CtrlLeft, view_of(1, 15, left, left + 3, 1, 1, 15, 4), Ending::Redraw});
  }
  expect_sequence(kDemoReal, presses);
  // With ten columns of 39, 21 + 10 = 31 is cut back to 39 - 10 + 1 = 30, and Ctrl+Left gives 20.
  expect_sequence({3, 69, 39},
                  {{scan::CtrlRight, view_of(1, 15, 11, 20, 1, 1, 15, 10), Ending::Redraw},
                   {scan::CtrlRight, view_of(1, 15, 21, 30, 1, 1, 15, 10), Ending::Redraw},
                   {scan::CtrlRight, view_of(1, 15, 30, 39, 1, 1, 15, 10), Ending::Redraw},
                   {scan::CtrlLeft, view_of(1, 15, 20, 29, 1, 1, 15, 10), Ending::Redraw}});
}

// The arrows change CURCOL or CURROW inside the view (Move) until the highlight is on the view's
// edge. After that the same key shifts the view by one while the highlight keeps its screen cell
// (Redraw). End and Home change both the view and the highlight and report PlainThenRedraw.
TEST(Navigate, ArrowsMoveTheHighlightThenScrollThenStop) {
  std::vector<Press> presses = {
      // At the array's top-left corner Up and Left do nothing at all.
      {scan::Up, view_of(1, 15, 1, 4, 1, 1, 15, 4), Ending::NextKey},
      {scan::Left, view_of(1, 15, 1, 4, 1, 1, 15, 4), Ending::NextKey},
      {scan::Right, view_of(1, 15, 1, 4, 1, 2, 15, 4), Ending::Move},
      {scan::Right, view_of(1, 15, 1, 4, 1, 3, 15, 4), Ending::Move},
      {scan::Right, view_of(1, 15, 1, 4, 1, 4, 15, 4), Ending::Move},
      {scan::Right, view_of(1, 15, 2, 5, 1, 4, 15, 4), Ending::Redraw},
      {scan::Left, view_of(1, 15, 2, 5, 1, 3, 15, 4), Ending::Move},
      {scan::Left, view_of(1, 15, 2, 5, 1, 2, 15, 4), Ending::Move},
      {scan::Left, view_of(1, 15, 2, 5, 1, 1, 15, 4), Ending::Move},
      {scan::Left, view_of(1, 15, 1, 4, 1, 1, 15, 4), Ending::Redraw},
      {scan::Down, view_of(1, 15, 1, 4, 2, 1, 15, 4), Ending::Move},
      {scan::PgDn, view_of(16, 30, 1, 4, 2, 1, 15, 4), Ending::Redraw},
      {scan::Up, view_of(16, 30, 1, 4, 1, 1, 15, 4), Ending::Move},
      {scan::Up, view_of(15, 29, 1, 4, 1, 1, 15, 4), Ending::Redraw},
      {scan::End, view_of(73, 87, 40, 43, 15, 4, 15, 4), Ending::PlainThenRedraw},
      // At the array's bottom-right corner Down and Right do nothing at all.
      {scan::Down, view_of(73, 87, 40, 43, 15, 4, 15, 4), Ending::NextKey},
      {scan::Right, view_of(73, 87, 40, 43, 15, 4, 15, 4), Ending::NextKey},
      {scan::Up, view_of(73, 87, 40, 43, 14, 4, 15, 4), Ending::Move},
      {scan::Down, view_of(73, 87, 40, 43, 15, 4, 15, 4), Ending::Move},
      {scan::Home, view_of(1, 15, 1, 4, 1, 1, 15, 4), Ending::PlainThenRedraw},
      {0x3B, view_of(1, 15, 1, 4, 1, 1, 15, 4), Ending::NextKey},  // F1: not in the table
  };
  // The PgDn in the middle keeps CURROW 2, so the next Up only moves the highlight to row 1, and
  // the Up after it scrolls to TOPROW 15.
  expect_sequence(kDemoReal, presses);
}

// Down only moves the highlight until it reaches the view's bottom row. Here that takes 14
// presses, from row 1 to row 15 of the view.
TEST(Navigate, DownScrollsOneRowAtTheBottomOfTheView) {
  View v = initial_view(1, 87, 43);
  for (int i = 1; i < 15; ++i) v = navigate(v, scan::Down, 87, 43).view;
  EXPECT_EQ(v, view_of(1, 15, 1, 4, 15, 1, 15, 4));
  // The 15th Down scrolls the view by one row (TOPROW 1 to 2) and leaves the highlight on the
  // bottom row.
  const Step step = navigate(v, scan::Down, 87, 43);
  EXPECT_EQ(step.view, view_of(2, 16, 1, 4, 15, 1, 15, 4));
  EXPECT_EQ(step.ending, Ending::Redraw);
}

// A 10-by-2 array fits in one view, so paging and column blocks both clamp to the same view and
// still redraw it. End puts the highlight on view cell 10,2, which is bounded by VISROWS and
// VISCOLS and not by the 15-by-4 grid.
TEST(Navigate, SmallArrayRedrawsTheSameView) {
  const Array small{1, 10, 2};
  const View whole = view_of(1, 10, 1, 2, 1, 1, 10, 2);
  expect_sequence(small, {{scan::PgDn, whole, Ending::Redraw},
                          {scan::CtrlRight, whole, Ending::Redraw},
                          {scan::PgUp, whole, Ending::Redraw},
                          {scan::CtrlLeft, whole, Ending::Redraw},
                          {scan::End, view_of(1, 10, 1, 2, 10, 2, 10, 2), Ending::PlainThenRedraw},
                          {scan::Down, view_of(1, 10, 1, 2, 10, 2, 10, 2), Ending::NextKey},
                          {scan::Right, view_of(1, 10, 1, 2, 10, 2, 10, 2), Ending::NextKey}});
}

// Near 32767 every sum would pass the 16-bit range (32753 + 15 = 32768).
TEST(Navigate, LargestArrayDoesNotWrapAt16Bits) {
  const Array largest{3, 32767, 32767};
  // The last page and block start at 32767 - 15 + 1 = 32753 and 32767 - 10 + 1 = 32758.
  const View last = view_of(32753, 32767, 32758, 32767, 15, 10, 15, 10);
  expect_sequence(
      largest,
      {{scan::End, last, Ending::PlainThenRedraw},
       {scan::PgDn, last, Ending::Redraw},
       {scan::CtrlRight, last, Ending::Redraw},
       {scan::Down, last, Ending::NextKey},
       {scan::Right, last, Ending::NextKey},
       {scan::PgUp, view_of(32738, 32752, 32758, 32767, 15, 10, 15, 10), Ending::Redraw},
       {scan::PgDn, last, Ending::Redraw},
       {scan::CtrlLeft, view_of(32753, 32767, 32748, 32757, 15, 10, 15, 10), Ending::Redraw},
       {scan::Home, view_of(1, 15, 1, 10, 1, 1, 15, 10), Ending::PlainThenRedraw}});
  // Paging down from the second-last page lands on the last page, not beyond.
  View v = view_of(32740, 32754, 1, 10, 1, 1, 15, 10);
  // 32740 + 15 = 32755 would put the bottom row at 32769, so the top is cut back to 32753.
  EXPECT_EQ(navigate(v, scan::PgDn, 32767, 32767).view.TOPROW, 32753);
  v = view_of(1, 15, 32750, 32759, 1, 1, 15, 10);
  // 32750 + 10 = 32760 passes the last block, which starts at 32758.
  EXPECT_EQ(navigate(v, scan::CtrlRight, 32767, 32767).view.LEFTCOL, 32758);
  // One row down at a time reaches the last row and stops there.
  v = view_of(32752, 32766, 1, 10, 15, 1, 15, 10);
  // The view ends at row 32766 with the highlight on its bottom row, so Down scrolls once to
  // TOPROW 32753.
  Step step = navigate(v, scan::Down, 32767, 32767);
  EXPECT_EQ(step.view.TOPROW, 32753);
  EXPECT_EQ(step.ending, Ending::Redraw);
  // BOTROW is now 32767, the array's last row, so a second Down changes nothing and reports
  // NextKey.
  step = navigate(step.view, scan::Down, 32767, 32767);
  EXPECT_EQ(step.ending, Ending::NextKey);
  EXPECT_EQ(step.view.BOTROW, 32767);
}

// Target row and column are absolute array positions, 1-based.
struct GotoCase {
  int row;
  int column;
  View expected;
  Ending ending;
};

// A target already in the view only moves the highlight to it (Move). Any other target becomes the
// top-left cell, cut back so the view stays inside the array. For 80,42 the top is cut from 80 to
// 73 and the left from 42 to 40, which puts the highlight at 80 - 73 + 1 = 8 and 42 - 40 + 1 = 3.
TEST(PlaceGoto, MovesTheViewOnlyForCellsOutsideIt) {
  const View start = initial_view(1, 87, 43);
  const std::vector<GotoCase> cases = {
      {5, 20, view_of(5, 19, 20, 23, 1, 1, 15, 4), Ending::PlainThenRedraw},
      {80, 42, view_of(73, 87, 40, 43, 8, 3, 15, 4), Ending::PlainThenRedraw},
      {15, 4, view_of(1, 15, 1, 4, 15, 4, 15, 4), Ending::Move},
      {3, 2, view_of(1, 15, 1, 4, 3, 2, 15, 4), Ending::Move},
      // Outside only by its column: the target row still becomes the top row.
      {3, 10, view_of(3, 17, 10, 13, 1, 1, 15, 4), Ending::PlainThenRedraw},
      // Outside only by its row: the target column still becomes the left column.
      {40, 2, view_of(40, 54, 2, 5, 1, 1, 15, 4), Ending::PlainThenRedraw},
      {87, 43, view_of(73, 87, 40, 43, 15, 4, 15, 4), Ending::PlainThenRedraw},
  };
  for (const GotoCase& c : cases) {
    // Every case starts from the initial view, not from the previous case's result.
    const Step step = place_goto(start, static_cast<std::int16_t>(c.row),
                                 static_cast<std::int16_t>(c.column), 87, 43);
    EXPECT_EQ(step.view, c.expected) << "GoTo " << c.row << ", " << c.column;
    EXPECT_EQ(step.ending, c.ending) << "GoTo " << c.row << ", " << c.column;
  }
  // The start view has VISCOLS 4, so the left column is 32767 - 4 + 1 = 32764 even though the
  // array is 32767 columns wide.
  const Step last = place_goto(start, 32767, 32767, 32767, 32767);
  EXPECT_EQ(last.view, view_of(32753, 32767, 32764, 32767, 15, 4, 15, 4));
}

}  // namespace
}  // namespace dc::detail
