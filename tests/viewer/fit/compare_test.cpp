// A matrix compared with another: numpy's tolerances, NaN equal to NaN, infinities equal
// only to themselves, ] and [ in reading order with the wrap over every source, the
// differences' statistics, and the one line for shapes that differ.
#include "compare.hpp"

#include <gtest/gtest.h>

#include <limits>

#include "scan_sources.hpp"

namespace {

using fit::ScanOutcome;
using fit::Tolerance;
using scan_testing::ScanMatrix;
using scan_testing::SourceKind;

// The shared NaN and infinity values used by the cases below.
constexpr double kNaN = std::numeric_limits<double>::quiet_NaN();
constexpr double kInf = std::numeric_limits<double>::infinity();

// Each case states whether a and b differ. Equal means |a - b| <= atol + rtol * |b|, with the
// tolerance written as {rtol, atol}. A default Tolerance still separates 1 from 1.0000001, so its
// defaults are tighter than a gap of 1e-7.
TEST(Compare, EqualAsNumpysIscloseWithNaNEqual) {
  struct Case {
    double a, b;
    Tolerance tolerance;
    bool differ;
  } cases[] = {
      {1, 1, {}, false},
      {1, 1.0000001, {}, true},
      {1, 1.0000001, {1e-6, 0}, false},  // rtol scales with |b|
      {101, 100, {0.01, 0}, false},      // |a-b| = 1 <= 0.01 * 100
      {100, 102, {0.01, 0}, true},       // 2 > 0.01 * 102
      {0, 1e-9, {0, 1e-8}, false},       // atol
      {kNaN, kNaN, {}, false},
      {kNaN, 1, {1, 1}, true},
      {kInf, kInf, {}, false},
      {kInf, -kInf, {1, 1}, true},
      {kInf, 1e308, {1, 1}, true},
      {-0.0, 0.0, {}, false},
  };
  // Each real value goes in as a complex number with a zero imaginary part, so only the real parts
  // are compared.
  for (const Case& c : cases)
    EXPECT_EQ(fit::differs({c.a, 0}, {c.b, 0}, c.tolerance), c.differ) << c.a << " " << c.b;
  // The real parts are equal, so only the imaginary parts, 1 against 0, can make these differ.
  EXPECT_TRUE(fit::differs({1, 1}, {1, 0}, {}));
  // The imaginary gap is 0.001, within the 0.0011 atol, so the two count as equal.
  EXPECT_FALSE(fit::differs({3, 4}, {3, 4.001}, {0, 0.0011}));
  // Each side has a NaN in one of its parts, and the two count as equal even though the NaNs sit
  // in different parts.
  EXPECT_FALSE(fit::differs({1, kNaN}, {kNaN, 0}, {}));
}

// shape_mismatch gives no text when the shapes agree. Otherwise it gives one sentence with a's
// rows x cols first, then b's.
TEST(Compare, ShapesThatDifferSayBothInOneLine) {
  engine::Matrix a;
  a.rows = 3;
  a.cols = 4;
  // b starts as a copy of a, so only the rows and columns changed below can cause the mismatch.
  engine::Matrix b = a;
  EXPECT_FALSE(fit::shape_mismatch(a, b));
  b.rows = 4;
  b.cols = 3;
  EXPECT_EQ(fit::shape_mismatch(a, b).value_or(""), "The shapes differ: 3 x 4 and 4 x 3");
}

// Runs once per source kind. Matrix a comes from the parameter's source, while b stays dense (or
// sparse), so every source is compared against a fixed one.
class Differences : public ::testing::TestWithParam<SourceKind> {};

// Turns an outcome into a (row, col) pair so a single EXPECT_EQ can check its place.
std::pair<std::int64_t, std::int64_t> at(const ScanOutcome& o) {
  return {o.row, o.col};
}

TEST_P(Differences, NextAndPreviousWrapAndStatisticsSayWhere) {
  // b differs from a at (0, 3) by 0.5, (1, 1) NaN against 2, (2, 0) by 1e-9, (2, 2) by 4
  // against 0; the NaNs at (1, 2) are equal.
  const std::vector<double> a = {1, 2, 3, 4.5, 5, kNaN, kNaN, 8, 1e-9, 10, 4, 12};
  const std::vector<double> b = {1, 2, 3, 4, 5, 2, kNaN, 8, 0, 10, 0, 12};
  // In reading order the differing flat indices are 3, 5, 8 and 10. Index 6 holds NaN on both
  // sides and counts as equal.
  ScanMatrix ma(GetParam(), 3, 4, a);
  ScanMatrix mb(SourceKind::Dense, 3, 4, b);
  const Tolerance exact;
  // The start element itself is skipped, so the search from (0, 0) goes on to the first difference
  // after it, (0, 3).
  ScanOutcome o = fit::find_difference(ma.matrix(), mb.matrix(), exact, 0, 0, false, {});
  EXPECT_EQ(at(o), std::make_pair(std::int64_t{0}, std::int64_t{3}));
  o = fit::find_difference(ma.matrix(), mb.matrix(), exact, 0, 3, false, {});
  EXPECT_EQ(at(o), std::make_pair(std::int64_t{1}, std::int64_t{1}));
  // Nothing differs after (2, 2), so the search wraps to the first difference, (0, 3).
  o = fit::find_difference(ma.matrix(), mb.matrix(), exact, 2, 2, false, {});
  EXPECT_EQ(at(o), std::make_pair(std::int64_t{0}, std::int64_t{3}));
  EXPECT_TRUE(o.wrapped);
  // Searching backward from (2, 2), the nearest earlier difference is (2, 0).
  o = fit::find_difference(ma.matrix(), mb.matrix(), exact, 2, 2, true, {});
  EXPECT_EQ(at(o), std::make_pair(std::int64_t{2}, std::int64_t{0}));
  // Searching backward from (0, 3), no difference comes before it, so the search wraps to the last
  // one, (2, 2).
  o = fit::find_difference(ma.matrix(), mb.matrix(), exact, 0, 3, true, {});
  EXPECT_EQ(at(o), std::make_pair(std::int64_t{2}, std::int64_t{2}));
  EXPECT_TRUE(o.wrapped);
  // atol 1e-8 takes (2, 0) as equal.
  o = fit::find_difference(ma.matrix(), mb.matrix(), {0, 1e-8}, 1, 1, false, {});
  EXPECT_EQ(at(o), std::make_pair(std::int64_t{2}, std::int64_t{2}));

  // The NaN against 2 at (1, 1) adds to the count but sets no max_gap. The largest finite gap, 4,
  // is at (2, 2).
  fit::DifferenceOutcome d = fit::difference_statistics(ma.matrix(), mb.matrix(), exact, {});
  EXPECT_EQ(d.statistics.count, 4);
  EXPECT_EQ(d.statistics.max_gap, 4);
  EXPECT_EQ(d.statistics.gap_row, 2);
  EXPECT_EQ(d.statistics.gap_col, 2);
  EXPECT_EQ(d.statistics.max_relative, kInf);  // 4 against 0
  // With rtol 0.2, (0, 3) becomes equal and three differences remain. Both (2, 0) and (2, 2)
  // compare against 0 and give an infinite relative gap. The reported place is (2, 0), the earlier
  // one.
  d = fit::difference_statistics(ma.matrix(), mb.matrix(), {0.2, 0}, {});
  EXPECT_EQ(d.statistics.count, 3);  // 0.5 <= 0.2 * 4
  EXPECT_EQ(d.statistics.max_relative, kInf);
  EXPECT_EQ(d.statistics.relative_row, 2);
  EXPECT_EQ(d.statistics.relative_col, 0);
}

// The values include NaN and -inf, and one side is read from a sparse source. Neither counts as a
// difference.
TEST_P(Differences, EqualMatricesHaveNone) {
  const std::vector<double> a = {1, kNaN, -kInf, 0};
  ScanMatrix ma(GetParam(), 2, 2, a);
  ScanMatrix mb(SourceKind::Sparse, 2, 2, a);
  EXPECT_EQ(fit::find_difference(ma.matrix(), mb.matrix(), {}, 0, 0, false, {}).end,
            ScanOutcome::End::NotFound);
  EXPECT_EQ(fit::difference_statistics(ma.matrix(), mb.matrix(), {}, {}).statistics.count, 0);
}

// Each instance is named after its source, so a failure names the source it happened with.
INSTANTIATE_TEST_SUITE_P(EverySource, Differences, ::testing::ValuesIn(scan_testing::kAllSources),
                         [](const ::testing::TestParamInfo<SourceKind>& param) {
                           return scan_testing::source_name(param.param);
                         });

// An I4 and an R4 matrix are compared by value, not by their bytes. The only difference is 2
// against 2.5 at column 1, which gives a gap of 0.5.
TEST(Differences, KindsMayDiffer) {
  std::int32_t ints[] = {1, 2, 3};
  float floats[] = {1, 2.5f, 3};
  engine::Matrix a;
  a.kind = engine::Kind::I4;
  a.rows = 1;
  a.cols = 3;
  // The stack arrays outlive both matrices, because the matrices are only used inside this test.
  a.access = engine::MemoryAccess{reinterpret_cast<std::byte*>(ints), 0, 4};
  engine::Matrix b = a;
  b.kind = engine::Kind::R4;
  b.access = engine::MemoryAccess{reinterpret_cast<std::byte*>(floats), 0, 4};
  EXPECT_EQ(fit::find_difference(a, b, {}, 0, 0, false, {}).col, 1);
  EXPECT_EQ(fit::difference_statistics(a, b, {}, {}).statistics.max_gap, 0.5);
}

}  // namespace
