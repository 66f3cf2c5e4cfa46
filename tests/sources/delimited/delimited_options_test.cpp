// CSV files as spreadsheets and scripts write them: a decimal comma, a "sep=;" first line,
// columns of text (skipped, and named in the header's note), a first column of text as the
// row names, '#' comment lines and quoted fields. Each is read, one cell edited and saved:
// the file afterwards is the original with that one field's text replaced.
#include <gtest/gtest.h>

#include <cmath>

#include "source_fixture.hpp"

namespace {

using source_test::cell;
using source_test::cells;
using source_test::edit;
using Grid = std::vector<std::vector<double>>;

class DelimitedOptions : public source_test::FileFolder {};

struct Case {
  std::string label;
  std::string text;
  Grid values;
  std::vector<std::string> column_names;
  std::vector<std::string> row_names;
  std::string note;
  // One edit, and the file after its save.
  std::int64_t row, col;
  double value;
  std::string saved;
};

TEST_F(DelimitedOptions, ReadEditedAndSavedByteForByte) {
  const std::vector<Case> cases = {
      {"decimal comma",
       "a;b\n1,5;2\n-3,25;4e1\n",
       {{1.5, 2}, {-3.25, 40}},
       {"a", "b"},
       {},
       "",
       1,
       0,
       0.75,
       "a;b\n1,5;2\n0,75;4e1\n"},
      {"decimal comma with tabs",
       "1,5\t2,5\n3\t4\n",
       {{1.5, 2.5}, {3, 4}},
       {},
       {},
       "",
       0,
       1,
       -1e-7,
       "1,5\t-1e-07\n3\t4\n"},
      {"sep line",
       "sep=;\r\n1,5;2,5\r\n3;4\r\n",
       {{1.5, 2.5}, {3, 4}},
       {},
       {},
       "",
       0,
       1,
       -1.5,
       "sep=;\r\n1,5;-1,5\r\n3;4\r\n"},
      {"sep line of commas",
       "sep=,\nx,y\n1,2\n",
       {{1, 2}},
       {"x", "y"},
       {},
       "",
       0,
       0,
       0.5,
       "sep=,\nx,y\n0.5,2\n"},
      {"text columns",
       "id,name,x,city,y\n1,ann,0.5,Oslo,2\n2,bob,1.5,Rome,3\n",
       {{1, 0.5, 2}, {2, 1.5, 3}},
       {"id", "x", "y"},
       {},
       "2 text columns skipped",
       1,
       2,
       9,
       "id,name,x,city,y\n1,ann,0.5,Oslo,2\n2,bob,1.5,Rome,9\n"},
      {"text first column",
       "name;w;h\nann;1,5;2\nbob;3;4,25\n",
       {{1.5, 2}, {3, 4.25}},
       {"w", "h"},
       {"ann", "bob"},
       "",
       0,
       0,
       7.5,
       "name;w;h\nann;7,5;2\nbob;3;4,25\n"},
      {"comments",
       "# written by a logger\n1,2\n# a pause\n3,4\n  # the end\n",
       {{1, 2}, {3, 4}},
       {},
       {},
       "",
       1,
       1,
       5,
       "# written by a logger\n1,2\n# a pause\n3,5\n  # the end\n"},
      {"quoted fields",
       "\"label\",\"v\"\n\"a, b\",\"1.5\"\n\"c\",\" 2 \"\n",
       {{1.5}, {2}},
       {"v"},
       {"a, b", "c"},
       "",
       1,
       0,
       3,
       "\"label\",\"v\"\n\"a, b\",\"1.5\"\n\"c\",\" 3 \"\n"},
      {"all at once",
       "sep=;\n# units: m\nname;kind;x;y\nann;a;1,5;2\n\nbob;b;3;4,5\n",
       {{1.5, 2}, {3, 4.5}},
       {"x", "y"},
       {"ann", "bob"},
       "1 text column skipped",
       1,
       1,
       0.25,
       "sep=;\n# units: m\nname;kind;x;y\nann;a;1,5;2\n\nbob;b;3;0,25\n"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.label);
    const std::string path = write("t.csv", c.text);
    {
      auto file = sources::open_file(path, {});
      const engine::Matrix& matrix = file->matrix();
      EXPECT_EQ(cells(matrix), c.values);
      EXPECT_EQ(matrix.column_names, c.column_names);
      EXPECT_EQ(matrix.row_names, c.row_names);
      EXPECT_EQ(matrix.note, c.note);
      ASSERT_TRUE(edit(matrix, c.row, c.col, c.value).ok);
      ASSERT_EQ(file->save(), std::nullopt);
    }
    EXPECT_EQ(read("t.csv"), c.saved);
    // Read back: the edit, and the rest as before.
    auto again = sources::open_file(path, {});
    EXPECT_EQ(cell(again->matrix(), c.row, c.col), c.value);
    EXPECT_EQ(again->matrix().row_names, c.row_names);
  }
}

// A stray word in a column of numbers is still an error at its place, not a column skipped.
TEST_F(DelimitedOptions, AWordInAColumnOfNumbersIsStillAnError) {
  const std::string path = write("t.csv", "name,x\nann,1\nbob,2\ncid,three\ndan,4\n");
  EXPECT_EQ(source_test::open_error(path), path + ":4:5: field 2 is not a number: 'three'");
}

}  // namespace
