// The fit layout's view state and the arithmetic of its keys: the classic viewer's rules in
// 64 bits, for counts up to 2^31 - 1 and a view whose size follows the screen.
#pragma once

#include <cstdint>

namespace fit {

struct View {
  std::int64_t top = 1;   // first row shown, from 1
  std::int64_t left = 1;  // first column shown, from 1
  std::int64_t row = 1;   // highlighted row within the view, from 1
  std::int64_t col = 1;   // highlighted column within the view, from 1
  std::int64_t rows = 1;  // rows shown (the screen's, cut to the matrix)
  std::int64_t cols = 1;  // columns shown
  std::int64_t bottom() const { return top + rows - 1; }
  std::int64_t right() const { return left + cols - 1; }
  std::int64_t current_row() const { return top + row - 1; }
  std::int64_t current_col() const { return left + col - 1; }
  friend bool operator==(const View&, const View&) = default;
};

enum class Ending { Redraw, Move, NextKey };

struct Step {
  View view;
  Ending ending;
};

// A view of rows x cols cells (cut to the matrix) that shows element (row, col) and keeps
// the old top-left corner where it still can: a resize keeps the highlighted element.
View view_showing(const View& old, std::int64_t row, std::int64_t col, std::int64_t rows,
                  std::int64_t cols, std::int64_t nrows, std::int64_t ncols);

// The movement keys by scan code, as in the classic layout.
Step navigate(const View& view, int scan, std::int64_t nrows, std::int64_t ncols);

// After GoTo element (row, col): a move when it is shown, else a view with it top-left
// where the matrix's end allows.
Step place_goto(const View& view, std::int64_t row, std::int64_t col, std::int64_t nrows,
                std::int64_t ncols);

}  // namespace fit
