// Reading text line by line in chunks: lines across chunk borders, a line longer than a
// chunk, line ends of both kinds, the offsets a save relies on, and progress reports.
#include "text_lines.hpp"

#include <gtest/gtest.h>

#include "source_fixture.hpp"

namespace {

class TextLinesFile : public source_test::FileFolder {};

TEST_F(TextLinesFile, LinesAcrossChunksAndLongerThanAChunkComeWholeWithTheirOffsets) {
  // Lines of every length from 0 to 96 (so some straddle each 4 MiB border), one line of
  // 9 MiB (longer than a chunk), CRLF and LF ends, and no end after the last line.
  std::vector<std::string> expected;
  std::string text;
  std::vector<std::uint64_t> offsets;
  for (int k = 0; text.size() < (std::size_t{9} << 20); ++k) {
    expected.push_back(
        std::string(static_cast<std::size_t>(k % 97), static_cast<char>('a' + k % 26)));
    offsets.push_back(text.size());
    text += expected.back() + (k % 3 == 0 ? "\r\n" : "\n");
  }
  expected.push_back(std::string(std::size_t{9} << 20, 'x'));
  offsets.push_back(text.size());
  text += expected.back() + "\n";
  expected.push_back("last");
  offsets.push_back(text.size());
  text += "last";
  const std::string path = write("lines.txt", text);

  std::uint64_t reported = 0;
  int reports = 0;
  sources::TextLines lines(path, [&](std::uint64_t done, std::uint64_t total) {
    EXPECT_EQ(total, text.size());
    EXPECT_GT(done, reported);
    reported = done;
    ++reports;
    return true;
  });
  std::string_view line;
  std::size_t count = 0;
  while (lines.next(line)) {
    ASSERT_LT(count, expected.size());
    ASSERT_EQ(line, expected[count]) << "line " << count + 1;
    EXPECT_EQ(lines.line_number(), count + 1);
    EXPECT_EQ(lines.line_offset(), offsets[count]);
    ++count;
  }
  EXPECT_EQ(count, expected.size());
  EXPECT_EQ(reported, text.size());
  EXPECT_GE(reports, 4);
}

TEST_F(TextLinesFile, ProgressSayingStopEndsTheLoad) {
  const std::string path = write("lines.txt", std::string(std::size_t{5} << 20, '\n'));
  sources::TextLines lines(path, [](std::uint64_t, std::uint64_t) { return false; });
  std::string_view line;
  EXPECT_THROW(lines.next(line), sources::LoadCancelled);
}

}  // namespace
