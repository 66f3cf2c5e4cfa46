// Undo in the fit layout: U and Ctrl+Z write back the value each accepted Edit replaced,
// newest first, back to the first, moving the highlight to the cell; a failed write keeps
// the entry; masked elements show "--" and refuse Edit.
#include <gtest/gtest.h>

#include <cstdint>
#include <cstring>
#include <set>
#include <string>
#include <vector>

#include "engine_session.hpp"
#include "fit_layout.hpp"

namespace engine_testing {
namespace {

using pc::keys::Down;
using pc::keys::End;
using pc::keys::Enter;
using pc::keys::Right;

constexpr pc::KeyPair kCtrlZ{0x2C, 0x1A};

std::string trimmed(const std::string& text) {
  const auto first = text.find_first_not_of(' ');
  if (first == std::string::npos) return "";
  return text.substr(first, text.find_last_not_of(' ') - first + 1);
}

class FitUndo : public EngineTest {
 protected:
  FitUndo() { terminal(80, 25); }
  std::string prompt(const Shot& s) const { return trimmed(s.inside(3 + geometry.prompt_row)); }
  std::string header(const Shot& s) const { return s.inside(1); }
  // The text of view cell (row, col), both from 1.
  std::string cell(const Shot& s, int row, int col) const {
    return s.word(geometry.cell_screen_row(row), col);
  }
  fit::Geometry geometry;
};

// Three Edits (two of one cell), then End: each undo goes back to the cell, scrolling it
// into view, restores what that Edit replaced and says so; the memory is as it was, byte for
// byte, and a fourth undo has nothing left.
TEST_F(FitUndo, UndoesEveryEditNewestFirstBackToTheFirst) {
  constexpr int kRows = 40;
  constexpr int kCols = 10;
  std::vector<double> data(kRows * kCols);
  for (int c = 0; c < kCols; ++c)
    for (int r = 0; r < kRows; ++r) data[static_cast<std::size_t>(r + c * kRows)] = r + 1 + c / 8.0;
  const std::vector<double> original = data;
  const engine::Matrix m = memory_matrix(engine::Kind::R8, kRows, kCols, data.data(), 8, 8 * kRows);
  geometry = fit::geometry_for(80, 25, m);
  script({"E7", Enter, Right, Down, "E8", Enter, "E9", Enter, End, Snap, "U", Snap, kCtrlZ, Snap,
          "u", Snap, "U", Snap});
  EXPECT_THROW(run(m), testing_support::OutOfKeys);

  EXPECT_NE(header(shot(0)).find("R: 40 C: 10"), std::string::npos);
  const Shot& first = shot(1);
  EXPECT_EQ(prompt(first), "Undone: R 2 C 2 back to 8");
  EXPECT_NE(header(first).find("= 8  R: 2 C: 2"), std::string::npos) << header(first);
  // Scrolled as GoTo does: row 2 and column 2 head the view, highlighted.
  EXPECT_EQ(trimmed(first.at(5, 1, geometry.label_width)), "2");
  EXPECT_EQ(cell(first, 1, 1), trimmed(fit::cell_text(engine::Kind::R8, 15, 8.0)));
  EXPECT_EQ(first.attributes[5].substr(2 * 8, 2), "70") << "the undone cell is highlighted";

  EXPECT_EQ(prompt(shot(2)), "Undone: R 2 C 2 back to 2.125");
  EXPECT_NE(header(shot(2)).find("= 2.125  R: 2 C: 2"), std::string::npos);
  EXPECT_EQ(prompt(shot(3)), "Undone: R 1 C 1 back to 1");
  EXPECT_NE(header(shot(3)).find("R: 1 C: 1"), std::string::npos);
  EXPECT_EQ(prompt(shot(4)), "Nothing to undo");
  EXPECT_EQ(std::memcmp(data.data(), original.data(), data.size() * sizeof(double)), 0);
}

// I4 cells of a block source: value 10 * row + column (from 1). Writes can be made to fail,
// reads too; a mirrored source writes (col, row) as well and says so.
class TestSource : public engine::BlockSource {
 public:
  engine::SourceResult read_block(std::int64_t row, std::int64_t col, std::int64_t rows,
                                  std::int64_t cols, void* out) override {
    if (fail_reads) return engine::SourceResult::failure("The cable is unplugged");
    auto* cells = static_cast<std::int32_t*>(out);
    for (std::int64_t c = 0; c < cols; ++c)
      for (std::int64_t r = 0; r < rows; ++r) cells[r + c * rows] = at(row + r, col + c);
    return engine::SourceResult::success();
  }
  engine::SourceResult write_cell(std::int64_t row, std::int64_t col, const void* v) override {
    ++writes;
    if (failing_writes.count(writes) != 0) return engine::SourceResult::failure("The disk is full");
    std::memcpy(&at(row, col), v, 4);
    if (!mirrored || row == col) return engine::SourceResult::success();
    std::memcpy(&at(col, row), v, 4);
    return engine::SourceResult::success("Mirror cell changed too");
  }
  std::int32_t& at(std::int64_t row, std::int64_t col) {
    return values[static_cast<std::size_t>(row * 6 + col)];
  }
  std::vector<std::int32_t> values = [] {
    std::vector<std::int32_t> v(36);
    for (int r = 0; r < 6; ++r)
      for (int c = 0; c < 6; ++c) v[static_cast<std::size_t>(r * 6 + c)] = 10 * (r + 1) + c + 1;
    return v;
  }();
  std::set<int> failing_writes;
  int writes = 0;
  bool fail_reads = false;
  bool mirrored = false;
};

engine::Matrix source_matrix(TestSource& source) {
  engine::Matrix m;
  m.kind = engine::Kind::I4;
  m.rows = 6;
  m.cols = 6;
  m.access = &source;
  m.title = "SOURCE";
  return m;
}

// An undo whose write fails says why and keeps the entry: the next one restores the value.
TEST_F(FitUndo, AFailedWriteKeepsTheEntry) {
  TestSource source;
  source.failing_writes = {2};
  const engine::Matrix m = source_matrix(source);
  geometry = fit::geometry_for(80, 25, m);
  script({Right, "E5", Enter, Down, "U", Snap, "U", Snap, "U", Snap});
  EXPECT_THROW(run(m), testing_support::OutOfKeys);
  EXPECT_EQ(prompt(shot(0)), "Not undone: The disk is full");
  EXPECT_EQ(cell(shot(0), 1, 2), "5") << "the source still holds the edit";
  EXPECT_EQ(prompt(shot(1)), "Undone: R 1 C 2 back to 12");
  EXPECT_EQ(cell(shot(1), 1, 2), "12");
  EXPECT_EQ(prompt(shot(2)), "Nothing to undo");
  EXPECT_EQ(source.at(0, 1), 12);
  EXPECT_EQ(source.writes, 3);
}

// A mirrored source's note follows the undo's text, and both cells show their old value.
TEST_F(FitUndo, AMirroredWriteIsUndoneInBothCells) {
  TestSource source;
  source.mirrored = true;
  const engine::Matrix m = source_matrix(source);
  geometry = fit::geometry_for(80, 25, m);
  script({Right, Right, "E0", Enter, Snap, "U", Snap});
  EXPECT_THROW(run(m), testing_support::OutOfKeys);
  EXPECT_EQ(cell(shot(0), 3, 1), "0");
  EXPECT_EQ(prompt(shot(1)), "Undone: R 1 C 3 back to 13. Mirror cell changed too");
  EXPECT_EQ(cell(shot(1), 1, 3), "13");
  EXPECT_EQ(cell(shot(1), 3, 1), "13");
  EXPECT_EQ(source.at(2, 0), 13);
}

// An Edit made while the visible cells could not be read has no old value to go back to:
// its undo says so, and stores nothing.
TEST_F(FitUndo, AnEditOfAnUnreadCellCannotBeUndone) {
  TestSource source;
  source.fail_reads = true;
  const engine::Matrix m = source_matrix(source);
  geometry = fit::geometry_for(80, 25, m);
  script({"E5", Enter, "U", Snap, "U", Snap});
  EXPECT_THROW(run(m), testing_support::OutOfKeys);
  EXPECT_EQ(prompt(shot(0)), "Not undone: the value of R 1 C 1 before its Edit was never read");
  EXPECT_EQ(prompt(shot(1)), "Nothing to undo");
  EXPECT_EQ(source.writes, 1);
}

// Masked elements: "--" in the grid, no exact value in the header, Edit refused with
// nothing stored; the element beside them edits as ever.
TEST_F(FitUndo, MaskedElementsShowDashesAndRefuseEdit) {
  std::vector<double> data = {1.5, 2.5, 3.5, 4.5};  // 2 x 2, column-major
  std::vector<std::uint8_t> mask = {0, 1, 0, 0};    // (1, 2) masked; row-major
  engine::Matrix m = memory_matrix(engine::Kind::R8, 2, 2, data.data(), 8, 16);
  m.mask = engine::MemoryAccess{reinterpret_cast<std::byte*>(mask.data()), 2, 1};
  geometry = fit::geometry_for(80, 25, m);
  script({Snap, Right, Snap, "E", Snap, "9", Enter, Down, "E7", Enter, Snap});
  EXPECT_THROW(run(m), testing_support::OutOfKeys);
  EXPECT_EQ(cell(shot(0), 1, 2), "--");
  EXPECT_EQ(cell(shot(0), 2, 1), trimmed(fit::cell_text(engine::Kind::R8, 15, 2.5)));
  EXPECT_EQ(header(shot(1)).find('='), std::string::npos) << header(shot(1));
  EXPECT_EQ(prompt(shot(2)), "Masked element: nothing is stored");
  EXPECT_EQ(data[2], 3.5);
  EXPECT_EQ(data[3], 7.0);
  EXPECT_NE(header(shot(3)).find("= 7  R: 2 C: 2"), std::string::npos) << header(shot(3));
}

}  // namespace
}  // namespace engine_testing
