// The fit layout's screen against the data: which rows and columns are shown is read off
// the screen (the labels), then every grid line must be exactly the labels and the
// formatter's texts of the elements as the source holds them now, one cell highlighted,
// and the header must give that cell's position and exact value: its text read back as an
// element of the kind (as Edit reads it) is the element itself, to the last bit of a 64-bit
// integer, the sign of a zero, nan as nan. The texts come from the number formatter; the
// columns' widths, how many fit, the blank before every text and the right alignment are
// worked out here from those texts.
#pragma once

#include <algorithm>
#include <charconv>
#include <cmath>
#include <cstdint>
#include <cstdlib>
#include <optional>
#include <string>
#include <vector>

#include "compare.hpp"
#include "element.hpp"
#include "engine.hpp"
#include "fit_entry.hpp"
#include "fit_layout.hpp"
#include "matrix_truth.hpp"
#include "number_format.hpp"
#include "pc/cp437.hpp"
#include "pc/machine.hpp"

namespace fit_storm {

// Whether two elements of a kind are the same value: every bit of an integer, both parts of
// a complex, the sign of a zero; any nan is the same as any other.
inline bool same_real(double a, double b) {
  if (std::isnan(a) || std::isnan(b)) return std::isnan(a) && std::isnan(b);
  return a == b && std::signbit(a) == std::signbit(b);
}
inline bool same_element(const engine::Element& a, const engine::Element& b) {
  return a.integer == b.integer && a.unsigned_ == b.unsigned_ && same_real(a.real, b.real) &&
         same_real(a.imag, b.imag);
}

// The highlighted element (from 1) and how many cells were compared.
struct Seen {
  std::int64_t row = 0;
  std::int64_t col = 0;
  std::int64_t cells = 0;
  bool readable = true;  // the visible block could be read (the viewer's too, then)
};

class ScreenOracle {
 public:
  ScreenOracle(const pc::Machine& machine, const engine::Matrix& matrix, MatrixTruth& truth)
      : machine_(machine), matrix_(matrix), truth_(truth) {}

  // What is wrong with the screen, or "" when it is true.
  std::string check(Seen& seen) const;
  // The number format the viewer was told to show (F, < and > as the storm pressed them).
  void set_format(const fit::NumberFormat& format) { format_ = format; }
  const fit::NumberFormat& format() const { return format_; }
  // The screen as text, for a failure's message.
  std::string dump() const;
  // Compare mode: a shown element that differs from the other matrix's has the marker in
  // the blank before its text and the differing colour, and the header gives B's value.
  void compare_with(const engine::Matrix& other, fit::Tolerance tolerance) {
    other_.emplace(other);
    tolerance_ = tolerance;
  }

 private:
  static constexpr std::uint8_t kNormal = 0x07;
  static constexpr std::uint8_t kReverse = 0x70;
  static constexpr std::uint8_t kDiffering = 0x0C;

  std::string codes(int row, int first, int count) const {
    std::string text;
    for (int c = first; c < first + count; ++c)
      text += static_cast<char>(machine_.cell(0, row, c) & 0xFF);
    return text;
  }
  std::uint8_t attribute(int row, int column) const {
    return static_cast<std::uint8_t>(machine_.cell(0, row, column) >> 8);
  }
  // A label's text: right-aligned in width characters.
  static std::string right_aligned(const std::string& text, std::size_t width) {
    return std::string(width > text.size() ? width - text.size() : 0, ' ') + text;
  }
  static std::string trimmed(const std::string& text) {
    const auto first = text.find_first_not_of(' ');
    if (first == std::string::npos) return "";
    return text.substr(first, text.find_last_not_of(' ') - first + 1);
  }
  static bool parse_integer(const std::string& text, std::int64_t& value) {
    if (text.empty()) return false;
    char* end = nullptr;
    value = std::strtoll(text.c_str(), &end, 10);
    return *end == '\0';
  }
  // The column shown under a heading text, from 1; 0 when none is.
  std::int64_t column_of(const std::string& heading) const;
  std::string column_heading(std::int64_t col, std::size_t width) const;
  std::string check_header(const Seen& seen, bool readable) const;

  const pc::Machine& machine_;
  // The first column shown, read off the heading line after the labels; 0 when none is.
  std::int64_t first_column(const std::string& headings) const;
  // Column col's width on screen: a blank, then its widest text or heading; the classic
  // format's columns at least cell_width wide; none wider than room.
  int column_width(std::int64_t col, std::int64_t top, std::int64_t rows, bool readable,
                   const fit::Geometry& g) const;
  std::string cell(std::int64_t row, std::int64_t col, std::int64_t top, std::int64_t rows,
                   bool readable, int width) const;

  const engine::Matrix& matrix_;
  MatrixTruth& truth_;
  fit::NumberFormat format_ = fit::initial_format(engine::NumberFormat::Classic);
  mutable std::optional<MatrixTruth> other_;
  fit::Tolerance tolerance_;
  bool differs_at(std::int64_t row, std::int64_t col) const {
    std::byte a[16];
    std::byte b[16];
    engine::encode_element(truth_.value(row, col), a);
    const engine::Element other = other_->value(row, col);
    engine::encode_element(other, b);
    return fit::differs(fit::element_pair(matrix_.kind, a), fit::element_pair(other.kind, b),
                        tolerance_);
  }
  // The marker in the blank just before the text.
  static void mark(std::string& text) {
    const std::size_t first = text.find_first_not_of(' ');
    if (first != std::string::npos && first > 0)
      text[first - 1] = static_cast<char>(fit::kDifferenceMarker);
  }
};

inline std::int64_t ScreenOracle::first_column(const std::string& headings) const {
  const auto first = headings.find_first_not_of(' ');
  if (first == 0 || first == std::string::npos) return 0;
  if (!matrix_.column_names.empty()) {
    for (std::size_t k = 0; k < matrix_.column_names.size(); ++k) {
      const std::string name = matrix_.column_names[k].substr(0, 23);
      if (headings.compare(first, name.size(), name) == 0 &&
          (first + name.size() == headings.size() || headings[first + name.size()] == ' '))
        return static_cast<std::int64_t>(k) + 1;
    }
    return 0;
  }
  return column_of(headings.substr(first, headings.find(' ', first) - first));
}

// The column's format from the visible rows' values, as the formatter resolves it.
inline int ScreenOracle::column_width(std::int64_t col, std::int64_t top, std::int64_t rows,
                                      bool readable, const fit::Geometry& g) const {
  int widest = 0;
  if (readable) {
    fit::ColumnScan scan(matrix_.kind, format_);
    for (std::int64_t r = top; r < top + rows; ++r) scan.add(truth_.value(r, col));
    const fit::ColumnFormat format = scan.result();
    for (std::int64_t r = top; r < top + rows; ++r)
      widest = std::max(widest,
                        static_cast<int>(fit::element_text(format, truth_.value(r, col)).size()));
  }
  const int heading =
      static_cast<int>(std::min<std::size_t>(trimmed(column_heading(col, 0)).size(), 23));
  int width = 1 + std::max(widest, heading);
  if (format_.notation == engine::NumberFormat::Classic) width = std::max(width, g.cell_width);
  return std::min(width, g.interior - g.label_width);
}

// The text right-aligned after at least one blank, asterisks when it does not fit.
inline std::string ScreenOracle::cell(std::int64_t row, std::int64_t col, std::int64_t top,
                                      std::int64_t rows, bool readable, int width) const {
  if (!readable) return std::string(static_cast<std::size_t>(width), ' ');
  fit::ColumnScan scan(matrix_.kind, format_);
  for (std::int64_t r = top; r < top + rows; ++r) scan.add(truth_.value(r, col));
  const std::string text = fit::element_text(scan.result(), truth_.value(row, col));
  if (text.size() + 1 > static_cast<std::size_t>(width))
    return " " + std::string(static_cast<std::size_t>(width - 1), '*');
  return right_aligned(text, static_cast<std::size_t>(width));
}

inline std::int64_t ScreenOracle::column_of(const std::string& heading) const {
  const std::string text = trimmed(heading);
  if (!matrix_.column_names.empty()) {
    for (std::size_t k = 0; k < matrix_.column_names.size(); ++k)
      if (matrix_.column_names[k] == text) return static_cast<std::int64_t>(k) + 1;
    return 0;
  }
  std::int64_t label = 0;
  if (!parse_integer(text, label)) return 0;
  const std::int64_t col = label - matrix_.first_col_label + 1;
  return col >= 1 && col <= matrix_.cols ? col : 0;
}

inline std::string ScreenOracle::column_heading(std::int64_t col, std::size_t width) const {
  if (!matrix_.column_names.empty())
    return right_aligned(matrix_.column_names[static_cast<std::size_t>(col - 1)], width);
  return right_aligned(std::to_string(matrix_.first_col_label + col - 1), width);
}

inline std::string ScreenOracle::check(Seen& seen) const {
  int columns = 0;
  int rows = 0;
  fit::mode_for_terminal(machine_.terminal_columns(), machine_.terminal_rows(), columns, rows);
  if (machine_.columns() != columns || machine_.rows() != rows) {
    return "the mode is " + std::to_string(machine_.columns()) + " x " +
           std::to_string(machine_.rows()) + " on a terminal of " +
           std::to_string(machine_.terminal_columns()) + " x " +
           std::to_string(machine_.terminal_rows());
  }
  const fit::Geometry g = fit::geometry_for(columns, rows, matrix_);
  const auto label = static_cast<std::size_t>(g.label_width);
  const int room = g.interior - g.label_width;
  const std::int64_t shown_rows = std::min<std::int64_t>(g.grid_rows, matrix_.rows);

  // Which rows and columns: the first heading and the first row label.
  const std::int64_t left = first_column(codes(4, 1 + g.label_width, room));
  std::int64_t top_label = 0;
  if (!parse_integer(trimmed(codes(5, 1, g.label_width)), top_label)) top_label = -1;
  const std::int64_t top = top_label - matrix_.first_row_label + 1;
  if (left < 1) return "no column shown first";
  if (top < 1 || top + shown_rows - 1 > matrix_.rows)
    return "no row shown first, or too few rows after it";

  // The viewer reads the columns that could fit (a source may refuse some rectangles).
  const int narrowest = format_.notation == engine::NumberFormat::Classic ? g.cell_width : 2;
  const std::int64_t readable_cols =
      std::min<std::int64_t>(std::max(1, room / narrowest), matrix_.cols - left + 1);
  const bool readable = truth_.read(top, left, shown_rows, readable_cols) &&
                        (!other_ || other_->read(top, left, shown_rows, readable_cols));
  // The columns shown: from the left one while their widths fit, the first always.
  std::vector<int> widths;
  int used = 0;
  for (std::int64_t col = left; col < left + readable_cols; ++col) {
    const int width = column_width(col, top, shown_rows, readable, g);
    if (!widths.empty() && used + width > room) break;
    widths.push_back(width);
    used += width;
  }
  const auto shown_cols = static_cast<std::int64_t>(widths.size());
  if (shown_cols < readable_cols &&
      used + column_width(left + shown_cols, top, shown_rows, readable, g) <= room)
    return "room for another column";

  std::string heading = "Row/Col";
  heading.resize(label, ' ');
  for (std::int64_t j = 0; j < shown_cols; ++j) {
    const std::string text =
        trimmed(column_heading(left + j, 0))
            .substr(0, static_cast<std::size_t>(widths[static_cast<std::size_t>(j)] - 1));
    heading += right_aligned(text, static_cast<std::size_t>(widths[static_cast<std::size_t>(j)]));
  }
  heading.resize(static_cast<std::size_t>(g.interior), ' ');
  if (codes(4, 1, g.interior) != heading)
    return "heading line\n  shown: " + codes(4, 1, g.interior) + "\n  right: " + heading;

  seen = Seen{};
  seen.readable = readable;
  int highlighted = 0;
  for (int i = 1; i <= g.grid_rows; ++i) {
    const int row = g.cell_screen_row(i);
    std::string line;
    std::vector<bool> differing(static_cast<std::size_t>(shown_cols), false);
    if (i <= shown_rows) {
      line = right_aligned(std::to_string(matrix_.first_row_label + top + i - 2), label);
      for (std::int64_t j = 0; j < shown_cols; ++j) {
        std::string text = cell(top + i - 1, left + j, top, shown_rows, readable,
                                widths[static_cast<std::size_t>(j)]);
        if (other_ && readable && differs_at(top + i - 1, left + j)) {
          mark(text);
          differing[static_cast<std::size_t>(j)] = true;
        }
        line += text;
        ++seen.cells;
      }
    }
    line.resize(static_cast<std::size_t>(g.interior), ' ');
    const std::string shown = codes(row, 1, g.interior);
    if (shown != line) {
      std::string where;
      for (std::size_t k = 0; k < line.size() && where.empty(); ++k) {
        if (line[k] == shown[k]) continue;
        if (k < label) {
          where = "its label";
        } else {
          std::size_t at = label;
          std::int64_t j = 0;
          while (j + 1 < shown_cols &&
                 at + static_cast<std::size_t>(widths[static_cast<std::size_t>(j)]) <= k)
            at += static_cast<std::size_t>(widths[static_cast<std::size_t>(j++)]);
          where = "column " + std::to_string(left + j);
        }
      }
      return "grid line " + std::to_string(i) + " (row " + std::to_string(top + i - 1) + "), " +
             where + "\n  shown: " + shown + "\n  right: " + line;
    }
    // The label bar reversed, one visible cell reversed in all, the rest normal.
    for (int c = 1; c <= g.label_width; ++c)
      if (attribute(row, c) != kReverse) return "the label bar of grid line " + std::to_string(i);
    int first = 1 + g.label_width;
    for (std::int64_t j = 1; j <= shown_cols; ++j) {
      const int width = widths[static_cast<std::size_t>(j - 1)];
      int reversed = 0;
      for (int c = first; c < first + width; ++c) reversed += attribute(row, c) == kReverse;
      if (reversed == width && i <= shown_rows) {
        ++highlighted;
        seen.row = top + i - 1;
        seen.col = left + j - 1;
      } else if (reversed != 0) {
        return "a part-reversed cell on grid line " + std::to_string(i);
      } else if (other_ && i <= shown_rows) {
        const std::uint8_t wanted =
            differing[static_cast<std::size_t>(j - 1)] ? kDiffering : kNormal;
        for (int c = first; c < first + width; ++c)
          if (attribute(row, c) != wanted)
            return "the colour of column " + std::to_string(left + j - 1) + " on grid line " +
                   std::to_string(i);
      }
      first += width;
    }
    for (int c = first; c <= g.interior; ++c)
      if (attribute(row, c) != kNormal) return "an attribute after the cells";
  }
  if (highlighted != 1) return std::to_string(highlighted) + " highlighted cells";
  return check_header(seen, readable);
}

inline std::string ScreenOracle::check_header(const Seen& seen, bool readable) const {
  const std::string header = codes(1, 1, machine_.columns() - 2);
  const auto r = header.rfind(" R: ");
  const auto c = header.rfind(" C: ");
  if (r == std::string::npos || c == std::string::npos || c < r) return "no position in the header";
  std::int64_t row_label = 0;
  std::int64_t col_label = 0;
  if (!parse_integer(header.substr(r + 4, c - r - 4), row_label) ||
      !parse_integer(trimmed(header.substr(c + 4)), col_label) ||
      row_label != matrix_.first_row_label + seen.row - 1 ||
      col_label != matrix_.first_col_label + seen.col - 1)
    return "the header's position is not the highlighted cell's: " + header;
  const auto equals = header.rfind("= ", r);
  if (!readable) {
    if (equals != std::string::npos) return "a value in the header of a block not read";
    return "";
  }
  const engine::Element value = truth_.value(seen.row, seen.col);
  if (equals == std::string::npos) {
    // Left out only when "= value  " and the position do not fit whole.
    const std::size_t position = header.size() - r - 1;
    if (position + fit::exact_text(value).size() + 4 > header.size()) return "";
    return "no value in the header: " + header;
  }
  std::string text = trimmed(header.substr(equals + 2, r - equals - 2));
  // Compare mode: "= a  B: b  A-B: d", the later parts left out when narrow.
  std::string other_text;
  if (const std::size_t b = text.find("  B: "); other_ && b != std::string::npos) {
    other_text = text.substr(b + 5, text.find("  ", b + 5) - b - 5);
    text.resize(b);
  }
  const fit::CellEntry entry = fit::read_cell_entry(matrix_.kind, text);
  if (entry.outcome != fit::CellEntry::Outcome::Number ||
      !same_element(engine::decode_element(matrix_.kind, entry.bytes.data()), value))
    return "the header's value \"" + text + "\" is not the highlighted element's";
  if (!other_text.empty()) {
    const engine::Element other = other_->value(seen.row, seen.col);
    const fit::CellEntry b = fit::read_cell_entry(other.kind, other_text);
    if (b.outcome != fit::CellEntry::Outcome::Number ||
        !same_element(engine::decode_element(other.kind, b.bytes.data()), other))
      return "the header's B value \"" + other_text + "\" is not the other matrix's";
  }
  return "";
}

inline std::string ScreenOracle::dump() const {
  std::string all;
  for (int row = 0; row < machine_.rows(); ++row) {
    for (int c = 0; c < machine_.columns(); ++c)
      all += pc::cp437_to_utf8(static_cast<std::uint8_t>(machine_.cell(0, row, c) & 0xFF));
    all += "\n";
  }
  return all;
}

}  // namespace fit_storm
