// The fit layout's geometry and texts: where the windows, the label column and the cells
// lie on a screen of a given size, and the texts of the header, labels and cells.
#pragma once

#include <cstdint>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "element.hpp"
#include "engine.hpp"
#include "numtext.hpp"

namespace fit {

// The smallest screen the layout is drawn on: the header, one heading and one data row,
// the prompt line and the help line, each in its frame.
inline constexpr int kMinRows = 11;
inline constexpr int kMinColumns = 32;

struct Geometry {
  int width = 80;       // screen columns
  int height = 25;      // screen rows
  int interior = 78;    // characters inside a full-width window
  int label_width = 7;  // the row-label column
  int cell_width = 15;  // one cell of the classic format (the others size each column)
  int grid_rows = 15;   // data rows that fit
  int grid_cols = 4;    // cells of cell_width that fit
  int prompt_row = 17;  // the grid window's row of the prompt line
  int grid_window_rows = 17;
  // Screen row and column of view cell (row, col), both from 1.
  int cell_screen_row(std::int64_t row) const { return 4 + static_cast<int>(row); }
  int cell_screen_column(std::int64_t col) const {
    return 1 + label_width + static_cast<int>(col - 1) * cell_width;
  }
};

// Characters of an integer's decimal text, sign included.
int digits(std::int64_t value);

// The layout of a matrix on a screen of width x height (at least the minimum).
Geometry geometry_for(int width, int height, const engine::Matrix& matrix);

// The screen size the layout asks the machine for on a terminal of the given size: the
// terminal's, within the minimum and what display memory holds.
void mode_for_terminal(int terminal_columns, int terminal_rows, int& columns, int& rows);

// An integer right-aligned in width characters (wider when it needs more).
std::string integer_text(std::int64_t value, int width);

// The cell's classic text, cell_width characters: the value right-aligned (1PE15.6, 1PD15.6,
// I7, I12 for the classic kinds, the nearest of them for the others), blanks for a cell that
// could not be read, asterisks for a text longer than the cell.
std::string cell_text(engine::Kind kind, int cell_width,
                      const std::optional<engine::Element>& value);
// The same appended to a line.
void append_cell(std::string& line, engine::Kind kind, int cell_width,
                 const std::optional<engine::Element>& value);
// The same for a value of one of the classic kinds.
std::string cell_text(engine::Kind kind, int cell_width,
                      const std::optional<numtext::Value>& value);
void append_cell(std::string& line, engine::Kind kind, int cell_width,
                 const std::optional<numtext::Value>& value);

// A classic value as an element of the kind.
engine::Element element_of(engine::Kind kind, const numtext::Value& value);

// The exact text of the value: every digit of an integer, the shortest text that reads back
// to the same value for floats (of their own width), "3-4j" for complex, "True"/"False".
std::string exact_text(const engine::Element& value);
std::string exact_text(const numtext::Value& value);

// The header line, interior characters: title, kind, counts, note and the number format's
// name on the left, the highlighted element's value and position on the right; the right
// part wins when space is short. More about the value (compare mode's "B: 2  A-B: -0.5")
// follows it, in order of importance, each part shown only while it fits with those before.
std::string header_text(const engine::Matrix& matrix, int interior, std::int64_t row_label,
                        std::int64_t col_label, const std::optional<engine::Element>& value,
                        std::string_view format = {},
                        const std::vector<std::string>& value_parts = {});

// A text as the window routines take it: grave accents (the terminator) become quotes.
std::string shown(std::string text);

}  // namespace fit
