// The presenter against a recording display: for each kind of screen change, exactly the
// cells that changed are sent, and every frame ends with one show.
#include "terminal/presenter.hpp"

#include <gtest/gtest.h>

#include <functional>
#include <set>
#include <string>
#include <utility>
#include <vector>

#include "machine_test.hpp"

namespace {

using term::CellStyle;
using term::Frame;
using term::PageSize;

class RecordingDisplay final : public term::Display {
 public:
  int rows = 25;
  int columns = 80;
  int colour_count = 256;
  std::set<std::pair<int, int>> cells;
  std::vector<CellStyle> styles;
  std::vector<PageSize> page_sizes;
  std::vector<Frame> frames;

  int terminal_rows() const override { return rows; }
  int terminal_columns() const override { return columns; }
  int colours() const override { return colour_count; }
  void set_page_size(PageSize size) override { page_sizes.push_back(size); }
  void draw(int row, int column, std::uint8_t, const CellStyle& style) override {
    EXPECT_TRUE(cells.emplace(row, column).second) << "cell sent twice: " << row << "," << column;
    styles.push_back(style);
  }
  void show(const Frame& frame) override { frames.push_back(frame); }
  void clear() {
    cells.clear();
    styles.clear();
    frames.clear();
  }
};

// Cells of rows [top, bottom] and columns [left, right].
std::set<std::pair<int, int>> block(int top, int left, int bottom, int right) {
  std::set<std::pair<int, int>> out;
  for (int row = top; row <= bottom; ++row) {
    for (int column = left; column <= right; ++column) out.emplace(row, column);
  }
  return out;
}

class PresenterTest : public testing_support::MachineTest {
 public:
  // Open to the cases' lambdas.
  using MachineTest::machine;
  void set_cell(int row, int column, char character, std::uint8_t attribute) {
    machine().set_word(
        machine().page_segment(0), static_cast<std::uint16_t>((row * 80 + column) * 2),
        static_cast<std::uint16_t>(attribute << 8 | static_cast<std::uint8_t>(character)));
  }
  void write(int row, int column, std::string_view text, std::uint8_t attribute = 0x07) {
    for (char c : text) set_cell(row, column++, c, attribute);
  }
  // The frame after set-up, then the cells the change sends.
  std::set<std::pair<int, int>> sent_by(const std::function<void()>& change) {
    display.clear();
    presenter.present(machine(), display);
    display.clear();
    change();
    presenter.present(machine(), display);
    EXPECT_EQ(display.frames.size(), 1u);
    return display.cells;
  }

  term::Presenter presenter;
  RecordingDisplay display;
};

TEST_F(PresenterTest, SendsExactlyTheCellsThatChanged) {
  // Fifteen grid rows (5-19), each with a number at columns 8-22 and a row letter at 24.
  const auto grid = [this] {
    for (int row = 5; row <= 19; ++row) {
      write(row, 8, "   12.5000000  ");
      set_cell(row, 24, static_cast<char>('A' + row), 0x07);
    }
    write(5, 8, "   12.5000000  ", 0x70);  // the highlight
  };
  const struct Case {
    const char* name;
    std::function<void(PresenterTest&)> change;
    std::set<std::pair<int, int>> expected;
  } cases[] = {
      {"nothing", [](PresenterTest&) {}, {}},
      {"one cell", [](PresenterTest& t) { t.set_cell(3, 7, 'X', 0x07); }, {{3, 7}}},
      {"same character and attribute written again",
       [](PresenterTest& t) { t.write(6, 8, "   12.5000000  "); },
       {}},
      {"highlight move",
       [](PresenterTest& t) {
         t.write(5, 8, "   12.5000000  ", 0x07);
         t.write(6, 8, "   12.5000000  ", 0x70);
       },
       block(5, 8, 6, 22)},
      {"a page of rows: only the digit that differs",
       [](PresenterTest& t) {
         for (int row = 5; row <= 19; ++row) {
           t.write(row, 8, "   13.5000000  ", row == 5 ? 0x70 : 0x07);
         }
       },
       block(5, 12, 19, 12)},
      {"scroll of the grid by one row",
       [](PresenterTest& t) { t.machine().scroll_up(1, 0x07, 5, 8, 19, 77); },
       [] {
         // Every row letter moves up, the highlight's row takes plain cells and the last
         // row's number is cleared; the rows between keep their cells.
         auto cells = block(5, 24, 19, 24);
         for (auto cell : block(5, 8, 5, 22)) cells.insert(cell);
         for (auto cell : block(19, 11, 19, 20)) cells.insert(cell);  // "12.5000000"
         return cells;
       }()},
      {"whole screen",
       [](PresenterTest& t) {
         for (int row = 0; row < 25; ++row) {
           for (int column = 0; column < 80; ++column) t.set_cell(row, column, '#', 0x1E);
         }
       },
       block(0, 0, 24, 79)},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    grid();
    EXPECT_EQ(sent_by([&] { c.change(*this); }), c.expected);
    // Put the grid back for the next case, and let the presenter see it.
    for (int row = 0; row < 25; ++row) write(row, 0, std::string(80, ' '));
    grid();
    display.clear();
    presenter.present(machine(), display);
  }
}

TEST_F(PresenterTest, TheFirstFrameAndAChangeOfPageOrSizeDrawTheWholePage) {
  presenter.present(machine(), display);
  EXPECT_EQ(display.cells, block(0, 0, 24, 79));
  EXPECT_EQ(display.page_sizes, (std::vector<PageSize>{{25, 80}}));
  // The blank page of a fresh machine is drawn in the terminal's own colours.
  EXPECT_EQ(display.styles.front(), CellStyle{});

  display.clear();
  presenter.invalidate();
  presenter.present(machine(), display);
  EXPECT_EQ(display.cells.size(), 2000u) << "after a resize";

  display.clear();
  machine().set_byte(pc::Machine::linear(0x40, 0x62), 1);
  presenter.present(machine(), display);
  EXPECT_EQ(display.cells.size(), 2000u) << "after a change of the active page";

  // A text mode of another size, as the BIOS data area gives it: 132 columns, 43 rows.
  display.clear();
  machine().set_word(0x40, 0x4A, 132);
  machine().set_byte(pc::Machine::linear(0x40, 0x84), 42);
  presenter.present(machine(), display);
  EXPECT_EQ(display.page_sizes.back(), (PageSize{43, 132}));
  EXPECT_EQ(display.cells, block(0, 0, 42, 131));
  ASSERT_EQ(display.frames.size(), 1u);
  EXPECT_EQ(display.frames[0].viewport, (term::Viewport{0, 0, 25, 80}));
}

TEST_F(PresenterTest, TheFrameFollowsTheCursorOnASmallTerminal) {
  display.rows = 24;
  const struct {
    int row, column;
    std::uint16_t shape;
    term::Viewport viewport;
    bool visible;
  } cases[] = {
      {0, 0, 0x0607, {0, 0, 24, 80}, true},
      {24, 10, 0x0607, {1, 0, 24, 80}, true},
      {3, 10, 0x0607, {1, 0, 24, 80}, true},
      {0, 10, 0x2000, {0, 0, 24, 80}, false},
  };
  for (const auto& c : cases) {
    display.clear();
    machine().set_cursor(0, static_cast<std::uint8_t>(c.row), static_cast<std::uint8_t>(c.column));
    machine().set_cursor_shape(c.shape);
    presenter.present(machine(), display);
    ASSERT_EQ(display.frames.size(), 1u);
    const Frame& frame = display.frames[0];
    EXPECT_EQ(frame.viewport, c.viewport) << c.row;
    EXPECT_EQ(frame.cursor_row, c.row);
    EXPECT_EQ(frame.cursor_column, c.column);
    EXPECT_EQ(frame.cursor_visible, c.visible) << c.row;
  }
}

}  // namespace
