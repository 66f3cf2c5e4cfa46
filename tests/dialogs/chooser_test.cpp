#include "chooser.hpp"

#include <gtest/gtest.h>

#include "machine_test.hpp"
#include "pc/keys.hpp"

namespace {

using pc::keys::Down;
using pc::keys::End;
using pc::keys::Enter;
using pc::keys::Esc;
using pc::keys::Home;
using pc::keys::PgDn;
using pc::keys::PgUp;
using pc::keys::Up;
using testing_support::OutOfKeys;

class ChooserTest : public testing_support::MachineTest {
 protected:
  // Runs the chooser until the scripted keys run out, leaving its window on the screen.
  void show(const std::vector<std::string>& lines) {
    EXPECT_THROW(chooser::choose("data.h5", lines), OutOfKeys);
  }
  // The row of the screen that shows the text, or -1.
  int row_of(const std::string& text) const {
    for (int row = 0; row < 25; ++row) {
      if (row_text(row).find(text) != std::string::npos) return row;
    }
    return -1;
  }
  // Whether the text is on the screen drawn in reverse video.
  bool highlighted(const std::string& text) const {
    const int row = row_of(text);
    if (row < 0) return false;
    const std::string line = row_text(row);
    int column = 0;
    // Columns count cells, and the frame's glyphs take several bytes of UTF-8 each.
    for (std::size_t i = 0; i < line.find(text); ++i)
      column += (static_cast<unsigned char>(line[i]) & 0xC0) != 0x80;
    return attribute_at(row, column) == 0x70;
  }
};

const std::vector<std::string> kThree = {"/a        4 x 3       f8", "/g/b      10          i2",
                                         "/g/h/c    2 x 3 x 4   u1"};

std::vector<std::string> numbered(int count) {
  std::vector<std::string> lines;
  for (int k = 1; k <= count; ++k) lines.push_back("/set" + std::to_string(k) + " ");
  return lines;
}

// A framed, titled window lists every line with the first highlighted, and says which keys
// work and where the highlight is.
TEST_F(ChooserTest, ShowsTheLinesFramedWithTheFirstHighlighted) {
  show(kThree);
  const int first = row_of("/a ");
  ASSERT_GT(first, 0);
  EXPECT_NE(row_text(first - 1).find("┤ data.h5 ├"), std::string::npos) << row_text(first - 1);
  EXPECT_NE(row_text(first - 1).find("┌"), std::string::npos);
  EXPECT_EQ(row_of("/g/b "), first + 1);
  EXPECT_EQ(row_of("/g/h/c "), first + 2);
  EXPECT_TRUE(highlighted("/a "));
  EXPECT_FALSE(highlighted("/g/b "));
  const int hint = row_of("Enter: view   Esc: quit");
  EXPECT_EQ(hint, first + 4);
  EXPECT_NE(row_text(hint).find("1 of 3"), std::string::npos);
  EXPECT_NE(row_text(hint + 1).find("└"), std::string::npos);
}

// Enter returns the highlighted line, Esc nothing; either way the screen and the cursor are
// as they were.
TEST_F(ChooserTest, EnterChoosesEscEnds) {
  fill_row(12, std::string(80, '#'));
  const std::string before = screen_text();
  const auto cursor_before = cursor();
  press({Down, Down, Up, Enter});
  EXPECT_EQ(chooser::choose("data.h5", kThree), 1u);
  EXPECT_EQ(screen_text(), before);
  EXPECT_EQ(cursor(), cursor_before);
  press({Down, Esc});
  EXPECT_EQ(chooser::choose("data.h5", kThree), std::nullopt);
  EXPECT_EQ(screen_text(), before);
  press({Up, Up, Enter});
  EXPECT_EQ(chooser::choose("data.h5", kThree), 0u);
  press({End, Down, Enter});
  EXPECT_EQ(chooser::choose("data.h5", kThree), 2u);
  expect_all_keys_read();
}

// More lines than the screen holds: the list scrolls to keep the highlight in view.
TEST_F(ChooserTest, ALongListScrolls) {
  const std::vector<std::string> lines = numbered(60);
  press({End});
  show(lines);
  EXPECT_TRUE(highlighted("/set60 "));
  EXPECT_EQ(row_of("/set1 "), -1);
  EXPECT_NE(row_text(row_of("Enter: view")).find("60 of 60"), std::string::npos);

  press({End, PgUp});
  show(lines);
  EXPECT_TRUE(highlighted("/set39 "));  // 21 list rows on a 25-row screen

  press({Home, PgDn, PgDn, Down});
  show(lines);
  EXPECT_TRUE(highlighted("/set44 "));
  EXPECT_NE(row_of("/set44 "), -1);

  press({Home, PgDn, Enter});
  EXPECT_EQ(chooser::choose("data.h5", lines), 21u);
}

// Names too long for the screen are cut with a mark, and codes that would end a text or
// move the cursor are replaced.
TEST_F(ChooserTest, LongAndOddNamesStayOnTheirLine) {
  show({std::string(120, 'x'), "/odd`name\x01"});
  const int row = row_of("xxxxxxxxxx");
  ASSERT_GE(row, 0);
  EXPECT_NE(row_text(row).find("x> "), std::string::npos) << row_text(row);
  EXPECT_NE(row_of("/odd'name■ "), -1);
}

}  // namespace
