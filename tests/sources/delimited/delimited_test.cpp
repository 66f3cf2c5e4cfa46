// CSV and TSV files: delimiters found from the first lines, a header row naming the
// columns, NaN cells, saves that rewrite only the edited cells' texts, and the errors.
#include <gtest/gtest.h>

#include <cmath>
#include <filesystem>

#include "delimited_fields.hpp"
#include "delimited_reader.hpp"
#include "source_fixture.hpp"

namespace {

using source_test::cells;
using source_test::edit;
using source_test::open_error;
using Grid = std::vector<std::vector<double>>;

class DelimitedFiles : public source_test::FileFolder {};

TEST(Delimiter, FoundFromTheFirstLines) {
  const std::vector<std::pair<std::vector<std::string_view>, char>> cases = {
      {{"1,2,3", "4,5,6"}, ','},
      {{"1\t2", "3\t4"}, '\t'},
      {{"1,5;2,5", "3,0;4,25"}, ';'},  // decimal commas: the semicolon splits evenly too
      {{"\"a,b\",c", "1,2"}, ','},     // a delimiter inside quotes does not count
      {{"  1   2  3", "4 5 6"}, sources::kBlanks},
      {{"7", "8"}, sources::kBlanks},
      {{"1,2,3", "4,5"}, ','},  // uneven: the first line's most frequent one
  };
  for (const auto& [lines, delimiter] : cases) {
    EXPECT_EQ(sources::detect_delimiter(lines), delimiter) << lines.front();
  }
}

TEST_F(DelimitedFiles, EveryDelimiterHeaderRowsAndNaNCells) {
  const double nan = std::nan("");
  struct Case {
    std::string text;
    std::vector<std::string> names;
    Grid values;
  };
  const std::vector<Case> cases = {
      {"1,2,3\n4,5,6\n", {}, {{1, 2, 3}, {4, 5, 6}}},
      {"\xEF\xBB\xBF"
       "1,2\n3,4\n",
       {},
       {{1, 2}, {3, 4}}},  // a byte order mark first
      {"x,\"y, z\",w\r\n1.5, -2 ,+3e2\r\n,nan,NaN\r\n",
       {"x", "y, z", "w"},
       {{1.5, -2, 300}, {nan, nan, nan}}},
      {"a\tb\n1\t2\n\n3\t\n", {"a", "b"}, {{1, 2}, {3, nan}}},
      {"1;2\n\"3\";4\n", {}, {{1, 2}, {3, 4}}},
      {"  1  2   3\n 4 5 6  \n7 8 9", {}, {{1, 2, 3}, {4, 5, 6}, {7, 8, 9}}},
      {"inf,-inf\n1e-320,1e400\n", {}, {{INFINITY, -INFINITY}, {1e-320, INFINITY}}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.text);
    auto file = sources::open_file(write("t.csv", c.text), {});
    const engine::Matrix& matrix = file->matrix();
    EXPECT_EQ(matrix.kind, engine::Kind::R8);
    EXPECT_EQ(matrix.column_names, c.names);
    const Grid shown = cells(matrix);
    ASSERT_EQ(shown.size(), c.values.size());
    for (std::size_t i = 0; i < shown.size(); ++i) {
      ASSERT_EQ(shown[i].size(), c.values[i].size());
      for (std::size_t j = 0; j < shown[i].size(); ++j) {
        if (std::isnan(c.values[i][j])) {
          EXPECT_TRUE(std::isnan(shown[i][j])) << i << "," << j;
        } else {
          EXPECT_EQ(shown[i][j], c.values[i][j]) << i << "," << j;
        }
      }
    }
  }
}

TEST_F(DelimitedFiles, SavingKeepsQuotingSpacingAndLineEnds) {
  const std::string original =
      "name,\"value\",x\r\n"
      "\"1.50\" ,  2.000e0 ,3\r\n"
      "  \r\n"
      "4,,\"\"\r\n"
      "7,8,9";
  const std::string path = write("t.csv", original);
  auto file = sources::open_file(path, {});
  const engine::Matrix& matrix = file->matrix();
  EXPECT_FALSE(file->has_unsaved_edits());
  EXPECT_TRUE(edit(matrix, 0, 0, 0.25).ok);   // inside quotes
  EXPECT_TRUE(edit(matrix, 0, 1, -1e-7).ok);  // between blanks
  EXPECT_TRUE(edit(matrix, 1, 1, 5).ok);      // an empty cell
  EXPECT_TRUE(edit(matrix, 1, 2, 6).ok);      // an empty quoted cell
  EXPECT_TRUE(edit(matrix, 2, 2, 10).ok);     // the last, unterminated line
  EXPECT_TRUE(file->has_unsaved_edits());
  EXPECT_EQ(read("t.csv"), original);
  EXPECT_EQ(file->save(), std::nullopt);
  EXPECT_FALSE(file->has_unsaved_edits());
  EXPECT_EQ(read("t.csv"),
            "name,\"value\",x\r\n"
            "\"0.25\" ,  -1e-07 ,3\r\n"
            "  \r\n"
            "4,5,\"6\"\r\n"
            "7,8,10");
  EXPECT_EQ(names(), std::vector<std::string>{"t.csv"});
  EXPECT_EQ(cells(sources::open_file(path, {})->matrix()),
            (Grid{{0.25, -1e-7, 3}, {4, 5, 6}, {7, 8, 10}}));
}

TEST_F(DelimitedFiles, SavingTabsAndBlanksKeepsTheirSpacing) {
  const std::string path = write("t.tsv", "1\t2\n3\t4\n");
  auto file = sources::open_file(path, {});
  edit(file->matrix(), 1, 0, 33.5);
  EXPECT_EQ(file->save(), std::nullopt);
  EXPECT_EQ(read("t.tsv"), "1\t2\n33.5\t4\n");

  const std::string blanks = write("b.dat", "   1    2\n   3    4\n");
  auto aligned = sources::open_file(blanks, {});
  edit(aligned->matrix(), 0, 1, 20);
  EXPECT_EQ(aligned->save(), std::nullopt);
  EXPECT_EQ(read("b.dat"), "   1    20\n   3    4\n");

  const std::string marked = write("m.csv",
                                   "\xEF\xBB\xBF"
                                   "1;2\n");
  auto with_mark = sources::open_file(marked, {});
  edit(with_mark->matrix(), 0, 0, 5);
  EXPECT_EQ(with_mark->save(), std::nullopt);
  EXPECT_EQ(read("m.csv"),
            "\xEF\xBB\xBF"
            "5;2\n");
}

TEST_F(DelimitedFiles, SavingThroughALinkReplacesTheFileItNames) {
  const std::string target = write("data.csv", "1,2\n");
  std::filesystem::create_symlink(target, folder / "link.csv");
  auto file = sources::open_file(path("link.csv"), {});
  edit(file->matrix(), 0, 1, 3);
  EXPECT_EQ(file->save(), std::nullopt);
  EXPECT_TRUE(std::filesystem::is_symlink(folder / "link.csv"));
  EXPECT_EQ(read("data.csv"), "1,3\n");
}

TEST_F(DelimitedFiles, ASaveOfAFileChangedMeanwhileFailsAndLeavesNoTemporaryFile) {
  const std::string path = write("t.csv", "1,2\n3,4\n");
  auto file = sources::open_file(path, {});
  edit(file->matrix(), 1, 1, 5);
  write("t.csv", "1,2\n");
  const auto error = file->save();
  ASSERT_TRUE(error.has_value());
  EXPECT_EQ(*error, "t.csv was changed by another program since it was opened");
  EXPECT_TRUE(file->has_unsaved_edits());
  EXPECT_EQ(read("t.csv"), "1,2\n");
  EXPECT_EQ(names(), std::vector<std::string>{"t.csv"});
}

TEST_F(DelimitedFiles, ALongLineReportsProgressAndCanBeStoppedWithinIt) {
  // A header and one row of a million fields each, a few MB: not many reads, many fields.
  constexpr int kFields = 1000000;
  std::string header;
  std::string row;
  for (int k = 0; k < kFields; ++k) {
    header += (k ? ",c" : "c") + std::to_string(k);
    row += (k ? ",1." : "1.") + std::to_string(k % 10);
  }
  const std::string path = write("wide.csv", header + "\n" + row + "\n");
  std::uint64_t last = 0;
  int reports = 0;
  const sources::DelimitedTable table =
      sources::read_delimited(path, [&](std::uint64_t done, std::uint64_t total) {
        EXPECT_LE(done, total);
        last = done;
        ++reports;
        return true;
      });
  EXPECT_EQ(table.cols, kFields);
  EXPECT_EQ(table.rows, 1);
  EXPECT_EQ(table.column_names.back(), "c999999");
  EXPECT_EQ(table.values[kFields - 1], 1.9);
  // Both lines are read in a handful of chunks; the rest are reports from within them.
  EXPECT_GE(reports, 20);
  EXPECT_GT(last, header.size());

  // Esc in the middle of the header line, then in the middle of the row.
  for (const int stop_at : {3, 20}) {
    int calls = 0;
    EXPECT_THROW(sources::read_delimited(
                     path, [&](std::uint64_t, std::uint64_t) { return ++calls < stop_at; }),
                 sources::LoadCancelled);
    EXPECT_EQ(calls, stop_at);
  }
}

TEST_F(DelimitedFiles, ErrorsNameTheLineAndColumn) {
  const std::vector<std::pair<std::string, std::string>> cases = {
      {"1,2\n3,abc\n", ":2:3: field 2 is not a number: 'abc'"},
      {"a,b\n1,2\n\n3, x1\n", ":4:4: field 2 is not a number: 'x1'"},
      {"1,2\n3\n", ":2:1: fewer fields than the 2 of line 1"},
      {"a,b\n1,2,3\n", ":2:1: more fields than the 2 of line 1"},
      {"1 2\n3 4 5\n", ":2:1: more fields than the 2 of line 1"},
      {"\n  \n", ": holds no numbers"},
      {"x,y\n", ": holds a header row but no rows of numbers"},
      {"1,2\n1,0x10\n", ":2:3: field 2 is not a number: '0x10'"},
  };
  for (const auto& [text, message] : cases) {
    const std::string path = write("bad.csv", text);
    const std::string error = open_error(path);
    EXPECT_EQ(error, path + message);
  }
}

}  // namespace
