/*
 * Tests the window cursor routines and the identifier check against the machine's screen. Each
 * test opens a window through the fixture, places the window cursor, calls one routine, and
 * compares the window cursor, the hardware cursor, the text and the attributes. Window coordinates
 * count from the frame's corner, so window (r, c) sits at screen (top + r, left + c). A
 * parameterized suite gives every routine an identifier its block does not carry and expects only
 * the routine's message in attribute 07. A separate test checks that the input routines then yield
 * status 0 and value 0 without asking for a key.
 */
#include <functional>
#include <string>

#include "window_fixture.hpp"

namespace window_tests {
namespace {

// Row and column are passed by reference and written back with the limited values; window (17, 5)
// lands on screen (20, 5) with top 3.
TEST_F(WindowTest, WsetcpLimitsFromAboveOnly) {
  const std::uint16_t wid = open_window({.top = 3, .left = 0, .rows = 17, .cols = 78});
  // Row 30 exceeds the 17 interior rows and is cut to 17, while the column, being in range, stays
  // 5.
  std::int16_t row = 30;
  std::int16_t column = 5;
  Wsetcp(wid, row, column);
  EXPECT_EQ(row, 17);
  EXPECT_EQ(column, 5);
  EXPECT_EQ(window_cursor(wid), std::make_pair(17, 5));
  EXPECT_EQ(cursor(), std::make_pair(20, 5));

  row = 2;
  // Column 200 is cut to 78, the interior width, which is screen column 0 + 78.
  column = 200;
  Wsetcp(wid, row, column);
  EXPECT_EQ(column, 78);
  EXPECT_EQ(cursor(), std::make_pair(5, 78));

  // Zero is not raised to 1, so the cursor can sit on the frame's top line, screen row 3.
  row = 0;
  column = 1;
  Wsetcp(wid, row, column);
  EXPECT_EQ(row, 0);
  EXPECT_EQ(window_cursor(wid), std::make_pair(0, 1));
  EXPECT_EQ(cursor(), std::make_pair(3, 1)) << "on the frame's top line";
}

TEST_F(WindowTest, WcrxReturnsToColumnOneOfTheScreenCursorsRow) {
  const std::uint16_t wid = open_window({.top = 3, .left = 4, .rows = 5, .cols = 30});
  // Window (2, 9) is screen (5, 13); Wcrx keeps the row and goes to screen column 4 + 1.
  set_window_cursor(wid, 2, 9);
  Wcrx(wid);
  EXPECT_EQ(window_cursor(wid), std::make_pair(2, 1));
  EXPECT_EQ(cursor(), std::make_pair(5, 5));
}

TEST_F(WindowTest, WlfxMovesStraightDownKeepingTheColumn) {
  const std::uint16_t wid = open_window({.top = 3, .left = 4, .rows = 5, .cols = 30});
  set_window_cursor(wid, 2, 9);
  // Window row 3, column 9 is screen (3+3, 4+9).
  Wlfx(wid);
  EXPECT_EQ(window_cursor(wid), std::make_pair(3, 9));
  EXPECT_EQ(cursor(), std::make_pair(6, 13));
}

TEST_F(WindowTest, WcrlfOnTheLastRowScrollsTheInterior) {
  const std::uint16_t wid = open_window({.top = 3,
                                         .left = 4,
                                         .rows = 3,
                                         .cols = 10,
                                         .frame_attribute = 0x70,
                                         .text_attribute = 0x1E});
  // The three interior rows get distinct attributes, so the test can see the scroll move
  // attributes along with the text.
  fill_row(4, "    |row one   |", 0x42);
  fill_row(5, "    |row two   |", 0x43);
  fill_row(6, "    |row three |", 0x44);
  set_window_cursor(wid, 3, 6);
  Wcrlf(wid);
  // Each row moves up one screen row with its attribute, so row two's text now sits on row 4 with
  // 43, and the freed last row is blanked in the text attribute 1E.
  EXPECT_EQ(text_at(4, 5, 14), "row two   ");
  EXPECT_EQ(text_at(5, 5, 14), "row three ");
  EXPECT_EQ(text_at(6, 5, 14), std::string(10, ' '));
  for (int column = 5; column <= 14; ++column) EXPECT_EQ(attribute_at(6, column), 0x1E);
  EXPECT_EQ(attribute_at(4, 5), 0x43);
  // The frame columns are not part of the scroll.
  EXPECT_EQ(text_at(6, 4, 4), "|");
  // The bottom frame line on row 7 is left as it was.
  EXPECT_EQ(text_at(7, 4, 15), "└──────────┘");
  // The cursor goes to column 1 of the last row rather than below it.
  EXPECT_EQ(window_cursor(wid), std::make_pair(3, 1));
  EXPECT_EQ(cursor(), std::make_pair(6, 5));
}

TEST_F(WindowTest, WcleolBlanksToTheLastInteriorColumn) {
  fill_screen();
  const std::uint16_t wid =
      open_window({.top = 3, .left = 0, .rows = 17, .cols = 78, .text_attribute = 0x1E});
  // Screen row 8 is window row 5 when the top is 3.
  fill_row(8, std::string(80, '#'), 0x42);
  set_window_cursor(wid, 5, 10);
  Wcleol(wid);
  EXPECT_EQ(text_at(8, 0, 9), std::string(10, '#'));
  // Blanking runs from the cursor's column 10 through column 78, the last interior column; column
  // 79 keeps its '#', and the cursor does not move.
  EXPECT_EQ(text_at(8, 10, 78), std::string(69, ' '));
  EXPECT_EQ(attribute_at(8, 10), 0x1E);
  EXPECT_EQ(attribute_at(8, 78), 0x1E);
  EXPECT_EQ(attribute_at(8, 9), 0x42);
  EXPECT_EQ(text_at(8, 79, 79), "#");
  EXPECT_EQ(cursor(), std::make_pair(8, 10));
  EXPECT_EQ(window_cursor(wid), std::make_pair(5, 10));
}

TEST_F(WindowTest, WcleolPastTheLastColumnWritesNothing) {
  const std::uint16_t wid = open_window({.top = 3, .left = 0, .rows = 5, .cols = 20});
  // Window column 20 is the last interior column; the screen cursor is then moved to column 21,
  // the right frame line, so Wcleol starts past the interior.
  std::int16_t row = 1;
  std::int16_t column = 20;
  Wsetcp(wid, row, column);
  const std::uint8_t r = 4;
  const std::uint8_t c = 21;
  const std::uint8_t page = 0;
  Vsetcur(r, c, page);
  Wcleol(wid);
  // The frame character at column 21 survives and the cursor stays where it was.
  EXPECT_EQ(text_at(4, 21, 21), "│");
  EXPECT_EQ(cursor(), std::make_pair(4, 21));
}

// Every routine that takes an identifier refuses one whose block does not carry it: its
// message with attribute 7 at the cursor, nothing else.
struct BadIdentifier {
  const char* routine;
  std::function<void(std::uint16_t)> call;
  std::string message;
};

class BadIdentifierTest : public WindowTest, public ::testing::WithParamInterface<BadIdentifier> {};

TEST_P(BadIdentifierTest, ReportsAndChangesNothingElse) {
  fill_screen();
  const std::uint16_t wid = open_window({.top = 2, .left = 2, .rows = 5, .cols = 30});
  set_window_cursor(wid, 2, 3);
  // Adding 0x40 gives an identifier that the open window's block does not carry.
  const std::uint16_t bad = static_cast<std::uint16_t>(wid + 0x40);
  place_cursor(21, 4);
  const ScreenSnapshot before = snapshot();
  GetParam().call(bad);
  const std::string& message = GetParam().message;
  // The message starts at the cursor's column 4, and the cursor must end just after it.
  const int end = 4 + static_cast<int>(message.size());
  EXPECT_EQ(text_at(21, 4, end - 1), message);
  for (int column = 4; column < end; ++column) EXPECT_EQ(attribute_at(21, column), 0x07);
  EXPECT_EQ(cursor(), std::make_pair(21, end));
  EXPECT_EQ(text_at(21, end, 79), before.text(21, end, 79));
  for (int row = 0; row < 25; ++row) {
    if (row != 21) {
      EXPECT_EQ(row_text(row), before.text(row)) << row;
    }
  }
  EXPECT_EQ(window_cursor(wid), std::make_pair(2, 3));
  // The real window keeps its cursor and its block, so nothing was closed.
  EXPECT_EQ(allocated_blocks(), 1);
}

// The input wrappers store their last status and value here, so a test can read them after calling
// through the std::function.
std::int16_t status_after_bad_identifier = 99;
double value_after_bad_identifier = 99;

template <typename Get>
std::function<void(std::uint16_t)> input(Get get) {
  return [get](std::uint16_t wid) {
    // Status starts at 99, so a routine that never writes it is noticed.
    std::int16_t status = 99;
    value_after_bad_identifier = static_cast<double>(get(wid, status));
    status_after_bad_identifier = status;
  };
}

INSTANTIATE_TEST_SUITE_P(
    Routines, BadIdentifierTest,
    ::testing::Values(
        BadIdentifier{"Wclose", [](std::uint16_t w) { Wclose(w); },
                      " Error, Bad WID in Wclose() !"},
        BadIdentifier{"Wprint", [](std::uint16_t w) { Wprint(w, "text`"); },
                      "  Bad Window ID in Wprint() !"},
        BadIdentifier{"Wcleol", [](std::uint16_t w) { Wcleol(w); },
                      "  Bad Window ID in Wcleol() !"},
        BadIdentifier{"Wsetcp",
                      [](std::uint16_t w) {
                        // Wsetcp given a bad identifier must leave both reference arguments
                        // unchanged.
                        std::int16_t row = 30;
                        std::int16_t column = 40;
                        Wsetcp(w, row, column);
                        EXPECT_EQ(row, 30);
                        EXPECT_EQ(column, 40);
                      },
                      "  Bad Window ID in Wsetcp() !"},
        BadIdentifier{"Wcrlf", [](std::uint16_t w) { Wcrlf(w); }, "  Bad Window ID in Wcrlf() !"},
        BadIdentifier{"Wcrx", [](std::uint16_t w) { Wcrx(w); }, "  Bad Window ID in Wcrx() !"},
        BadIdentifier{"Wlfx", [](std::uint16_t w) { Wlfx(w); }, "  Bad Window ID in Wlfx() !"},
        BadIdentifier{"WgetI2", input(WgetI2), "  Bad Window ID in WgetI2() !"},
        BadIdentifier{"Wgeti4", input(Wgeti4), "  Bad Window ID in Wgeti4() !"},
        BadIdentifier{"WgetR4", input(WgetR4), "  Bad Window ID in WgetR4() !"},
        BadIdentifier{"WGETR8", input(WGETR8), "  Bad Window ID in WGETR8() !"}),
    [](const ::testing::TestParamInfo<BadIdentifier>& test) {
      // Each instance is named after its routine.
      return std::string(test.param.routine);
    });

TEST_F(WindowTest, InputFieldWithBadIdentifierGivesStatusZeroAndValueZero) {
  const BadIdentifier cases[] = {{"WgetI2", input(WgetI2), ""},
                                 {"Wgeti4", input(Wgeti4), ""},
                                 {"WgetR4", input(WgetR4), ""},
                                 {"WGETR8", input(WGETR8), ""}};
  for (const BadIdentifier& c : cases) {
    status_after_bad_identifier = 99;
    value_after_bad_identifier = 99;
    // Both outputs start at 99, so a result of 0 shows the routine wrote each of them.
    c.call(0x2345);
    EXPECT_EQ(status_after_bad_identifier, 0) << c.routine;
    EXPECT_EQ(value_after_bad_identifier, 0.0) << c.routine;
  }
  // No key was asked for.
  EXPECT_EQ(keys_.delivered(), 0);
}

}  // namespace
}  // namespace window_tests
