// The statistics window's figures against numpy's on the same data (written to a file and
// read by a real numpy): compensated sums to the last digit, Welford's deviation within a
// few units of the last, counts and positions exactly; over each kind of source and for a
// column, a row and a block.
#include "statistics.hpp"

#include <gtest/gtest.h>
#include <unistd.h>

#include <cmath>
#include <cstdio>
#include <filesystem>
#include <fstream>
#include <limits>
#include <map>
#include <random>
#include <sstream>

#include "debian_python.hpp"
#include "scan_sources.hpp"

namespace {

using scan_testing::ScanMatrix;
using scan_testing::SourceKind;

// A NaN in the data is skipped by the sums, min and max, and counted in nans instead.
constexpr double kNaN = std::numeric_limits<double>::quiet_NaN();
constexpr double kInf = std::numeric_limits<double>::infinity();

// numpy's figures of the rectangle of a rows x cols matrix of the values, in the order of
// the Statistics fields, each as a float.hex text.
std::vector<double> numpy_figures(const std::vector<double>& values, std::int64_t cols,
                                  const fit::Rect& r) {
  // Each data set and rectangle is asked of numpy once for all the sources.
  static std::map<std::string, std::vector<double>> asked;
  // The key is the raw bytes of the values plus the rectangle and the row length, so NaN and -0.0
  // stay distinct in it. The same data and rectangle asked for by another source reuse numpy's
  // answer.
  std::string key(reinterpret_cast<const char*>(values.data()), values.size() * sizeof(double));
  key += std::to_string(r.row) + " " + std::to_string(r.col) + " " + std::to_string(r.rows) + " " +
         std::to_string(r.cols) + " " + std::to_string(cols);
  // On a hit no Python process is started.
  if (const auto it = asked.find(key); it != asked.end()) return it->second;
  // The folder is named after the process id, so test processes running at once write to different
  // files.
  const auto dir = std::filesystem::temp_directory_path() /
                   ("matview_statistics_test_" + std::to_string(getpid()));
  std::filesystem::create_directories(dir);
  const auto data = dir / "values.f8";
  // Writes the doubles' raw bytes, which the script reads with dtype '<f8'.
  std::ofstream(data, std::ios::binary)
      .write(reinterpret_cast<const char*>(values.data()),
             static_cast<std::streamsize>(values.size() * sizeof(double)));
  std::ostringstream script;
  // The script reshapes by cols row after row, slices the rectangle and ravels it, so nanargmin
  // and nanargmax are row-major offsets inside the rectangle. math.fsum gives the correctly
  // rounded sum when every number is finite; otherwise np.sum lets infinities give inf or nan.
  script << "import numpy as np, math, warnings\nwarnings.simplefilter('ignore')\n"
         << "a = np.fromfile('" << data.string() << "', dtype='<f8').reshape(-1, " << cols << ")["
         << r.row << ":" << r.row + r.rows << ", " << r.col << ":" << r.col + r.cols
         << "].ravel()\n"
         << "n = a[~np.isnan(a)]\n"
         << "s = math.fsum(n) if np.all(np.isfinite(n)) else float(np.sum(n))\n"
         << "f = [a.size, np.isnan(a).sum(), (a == np.inf).sum(), (a == -np.inf).sum(),"
            " (a == 0).sum(), np.nanmin(a), np.nanargmin(a), np.nanmax(a), np.nanargmax(a),"
            " s, s / n.size, np.nanstd(a), math.sqrt(math.fsum(n * n))]\n"
         << "print(' '.join(float(x).hex() for x in f))\n";
  const auto py = dir / "figures.py";
  std::ofstream(py) << script.str();
  // Each figure comes back as a float.hex word, which strtod parses exactly, so equal doubles
  // compare equal with no decimal rounding.
  FILE* pipe = popen((std::string(testing_support::kPython) + " " + py.string()).c_str(), "r");
  std::vector<double> figures;
  char word[64];
  while (std::fscanf(pipe, "%63s", word) == 1) figures.push_back(std::strtod(word, nullptr));
  pclose(pipe);
  // Whatever was read is cached, even an empty list. The size check in expect_as_numpy catches
  // that case.
  asked[key] = figures;
  return figures;
}

void expect_as_numpy(const std::vector<double>& values, std::int64_t rows, std::int64_t cols,
                     const fit::Rect& rect, SourceKind kind) {
  ScanMatrix m(kind, rows, cols, values);
  // The empty callback is passed as {}, so the walk is never asked to stop.
  const fit::StatisticsOutcome outcome = fit::statistics_of(m.matrix(), rect, {});
  ASSERT_EQ(outcome.end, fit::WalkEnd::Done);
  const fit::Statistics& s = outcome.statistics;
  const std::vector<double> f = numpy_figures(values, cols, rect);
  // The 13 figures follow the order of the script's list f; fewer than 13 means the script failed.
  ASSERT_EQ(f.size(), 13u);
  EXPECT_EQ(s.count, static_cast<std::int64_t>(f[0]));
  EXPECT_EQ(s.nans, static_cast<std::int64_t>(f[1]));
  EXPECT_EQ(s.positive_infs, static_cast<std::int64_t>(f[2]));
  EXPECT_EQ(s.negative_infs, static_cast<std::int64_t>(f[3]));
  EXPECT_EQ(s.zeros, static_cast<std::int64_t>(f[4]));
  EXPECT_EQ(s.min, f[5]);
  // Turns the row and column of the minimum into numpy's row-major offset. For rect {40, 10, 100,
  // 33} and a minimum at (41, 12), the offset is 1 * 33 + 2 = 35.
  EXPECT_EQ((s.min_row - rect.row) * rect.cols + s.min_col - rect.col,
            static_cast<std::int64_t>(f[6]));
  EXPECT_EQ(s.max, f[7]);
  EXPECT_EQ((s.max_row - rect.row) * rect.cols + s.max_col - rect.col,
            static_cast<std::int64_t>(f[8]));
  // With a finite sum the compensated sum, the mean and the norm must match exactly. The deviation
  // may differ by a relative 4e-16, about two units in the last place.
  if (std::isfinite(f[9])) {
    EXPECT_EQ(s.sum, f[9]);  // compensated: the correctly rounded sum
    EXPECT_EQ(s.mean, f[10]);
    EXPECT_NEAR(s.std, f[11], 4e-16 * f[11]);
    EXPECT_EQ(s.norm, f[12]);
  } else {
    // Otherwise the sum is an infinity or NaN. An infinity must match numpy's; NaN matches NaN.
    // The deviation must be NaN on both sides.
    EXPECT_TRUE(std::isnan(s.sum) ? std::isnan(f[9]) : s.sum == f[9]);
    EXPECT_TRUE(std::isnan(s.std) && std::isnan(f[11]));
  }
}

class StatisticsAsNumpy : public ::testing::TestWithParam<SourceKind> {
 protected:
  void SetUp() override {
    // Skips the test instead of failing when the interpreter has no numpy.
    if (!testing_support::numpy_available()) GTEST_SKIP() << "numpy is not installed";
  }
};

// Values whose plain sum loses digits: large terms that cancel, small ones between them.
std::vector<double> hard_values(std::size_t n, unsigned seed) {
  std::mt19937_64 random(seed);
  std::uniform_real_distribution<double> unit(-1, 1);
  std::vector<double> v(n);
  for (std::size_t k = 0; k < n; ++k) {
    // Scales cycle 10^0, 10^5, … 10^30 over k % 7, so terms up to 1e30 cancel one another while
    // each still carries a 1e-3 that a plain sum loses.
    const int scale = static_cast<int>(k % 7) * 5;
    v[k] = unit(random) * std::pow(10.0, scale) + 1e-3;
  }
  return v;
}

TEST_P(StatisticsAsNumpy, WholeMatrixColumnRowAndBlock) {
  const std::int64_t rows = 300;
  const std::int64_t cols = 170;
  std::vector<double> v = hard_values(static_cast<std::size_t>(rows * cols), 7);
  // With 170 columns, index 5 is row 0 column 5 (inside the column rectangle), 400 and 401 are row
  // 2 columns 60 and 61 (inside the row rectangle), and 1000 is row 5 column 150.
  v[5] = kNaN;
  v[400] = 0;
  v[401] = -0.0;
  v[1000] = kNaN;
  // Rect is {row, col, rows, cols}: the whole matrix, column 5, row 2, and a 100 x 33 block at
  // (40, 10).
  for (const fit::Rect rect : {fit::Rect{0, 0, rows, cols}, fit::Rect{0, 5, rows, 1},
                               fit::Rect{2, 0, 1, cols}, fit::Rect{40, 10, 100, 33}})
    expect_as_numpy(v, rows, cols, rect, GetParam());
}

TEST_P(StatisticsAsNumpy, InfinitiesAndAllNaN) {
  // Both infinities make the sum NaN. The second set, with +inf only, makes it inf.
  std::vector<double> v = {1, kInf, 2, kNaN, -kInf, 0};
  expect_as_numpy(v, 2, 3, {0, 0, 2, 3}, GetParam());
  v = {1, kInf, 2, kNaN, 3, 0};
  expect_as_numpy(v, 2, 3, {0, 0, 2, 3}, GetParam());
  // With only NaNs there is no number: any_number is false and the mean is NaN.
  ScanMatrix nans(GetParam(), 1, 2, {kNaN, kNaN});
  const fit::Statistics s = fit::statistics_of(nans.matrix(), {0, 0, 1, 2}, {}).statistics;
  EXPECT_EQ(s.nans, 2);
  EXPECT_FALSE(s.any_number);
  EXPECT_TRUE(std::isnan(s.mean));
}

// One instantiation per source kind, each named by source_name.
INSTANTIATE_TEST_SUITE_P(EverySource, StatisticsAsNumpy,
                         ::testing::ValuesIn(scan_testing::kAllSources),
                         [](const ::testing::TestParamInfo<SourceKind>& param) {
                           return scan_testing::source_name(param.param);
                         });

TEST(Statistics, AStopOrAFailedReadGivesNoFigures) {
  // 2,000,000 ones in 2000 x 1000, enough for the walk to call the callback more than once.
  std::vector<double> v(2000000, 1.0);
  ScanMatrix m(SourceKind::Dense, 2000, 1000, v);
  int calls = 0;
  // The callback returns true on its first call and false on its second, and that false ends the
  // walk as Stopped.
  EXPECT_EQ(fit::statistics_of(m.matrix(), {0, 0, 2000, 1000},
                               [&](std::int64_t, std::int64_t) { return ++calls < 2; })
                .end,
            fit::WalkEnd::Stopped);
  // Makes the dense source's reads fail; the outcome carries the same failure text.
  m.dense()->failure = "Gone";
  const fit::StatisticsOutcome o = fit::statistics_of(m.matrix(), {0, 0, 2000, 1000}, {});
  EXPECT_EQ(o.end, fit::WalkEnd::Failed);
  EXPECT_EQ(o.failure, "Gone");
}

}  // namespace
