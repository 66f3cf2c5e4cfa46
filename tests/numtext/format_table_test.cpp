// The system's format table: the records each format makes.
#include <gtest/gtest.h>

#include <string>

#include "numtext.hpp"
#include "record_helper.hpp"

namespace {

using namespace numtext;
using numtext_testing::write_record;

std::string blanks(std::size_t n) {
  return std::string(n, ' ');
}

// Each record is one blank, the 12-character title, a 4-character kind name, rows in five places
// plus " Rows", a blank, columns in five places plus " Cols", and a backquote. That makes 39
// characters, and 93 blanks bring it to 132.
TEST(FormatTable, HeaderLineForEachKind) {
  const std::string_view title = "Sample R4 Mx";
  const char* kinds[] = {" R4 ", " R8 ", " I2 ", " I4 "};
  for (std::int16_t kind = 1; kind <= 4; ++kind) {
    SCOPED_TRACE(kind);
    std::string line =
        write_record(132, HEADFMT(kind), {title, std::int16_t{87}, std::int16_t{43}});
    EXPECT_EQ(line, " Sample R4 Mx" + std::string(kinds[kind - 1]) + "   87 Rows    43 Cols`" +
                        blanks(93));
  }
}

TEST(FormatTable, HeaderLineCopiesAnUnsetTitleUnchanged) {
  const char title[12] = {};
  // Kind 0 puts four blanks where the kind name goes, and the twelve NUL bytes of the title are
  // copied as characters instead of ending the text.
  std::string line = write_record(132, HEADFMT(std::int16_t{0}),
                                  {std::string_view(title, 12), std::int16_t{0}, std::int16_t{0}});
  EXPECT_EQ(line,
            std::string(" ") + std::string(12, '\0') + "        0 Rows     0 Cols`" + blanks(93));
}

TEST(FormatTable, HeaderLineWithLargestCounts) {
  std::string line =
      write_record(132, HEADFMT(std::int16_t{3}),
                   {std::string_view("123456789012"), std::int16_t{32767}, std::int16_t{-32768}});
  // 32767 fits in five places but -32768 needs six, so the column count shows five asterisks while
  // the layout stays the same.
  EXPECT_EQ(line.substr(0, 39), " 123456789012 I2 32767 Rows ***** Cols`");
}

TEST(FormatTable, HelpLine) {
  // The arrow glyphs of code page 437: up, down, right, left.
  std::string_view up = "\x18", down = "\x19", right = "\x1A", left = "\x1B";
  // The six arrow strings fill the glyph slots in order; the fixed text and backquote take 50
  // characters, and 82 blanks finish the 132.
  std::string line = write_record(132, HELPFMT, {up, down, right, left, right, left});
  EXPECT_EQ(line,
            " Edit GoTo Quit    \x18\x19\x1A\x1B Ctrl\x1A\x1B PgUp PgDn Home End`" + blanks(82));
}

TEST(FormatTable, GridPieces) {
  EXPECT_EQ(write_record(7, RCFMT), "Row/Col");
  EXPECT_EQ(write_record(1, TERMFMT), "`");
  EXPECT_EQ(write_record(7, ROWFMT, {std::int16_t{15}}), "     15");
  // Real kinds 1 and 2 get 15-character column labels and integer kinds 3 and 4 get 7, the same
  // widths as their values.
  EXPECT_EQ(write_record(15, COLFMT(std::int16_t{1}), {std::int16_t{43}}), "             43");
  EXPECT_EQ(write_record(15, COLFMT(std::int16_t{2}), {std::int16_t{1}}), "              1");
  EXPECT_EQ(write_record(7, COLFMT(std::int16_t{3}), {std::int16_t{39}}), "     39");
  EXPECT_EQ(write_record(7, COLFMT(std::int16_t{4}), {std::int16_t{10}}), "     10");
}

TEST(FormatTable, ValuesOfEachKind) {
  EXPECT_EQ(write_record(15, VALFMT(std::int16_t{1}), {2.5f}), "   2.500000E+00");
  // A three-digit exponent leaves no room for the D letter, so only its sign comes before the
  // digits.
  EXPECT_EQ(write_record(15, VALFMT(std::int16_t{2}), {-2.5e-300}), "  -2.500000-300");
  EXPECT_EQ(write_record(7, VALFMT(std::int16_t{3}), {std::int16_t{123}}), "    123");
  // -2147483648 needs 11 characters, more than the 7 of the integer field, so it shows as
  // asterisks.
  EXPECT_EQ(write_record(7, VALFMT(std::int16_t{4}), {std::int32_t{-2147483647 - 1}}), "*******");
}

TEST(FormatTable, CellTextIsFullyRedefined) {
  std::string cell(20, 'x');
  Nwrite(cell.data(), std::int16_t{20}, CELLFMT(std::int16_t{3}), {std::int16_t{-42}});
  // All 20 'x' are overwritten: the value, then the backquote, then blanks to the end.
  EXPECT_EQ(cell, "    -42`" + blanks(12));
  EXPECT_EQ(write_record(20, CELLFMT(std::int16_t{1}), {1.0f}), "   1.000000E+00`    ");
  EXPECT_EQ(write_record(20, CELLFMT(std::int16_t{2}), {1.0e100}), "   1.000000+100`    ");
  // 1234567 fills all seven places, so the backquote follows with no blank before it.
  EXPECT_EQ(write_record(20, CELLFMT(std::int16_t{4}), {std::int32_t{1234567}}),
            "1234567`" + blanks(12));
}

struct StatusCase {
  std::int16_t digits;
  std::int16_t row, column;
  const char* text;
};

class StatusText : public testing::TestWithParam<StatusCase> {};

TEST_P(StatusText, RowAndColumnInTheirWidth) {
  const StatusCase& c = GetParam();
  // Every case fills a 17-character record, and digits sets the width of both numbers; for the
  // widest case that is "R: " + 5 + " C: " + 5 = 17.
  EXPECT_EQ(write_record(17, STATFMT(c.digits), {c.row, c.column}), c.text);
}

INSTANTIATE_TEST_SUITE_P(Widths, StatusText,
                         testing::Values(StatusCase{2, 1, 1, "R:  1 C:  1      "},
                                         StatusCase{2, 87, 43, "R: 87 C: 43      "},
                                         StatusCase{3, 100, 5, "R: 100 C:   5    "},
                                         StatusCase{4, 1234, 999, "R: 1234 C:  999  "},
                                         StatusCase{5, 31999, 10000, "R: 31999 C: 10000"}));

}  // namespace
