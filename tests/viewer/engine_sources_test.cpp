// The engine over block sources and read-only matrices: one rectangle read per redraw
// whatever the matrix's size, failures shown on the prompt line with nothing lost, and
// counts and labels of ten digits shown in full.
#include <gtest/gtest.h>

#include <cstdint>
#include <cstring>
#include <string>
#include <vector>

#include "engine_session.hpp"
#include "fit_layout.hpp"

namespace engine_testing {
namespace {

using pc::keys::Down;
using pc::keys::End;
using pc::keys::Enter;
using pc::keys::PgDn;
using pc::keys::Right;
using pc::keys::Up;

// Value of the 1-based cell (r, c): the row's last five digits times ten plus the column's last
// digit. (2, 2) gives 22, (1, 1) gives 11, and (2147483647, 2147483647) gives 83647 * 10 + 7 =
// 836477, which stays inside int32.
std::int32_t formula(std::int64_t r, std::int64_t c) {
  return static_cast<std::int32_t>((r % 100000) * 10 + c % 10);
}

// A (2^31 - 1) x (2^31 - 1) matrix of I4 computed on demand; counts its calls and keeps
// the rectangles asked for. Writes go to a small map of changed cells.
class VirtualSource : public engine::BlockSource {
 public:
  // Records each rectangle asked for, then fills out column by column: cell (r, c) of the block
  // goes to index r + c * rows. The 0-based position is passed to value(), which turns it into
  // 1-based for formula().
  engine::SourceResult read_block(std::int64_t row, std::int64_t col, std::int64_t rows,
                                  std::int64_t cols, void* out) override {
    blocks.push_back({row, col, rows, cols});
    auto* cells = static_cast<std::int32_t*>(out);
    for (std::int64_t c = 0; c < cols; ++c)
      for (std::int64_t r = 0; r < rows; ++r) cells[r + c * rows] = value(row + r, col + c);
    // The buffer is filled before a set failure is returned, so the blank grid the failed-read
    // test expects depends on the engine discarding the block.
    if (!read_failure.empty()) return engine::SourceResult::failure(read_failure);
    return engine::SourceResult::success();
  }
  // writes counts every attempt, failed ones included, while written holds only stored values, so
  // a refused write leaves writes at 1 and written empty.
  engine::SourceResult write_cell(std::int64_t row, std::int64_t col, const void* v) override {
    ++writes;
    if (!write_failure.empty()) return engine::SourceResult::failure(write_failure);
    std::int32_t x;
    std::memcpy(&x, v, sizeof x);
    written.push_back({row, col, x});
    // In mirrored mode a write off the diagonal also stores the transposed cell and returns
    // success with a message, which the viewer shows on the prompt line.
    if (mirrored && row != col) {
      written.push_back({col, row, x});
      return engine::SourceResult::success("Mirror cell changed too");
    }
    return engine::SourceResult::success();
  }
  // Stored writes win over the formula. The row and column are 0-based here and shifted by one for
  // formula().
  std::int32_t value(std::int64_t r, std::int64_t c) const {
    for (const Written& w : written)
      if (w.row == r && w.col == c) return w.value;
    return formula(r + 1, c + 1);
  }
  struct Block {
    std::int64_t row, col, rows, cols;
  };
  struct Written {
    std::int64_t row, col;
    std::int32_t value;
  };
  std::vector<Block> blocks;
  std::vector<Written> written;
  int writes = 0;
  bool mirrored = false;  // a symmetric matrix: a write changes (col, row) too
  std::string read_failure;
  std::string write_failure;
};

// The matrix only points at the source, so the source must outlive every run over it.
engine::Matrix source_matrix(VirtualSource& source, std::int64_t rows, std::int64_t cols) {
  engine::Matrix m;
  m.kind = engine::Kind::I4;
  m.rows = rows;
  m.cols = cols;
  m.access = &source;
  m.title = "VIRTUAL";
  return m;
}

std::string trimmed(const std::string& text) {
  const auto first = text.find_first_not_of(' ');
  if (first == std::string::npos) return "";
  return text.substr(first, text.find_last_not_of(' ') - first + 1);
}

using Sources = EngineTest;

// At 132 by 43 the grid fits g.grid_rows by g.grid_cols cells. Moves inside it read nothing; PgDn
// reads the next page from 0-based row grid_rows; End reads the block whose last cell is the
// matrix's last cell; GoTo 1, 1 leaves that block and reads again.
TEST_F(Sources, OneRectanglePerRedrawWhateverTheSize) {
  VirtualSource source;
  const engine::Matrix m = source_matrix(source, engine::kMaxCount, engine::kMaxCount);
  const fit::Geometry g = fit::geometry_for(132, 43, m);
  terminal(132, 43);
  script({Down, Down, Right, Up, Snap, PgDn, Snap, End, Snap, "G1", Enter, "1", Enter, Snap, "QY"});
  run(m);

  // Start-up, PgDn, End and the GoTo that left the view redraw; the moves read nothing.
  ASSERT_EQ(source.blocks.size(), 4u);
  for (const auto& b : source.blocks) {
    EXPECT_EQ(b.rows, g.grid_rows);
    EXPECT_EQ(b.cols, g.grid_cols);
  }
  EXPECT_EQ(source.blocks[1].row, g.grid_rows);
  EXPECT_EQ(source.blocks[2].row, engine::kMaxCount - g.grid_rows);
  EXPECT_EQ(source.blocks[2].col, engine::kMaxCount - g.grid_cols);

  // The status of a move uses what was read.
  EXPECT_NE(shot(0).inside(1).find("= 22  R: 2 C: 2"), std::string::npos) << shot(0).inside(1);
  // The last row and column: counts, labels and position in full.
  const Shot& end = shot(2);
  EXPECT_NE(end.inside(1).find("VIRTUAL I4 2147483647 Rows 2147483647 Cols"), std::string::npos)
      << end.inside(1);
  EXPECT_NE(end.inside(1).find("R: 2147483647 C: 2147483647"), std::string::npos);
  // Grid row i is on screen row 4 + i, with the column labels on row 4.
  const int last_row = 4 + g.grid_rows;
  EXPECT_EQ(trimmed(end.at(last_row, 1, g.label_width)), "2147483647");
  const int last_cell = 1 + g.label_width + (g.grid_cols - 1) * g.cell_width;
  EXPECT_EQ(trimmed(end.at(4, last_cell, g.cell_width)), "2147483647");
  EXPECT_EQ(trimmed(end.at(last_row, last_cell, g.cell_width)),
            std::to_string(formula(engine::kMaxCount, engine::kMaxCount)));
}

// Down then Edit writes 0-based (1, 0), and the view shows -42 without reading a second rectangle.
TEST_F(Sources, EditWritesOneCellAndTheViewFollows) {
  VirtualSource source;
  terminal(80, 25);
  script({Down, "E-42", Enter, Snap, "QY"});
  run(source_matrix(source, 40000, 50000));
  ASSERT_EQ(source.written.size(), 1u);
  EXPECT_EQ(source.written[0].row, 1);
  EXPECT_EQ(source.written[0].col, 0);
  EXPECT_EQ(source.written[0].value, -42);
  EXPECT_EQ(source.blocks.size(), 1u);
  EXPECT_NE(shot(0).inside(1).find("40000 Rows 50000 Cols"), std::string::npos);
  EXPECT_NE(shot(0).inside(1).find("= -42  R: 2 C: 1"), std::string::npos) << shot(0).inside(1);
}

// The mirror (1, 2) is on screen row 5, one cell right of the labels; the edited (2, 1) is on row
// 6 in the first cell.
TEST_F(Sources, AnEditThatChangesTheMirrorCellShowsBoth) {
  VirtualSource source;
  source.mirrored = true;
  terminal(80, 25);
  const engine::Matrix m = source_matrix(source, 100, 100);
  const fit::Geometry g = fit::geometry_for(80, 25, m);
  script({Down, "E-42", Enter, Snap, "QY"});
  run(m);
  // Cell (2, 1) was edited; its mirror (1, 2) shows the new value at once.
  const int mirror_cell = 1 + g.label_width + g.cell_width;
  EXPECT_EQ(trimmed(shot(0).at(5, mirror_cell, g.cell_width)), "-42");
  EXPECT_EQ(trimmed(shot(0).at(6, 1 + g.label_width, g.cell_width)), "-42");
  EXPECT_EQ(trimmed(shot(0).inside(20)), "Mirror cell changed too");
}

// The write to (1, 1) is refused; the cell still shows formula(1, 1) = 11, and the following Down
// clears the message.
TEST_F(Sources, AFailedWriteIsShownAndNothingIsLost) {
  VirtualSource source;
  source.write_failure = "The file is open read-only";
  terminal(80, 25);
  script({"E7", Enter, Snap, Down, Snap, "QY"});
  run(source_matrix(source, 100, 100));
  EXPECT_EQ(source.writes, 1);
  EXPECT_TRUE(source.written.empty());
  EXPECT_EQ(trimmed(shot(0).inside(20)), "The file is open read-only");
  EXPECT_NE(shot(0).inside(1).find("= 11  R: 1 C: 1"), std::string::npos) << shot(0).inside(1);
  EXPECT_EQ(trimmed(shot(1).inside(20)), "");
}

// The whole first grid row, every visible cell together, must be blank when the only read fails.
TEST_F(Sources, AFailedReadShowsTheMessageAndNoValues) {
  VirtualSource source;
  source.read_failure = "Block 3 is damaged";
  terminal(80, 25);
  script({Snap, "QY"});
  run(source_matrix(source, 100, 100));
  const fit::Geometry g = fit::geometry_for(80, 25, source_matrix(source, 100, 100));
  EXPECT_EQ(trimmed(shot(0).inside(20)), "Block 3 is damaged");
  EXPECT_EQ(trimmed(shot(0).at(5, 1 + g.label_width, g.cell_width * g.grid_cols)), "");
}

// The classic layout has a fixed 15 by 10 grid whatever the terminal, so its block sizes are
// constants. PgDn comes after the last capture and still reads the second block.
TEST_F(Sources, TheClassicLayoutAlsoReadsOncePerRedraw) {
  VirtualSource source;
  script({Down, Down, Right, Snap, PgDn, "QY"});
  run(source_matrix(source, 100, 100), engine::Layout::Classic);
  EXPECT_EQ(source.blocks.size(), 2u);
  EXPECT_EQ(source.blocks[0].rows, 15);
  EXPECT_EQ(source.blocks[0].cols, 10);
  EXPECT_EQ(shot(0).at(1, 60, 17), "R:  3 C:  2      ");
}

// Both layouts run in turn and append to the same shots, so shots 0 and 1 come from the fit layout
// and 2 and 3 from the classic one. After E the typed 9 clears the message in each.
TEST_F(EngineTest, ReadOnlyEditSaysSoAndStoresNothing) {
  std::vector<double> data(6, 2.5);
  engine::Matrix m = memory_matrix(engine::Kind::R8, 2, 3, data.data(), 8, 16);
  m.read_only = true;
  for (const engine::Layout layout : {engine::Layout::Fit, engine::Layout::Classic}) {
    script({"E", Snap, "9", Snap, "QY"});
    run(m, layout);
  }
  for (std::size_t i : {0u, 2u}) {
    EXPECT_EQ(trimmed(shot(i).at(20, 1, 78)), "Read-only: nothing is stored");
    EXPECT_EQ(trimmed(shot(i + 1).at(20, 1, 78)), "");
  }
  EXPECT_EQ(data, std::vector<double>(6, 2.5));
}

// A refused entry says what was wrong until the next key, which goes on editing the text;
// nothing is stored.
TEST_F(EngineTest, RejectedEntriesAreToldUntilTheNextKey) {
  // The second run's captures follow the first's, so shots 2 and 3 are the integer run's. Right
  // after a refusal keeps the text in the field, and Esc leaves without storing.
  std::vector<double> reals(4, 1.5);
  std::vector<std::int16_t> integers(4, 7);
  script({"E1..2", Enter, Snap, pc::keys::Right, Snap, pc::keys::Esc, "QY"});
  run(memory_matrix(engine::Kind::R8, 2, 2, reals.data(), 8, 16));
  // 99999 is outside int16 and refused; -32768 is the lowest value that fits and is stored into
  // integers[0], the cell at (1, 1).
  script({"E99999", Enter, Snap, pc::keys::Esc, "E-32768", Enter, Snap, "QY"});
  run(memory_matrix(engine::Kind::I2, 2, 2, integers.data(), 2, 4));
  EXPECT_EQ(trimmed(shot(0).at(20, 1, 58)), "Not a number: 1..2");
  EXPECT_EQ(trimmed(shot(1).at(20, 1, 58)), "Enter Cell Value: 1..2");
  EXPECT_EQ(reals, std::vector<double>(4, 1.5));
  EXPECT_EQ(trimmed(shot(2).at(20, 1, 58)), "Out of range -32768..32767: 99999");
  EXPECT_EQ(integers[0], -32768);
  EXPECT_EQ(trimmed(shot(3).inside(20)), "");
}

// Column names head the columns in place of numbers; cells widen for names, up to 24.
TEST_F(EngineTest, ColumnNamesHeadTheColumns) {
  // The 25-character name is capped at the 24-wide cell and shows 23 characters and a blank; the
  // other names are right-aligned in their cells after the 7-wide Row/Col label.
  std::vector<std::int32_t> data(6, 0);
  engine::Matrix m = memory_matrix(engine::Kind::I4, 2, 3, data.data(), 4, 8);
  m.column_names = {"a_rather_long_column_name", "id", "price"};
  script({Snap, "QY"});
  run(m);
  const fit::Geometry g = fit::geometry_for(80, 25, m);
  EXPECT_EQ(g.cell_width, 24);
  EXPECT_EQ(shot(0).at(4, 1, 7 + 2 * 24),
            "Row/Col a_rather_long_column_na                      id");
}

}  // namespace
}  // namespace engine_testing
