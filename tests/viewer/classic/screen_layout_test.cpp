// The viewer's screens: the four windows, header and help lines, the reverse heading bars,
// the grid text, the one highlighted cell and the status text, character for character and
// attribute for attribute.
#include <gtest/gtest.h>

#include <cstdint>
#include <string>
#include <vector>

#include "golden_screens.hpp"
#include "viewer_session.hpp"

namespace viewer_testing {
namespace {

using ScreenLayout = ViewerTest;

TEST_F(ScreenLayout, RealMatrixFirstScreen) {
  auto m = sum_matrix<float>(87, 43);
  script({Snap, "QY"});
  view(m.data(), 87, 43, "  REAL*4    ");

  const Screen& s = shot(0);
  // Compares the whole screen text with the stored golden screen for this matrix.
  EXPECT_EQ(s.joined(), kRealFirstScreen);
  AttributeMap attributes;
  attributes.viewer_bars();
  // Real cells are 15 characters wide, so the highlight covers 15 positions.
  attributes.highlight(1, 1, 15);
  expect_attributes(s, attributes);
  EXPECT_TRUE(s.cursor_hidden);
}

TEST_F(ScreenLayout, IntegerMatrixFirstScreen) {
  auto m = sum_matrix<std::int16_t>(69, 39);
  script({Snap, "QY"});
  view(m.data(), 69, 39, "  INTEGER*2 ");

  const Screen& s = shot(0);
  EXPECT_EQ(s.joined(), kIntegerFirstScreen);
  AttributeMap attributes;
  attributes.viewer_bars();
  // Integer cells are 7 characters wide.
  attributes.highlight(1, 1, 7);
  expect_attributes(s, attributes);
  EXPECT_TRUE(s.cursor_hidden);
}

// The matrix is column-major with 20 rows: m[1] is row 2, column 1, and m[20] is row 1, column 2.
// The other cells keep row plus column, for example 4.0 at row 1, column 3.
TEST_F(ScreenLayout, DoubleMatrixShowsExponentLetterD) {
  auto m = sum_matrix<double>(20, 6);
  m[0] = 1.0e100;     // (1, 1): three exponent digits and no letter
  m[1] = -2.5e-300;   // (2, 1)
  m[2] = 0.1;         // (3, 1)
  m[20] = 2.0 / 3.0;  // (1, 2)
  script({Snap, "QY"});
  view(m.data(), 20, 6, "DOUBLE TITLE");

  const Screen& s = shot(0);
  // The header shows R8 for this matrix and the status starts at row 1, column 1.
  EXPECT_EQ(s.text[1],
            "│ DOUBLE TITLE R8    20 Rows     6 Cols                     R:  1 C:  1        │");
  EXPECT_EQ(s.text[4],
            "│Row/Col              1              2              3              4           │");
  // A three-digit exponent takes the place of the letter D, in the same 15 characters.
  EXPECT_EQ(s.text[5],
            "│      1   1.000000+100   6.666667D-01   4.000000D+00   5.000000D+00           │");
  EXPECT_EQ(s.text[6],
            "│      2  -2.500000-300   4.000000D+00   5.000000D+00   6.000000D+00           │");
  EXPECT_EQ(s.text[7],
            "│      3   1.000000D-01   5.000000D+00   6.000000D+00   7.000000D+00           │");
  EXPECT_EQ(s.text[19],
            "│     15   1.600000D+01   1.700000D+01   1.800000D+01   1.900000D+01           │");
  AttributeMap attributes;
  attributes.viewer_bars();
  attributes.highlight(1, 1, 15);
  expect_attributes(s, attributes);
}

// 12 rows fill only 12 of the 15 grid rows. 11 columns exceed the ten-column grid, so columns 1 to
// 10 are shown.
TEST_F(ScreenLayout, LongIntegerMatrixWithFewerRowsThanTheGrid) {
  // 12 rows and 11 columns: 12 grid rows, 10 columns shown.
  std::vector<std::int32_t> m(12 * 11);
  for (int c = 1; c <= 11; ++c)
    for (int r = 1; r <= 12; ++r) m[(r - 1) + (c - 1) * 12] = r * 100 + c;
  m[0] = 1234567;
  m[1] = 12345678;  // too wide for seven positions
  m[2] = -5;
  // INT32_MIN is also too wide for seven positions and shows as seven asterisks.
  m[3] = INT32_MIN;
  m[4] = -999999;
  script({Snap, "QY"});
  view(m.data(), 12, 11, "LONG INTEGER");

  const Screen& s = shot(0);
  EXPECT_EQ(s.text[1],
            "│ LONG INTEGER I4    12 Rows    11 Cols                     R:  1 C:  1        │");
  EXPECT_EQ(s.text[4],
            "│Row/Col      1      2      3      4      5      6      7      8      9     10 │");
  // A seven-digit value fills its whole field, so it touches the row number with no space.
  EXPECT_EQ(s.text[5],
            "│      11234567    102    103    104    105    106    107    108    109    110 │");
  EXPECT_EQ(s.text[6],
            "│      2*******    202    203    204    205    206    207    208    209    210 │");
  EXPECT_EQ(s.text[7],
            "│      3     -5    302    303    304    305    306    307    308    309    310 │");
  EXPECT_EQ(s.text[8],
            "│      4*******    402    403    404    405    406    407    408    409    410 │");
  EXPECT_EQ(s.text[9],
            "│      5-999999    502    503    504    505    506    507    508    509    510 │");
  // Grid row 12 is screen row 16, the last one with data.
  EXPECT_EQ(s.text[16],
            "│     12   1201   1202   1203   1204   1205   1206   1207   1208   1209   1210 │");
  // Grid rows 13 to 15 are never written; the row-number bar still covers them.
  const std::string empty_row =
      "│                                                                              │";
  // Screen rows 17 to 19 are the unused grid rows, and row 20 is the prompt line, which is empty
  // while browsing.
  for (int row = 17; row <= 20; ++row) EXPECT_EQ(s.text[row], empty_row) << "row " << row;
  AttributeMap attributes;
  attributes.viewer_bars();
  attributes.highlight(1, 1, 7);
  expect_attributes(s, attributes);
}

// Covers two viewer calls in one test. The shots from both are kept in order, so the second call's
// screen is shot 1.
TEST_F(ScreenLayout, FewerColumnsThanTheGridEndTheLinesEarly) {
  auto reals = sum_matrix<float>(10, 2);
  script({Snap, "QY"});
  view(reals.data(), 10, 2);
  const Screen& real_screen = shot(0);
  EXPECT_EQ(real_screen.text[4],
            "│Row/Col              1              2                                         │");
  // Row 10 is the last row. Each value is row plus column plus one, e.g. 10 + 1 + 1 = 12 ... more
  // exactly 11 and 12 at columns 1 and 2.
  EXPECT_EQ(real_screen.text[14],
            "│     10   1.100000E+01   1.200000E+01                                         │");
  for (int row = 15; row <= 20; ++row) {
    EXPECT_EQ(real_screen.text[row],
              "│                                                                              │");
  }
  AttributeMap attributes;
  attributes.viewer_bars();
  attributes.highlight(1, 1, 15);
  expect_attributes(real_screen, attributes);

  auto integers = sum_matrix<std::int16_t>(5, 3);
  script({Snap, "QY"});
  view(integers.data(), 5, 3);
  // The second view's first Snap, numbered after the first call's shot 0.
  const Screen& integer_screen = shot(1);
  EXPECT_EQ(integer_screen.text[4],
            "│Row/Col      1      2      3                                                  │");
  // Row 5 shows 6, 7 and 8 in columns 1 to 3.
  EXPECT_EQ(integer_screen.text[9],
            "│      5      6      7      8                                                  │");
  AttributeMap integer_attributes;
  integer_attributes.viewer_bars();
  integer_attributes.highlight(1, 1, 7);
  expect_attributes(integer_screen, integer_attributes);
}

// The caller's screen: text and colours on every row, the cursor somewhere in the middle.
class QuitTest : public ViewerTest {
 protected:
  // Runs before each test body. It fills every row with its own text and attribute, then places
  // the cursor at row 12, column 34.
  void SetUp() override {
    for (int row = 0; row < 25; ++row) {
      fill_row(row, "caller row " + std::to_string(row) + " with some text on it",
               static_cast<std::uint8_t>(0x10 + row));
    }
    machine().set_cursor(0, 12, 34);
    // Keeps the caller's screen and cursor shape, which the tests compare against after the viewer
    // returns.
    caller = now();
    caller_shape = cursor_shape();
  }
  Screen caller;
  std::uint16_t caller_shape = 0;
};

TEST_F(QuitTest, PromptAnsweredNoThenYesRestoresTheCallersScreen) {
  auto m = sum_matrix<float>(87, 43);
  script({Snap, "Q", Snap, "N", Snap, "q", Snap, "y"});
  view(m.data(), 87, 43);

  const Screen& first = shot(0);
  const Screen& prompt = shot(1);
  EXPECT_EQ(prompt.text[20],
            "│Return To Main Menu ?(Y/N):                                                   │");
  // The cursor is shown right after the prompt's colon, at row 20, column 29.
  EXPECT_EQ(prompt.cursor, std::make_pair(20, 29));
  EXPECT_FALSE(prompt.cursor_hidden);
  // Characters only: the prompt keeps the cells' attribute.
  EXPECT_EQ(prompt.attributes, first.attributes);

  const Screen& declined = shot(2);
  EXPECT_EQ(declined.text, first.text);
  EXPECT_EQ(declined.attributes, first.attributes);
  EXPECT_TRUE(declined.cursor_hidden);
  // Lowercase q opens the same prompt, and lowercase y then ends the viewer.
  EXPECT_EQ(shot(3).text[20], prompt.text[20]);

  // Read after the viewer returns. The caller's picture, cursor position, visibility and shape
  // must all be back.
  const Screen after = now();
  EXPECT_TRUE(after.same_picture(caller));
  EXPECT_EQ(after.cursor, std::make_pair(12, 34));
  EXPECT_FALSE(after.cursor_hidden);
  EXPECT_EQ(cursor_shape(), caller_shape);
}

TEST_F(QuitTest, OtherKeysWhileBrowsingWriteNothing) {
  auto m = sum_matrix<std::int16_t>(69, 39);
  // Letters, digits, space, Enter, Esc, Insert, F1 and Tab while browsing must not change the
  // screen. The two later prompts are answered with Esc and with Down.
  script({Snap, "x", pc::keys::Enter, pc::keys::Esc, "1 ", pc::keys::Insert,
          pc::keys::function_key(1), pc::keys::Tab, Snap, "Q", pc::keys::Esc, Snap, "Q",
          pc::keys::Down, Snap, "QY"});
  view(m.data(), 69, 39);
  EXPECT_TRUE(shot(1).same_picture(shot(0)));
  // Equal counts mean none of those keys wrote anything.
  EXPECT_EQ(shot(1).retrace_waits, shot(0).retrace_waits);
  // Esc and extended keys answer the Quit prompt with no.
  EXPECT_EQ(shot(2).text, shot(0).text);
  // After the final "QY" the caller's screen is restored.
  EXPECT_EQ(shot(3).text, shot(0).text);
  EXPECT_TRUE(now().same_picture(caller));
}

// Calls that name no array, or an array without rows or columns, show an empty grid on
// which only Quit acts.
struct EmptyCall {
  // Kind code, row and column counts, and the expected text of header row 1 after its frame
  // character. A null header means the call passes a title of NULs.
  std::int16_t kind;
  std::int16_t rows;
  std::int16_t cols;
  const char* header;
};

// Reuses QuitTest's caller screen, so each empty call is also checked for restoring it.
class EmptyGridTest : public QuitTest, public ::testing::WithParamInterface<EmptyCall> {};

TEST_P(EmptyGridTest, ShowsTheWindowsAndOnlyQuitActs) {
  const EmptyCall call = GetParam();
  // The only array argument that is not null.
  std::int16_t guard[4] = {};  // nothing may be read or written through any array argument
  const char title[12] = {'E', 'M', 'P', 'T', 'Y', ' ', 'T', 'I', 'T', 'L', 'E', ' '};
  // Tries browsing, End, GoTo and Edit keys before Quit, declines once with N, then quits with QY.
  script({Snap, "x", pc::keys::Down, pc::keys::End, "G", "E", "5", pc::keys::Enter, Snap, "Q", "N",
          "QY"});
  // Chooses between the all-NUL title and the "EMPTY TITLE " title by whether the case gives a
  // header.
  dcview(nullptr, nullptr, guard, nullptr, call.rows, call.cols, call.kind,
         call.header == nullptr ? "\0\0\0\0\0\0\0\0\0\0\0\0" : title);

  const Screen& s = shot(0);
  // A NUL title leaves header row 1 blank. Otherwise the title is followed by a type code (R4, I2,
  // or none for kind 5) and the counts as given, so -1 columns prints as -1.
  EXPECT_EQ(s.text[1],
            call.header == nullptr
                ? "│                                                                              │"
                : std::string("│") + call.header);
  EXPECT_EQ(s.text[4],
            "│Row/Col                                                                       │");
  EXPECT_EQ(s.text[5],
            "│                                                                              │");
  // Row 23 is the help line, and it is present even with an empty grid.
  EXPECT_EQ(s.text[23],
            "│ Edit GoTo Quit    ↑↓→← Ctrl→← PgUp PgDn Home End                             │");
  AttributeMap attributes;
  attributes.viewer_bars();
  // Only the viewer's bars, with no highlighted cell.
  expect_attributes(s, attributes);
  // None of the keys before Quit, and neither the declined prompt nor its answer, changed the
  // picture or caused a write.
  EXPECT_TRUE(shot(1).same_picture(s));
  EXPECT_EQ(shot(1).retrace_waits, s.retrace_waits);
  EXPECT_TRUE(now().same_picture(caller));
}

// One run per call: kind 0 with no size, an unlisted kind 5, zero rows, and a negative column
// count.
INSTANTIATE_TEST_SUITE_P(
    Calls, EmptyGridTest,
    ::testing::Values(
        // The demo before its first R or I: kind 0, no rows, no columns, a title of NULs.
        EmptyCall{0, 0, 0, nullptr},
        EmptyCall{
            5, 10, 10,
            " EMPTY TITLE        10 Rows    10 Cols                                        │"},
        EmptyCall{
            1, 0, 43,
            " EMPTY TITLE  R4     0 Rows    43 Cols                                        │"},
        EmptyCall{
            3, 5, -1,
            " EMPTY TITLE  I2     5 Rows    -1 Cols                                        │"}));

}  // namespace
}  // namespace viewer_testing
