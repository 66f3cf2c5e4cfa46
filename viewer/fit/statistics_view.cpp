/*
 * Builds and shows the statistics window's text. statistics_lines lays out a table with a
 * 10-character label column and one right-aligned cell of the given width per StatisticsColumn,
 * each figure made by a fixed table of label and function pairs. difference_lines adds a blank
 * line and the comparison figures under 13-character labels. StatisticsView copies the lines, adds
 * a prompt, centres a window sized to the longest line and closes it on the first key.
 */
#include "statistics_view.hpp"

#include <algorithm>
#include <cmath>
#include <cstdio>

#include "fit_layout.hpp"
#include "window.hpp"

namespace fit {
namespace {

// %.12g drops trailing zeros and turns to an exponent for large or small values: 0.1 + 0.2 shows
// as 0.3, and 1e20 as 1e+20.
std::string number_text(double v) {
  if (v != v) return "nan";
  if (std::isinf(v)) return v > 0 ? "inf" : "-inf";
  char text[32];
  std::snprintf(text, sizeof text, "%.12g", v);
  return text;
}

// A text that fills the cell is cut to width minus one characters behind a blank, so cells never
// run together: width 6 turns "1234567" into " 12345". A shorter text is padded on the left.
std::string right(std::string text, int width) {
  const auto w = static_cast<std::size_t>(width);
  if (text.size() >= w) return " " + text.substr(0, w - 1);
  return std::string(w - text.size(), ' ') + text;
}

}  // namespace

std::vector<std::string> statistics_lines(const std::vector<StatisticsColumn>& columns,
                                          std::int64_t first_row, std::int64_t first_col,
                                          int width) {
  struct Line {
    const char* label;
    // Captureless lambdas convert to this function pointer, so the table can be constexpr. The two
    // numbers are the labels of row and column 0, added to the 0-based positions.
    std::string (*figure)(const Statistics&, std::int64_t, std::int64_t);
  };
  static constexpr Line kLines[] = {
      {"Count",
       [](const Statistics& s, std::int64_t, std::int64_t) { return std::to_string(s.count); }},
      {"NaN",
       [](const Statistics& s, std::int64_t, std::int64_t) { return std::to_string(s.nans); }},
      {"+inf -inf",
       [](const Statistics& s, std::int64_t, std::int64_t) {
         return std::to_string(s.positive_infs) + " " + std::to_string(s.negative_infs);
       }},
      {"Zeros",
       [](const Statistics& s, std::int64_t, std::int64_t) { return std::to_string(s.zeros); }},
      {"Min", [](const Statistics& s, std::int64_t,
                 std::int64_t) { return s.any_number ? number_text(s.min) : std::string("-"); }},
      {"  at",
       [](const Statistics& s, std::int64_t r, std::int64_t c) {
         return s.any_number
                    ? "R " + std::to_string(s.min_row + r) + " C " + std::to_string(s.min_col + c)
                    : std::string("-");
       }},
      {"Max", [](const Statistics& s, std::int64_t,
                 std::int64_t) { return s.any_number ? number_text(s.max) : std::string("-"); }},
      {"  at",
       [](const Statistics& s, std::int64_t r, std::int64_t c) {
         return s.any_number
                    ? "R " + std::to_string(s.max_row + r) + " C " + std::to_string(s.max_col + c)
                    : std::string("-");
       }},
      {"Sum", [](const Statistics& s, std::int64_t, std::int64_t) { return number_text(s.sum); }},
      {"Mean", [](const Statistics& s, std::int64_t, std::int64_t) { return number_text(s.mean); }},
      {"Std", [](const Statistics& s, std::int64_t, std::int64_t) { return number_text(s.std); }},
      {"L2 norm",
       [](const Statistics& s, std::int64_t, std::int64_t) { return number_text(s.norm); }},
  };
  std::vector<std::string> lines;
  std::string heading(10, ' ');
  for (const StatisticsColumn& column : columns) heading += right(column.title, width);
  lines.push_back(heading);
  for (const Line& line : kLines) {
    std::string text = line.label;
    // Labels are padded or cut to 10 characters so the cells line up under the titles.
    text.resize(10, ' ');
    for (const StatisticsColumn& column : columns)
      text += right(line.figure(column.figures, first_row, first_col), width);
    lines.push_back(text);
  }
  return lines;
}

std::vector<std::string> difference_lines(const DifferenceStatistics& d, const Tolerance& tolerance,
                                          std::int64_t first_row, std::int64_t first_col) {
  const auto place = [&](std::int64_t row, std::int64_t col) {
    return "R " + std::to_string(row + first_row) + " C " + std::to_string(col + first_col);
  };
  const auto line = [](std::string label, const std::string& figure) {
    label.resize(13, ' ');
    return label + figure;
  };
  std::vector<std::string> lines;
  lines.emplace_back();
  lines.push_back(line("Differences", "rtol " + number_text(tolerance.rtol) + " atol " +
                                          number_text(tolerance.atol)));
  lines.push_back(line("Count", std::to_string(d.count)));
  // When no gap was recorded, the maxima and their places are left out.
  if (!d.any_gap) return lines;
  lines.push_back(
      line("Max |A-B|", number_text(d.max_gap) + "  at " + place(d.gap_row, d.gap_col)));
  lines.push_back(line("Max relative", number_text(d.max_relative) + "  at " +
                                           place(d.relative_row, d.relative_col)));
  return lines;
}

void StatisticsView::draw() {
  std::vector<std::string> lines = lines_;
  lines.emplace_back();
  lines.emplace_back("Press any key to continue");
  std::size_t longest = 0;
  for (const std::string& line : lines) longest = std::max(longest, line.size());
  const int rows = static_cast<int>(lines.size());
  // The window's inner width is the longest line plus three, but at most the screen width less
  // two. On an 80-column screen, lines of 90 characters get 78 columns and left is 0.
  const int cols = std::min(width_ - 2, static_cast<int>(longest) + 3);
  const int top = std::max(0, (height_ - rows - 2) / 2);
  const int left = std::max(0, (width_ - cols - 2) / 2);
  const std::int16_t attribute = 7;
  Wopen(window_, attribute, attribute, static_cast<std::int16_t>(top),
        static_cast<std::int16_t>(left), static_cast<std::int16_t>(rows),
        static_cast<std::int16_t>(cols), " Statistics `", 1, 0, 0);
  for (int r = 0; r < rows; ++r) {
    std::int16_t row = static_cast<std::int16_t>(r + 1);
    std::int16_t column = 1;
    Wsetcp(window_, row, column);
    std::string line = lines[static_cast<std::size_t>(r)];
    // Each line is cut to two less than the window's width, and never to a negative size.
    line.resize(std::min(line.size(), static_cast<std::size_t>(std::max(0, cols - 2))));
    Wprint(window_, shown(line) + "`");
  }
}

ViewStep StatisticsView::handle_key(pc::KeyPair) {
  // The window closes before the view is popped, so the view below shows again through
  // uncovered().
  Wclose(window_);
  return ViewStep::close();
}

}  // namespace fit
