// The overview's screens on small matrices with known patterns: every aggregate and scale
// as colours (one character a bin), the density characters of a terminal without colours,
// the box, zoom and the element Enter lands on; Esc heard while a slow source is read.
#include <gtest/gtest.h>

#include <chrono>
#include <cmath>
#include <limits>
#include <string>
#include <thread>
#include <vector>

#include "overview_support.hpp"
#include "overview_view.hpp"
#include "pc/cp437.hpp"

namespace {

using overview::Aggregate;
using overview::Scale;
using overview_testing::Dense;

class OverviewPicture : public testing_support::MachineTest {
 protected:
  OverviewPicture() {
    // Every test in this fixture starts from the same screen with 256 colours; the header is read
    // as the 40 characters of row 0, and a test may lower the colours before it draws.
    machine().set_text_mode(40, 12);
    machine().set_terminal_colours(256);
  }
  // The overview of the matrix, its pass run to the end.
  std::vector<std::string> bins_of(const engine::Matrix& m, Aggregate aggregate, Scale scale,
                                   int rows = 4, int cols = 8) {
    settings.aggregate = aggregate;
    settings.scale = scale;
    overview::OverviewView view(m, machine(), settings);
    view.draw();
    // An empty callback gives refine no stop check, so it runs the pass to the end; the Esc test
    // instead passes a callback that turns true when it should stop.
    view.refine({});
    return overview_testing::picture_bins(machine(), rows, cols, scale);
  }
  std::string text(int row, int first, int count) const {
    std::string out;
    for (int c = first; c < first + count; ++c)
      out += pc::cp437_to_utf8(static_cast<std::uint8_t>(machine_cell(row, c)));
    return out;
  }
  // machine() is not const, so the cast lets the const text() read layer 0 of the screen.
  std::uint16_t machine_cell(int row, int column) const {
    return const_cast<OverviewPicture*>(this)->machine().cell(0, row, column);
  }
  overview::OverviewSettings settings;
};

// Zero everywhere except 1 to 8 down the diagonal, so in a linear scale the largest value, 8,
// takes the top level, f.
Dense diagonal() {
  Dense d(8, 8);
  for (int i = 0; i < 8; ++i) d.at(i, i) = i + 1;
  return d;
}

// Ones with a 3 x 3 block of -5 on rows and columns 2 to 4, so it has both signs for the symmetric
// scale.
Dense block() {
  Dense d(8, 8, 1);
  for (int i = 2; i < 5; ++i)
    for (int j = 2; j < 5; ++j) d.at(i, j) = -5;
  return d;
}

// The first two rows are all NaN; every other row holds its column index, 0 to 7, so a linear
// scale climbs from 0 to f across each row.
Dense nan_rows() {
  Dense d(8, 8);
  for (int i = 0; i < 8; ++i)
    for (int j = 0; j < 8; ++j) d.at(i, j) = i < 2 ? std::numeric_limits<double>::quiet_NaN() : j;
  return d;
}

// Each row repeats 1, 10, 100, 1000, one decade a column, which a log scale spreads evenly as 0,
// 5, a, f.
Dense decades() {
  Dense d(8, 8);
  for (int i = 0; i < 8; ++i)
    for (int j = 0; j < 8; ++j) d.at(i, j) = std::pow(10.0, j % 4);
  return d;
}

// One row of the table: how to build the pattern, the settings to draw it with, and the expected
// picture row by row.
struct Case {
  const char* name;
  Dense (*pattern)();
  Aggregate aggregate;
  Scale scale;
  std::vector<std::string> bins;  // the box covers the first two cells: '+' below
};

TEST_F(OverviewPicture, AggregatesAndScalesOnKnownPatterns) {
  const std::vector<Case> cases = {
      {"diagonal, max |x|, linear",
       diagonal,
       Aggregate::MaxAbs,
       Scale::Linear,
       {"20000000", "++000000", "00600000", "00080000", "0000a000", "00000c00", "000000e0",
        "0000000f"}},
      {"diagonal, min, linear",
       diagonal,
       Aggregate::Min,
       Scale::Linear,
       {"20000000", "++000000", "00600000", "00080000", "0000a000", "00000c00", "000000e0",
        "0000000f"}},
      {"block, mean, symmetric",
       block,
       Aggregate::Mean,
       Scale::Symmetric,
       {"99999999", "++999999", "99000999", "99000999", "99000999", "99999999", "99999999",
        "99999999"}},
      {"block, max, linear",
       block,
       Aggregate::Max,
       Scale::Linear,
       {"ffffffff", "++ffffff", "ff000fff", "ff000fff", "ff000fff", "ffffffff", "ffffffff",
        "ffffffff"}},
      {"NaN rows, NaN present",
       nan_rows,
       Aggregate::NanPresent,
       Scale::Linear,
       {"########", "++######", "........", "........", "........", "........", "........",
        "........"}},
      {"NaN rows, max |x|, linear",
       nan_rows,
       Aggregate::MaxAbs,
       Scale::Linear,
       {"NNNNNNNN", "++NNNNNN", "02469bdf", "02469bdf", "02469bdf", "02469bdf", "02469bdf",
        "02469bdf"}},
      {"decades, max |x|, log",
       decades,
       Aggregate::MaxAbs,
       Scale::Log,
       {"05af05af", "++af05af", "05af05af", "05af05af", "05af05af", "05af05af", "05af05af",
        "05af05af"}},
      {"diagonal, non-zero present",
       diagonal,
       Aggregate::NonzeroPresent,
       Scale::Linear,
       {"#.......", "++......", "..#.....", "...#....", "....#...", ".....#..", "......#.",
        ".......#"}},
  };
  // Each case builds its pattern afresh and checks both the picture and that the header names the
  // aggregate it was drawn with.
  for (const Case& c : cases) {
    Dense d = c.pattern();
    EXPECT_EQ(bins_of(d.matrix(), c.aggregate, c.scale), c.bins) << c.name;
    EXPECT_NE(text(0, 0, 40).find(std::string(overview::aggregate_name(c.aggregate))),
              std::string::npos)
        << c.name;
  }
}

// The Dense matrix gives only the shape; the values come from the sparse source's stored entries.
TEST_F(OverviewPicture, SparsePatternFromStoredEntries) {
  overview_testing::SparseSource sparse;
  // A stored zero is no non-zero.
  sparse.entries = {{{0, 7}, 2}, {{3, 3}, 2}, {{7, 0}, 2}, {{5, 5}, 0}};
  Dense d(8, 8);
  engine::Matrix m = d.matrix();
  m.access = &sparse;
  EXPECT_EQ(bins_of(m, Aggregate::NonzeroPresent, Scale::Linear),
            (std::vector<std::string>{".......#", "++......", "........", "...#....", "........",
                                      "........", "........", "#......."}));
  // Under min, an element that is not stored still counts as zero, so only the three stored 2s
  // rise above level 0.
  EXPECT_EQ(bins_of(m, Aggregate::Min, Scale::Linear),
            (std::vector<std::string>{"0000000f", "++000000", "00000000", "000f0000", "00000000",
                                      "00000000", "00000000", "f0000000"}));
  // No block reads: both pictures came from the stored entries alone.
  EXPECT_EQ(sparse.reads, 0);
}

TEST_F(OverviewPicture, ABinShowsItsLargestElement) {
  Dense d(64, 64, 1);
  d.at(40, 10) = 9;
  // 18 x 18 bins: element (40, 10) is in bin (11, 3).
  const auto bins = bins_of(d.matrix(), Aggregate::MaxAbs, Scale::Linear, 9, 18);
  // Cells under the box show '+' and are skipped; each other cell must be 0 except the single f
  // bin that holds the 9.
  for (std::size_t r = 0; r < bins.size(); ++r)
    for (std::size_t c = 0; c < bins[r].size(); ++c) {
      const char expected = r == 11 && c == 3 ? 'f' : '0';
      if (bins[r][c] != '+') {
        EXPECT_EQ(bins[r][c], expected) << r << "," << c;
      }
    }
  // The mean of its bin of 3 x 4 elements, one of them 9, is 1.67: the legend runs 1 to 1.67.
  bins_of(d.matrix(), Aggregate::Mean, Scale::Linear, 9, 18);
  // The legend sits on row 10, below the header on row 0 and the nine picture rows 1 to 9; (11 × 1
  // + 9) / 12 = 1.67.
  EXPECT_EQ(text(10, 0, 3), " 1 ");
  EXPECT_NE(text(10, 0, 40).find(" 1.67 "), std::string::npos) << text(10, 0, 40);
}

// With no colours, the level shows as a shade character instead, the box is drawn in corner
// characters, and nothing goes to the colour plane.
TEST_F(OverviewPicture, DensityCharactersWithoutColours) {
  machine().set_terminal_colours(0);
  Dense d = diagonal();
  const engine::Matrix m = d.matrix();
  overview::OverviewView view(m, machine(), settings);
  view.draw();
  view.refine({});
  const std::vector<std::string> expected = {"┌┐      ", "└┘      ", "  ░     ", "   ▒    ",
                                             "    ▓   ", "     ▓  ", "      █ ", "       █"};
  for (int r = 0; r < 8; ++r) EXPECT_EQ(text(1 + r, 0, 8), expected[static_cast<std::size_t>(r)]);
  EXPECT_TRUE(machine().colour_plane().empty());
  EXPECT_EQ(text(0, 0, 27), " Overview: max |x|, linear ");
}

// With these limits the first picture is drawn from samples, and the header reports it as sampled,
// 0% refined.
TEST_F(OverviewPicture, SampledUntilRefinedAndProgressShows) {
  Dense d(64, 64, 1);
  d.at(3, 3) = -2;
  settings.limits = {0, 1024};
  const engine::Matrix m = d.matrix();
  overview::OverviewView view(m, machine(), settings);
  view.draw();
  EXPECT_EQ(text(0, 0, 40), " Overview: max |x|, linear  sampled  0% ");
  // Refined to one sample an element, the picture is exact.
  view.refine({});
  EXPECT_EQ(text(0, 0, 40), " Overview: max |x|, linear   rows 1-64  ");
  // The finished pass writes the range of the whole matrix back into the fixture's settings, here
  // -2 from element (3, 3) and 1 from every other element.
  ASSERT_TRUE(settings.whole_range.has_value());
  EXPECT_EQ(settings.whole_range->min, -2);
  EXPECT_EQ(settings.whole_range->max, 1);
}

// A source that takes a microsecond an element, as a compressed file read in another
// process might: a pass over it takes seconds.
class SlowSource : public overview_testing::DenseSource {
 public:
  using DenseSource::DenseSource;
  // Sleeps one microsecond per element asked for, then reads as the dense source does, so the time
  // a pass takes grows with the elements it reads.
  engine::SourceResult read_block(std::int64_t row, std::int64_t col, std::int64_t rows,
                                  std::int64_t cols, void* out) override {
    std::this_thread::sleep_for(std::chrono::microseconds(rows * cols));
    return DenseSource::read_block(row, col, rows, cols, out);
  }
};

// 2000 × 1000 elements at a microsecond each makes a full pass take at least two seconds.
TEST_F(OverviewPicture, EscBeforeTheFirstPictureOfASlowSourceIsHeardAtOnce) {
  using Clock = std::chrono::steady_clock;
  Dense d(2000, 1000, 1);
  SlowSource source(d);
  engine::Matrix m = d.matrix();
  m.access = &source;
  overview::OverviewView view(m, machine(), settings);
  view.draw();
  // Esc is pressed 30 ms into the exact pass, long before its end.
  const Clock::time_point pressed = Clock::now() + std::chrono::milliseconds(30);
  // The stop callback turns true 30 ms in; refine must return within 100 ms of that even though
  // reads are still pending.
  view.refine([pressed] { return Clock::now() >= pressed; });
  const auto heard = std::chrono::duration_cast<std::chrono::milliseconds>(Clock::now() - pressed);
  // The pass stopped partway through the exact reading: it is neither done nor still sampled.
  EXPECT_FALSE(view.scan().done());
  EXPECT_FALSE(view.scan().sampled());
  EXPECT_LT(heard.count(), 100);
  // Esc leaves the overview without picking an element.
  const std::optional<overview::OverviewExit> exit = view.handle_key(pc::keys::Esc);
  ASSERT_TRUE(exit.has_value());
  EXPECT_FALSE(exit->to_element);
}

// The view opens with element (50, 50) given as its starting place, and the box's corner is set on
// that element's bin.
TEST_F(OverviewPicture, BoxZoomAndTheElementUnderIt) {
  Dense d(100, 100);
  const engine::Matrix m = d.matrix();
  overview::OverviewView view(m, machine(), settings, 50, 50);
  view.draw();
  view.refine({});
  // 18 x 18 bins over 100 x 100; the box is 2 x 4 cells, its corner on the element's bin.
  EXPECT_EQ(view.element_under_box(), (std::pair<std::int64_t, std::int64_t>{44, 50}));
  // End moves the box to the far corner.
  view.handle_key(pc::keys::End);
  EXPECT_EQ(view.element_under_box(), (std::pair<std::int64_t, std::int64_t>{77, 77}));
  view.handle_key(pc::keys::Home);
  view.handle_key(pc::keys::Right);
  // Home, Right and Down put the box's corner on element (11, 5), where the zoom below begins and
  // the element Enter reports at the end.
  view.handle_key(pc::keys::Down);
  EXPECT_EQ(view.element_under_box(), (std::pair<std::int64_t, std::int64_t>{11, 5}));
  // + : the box (4 bin rows, 4 bin columns) becomes the whole picture.
  view.handle_key(*pc::key_for_char('+'));
  view.refine({});
  // The region is the box's elements, 22 rows and 22 columns from (11, 5); the header counts from
  // 1, rows 11 + 1 = 12 to 11 + 22 = 33.
  EXPECT_EQ(view.region(), (overview::Region{11, 5, 22, 22}));
  EXPECT_EQ(text(0, 0, 40), " Overview: max |x|, linear   rows 12-33 ");
  view.handle_key(pc::keys::Home);
  EXPECT_EQ(view.element_under_box(), (std::pair<std::int64_t, std::int64_t>{11, 5}));
  // - : back out, the box over where the zoom was.
  view.handle_key(*pc::key_for_char('-'));
  EXPECT_EQ(view.region(), (overview::Region{0, 0, 100, 100}));
  // Zooming out restores the whole matrix but keeps the box on the zoomed area, so its corner
  // stays at (11, 5).
  EXPECT_EQ(view.element_under_box(), (std::pair<std::int64_t, std::int64_t>{11, 5}));
  // Enter leaves with the element under the box's corner, while Esc leaves with none.
  const auto enter = view.handle_key(pc::keys::Enter);
  ASSERT_TRUE(enter.has_value());
  EXPECT_TRUE(enter->to_element);
  EXPECT_EQ(enter->row, 11);
  EXPECT_EQ(enter->col, 5);
  const auto esc = view.handle_key(pc::keys::Esc);
  ASSERT_TRUE(esc.has_value());
  EXPECT_FALSE(esc->to_element);
}

}  // namespace
