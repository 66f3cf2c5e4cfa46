// The GoTo and Edit dialogs on the grid window's prompt line (screen row 20).
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "viewer_session.hpp"

namespace viewer_testing {
namespace {

using pc::keys::Down;
using pc::keys::Enter;
using pc::keys::Esc;
using pc::keys::PgDn;
using pc::keys::Right;

std::string prompt_line(const Screen& s) {
  return s.cells(20, 1, 78);
}
std::string status(const Screen& s) {
  return s.cells(1, 60, 76);
}
std::string padded(const std::string& left, const std::string& cancel = "<Esc-Cancel>") {
  std::string line(78, ' ');
  line.replace(0, left.size(), left);
  if (!cancel.empty()) line.replace(59, cancel.size(), cancel);
  return line;
}
const std::string kBlankLine(78, ' ');

class GotoDialog : public ViewerTest {
 protected:
  void run() { view(matrix.data(), 87, 43, "  REAL*4    "); }
  std::vector<float> matrix = sum_matrix<float>(87, 43);
};

TEST_F(GotoDialog, EnterTwiceGoesToCellOneOne) {
  script({Right, Down, Snap, "G", Snap, Enter, Snap, Enter, Snap, "QY"});
  run();
  const Screen& asking_row = shot(1);
  EXPECT_EQ(prompt_line(asking_row), padded(" Go To Row:"));
  EXPECT_EQ(asking_row.cursor, std::make_pair(20, 13));
  EXPECT_FALSE(asking_row.cursor_hidden);
  const Screen& asking_column = shot(2);
  EXPECT_EQ(prompt_line(asking_column), padded(" Go To Row: 1 Col:"));
  EXPECT_EQ(asking_column.cursor, std::make_pair(20, 20));

  const Screen& done = shot(3);
  EXPECT_EQ(prompt_line(done), kBlankLine);
  EXPECT_TRUE(done.cursor_hidden);
  EXPECT_EQ(status(done), "R:  1 C:  1      ");
  expect_attributes(done, viewer_attributes(1, 1, 15));
  // Only the prompt line and the status changed; the prompt's attributes were never touched.
  for (int row = 2; row <= 19; ++row) EXPECT_EQ(done.text[row], shot(0).text[row]) << row;
}

TEST_F(GotoDialog, RowZeroIsTakenAsOneAndShownAfterTheTypedDigit) {
  script({"G0", Enter, Snap, "5", Enter, Snap, "QY"});
  run();
  EXPECT_EQ(prompt_line(shot(0)), padded(" Go To Row: 01 Col:"));
  // Column 5 is outside columns 1-4: the view moves so that (1, 5) is its top-left cell.
  EXPECT_EQ(shot(1).cells(4, 8, 22), "              5");
  EXPECT_EQ(status(shot(1)), "R:  1 C:  5      ");
  expect_attributes(shot(1), viewer_attributes(1, 1, 15));
}

TEST_F(GotoDialog, InvalidTargetShowsTheMessageAndAsksAgain) {
  script({Snap, "G100", Enter, "5", Enter, Snap, "x", Snap, "5", Enter, "50", Enter, Snap, " ",
          Snap, Esc, Snap, "QY"});
  run();
  const std::string message = padded("Invalid Row/Col, Press A Key To Continue...");
  EXPECT_EQ(prompt_line(shot(1)), message);
  // The acknowledging key is awaited with the cursor shown right after the message.
  EXPECT_EQ(shot(1).cursor, std::make_pair(20, 44));
  EXPECT_FALSE(shot(1).cursor_hidden);
  EXPECT_EQ(prompt_line(shot(2)), padded(" Go To Row:"));
  EXPECT_EQ(shot(2).cursor, std::make_pair(20, 13));
  EXPECT_EQ(prompt_line(shot(3)), message) << "column 50 is beyond the 43 columns";
  EXPECT_EQ(prompt_line(shot(4)), padded(" Go To Row:"));
  // Esc ends the dialog: nothing moved, the prompt line is blank, the cursor hidden.
  const Screen& cancelled = shot(5);
  EXPECT_EQ(cancelled.text, shot(0).text);
  EXPECT_EQ(cancelled.attributes, shot(0).attributes);
  EXPECT_TRUE(cancelled.cursor_hidden);
}

TEST_F(GotoDialog, LowerCaseLettersOpenTheDialogs) {
  script({"g12", Enter, "3", Enter, Snap, "e7", Enter, Snap, "qy"});
  run();
  EXPECT_EQ(status(shot(0)), "R: 12 C:  3      ");
  expect_attributes(shot(0), viewer_attributes(12, 3, 15));
  EXPECT_EQ(matrix[(12 - 1) + (3 - 1) * 87], 7.0f);
  EXPECT_EQ(shot(1).cells(16, 38, 52), "   7.000000E+00");
  EXPECT_TRUE(shot(1).cursor_hidden);
}

TEST_F(GotoDialog, EscOrARejectedEntryChangesNothing) {
  script({Snap, "G12", Enter, "3", Esc, Snap, "G123456", Snap, "G", "-", "3", Enter, "2", Enter,
          Snap, "QY"});
  run();
  EXPECT_EQ(shot(1).text, shot(0).text) << "Esc in the column field";
  EXPECT_EQ(shot(1).attributes, shot(0).attributes);
  // The sixth digit ends the row field as a rejected entry: no message, nothing moves.
  EXPECT_EQ(shot(2).text, shot(0).text) << "six digits in the row field";
  EXPECT_EQ(shot(2).attributes, shot(0).attributes);
  // The minus sign cannot be typed: row 3, column 2.
  EXPECT_EQ(status(shot(3)), "R:  3 C:  2      ");
  expect_attributes(shot(3), viewer_attributes(3, 2, 15));
}

// The Edit dialog for each kind: prompt, accepted value, Esc, Enter alone, rejected entry.
struct EditCase {
  const char* name;
  std::int16_t kind;
  const char* typed;
  const char* shown;  // the cell's text after Enter
};

class EditDialog : public ViewerTest, public ::testing::WithParamInterface<EditCase> {
 protected:
  // A 20 x 12 matrix of the case's kind, values r + c, with cell (1, 1) edited.
  template <typename T>
  void run_edit(std::initializer_list<Step> steps, T& stored) {
    auto m = sum_matrix<T>(20, 12);
    script(steps);
    view(m.data(), 20, 12);
    stored = m[0];
  }
  // Runs the steps on a matrix of the case's kind; the value stored in element (1, 1),
  // exactly, as a double.
  double run_edit_of_kind(std::initializer_list<Step> steps) {
    switch (GetParam().kind) {
      case 1: {
        float v;
        run_edit<float>(steps, v);
        return v;
      }
      case 2: {
        double v;
        run_edit<double>(steps, v);
        return v;
      }
      case 3: {
        std::int16_t v;
        run_edit<std::int16_t>(steps, v);
        return v;
      }
      default: {
        std::int32_t v;
        run_edit<std::int32_t>(steps, v);
        return v;
      }
    }
  }
  int width() const { return GetParam().kind > 2 ? 7 : 15; }
  std::string cell(const Screen& s) const { return s.cells(5, 8, 7 + width()); }
};

TEST_P(EditDialog, AcceptedValueIsStoredAndShownHighlighted) {
  const EditCase c = GetParam();
  const auto steps = {Step("E"), Snap,      Step(c.typed), Snap, Step(pc::keys::Enter),
                      Snap,      Step("QY")};
  const double stored = run_edit_of_kind(steps);
  const double expected = c.kind == 1 ? 2.5 : c.kind == 2 ? 1500.0 : c.kind == 3 ? 123 : 1234567;
  EXPECT_EQ(stored, expected);
  const Screen& prompt = shot(0);
  EXPECT_EQ(prompt_line(prompt), padded(" Enter Cell Value:"));
  EXPECT_EQ(prompt.cursor, std::make_pair(20, 20));
  EXPECT_FALSE(prompt.cursor_hidden);
  EXPECT_EQ(prompt_line(shot(1)), padded(std::string(" Enter Cell Value: ") + c.typed));

  const Screen& done = shot(2);
  EXPECT_EQ(cell(done), c.shown);
  EXPECT_EQ(prompt_line(done), kBlankLine);
  EXPECT_TRUE(done.cursor_hidden);
  EXPECT_EQ(status(done), "R:  1 C:  1      ");
  expect_attributes(done, viewer_attributes(1, 1, width()));
}

TEST_P(EditDialog, EscKeepsTheValueAndEnterAloneStoresZero) {
  const EditCase c = GetParam();
  const auto steps = {Step(pc::keys::Down),
                      Step("E"),
                      Step(c.typed),
                      Step(pc::keys::Esc),
                      Snap,
                      Step(pc::keys::Up),
                      Step("E"),
                      Step(pc::keys::Enter),
                      Snap,
                      Step("QY")};
  const double stored = run_edit_of_kind(steps);
  EXPECT_EQ(stored, 0.0);
  const Screen& escaped = shot(0);
  EXPECT_EQ(prompt_line(escaped), kBlankLine) << "the typed digits vanish with the prompt";
  EXPECT_EQ(escaped.cells(6, 8, 7 + width()), c.kind == 1   ? "   3.000000E+00"
                                              : c.kind == 2 ? "   3.000000D+00"
                                                            : "      3");
  expect_attributes(escaped, viewer_attributes(2, 1, width()));
  const Screen& zeroed = shot(1);
  EXPECT_EQ(cell(zeroed), c.kind == 1   ? "   0.000000E+00"
                          : c.kind == 2 ? "   0.000000D+00"
                                        : "      0");
  expect_attributes(zeroed, viewer_attributes(1, 1, width()));
}

TEST_P(EditDialog, RejectedEntryStoresNothingAndShowsNoMessage) {
  const EditCase c = GetParam();
  // Texts the field refuses: a second point, an exponent letter without digits, or one
  // digit more than the integer fields take.
  const char* rejected = c.kind == 1   ? "1.2.3"
                         : c.kind == 2 ? "1E"
                         : c.kind == 3 ? "123456"
                                       : "12345678901";
  const bool ends_itself = c.kind > 2;  // the last digit ends the integer fields at once
  const auto steps_enter = {Snap, Step("E"), Step(rejected), Step(pc::keys::Enter),
                            Snap, Step("QY")};
  const auto steps_self = {Snap, Step("E"), Step(rejected), Snap, Step("QY")};
  const auto& steps = ends_itself ? steps_self : steps_enter;
  const double stored = run_edit_of_kind(steps);
  EXPECT_EQ(stored, 2.0);
  EXPECT_EQ(shot(1).text, shot(0).text);
  EXPECT_EQ(shot(1).attributes, shot(0).attributes);
  EXPECT_TRUE(shot(1).cursor_hidden);
}

INSTANTIATE_TEST_SUITE_P(Kinds, EditDialog,
                         ::testing::Values(EditCase{"R4", 1, "2.5", "   2.500000E+00"},
                                           EditCase{"R8", 2, "1.5D3", "   1.500000D+03"},
                                           EditCase{"I2", 3, "123", "    123"},
                                           EditCase{"I4", 4, "1234567", "1234567"}),
                         [](const ::testing::TestParamInfo<EditCase>& test) {
                           return std::string(test.param.name);
                         });

TEST_F(GotoDialog, EditAfterScrollingWritesTheHighlightedElement) {
  script({PgDn, Right, Right, Right, Right, Down, "E7", Enter, pc::keys::Home, pc::keys::End, "G17",
          Enter, "5", Enter, Snap, "QY"});
  run();
  // Rows 16-30, columns 2-5 shown; the highlight on view (2, 4) is cell (17, 5).
  EXPECT_EQ(matrix[(17 - 1) + (5 - 1) * 87], 7.0f);
  EXPECT_EQ(matrix[(16 - 1) + (5 - 1) * 87], 21.0f);  // the neighbour is untouched
  // Drawing reads the array afresh: the value is there after Home, End and a GoTo back.
  EXPECT_EQ(shot(0).cells(5, 8, 22), "   7.000000E+00");
  expect_attributes(shot(0), viewer_attributes(1, 1, 15));
}

}  // namespace
}  // namespace viewer_testing
