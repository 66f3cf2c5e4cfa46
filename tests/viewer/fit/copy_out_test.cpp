// Copy out: the clipboard's tab-separated exact texts and its OSC 52 sequence, and the
// block written as CSV and as .npy read back by numpy.
#include "copy_out.hpp"

#include <gtest/gtest.h>
#include <unistd.h>

#include <cstdio>
#include <filesystem>
#include <fstream>
#include <limits>
#include <sstream>

#include "debian_python.hpp"
#include "scan_sources.hpp"

namespace {

using scan_testing::ScanMatrix;
using scan_testing::SourceKind;

constexpr double kNaN = std::numeric_limits<double>::quiet_NaN();

// Reads the whole file in binary, so line ends and any trailing newline are compared byte for
// byte.
std::string read_all(const std::filesystem::path& path) {
  std::ifstream in(path, std::ios::binary);
  std::ostringstream out;
  out << in.rdbuf();
  return out.str();
}

class CopyOut : public ::testing::TestWithParam<SourceKind> {};

// Blocks are given as {row, col, rows, cols}. {0, 1, 2, 2} covers rows 0–1 and columns 1–2, which
// hold 2, -3.5, nan and 1e+300. The text has no trailing newline.
TEST_P(CopyOut, BlockTextIsExactAndTabSeparated) {
  ScanMatrix m(GetParam(), 3, 3, {0.1, 2, -3.5, 4, kNaN, 1e300, 7, 8, 9});
  std::string text;
  std::string failure;
  ASSERT_TRUE(fit::block_text(m.matrix(), {0, 1, 2, 2}, text, failure));
  EXPECT_EQ(text, "2\t-3.5\nnan\t1e+300");
  // A one-element block gives just that element's shortest exact text, with no tab or newline.
  ASSERT_TRUE(fit::block_text(m.matrix(), {0, 0, 1, 1}, text, failure));
  EXPECT_EQ(text, "0.1");
}

TEST_P(CopyOut, CsvAndNpyFilesReadBackAsTheBlock) {
  ScanMatrix m(GetParam(), 3, 3, {0.1, 2, -3.5, 4, kNaN, 1e300, 7, 8, 9});
  // The folder name includes the process id, so test processes running at the same time do not
  // share files.
  const auto dir = std::filesystem::temp_directory_path() /
                   ("matview_copy_out_test_" + std::to_string(getpid()));
  std::filesystem::create_directories(dir);
  const auto csv = dir / "block.csv";
  // An empty string means the write succeeded. {1, 0, 2, 3} covers rows 1–2 and all three columns.
  // Unlike the clipboard text, the CSV ends each row with a newline.
  EXPECT_EQ(fit::write_block_file(m.matrix(), {1, 0, 2, 3}, csv.string()), "");
  EXPECT_EQ(read_all(csv), "4,nan,1e+300\n7,8,9\n");
  // The CSV checks have already run by this point, so skipping the rest only loses the .npy part.
  if (!testing_support::numpy_available()) GTEST_SKIP() << "numpy is not installed";
  // The extension is upper case, but the file is still written as .npy, which numpy loads below.
  const auto npy = dir / "block.NPY";
  // {0, 1, 3, 2} covers all three rows and columns 1–2. That block gives the (3, 2) shape that
  // numpy reports.
  EXPECT_EQ(fit::write_block_file(m.matrix(), {0, 1, 3, 2}, npy.string()), "");
  const std::string command = std::string(testing_support::kPython) +
                              " -c \"import numpy as np; a = np.load('" + npy.string() +
                              "'); print(a.dtype, a.shape, repr(a.ravel().tolist()))\"";
  FILE* pipe = popen(command.c_str(), "r");
  char line[256] = {};
  // Only numpy's first output line is read. If it printed nothing, this assertion ends the test.
  ASSERT_NE(std::fgets(line, sizeof line, pipe), nullptr);
  pclose(pipe);
  EXPECT_STREQ(line, "float64 (3, 2) [2.0, -3.5, nan, 1e+300, 8.0, 9.0]\n");
}

INSTANTIATE_TEST_SUITE_P(EverySource, CopyOut, ::testing::ValuesIn(scan_testing::kAllSources),
                         [](const ::testing::TestParamInfo<SourceKind>& param) {
                           return scan_testing::source_name(param.param);
                         });

// The expected texts show the form ESC ] 52 ; c ; base64 BEL. The one- and four-byte inputs get
// "==" padding, while the three-byte "1\t2" gets none.
TEST(CopyOut, ClipboardSequenceIsBase64InOsc52) {
  EXPECT_EQ(fit::clipboard_sequence(""), "\x1b]52;c;\a");
  EXPECT_EQ(fit::clipboard_sequence("1"), "\x1b]52;c;MQ==\a");
  EXPECT_EQ(fit::clipboard_sequence("1\t2"), "\x1b]52;c;MQky\a");
  EXPECT_EQ(fit::clipboard_sequence("1\t2\n"), "\x1b]52;c;MQkyCg==\a");
}

TEST(CopyOut, AFileThatCannotBeWrittenSaysWhyAndLeavesNothing) {
  ScanMatrix m(SourceKind::Dense, 1, 1, {1});
  const std::string why =
      fit::write_block_file(m.matrix(), {0, 0, 1, 1}, "/nonexistent-folder/x.csv");
  // The message starts with "Cannot write ", the path and ": ", followed by the system's reason.
  EXPECT_EQ(why.rfind("Cannot write /nonexistent-folder/x.csv: ", 0), 0u) << why;
  const auto dir = std::filesystem::temp_directory_path() /
                   ("matview_copy_out_test_" + std::to_string(getpid()));
  std::filesystem::create_directories(dir);
  // Setting failure on the dense source makes its reads fail, so the write stops after the file
  // has been opened.
  m.dense()->failure = "Gone";
  const auto path = dir / "failed.npy";
  // Removes anything left by an earlier run, so the exists checks below reflect only this write.
  std::filesystem::remove(path);
  EXPECT_EQ(fit::write_block_file(m.matrix(), {0, 0, 1, 1}, path.string()),
            "Cannot write " + path.string() + ": Gone");
  EXPECT_FALSE(std::filesystem::exists(path));
  // Neither the target file nor its ".part" companion may remain after the failed write.
  EXPECT_FALSE(std::filesystem::exists(path.string() + ".part"));
}

}  // namespace
