// The fit layout's number formats on screen: F cycles them and the header names each, < and >
// change the digits, every text has a blank before it (a classic NaN field no longer runs
// into the row label or its neighbour), and auto's narrower columns show more of them with
// the highlight, paging and GoTo where the widths put the cells.
#include <gtest/gtest.h>

#include <cstdint>
#include <limits>
#include <string>
#include <vector>

#include "engine_session.hpp"

namespace engine_testing {
namespace {

using FitFormats = EngineTest;

std::string trimmed(const std::string& text) {
  const auto first = text.find_first_not_of(' ');
  if (first == std::string::npos) return "";
  return text.substr(first, text.find_last_not_of(' ') - first + 1);
}

// 20 x 30 doubles: 1.5 at (1, 1), the rest (r + c) / 4.
struct Doubles {
  Doubles() {
    for (int c = 0; c < kCols; ++c)
      for (int r = 0; r < kRows; ++r)
        values[static_cast<std::size_t>(r + c * kRows)] = (r + c + 2) / 4.0;
    values[0] = 1.5;
  }
  engine::Matrix matrix() {
    return memory_matrix(engine::Kind::R8, kRows, kCols, values.data(), 8, 8 * kRows);
  }
  static constexpr int kRows = 20;
  static constexpr int kCols = 30;
  std::vector<double> values = std::vector<double>(kRows * kCols);
};

void view_in(const engine::Matrix& m, engine::NumberFormat format) {
  engine::ViewOptions options;
  options.number_format = format;
  engine::view(m, options);
}

TEST_F(FitFormats, FCyclesTheFormatsAndTheHeaderNamesEach) {
  Doubles d;
  terminal(80, 25);
  script(
      {Snap, "F", Snap, "F", Snap, "F", Snap, "F", Snap, "F", Snap, ">", Snap, "<<", Snap, "QY"});
  view_in(d.matrix(), engine::NumberFormat::Auto);
  struct Expected {
    const char* name;
    const char* cell;  // element (1, 1)
  };
  const Expected expected[] = {{"auto 8", "1.50"},        {"classic", "1.500000D+00"},
                               {"sci 6", "1.500000e+00"}, {"fixed 6", "1.500000"},
                               {"shortest", "1.5"},       {"auto 8", "1.50"},
                               {"auto 9", "1.50"},        {"auto 7", "1.50"}};
  for (std::size_t k = 0; k < std::size(expected); ++k) {
    const Shot& s = shot(k);
    EXPECT_NE(s.inside(1).find(std::string("  ") + expected[k].name + " "), std::string::npos)
        << s.inside(1);
    // The first cell starts after the labels and one blank at least.
    const std::string line = s.inside(5);
    EXPECT_EQ(line.substr(0, 7), "      1") << line;
    EXPECT_EQ(trimmed(line.substr(7)).substr(0, std::string(expected[k].cell).size()),
              expected[k].cell)
        << k << ": " << line;
  }
}

TEST_F(FitFormats, DigitsKeysOutsideTheirFormatsSayWhy) {
  Doubles d;
  terminal(80, 25);
  script({"<", Snap, "FFF>", Snap, "QY"});
  view_in(d.matrix(), engine::NumberFormat::Classic);
  EXPECT_NE(shot(0).joined().find(" The classic format has no digits to change"),
            std::string::npos);
  EXPECT_NE(shot(1).joined().find(" The shortest format has no digits to change"),
            std::string::npos);
}

// A NaN's classic field fills its 15 characters: its column is a character wider, so a blank
// stands between it and the row label and between it and the cell before (the classic texts
// themselves stay: -inf reads as inf there).
TEST_F(FitFormats, AClassicNanFieldNeverTouchesALabelOrANeighbour) {
  Doubles d;
  d.values[3] = std::numeric_limits<double>::quiet_NaN();                       // (4, 1)
  d.values[3 + Doubles::kRows] = std::numeric_limits<double>::infinity();       // (4, 2)
  d.values[3 + 2 * Doubles::kRows] = -std::numeric_limits<double>::infinity();  // (4, 3)
  terminal(80, 25);
  script({Snap, "F", Snap, "QY"});
  view_in(d.matrix(), engine::NumberFormat::Classic);
  const std::string classic = shot(0).inside(8);
  EXPECT_EQ(classic.substr(0, 8), "      4 ") << classic;
  EXPECT_EQ(classic.substr(7, 3 * 16), " 1#NAN.......... 1#INF.......... 1#INF..........")
      << classic;
  // The heading follows the wider columns.
  EXPECT_EQ(shot(0).inside(4).substr(0, 7 + 32), "Row/Col               1               2");
  // In the next format (scientific) the texts read nan, inf and -inf.
  const std::string sci = shot(1).inside(8);
  EXPECT_EQ(trimmed(sci.substr(7, 14)), "nan");
  EXPECT_NE(sci.find("          inf "), std::string::npos) << sci;
  EXPECT_NE(sci.find("         -inf "), std::string::npos) << sci;
}

// Auto's columns are as wide as their texts: 1.50 and its like take 5 characters, so more
// columns show than classic's 15 each; the highlight covers exactly its cell, Ctrl+Right
// pages by the columns shown and GoTo to a far column shows it highlighted.
TEST_F(FitFormats, AutoColumnsFollowTheirTextsAndKeepHighlightPagingAndGoTo) {
  Doubles d;
  terminal(80, 25);
  script({Snap, pc::keys::Right, Snap, pc::keys::CtrlRight, Snap, "G3", pc::keys::Enter, "30",
          pc::keys::Enter, Snap, "QY"});
  view_in(d.matrix(), engine::NumberFormat::Auto);
  // Widths: a blank and "1.50" (columns 1 to 9), a blank and "10.25" later.
  EXPECT_EQ(shot(0).inside(4).substr(0, 27), "Row/Col    1    2    3    4");
  EXPECT_EQ(shot(0).inside(5).substr(0, 27), "      1 1.50 0.75 1.00 1.25");
  const auto columns_shown = [](const Shot& s) {
    std::vector<std::string> labels;
    const std::string heading = s.inside(4).substr(7);
    for (std::size_t at = 0; at < heading.size();) {
      const auto first = heading.find_first_not_of(' ', at);
      if (first == std::string::npos) break;
      const auto end = heading.find(' ', first);
      labels.push_back(heading.substr(first, end - first));
      at = end;
    }
    return labels;
  };
  const std::vector<std::string> first = columns_shown(shot(0));
  EXPECT_GT(first.size(), 4U);  // more than classic's four
  EXPECT_EQ(first.front(), "1");
  // Right: the highlight moves to column 2, exactly its 5 characters reversed.
  const std::string& attributes = shot(1).attributes[5];
  std::string reversed;
  for (int c = 0; c < 80; ++c)
    reversed += attributes.substr(static_cast<std::size_t>(2 * c), 2) == "70" ? 'R' : '.';
  EXPECT_EQ(reversed.substr(0, 18), ".RRRRRRR.....RRRRR");
  // Ctrl+Right: the next page starts after the last column shown.
  EXPECT_EQ(columns_shown(shot(2)).front(), std::to_string(first.size() + 1));
  // GoTo row 3, column 30: the last column, shown and highlighted, the header at it.
  EXPECT_EQ(columns_shown(shot(3)).back(), "30");
  EXPECT_NE(shot(3).inside(1).find("R: 3 C: 30"), std::string::npos);
}

}  // namespace
}  // namespace engine_testing

namespace engine_testing {
namespace {

// Row names (a CSV's first column of text) label the rows from the left, cut to leave a
// blank before the first cell; a matrix without one name a row keeps its numbers.
TEST_F(FitFormats, RowNamesLabelTheRows) {
  Doubles d;
  engine::Matrix m = d.matrix();
  for (int r = 0; r < Doubles::kRows; ++r) m.row_names.push_back("station " + std::to_string(r));
  m.row_names[1] = "a name far longer than a third of the screen";
  terminal(80, 25);
  script({Snap, "QY"});
  view_in(m, engine::NumberFormat::Auto);
  const Shot& s = shot(0);
  const std::string first = s.inside(5);
  EXPECT_EQ(first.substr(0, 13), "station 0    ") << first;
  EXPECT_EQ(s.word(5, 2), "1.50") << first;
  const std::string second = s.inside(6);
  EXPECT_EQ(second.substr(0, 25), "a name far longer than a ") << second;
  EXPECT_EQ(second[25], ' ') << "no blank before the first cell: " << second;

  m.row_names.pop_back();
  script({Snap, "QY"});
  view_in(m, engine::NumberFormat::Auto);
  EXPECT_EQ(shot(1).word(5, 0), "1");
}

}  // namespace
}  // namespace engine_testing
