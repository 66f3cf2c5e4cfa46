/*
 * Works out the fit viewer's screen geometry and formats the text it shows. geometry_for fixes the
 * frame, a row-label column and one cell width shared by every column, then how many grid rows and
 * columns fit. append_cell and cell_text fill cells of that width, and header_text builds the top
 * line within the interior width. Numbers go through Nwrite's formats where they fit them, and
 * through std::to_chars otherwise.
 */
#include "fit_layout.hpp"

#include <algorithm>
#include <charconv>
#include <initializer_list>

#include "pc/machine.hpp"
#include "pc/screen_text.hpp"

namespace fit {
namespace {

// Characters a value of the kind takes in a cell: 15 for the two real kinds, 7 for I2, and 12 for
// I4 and any other kind, the same width as the I(12) format append_cell uses for I4.
int kind_width(engine::Kind kind) {
  switch (kind) {
    case engine::Kind::R4:
    case engine::Kind::R8:
      return 15;
    case engine::Kind::I2:
      return 7;
    case engine::Kind::I4:
    default:
      break;
  }
  return 12;
}

const char* kind_name(engine::Kind kind) {
  switch (kind) {
    case engine::Kind::R4:
      return "R4";
    case engine::Kind::R8:
      return "R8";
    case engine::Kind::I2:
      return "I2";
    case engine::Kind::I4:
    default:
      break;
  }
  return "I4";
}

constexpr numtext::Item kI12[] = {numtext::I(12)};

}  // namespace

// Characters std::to_chars writes for the value, sign included: 0 gives 1, 999 gives 3, -120 gives
// 4. The 24-byte buffer holds the 20 characters of the longest 64-bit integer.
int digits(std::int64_t value) {
  char text[24];
  const auto result = std::to_chars(text, text + sizeof text, value);
  return static_cast<int>(result.ptr - text);
}

// Example: width 80, height 25 (both at least the minimums), an R8 matrix of 1000 rows and 50
// columns labelled from 1, and a widest name of 10 characters. label_width is max(7, 5) = 7,
// cell_width is max(15, 3, 11) = 15, interior is 78, so grid_cols is (78 - 7) / 15 = 4, and
// grid_rows is 15.
Geometry geometry_for(int width, int height, const engine::Matrix& matrix) {
  Geometry g;
  g.width = std::max(width, kMinColumns);
  g.height = std::max(height, kMinRows);
  g.interior = g.width - 2;
  const std::int64_t last_row = matrix.first_row_label + matrix.rows - 1;
  const std::int64_t last_col = matrix.first_col_label + matrix.cols - 1;
  g.label_width = std::max(7, 1 + std::max(digits(matrix.first_row_label), digits(last_row)));
  int widest_name = 0;
  for (const std::string& name : matrix.column_names)
    widest_name = std::max(widest_name, static_cast<int>(pc::screen_text(name).size()));
  g.cell_width = std::max({kind_width(matrix.kind),
                           1 + std::max(digits(matrix.first_col_label), digits(last_col)),
                           std::min(widest_name + 1, 24)});
  g.grid_window_rows = g.height - 8;
  g.prompt_row = g.grid_window_rows;
  g.grid_rows = g.height - 10;
  g.grid_cols = std::max(1, (g.interior - g.label_width) / g.cell_width);
  return g;
}

void mode_for_terminal(int terminal_columns, int terminal_rows, int& columns, int& rows) {
  columns = std::max(terminal_columns, kMinColumns);
  rows = std::max(terminal_rows, kMinRows);
  pc::Machine::fitting_mode(columns, rows);
}

// The width grows to the value's own digit count, so a width of 0 asks for the bare number. Values
// in 32-bit range with a width up to 255 go through Nwrite with an I(width) item. The rest are
// right-aligned by hand: 12345678901 in width 14 gives three blanks, then its 11 digits.
std::string integer_text(std::int64_t value, int width) {
  width = std::max(width, digits(value));
  std::string text(static_cast<std::size_t>(width), ' ');
  // The number texts of the classic layout where the value is one of theirs.
  if (value >= INT32_MIN && value <= INT32_MAX && width <= 255) {
    const numtext::Item item[] = {numtext::I(static_cast<std::uint8_t>(width))};
    Nwrite(text.data(), static_cast<std::int16_t>(width), numtext::Format{item},
           {static_cast<std::int32_t>(value)});
    return text;
  }
  char buffer[24];
  const auto result = std::to_chars(buffer, buffer + sizeof buffer, value);
  const auto length = static_cast<std::size_t>(result.ptr - buffer);
  text.replace(text.size() - length, length, buffer, length);
  return text;
}

// Appends exactly cell_width characters, which stay blank when there is no value. A value goes
// into the cell's last kind_width characters; geometry_for keeps cell_width at least that wide.
// Example: an I2 in a 15-wide cell starts at offset 8.
void append_cell(std::string& line, engine::Kind kind, int cell_width,
                 const std::optional<numtext::Value>& value) {
  const std::size_t start = line.size();
  line.append(static_cast<std::size_t>(cell_width), ' ');
  if (!value) return;
  const int width = kind_width(kind);
  const auto code = static_cast<std::int16_t>(kind);
  const numtext::Format format = kind == engine::Kind::I4 ? numtext::Format{kI12} : VALFMT(code);
  Nwrite(line.data() + start + static_cast<std::size_t>(cell_width - width),
         static_cast<std::int16_t>(width), format, {*value});
}

std::string cell_text(engine::Kind kind, int cell_width,
                      const std::optional<numtext::Value>& value) {
  std::string text;
  append_cell(text, kind, cell_width, value);
  return text;
}

// Shortest round-trip text: an R4 goes through float, so 0.1f prints as 0.1 rather than the longer
// digits of its double value.
std::string exact_text(const numtext::Value& value) {
  char buffer[64];
  std::to_chars_result result{};
  switch (value.kind()) {
    case numtext::Value::Kind::R4:
      result = std::to_chars(buffer, buffer + sizeof buffer, static_cast<float>(value.real()));
      break;
    case numtext::Value::Kind::R8:
      result = std::to_chars(buffer, buffer + sizeof buffer, value.real());
      break;
    case numtext::Value::Kind::Chars:
      return std::string(value.chars());
    default:
      result = std::to_chars(buffer, buffer + sizeof buffer, value.integer());
      break;
  }
  return std::string(buffer, result.ptr);
}

std::string shown(std::string text) {
  std::replace(text.begin(), text.end(), '`', '\'');
  std::replace(text.begin(), text.end(), '\0', ' ');
  return text;
}

std::string header_text(const engine::Matrix& matrix, int interior, std::int64_t row_label,
                        std::int64_t col_label, const std::optional<numtext::Value>& value) {
  // Title and note as the screen shows them: one code a character, so the cut below
  // counts characters.
  std::string left = " " + pc::screen_text(matrix.title) + " " + kind_name(matrix.kind) + " " +
                     integer_text(matrix.rows, 0) + " Rows " + integer_text(matrix.cols, 0) +
                     " Cols";
  if (!matrix.note.empty()) left += "  (" + pc::screen_text(matrix.note) + ")";
  std::string right =
      "R: " + integer_text(row_label, 0) + " C: " + integer_text(col_label, 0) + " ";
  const auto width = static_cast<std::size_t>(interior);
  // The value whole or not at all: its last digits alone would read as another number.
  if (value && right.size() + exact_text(*value).size() + 4 <= width)
    right = "= " + exact_text(*value) + "  " + right;
  if (right.size() > width) right = right.substr(right.size() - width);
  const std::size_t room = width - right.size();
  // Leaves at least two blanks before the right part. Example: interior 78, right "R: 12 C: 3 "
  // (11 characters), value 2.5: 11 + 3 + 4 <= 78, so right becomes "= 2.5  R: 12 C: 3 " (18
  // characters), room is 60, and the left part is cut to 58.
  if (left.size() + 2 > room) left = left.substr(0, room >= 2 ? room - 2 : 0);
  std::string line = left;
  line.resize(room, ' ');
  return shown(line + right);
}

}  // namespace fit
