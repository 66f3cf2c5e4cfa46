// The demo's menu loop: the two menu lines, the sample matrices, edits that last until the
// matrix is built again, and Q ending the loop.
#include <gtest/gtest.h>

#include <memory>
#include <string>

#include "dcdemo.hpp"
#include "demo_data.hpp"
#include "golden_screens.hpp"
#include "screen_capture.hpp"

namespace viewer_testing {
namespace {

using pc::keys::Enter;

const std::string kFirstLine = " View A Real or Integer Matrix ?";
const std::string kSecondLine = " Press : R-Real /  I-Integer / Q- Quit :";

std::string repeated(const std::string& pair, int times) {
  std::string all;
  for (int i = 0; i < times; ++i) all += pair;
  return all;
}

void expect_menu(const Screen& s) {
  EXPECT_EQ(s.cells(10, 10, 41), kFirstLine);
  EXPECT_EQ(s.cells(11, 10, 49), kSecondLine);
  EXPECT_EQ(s.cursor, std::make_pair(11, 50));
  EXPECT_FALSE(s.cursor_hidden);
}

class DemoMenu : public CaptureTest {
 protected:
  // A fresh set of the demo's data, all zero as at program start.
  void run() { demo::run_menu(*data); }
  std::unique_ptr<demo::Data> data = std::make_unique<demo::Data>();
  static std::string header(const Screen& s) { return s.cells(1, 1, 38); }
};

TEST_F(DemoMenu, QuitsAtOnceAndLeavesTheMenuOnScreen) {
  // The screen is cleared with the attribute under the cursor, and the menu, written
  // characters-only, keeps it.
  fill_row(0, "old text in bright white on blue", 0x1F);
  fill_row(7, "more old text", 0x4E);
  script({Snap, "q"});
  dcdemo();
  const Screen& s = shot(0);
  expect_menu(s);
  for (int row = 0; row < 25; ++row) {
    EXPECT_EQ(s.attributes[row], repeated("1F", 80)) << row;
    if (row != 10 && row != 11) {
      EXPECT_EQ(s.cells(row, 0, 79), std::string(80, ' ')) << row;
    }
  }
  EXPECT_EQ(s.cells(10, 0, 9), std::string(10, ' '));
  EXPECT_EQ(s.cells(11, 50, 79), std::string(30, ' '));
  const Screen after = now();
  EXPECT_TRUE(after.same_picture(s)) << "Q wrote something";
}

TEST_F(DemoMenu, RealAndIntegerMatricesOpenTheViewer) {
  script({Snap, "R", Snap, "QY", Snap, "i", Snap, "QY", Snap, "Q"});
  run();
  const Screen& menu = shot(0);
  expect_menu(menu);
  EXPECT_EQ(shot(1).joined(), kRealFirstScreen);
  expect_attributes(shot(1), viewer_attributes(1, 1, 15));
  // Back in the menu the screen is as the viewer found it.
  EXPECT_TRUE(shot(2).same_picture(menu));
  EXPECT_EQ(shot(3).joined(), kIntegerFirstScreen);
  expect_attributes(shot(3), viewer_attributes(1, 1, 7));
  EXPECT_TRUE(shot(4).same_picture(menu));
  EXPECT_EQ(data->real_matrix[0], 2.0f);
  EXPECT_EQ(data->real_matrix[87 * 43 - 1], 130.0f);
  EXPECT_EQ(data->integer_matrix[69 * 39 - 1], 108);
  EXPECT_EQ(std::string(data->title, 12), "  INTEGER*2 ");
}

TEST_F(DemoMenu, EditsLastUntilTheMatrixIsBuiltAgain) {
  script({"r", "E9", Enter, "QY", "X", Snap, "QY", "R", Snap, "QY", "Q"});
  run();
  // X reopens the viewer on the last matrix, edit included.
  EXPECT_EQ(header(shot(0)), "   REAL*4     R4    87 Rows    43 Cols");
  EXPECT_EQ(shot(0).cells(5, 8, 22), "   9.000000E+00");
  // R builds it again.
  EXPECT_EQ(shot(1).joined(), kRealFirstScreen);
  EXPECT_EQ(data->real_matrix[0], 2.0f);
}

TEST_F(DemoMenu, OtherKeysReopenTheMostRecentMatrix) {
  script({"I", "E77", Enter, "QY", "R", "QY", "x", Snap, "QY", "Q"});
  run();
  EXPECT_EQ(header(shot(0)), "   REAL*4     R4    87 Rows    43 Cols");
  EXPECT_EQ(shot(0).joined(), kRealFirstScreen);
  // The integer matrix keeps what I built and the edit made.
  EXPECT_EQ(data->integer_matrix[0], 77);
  EXPECT_EQ(data->integer_matrix[69 * 39 - 1], 108);
  EXPECT_EQ(data->kind, 1);
}

TEST_F(DemoMenu, FirstKeyNeitherRNorINorQOpensAnEmptyViewer) {
  // Kind 0, no rows, no columns and a title of NULs: the viewer shows an empty grid on
  // which only Quit acts, and the menu comes back.
  script({Snap, pc::keys::Down, Snap, "x", pc::keys::End, "G", "E", Snap, "Q", "Y", Snap, "q"});
  run();
  const Screen& menu = shot(0);
  const Screen& empty = shot(1);
  EXPECT_EQ(empty.cells(1, 1, 78), std::string(78, ' '));
  EXPECT_EQ(empty.cells(4, 1, 8), "Row/Col ");
  EXPECT_EQ(empty.cells(23, 1, 49),
            " Edit GoTo Quit    \x18\x19\x1A\x1B Ctrl\x1A\x1B PgUp PgDn Home End");
  AttributeMap bars;
  bars.viewer_bars();
  expect_attributes(empty, bars);
  EXPECT_TRUE(shot(2).same_picture(empty));
  EXPECT_TRUE(shot(3).same_picture(menu));
  EXPECT_EQ(data->kind, 0);
}

}  // namespace
}  // namespace viewer_testing
