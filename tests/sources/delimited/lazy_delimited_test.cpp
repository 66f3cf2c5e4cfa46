// Large CSV and TSV files opened lazily: row starts found by a background scan that knows
// quotes, blank and comment lines, a header row and a byte order mark; the visible block
// parsed per read; edits kept as a map and saved by one streamed copy; a file changed while
// open noticed.
#include "lazy_delimited.hpp"

#include <gtest/gtest.h>
#include <unistd.h>

#include <cmath>
#include <filesystem>
#include <string>
#include <vector>

#include "delimited_reader.hpp"
#include "record_scan.hpp"
#include "source_fixture.hpp"

namespace {

using source_test::cells;
using source_test::edit;
using Grid = std::vector<std::vector<double>>;

class LazyDelimited : public source_test::FileFolder {
 protected:
  // Opened lazily, its index complete.
  std::unique_ptr<sources::OpenedFile> open_whole(const std::string& path) {
    auto file = sources::open_delimited_lazily(path, {});
    if (!file) return file;
    source(*file)->wait_for_row(engine::kMaxCount, -1);
    return file;
  }
  static engine::BlockSource* source(const sources::OpenedFile& file) {
    return std::get<engine::BlockSource*>(file.matrix().access);
  }
  // The matrix with the rows the index found.
  static engine::Matrix counted(const sources::OpenedFile& file) {
    engine::Matrix matrix = file.matrix();
    matrix.rows = source(file)->load_state()->rows;
    return matrix;
  }
};

std::vector<std::uint64_t> row_starts(const std::string& text, std::size_t piece, bool sep,
                                      bool header) {
  sources::RecordScanner scanner(sep, header);
  std::vector<std::uint64_t> starts;
  for (std::size_t at = 0; at < text.size(); at += piece) {
    const std::size_t size = std::min(piece, text.size() - at);
    scanner.scan(text.data() + at, size, at, [&](std::uint64_t start) { starts.push_back(start); });
  }
  return starts;
}

TEST(RecordScanner, FindsRowStartsWhateverThePiecesTheBytesComeIn) {
  struct Case {
    std::string text;
    bool sep, header;
    std::vector<std::uint64_t> starts;
  };
  const std::vector<Case> cases = {
      {"1,2\n3,4\n", false, false, {0, 4}},
      {"1,2\r\n3,4\r\n5,6", false, false, {0, 5, 10}},  // CRLF; no line end after the last
      {"a,b\n1,2\n", false, true, {4}},                 // the header row is no row
      {"sep=;\n\na;b\n1;2\n", true, true, {11}},
      {"\"x\ny\",1\n2,\"3,\n\n4\"\n5,6\n", false, false, {0, 8, 18}},  // line ends in quotes
      {"# a \"comment\n1,2\n\n  \n\t\r\n3,4\n\n\n", false, false, {13, 24}},
      {"\"a\"\"\n\",1\n2,3\n", false, false, {0, 9}},  // "" inside quotes
      {"  1 2\n\n", false, false, {0}},
      {"\xEF\xBB\xBF"
       "1,2\n3,4\n",
       false,
       false,
       {0, 7}},
  };
  for (const Case& c : cases) {
    for (std::size_t piece : {std::size_t{1}, std::size_t{3}, std::size_t{17}, c.text.size()}) {
      EXPECT_EQ(row_starts(c.text, piece, c.sep, c.header), c.starts)
          << c.text << " in pieces of " << piece;
    }
  }
}

TEST(RecordScanner, RecordEndsSkipQuotedLineEndsAndCarriageReturns) {
  const std::string text = "\"a\r\nb\",1\r\n2";
  EXPECT_EQ(sources::record_end(text.data(), text.data() + text.size()), text.data() + 8);
  EXPECT_EQ(sources::record_end(text.data() + 10, text.data() + text.size()),
            text.data() + text.size());
  // Sixteen bytes a step finds the first of either byte.
  const std::string wide = std::string(40, 'x') + "\"" + std::string(5, 'y') + "\n";
  EXPECT_EQ(sources::find_line_end_or_quote(wide.data(), wide.data() + wide.size()),
            wide.data() + 40);
}

TEST_F(LazyDelimited, ReadsWhatAWholeReadReads) {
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
       {{1, 2}, {3, 4}}},
      {"\xEF\xBB\xBF"
       "x,y\n3,4",
       {"x", "y"},
       {{3, 4}}},
      {"x,\"y, z\",w\r\n1.5, -2 ,+3e2\r\n,nan,NaN\r\n\r\n\r\n",
       {"x", "y, z", "w"},
       {{1.5, -2, 300}, {nan, nan, nan}}},
      {"a\tb\n1\t2\n\n3\t\n", {"a", "b"}, {{1, 2}, {3, nan}}},
      {"sep=;\n1,5;2\n\"3\";4,25\n", {}, {{1.5, 2}, {3, 4.25}}},
      {"  1  2   3\n 4 5 6  \n7 8 9", {}, {{1, 2, 3}, {4, 5, 6}, {7, 8, 9}}},
      {"n,\"long\nname\",t\n1,2,a\n\"3\",\"4\",\"b,\nc\"\n", {"n", "long\nname"}, {{1, 2}, {3, 4}}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.text);
    auto file = open_whole(write("t.csv", c.text));
    ASSERT_TRUE(file);
    const engine::Matrix matrix = counted(*file);
    EXPECT_EQ(matrix.column_names, c.names);
    EXPECT_EQ(source(*file)->load_state()->done, true);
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

TEST_F(LazyDelimited, FilesOfRowNamesOrOfOneLongLineAreReadWhole) {
  EXPECT_FALSE(sources::open_delimited_lazily(write("names.csv", "a,1\nb,2\n"), {}));
  EXPECT_FALSE(sources::open_delimited_lazily(write("empty.csv", ""), {}));
}

TEST_F(LazyDelimited, ErrorsOfTheFirstRowsAtOnceLaterOnesWhenRead) {
  EXPECT_NE(source_test::open_error(write("x.csv", "1,2\n3,x\n")), "");
  EXPECT_THROW(sources::open_delimited_lazily(write("x.csv", "1,2\n3,x\n"), {}),
               sources::FileError);
  EXPECT_THROW(sources::open_delimited_lazily(write("h.csv", "a,b\n\n"), {}), sources::FileError);

  std::string text;
  for (int i = 0; i < 1000; ++i) text += "1,2\n";
  text += "3,oops\n4\n5,6,7\n";
  auto file = open_whole(write("late.csv", text));
  ASSERT_TRUE(file);
  engine::BlockSource* s = source(*file);
  EXPECT_EQ(s->load_state()->rows, 1003);
  double out[2];
  const std::vector<std::pair<std::int64_t, std::string>> failures = {
      {1000, "Row 1001, field 2 is not a number: 'oops'"},
      {1001, "Row 1002 has fewer fields than the 2 of the first"},
      {1002, "Row 1003 has more fields than the 2 of the first"},
  };
  for (const auto& [row, message] : failures) {
    const auto result = s->read_block(row, 0, 1, 2, out);
    EXPECT_FALSE(result.ok);
    EXPECT_EQ(result.message, message);
  }
  EXPECT_TRUE(s->read_block(999, 0, 1, 2, out).ok);
}

// Rows of 8 numbers; row i holds i, i + 0.5, ... so any cell says where it came from.
std::string numbered_rows(std::int64_t rows) {
  std::string text = "a,b,c,d,e,f,g,h\r\n";
  text.reserve(static_cast<std::size_t>(rows) * 40);
  for (std::int64_t i = 0; i < rows; ++i) {
    for (int j = 0; j < 8; ++j) {
      text += std::to_string(i * 8 + j);
      text += j == 7 ? "\r\n" : ",";
    }
  }
  return text;
}

TEST_F(LazyDelimited, EditsBeforeAndAfterTheCountEndSaveByteForByte) {
  constexpr std::int64_t kRows = 1500000;
  std::string text = numbered_rows(kRows);
  auto file = sources::open_file(write("big.csv", text), {});
  engine::BlockSource* s = source(*file);
  ASSERT_TRUE(s->load_state());
  EXPECT_EQ(file->matrix().cols, 8);
  EXPECT_EQ(file->matrix().column_names.front(), "a");
  // At once: the first rows, whether or not the count has ended.
  EXPECT_GE(file->matrix().rows, 256);
  EXPECT_TRUE(edit(file->matrix(), 0, 0, -1.25).ok);
  EXPECT_TRUE(edit(file->matrix(), 200, 7, 1e300).ok);
  s->wait_for_row(engine::kMaxCount, -1);
  const auto state = *s->load_state();
  EXPECT_TRUE(state.done);
  EXPECT_EQ(state.rows, kRows);
  EXPECT_EQ(state.note, "");
  EXPECT_TRUE(edit(file->matrix(), kRows - 1, 3, 7).ok);
  EXPECT_TRUE(edit(file->matrix(), kRows - 1, 3, 8).ok);
  double block[2 * 3];
  ASSERT_TRUE(s->read_block(kRows - 2, 2, 2, 3, block).ok);
  EXPECT_EQ(block[1], (kRows - 1) * 8 + 2);
  EXPECT_EQ(block[3], 8);  // the edit drawn over the file's text
  EXPECT_EQ(block[2], (kRows - 2) * 8 + 3);

  ASSERT_TRUE(file->has_unsaved_edits());
  ASSERT_EQ(file->save(), std::nullopt);
  EXPECT_FALSE(file->has_unsaved_edits());
  const auto replace = [&](const std::string& old_text, const std::string& new_text,
                           std::size_t from) {
    const std::size_t at = text.find(old_text, from);
    text.replace(at, old_text.size(), new_text);
  };
  replace("\r\n0,", "\r\n-1.25,", 0);
  replace("," + std::to_string(200 * 8 + 7) + "\r\n", ",1e+300\r\n", 0);
  replace("," + std::to_string((kRows - 1) * 8 + 3) + ",", ",8,", text.size() - 200);
  EXPECT_TRUE(read("big.csv") == text);
}

TEST_F(LazyDelimited, AFileGrowingOrCutShortWhileOpenIsNoticed) {
  const std::string grown = write("grow.csv", "1,2\n3,4\n");
  auto file = open_whole(grown);
  ASSERT_TRUE(file);
  EXPECT_TRUE(edit(file->matrix(), 0, 0, 9).ok);
  {
    std::ofstream more(grown, std::ios::app);
    more << "5,6\n";
  }
  double out[2];
  auto result = source(*file)->read_block(0, 0, 1, 2, out);
  EXPECT_FALSE(result.ok);
  EXPECT_EQ(result.message, "grow.csv changed while it was open");
  ASSERT_TRUE(file->save_conflict());
  EXPECT_EQ(file->save_conflict()->reason,
            "grow.csv was changed by another program since it was opened");
  // The kept file is no longer what was read: the save says so and writes nothing.
  EXPECT_NE(file->save_as(path("copy.csv")), std::nullopt);
  EXPECT_FALSE(std::filesystem::exists(path("copy.csv")));

  ASSERT_EQ(truncate(grown.c_str(), 0), 0);
  result = source(*file)->read_block(1, 0, 1, 2, out);
  EXPECT_FALSE(result.ok);
}

}  // namespace
