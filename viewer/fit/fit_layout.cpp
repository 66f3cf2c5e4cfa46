/*
 * Works out where the fit layout's label column and cells lie for a given screen and matrix, and
 * builds the texts drawn there: integer labels, fixed-width cells and the header line. Both cell
 * overloads share one path, because element_of first turns a classic numtext value into an engine
 * element. Each cell is formatted by element_text with a ColumnFormat that carries only the kind.
 * exact_text gives the full value shown in the header. header_text lets the value and position on
 * the right win over the title on the left, and passes the joined line through shown.
 */
#include "fit_layout.hpp"

#include <algorithm>
#include <charconv>
#include <cmath>
#include <initializer_list>

#include "number_format.hpp"
#include "pc/machine.hpp"
#include "pc/screen_text.hpp"

namespace fit {
namespace {

// The shortest text that reads back as the same half-precision value.
std::string shortest_half(double value) {
  // The half-precision bits of the value are the target. Each precision from 1 to 16 digits is
  // tried in turn, and the first text that reads back to the same half is returned, so a value
  // that came from a half needs only the digits that tell it apart.
  const std::uint16_t bits = engine::double_to_half(value);
  char buffer[32];
  for (int precision = 1; precision < 17; ++precision) {
    const auto result =
        std::to_chars(buffer, buffer + sizeof buffer, value, std::chars_format::general, precision);
    double back = 0;
    std::from_chars(buffer, result.ptr, back);
    if (engine::double_to_half(back) == bits) return std::string(buffer, result.ptr);
  }
  // Reached only when no precision below 17 matched: the shortest text that reads back to the same
  // double.
  const auto result = std::to_chars(buffer, buffer + sizeof buffer, value);
  return std::string(buffer, result.ptr);
}

std::string real_text(engine::Kind kind, double value) {
  char buffer[64];
  std::to_chars_result result{};
  // nan and inf are returned before any kind-specific formatting, so F2 never tries to shorten
  // them.
  if (std::isnan(value)) return "nan";
  if (std::isinf(value)) return value < 0 ? "-inf" : "inf";
  if (kind == engine::Kind::F2) return shortest_half(value);
  // R4 and C8 hold floats: converting to float first gives the float's shortest text, e.g. 0.1f
  // held in a double prints as "0.1", not "0.10000000149011612".
  if (kind == engine::Kind::R4 || kind == engine::Kind::C8)
    result = std::to_chars(buffer, buffer + sizeof buffer, static_cast<float>(value));
  else
    result = std::to_chars(buffer, buffer + sizeof buffer, value);
  return std::string(buffer, result.ptr);
}

}  // namespace

// The length to_chars writes is the character count, sign included, e.g. -120 gives 4. The 24-byte
// buffer holds INT64_MIN's 20 characters.
int digits(std::int64_t value) {
  char text[24];
  const auto result = std::to_chars(text, text + sizeof text, value);
  return static_cast<int>(result.ptr - text);
}

Geometry geometry_for(int width, int height, const engine::Matrix& matrix) {
  Geometry g;
  g.width = std::max(width, kMinColumns);
  g.height = std::max(height, kMinRows);
  g.interior = g.width - 2;
  // Both the first and the last label are measured, since a negative first label can be wider than
  // the last one.
  const std::int64_t last_row = matrix.first_row_label + matrix.rows - 1;
  const std::int64_t last_col = matrix.first_col_label + matrix.cols - 1;
  // At least 7 wide, and one blank more than the wider of the first and last label.
  g.label_width = std::max(7, 1 + std::max(digits(matrix.first_row_label), digits(last_row)));
  // Row names (a CSV's first column of text): as wide as the widest, within a third of the
  // screen. Bytes bound the characters from above and cost nothing to count.
  std::size_t widest_row_name = 0;
  for (const std::string& name : matrix.row_names)
    widest_row_name = std::max(widest_row_name, name.size());
  if (!matrix.row_names.empty()) {
    // The cap is a third of the interior but never below 7, e.g. interior 78 gives 26, so a name
    // of 40 bytes makes a column 26 wide.
    const auto room = static_cast<std::size_t>(std::max(7, g.interior / 3));
    g.label_width = std::max(g.label_width, static_cast<int>(std::min(widest_row_name + 1, room)));
  }
  int widest_name = 0;
  // Column names are measured after screen_text, in screen characters, while row names above are
  // measured in bytes.
  for (const std::string& name : matrix.column_names)
    widest_name = std::max(widest_name, static_cast<int>(pc::screen_text(name).size()));
  // A cell is as wide as the widest of: the kind's classic width, the column label's digits plus
  // one, and a column name plus one blank, with the name's share capped at 24.
  g.cell_width = std::max({classic_width(matrix.kind),
                           1 + std::max(digits(matrix.first_col_label), digits(last_col)),
                           std::min(widest_name + 1, 24)});
  // With height 25 this gives grid_window_rows 17, prompt_row 17 and grid_rows 15, the defaults of
  // Geometry.
  g.grid_window_rows = g.height - 8;
  g.prompt_row = g.grid_window_rows;
  g.grid_rows = g.height - 10;
  // E.g. (78 - 7) / 15 = 4 cells. The max keeps at least one column even when the label column
  // fills the line.
  g.grid_cols = std::max(1, (g.interior - g.label_width) / g.cell_width);
  return g;
}

void mode_for_terminal(int terminal_columns, int terminal_rows, int& columns, int& rows) {
  columns = std::max(terminal_columns, kMinColumns);
  rows = std::max(terminal_rows, kMinRows);
  pc::Machine::fitting_mode(columns, rows);
}

std::string integer_text(std::int64_t value, int width) {
  // The width grows to the value's own digits, so the number is never cut.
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
  // Right alignment: the digits replace the last `length` blanks of the padded text.
  text.replace(text.size() - length, length, buffer, length);
  return text;
}

// Real kinds fill only real. Integer kinds fill both integer and real with the same value, so the
// element reads either way.
engine::Element element_of(engine::Kind kind, const numtext::Value& value) {
  engine::Element e;
  e.kind = kind;
  switch (value.kind()) {
    case numtext::Value::Kind::R4:
    case numtext::Value::Kind::R8:
      e.real = value.real();
      break;
    default:
      e.integer = value.integer();
      e.real = value.integer();
      break;
  }
  return e;
}

void append_cell(std::string& line, engine::Kind kind, int cell_width,
                 const std::optional<engine::Element>& value) {
  // The line always grows by exactly cell_width blanks, so an absent value leaves a blank cell and
  // the next cell starts at the right column.
  const std::size_t start = line.size();
  line.append(static_cast<std::size_t>(cell_width), ' ');
  if (!value) return;
  ColumnFormat classic;
  classic.kind = kind;
  const std::string text = element_text(classic, *value);
  char* field = line.data() + start;
  // A text too long for the cell shows as all asterisks rather than a cut number.
  if (text.size() > static_cast<std::size_t>(cell_width)) {
    std::fill(field, field + cell_width, '*');
    return;
  }
  // The copy starts cell_width - size characters in, e.g. a 12-character text in a 15-wide cell
  // starts at 3.
  std::copy(text.begin(), text.end(), field + cell_width - static_cast<int>(text.size()));
}

void append_cell(std::string& line, engine::Kind kind, int cell_width,
                 const std::optional<numtext::Value>& value) {
  append_cell(line, kind, cell_width,
              value ? std::optional(element_of(kind, *value)) : std::nullopt);
}

std::string cell_text(engine::Kind kind, int cell_width,
                      const std::optional<engine::Element>& value) {
  std::string text;
  append_cell(text, kind, cell_width, value);
  return text;
}

std::string cell_text(engine::Kind kind, int cell_width,
                      const std::optional<numtext::Value>& value) {
  std::string text;
  append_cell(text, kind, cell_width, value);
  return text;
}

std::string exact_text(const engine::Element& e) {
  char buffer[32];
  switch (engine::family_of(e.kind)) {
    case engine::Family::Signed:
      return std::string(buffer, std::to_chars(buffer, buffer + sizeof buffer, e.integer).ptr);
    case engine::Family::Unsigned:
      return std::string(buffer, std::to_chars(buffer, buffer + sizeof buffer, e.unsigned_).ptr);
    case engine::Family::Bool:
      return e.integer != 0 ? "True" : "False";
    // The imaginary part gets a "+" unless its text starts with "-", e.g. real 3 and imag -4 give
    // "3-4j".
    case engine::Family::Complex: {
      std::string imag = real_text(e.kind, e.imag);
      if (imag[0] != '-') imag = "+" + imag;
      return real_text(e.kind, e.real) + imag + "j";
    }
    case engine::Family::Float:
      break;
  }
  // The classic float kinds keep to_chars' own text, nan and inf included. Other float kinds go
  // through real_text.
  if (engine::classic_kind(e.kind)) {
    // The classic kinds' header text as it always was (nan and inf as to_chars writes them).
    const auto result =
        e.kind == engine::Kind::R4
            ? std::to_chars(buffer, buffer + sizeof buffer, static_cast<float>(e.real))
            : std::to_chars(buffer, buffer + sizeof buffer, e.real);
    return std::string(buffer, result.ptr);
  }
  return real_text(e.kind, e.real);
}

std::string exact_text(const numtext::Value& value) {
  // Chars values show their characters. Any other kind that is not R4, R8 or I2 is read as I4.
  if (value.kind() == numtext::Value::Kind::Chars) return std::string(value.chars());
  const engine::Kind kind = value.kind() == numtext::Value::Kind::R4   ? engine::Kind::R4
                            : value.kind() == numtext::Value::Kind::R8 ? engine::Kind::R8
                            : value.kind() == numtext::Value::Kind::I2 ? engine::Kind::I2
                                                                       : engine::Kind::I4;
  return exact_text(element_of(kind, value));
}

std::string shown(std::string text) {
  // Grave accents end a text for the window routines, so each one becomes a quote, and NUL becomes
  // a blank.
  std::replace(text.begin(), text.end(), '`', '\'');
  std::replace(text.begin(), text.end(), '\0', ' ');
  return text;
}

std::string header_text(const engine::Matrix& matrix, int interior, std::int64_t row_label,
                        std::int64_t col_label, const std::optional<engine::Element>& value,
                        std::string_view format, const std::vector<std::string>& value_parts) {
  // Title and note as the screen shows them: one code a character, so the cut below
  // counts characters.
  std::string left = " " + pc::screen_text(matrix.title) + " " +
                     std::string(engine::type_name(matrix.kind, matrix.type_names)) + " " +
                     integer_text(matrix.rows, 0) + " Rows " + integer_text(matrix.cols, 0) +
                     " Cols";
  if (!matrix.note.empty()) left += "  (" + pc::screen_text(matrix.note) + ")";
  if (!format.empty()) left += "  " + std::string(format);
  std::string right =
      "R: " + integer_text(row_label, 0) + " C: " + integer_text(col_label, 0) + " ";
  const auto width = static_cast<std::size_t>(interior);
  // The value whole or not at all: its last digits alone would read as another number.
  const std::string exact = value && !value->masked ? exact_text(*value) : std::string();
  // The 4 counts the "= " before the value and the two blanks after it.
  if (!exact.empty() && right.size() + exact.size() + 4 <= width) {
    std::string more;
    for (const std::string& part : value_parts) {
      // Each part costs its length plus two trailing blanks. The first part that does not fit
      // stops the rest, even a shorter one after it.
      if (right.size() + exact.size() + 4 + more.size() + part.size() + 2 > width) break;
      more += part + "  ";
    }
    right = "= " + exact + "  " + more + right;
  }
  // A right part wider than the line keeps its end, so the position stays in view.
  if (right.size() > width) right = right.substr(right.size() - width);
  const std::size_t room = width - right.size();
  // The left part is cut to leave at least two blanks before the right, e.g. room 58 cuts it to 56
  // characters.
  if (left.size() + 2 > room) left = left.substr(0, room >= 2 ? room - 2 : 0);
  std::string line = left;
  line.resize(room, ' ');
  return shown(line + right);
}

}  // namespace fit
