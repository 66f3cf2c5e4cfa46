// The overview's bins and passes: cuts that cover every element once, layouts that keep
// the matrix's shape, and the same bin statistics from every path (memory either way round,
// a block source in blocks of any size, stored entries, refined samples), masked elements
// left out.
#include "overview_scan.hpp"

#include <gtest/gtest.h>

#include <chrono>
#include <cmath>
#include <limits>

#include "overview_bins.hpp"
#include "overview_support.hpp"

namespace {

using overview::BinStats;
using overview::Cuts;
using overview::OverviewScan;
using overview::Region;
using overview_testing::Dense;

TEST(OverviewBins, CutsCoverEveryElementOnce) {
  for (const auto& [count, bins] : {std::pair<std::int64_t, std::int64_t>{1, 1},
                                    {7, 3},
                                    {64, 18},
                                    {100, 44},
                                    {5, 5},
                                    {2147483647, 97}}) {
    const Cuts cuts{count, bins};
    EXPECT_EQ(cuts.first(0), 0);
    EXPECT_EQ(cuts.end(bins - 1), count);
    for (std::int64_t b = 0; b < bins; ++b) {
      ASSERT_LT(cuts.first(b), cuts.end(b)) << count << "/" << bins << " bin " << b;
      EXPECT_EQ(cuts.bin_of(cuts.first(b)), b);
      EXPECT_EQ(cuts.bin_of(cuts.end(b) - 1), b);
    }
  }
}

TEST(OverviewBins, LayoutKeepsTheMatrixShape) {
  // A tall matrix takes every bin row and few columns; a small one a bin per element.
  const auto tall = overview::layout_bins({0, 0, 1000, 100}, 18, 40, 1);
  EXPECT_EQ(tall.rows.bins, 18);
  EXPECT_EQ(tall.cols.bins, 2);
  const auto small = overview::layout_bins({0, 0, 8, 8}, 18, 40, 1);
  EXPECT_EQ(small.rows.bins, 8);
  EXPECT_EQ(small.cols.bins, 8);
  // One bin per character cell: a bin row stands for twice the height.
  const auto square = overview::layout_bins({0, 0, 200, 200}, 20, 80, 2);
  EXPECT_EQ(square.rows.bins, 20);
  EXPECT_EQ(square.cols.bins, 40);
}

// A matrix with everything a bin can meet: NaN, infinities, zeros, negatives.
Dense awkward(std::int64_t rows, std::int64_t cols) {
  Dense d(rows, cols);
  for (std::int64_t i = 0; i < rows; ++i)
    for (std::int64_t j = 0; j < cols; ++j)
      d.at(i, j) = static_cast<double>((i * 7 + j * 13) % 11) - 5;
  d.at(3, 4) = std::numeric_limits<double>::quiet_NaN();
  d.at(20, 30) = std::numeric_limits<double>::infinity();
  d.at(30, 2) = 0;
  return d;
}

void expect_same_bins(const std::vector<BinStats>& a, const std::vector<BinStats>& b,
                      const std::string& what) {
  ASSERT_EQ(a.size(), b.size()) << what;
  for (std::size_t k = 0; k < a.size(); ++k) {
    EXPECT_EQ(a[k].count, b[k].count) << what << " bin " << k;
    EXPECT_EQ(a[k].nans, b[k].nans) << what << " bin " << k;
    EXPECT_EQ(a[k].nonzeros, b[k].nonzeros) << what << " bin " << k;
    EXPECT_EQ(a[k].min, b[k].min) << what << " bin " << k;
    EXPECT_EQ(a[k].max, b[k].max) << what << " bin " << k;
    EXPECT_EQ(a[k].max_abs, b[k].max_abs) << what << " bin " << k;
    EXPECT_EQ(a[k].min_abs_nonzero, b[k].min_abs_nonzero) << what << " bin " << k;
    if (std::isfinite(a[k].sum)) {
      EXPECT_DOUBLE_EQ(a[k].sum, b[k].sum) << what << " bin " << k;
    }
  }
}

TEST(OverviewScan, EveryPathGivesTheSameBins) {
  Dense d = awkward(37, 53);
  const auto layout = overview::layout_bins({0, 0, d.rows, d.cols}, 10, 12, 1);
  const engine::Matrix rows_first = d.matrix();
  OverviewScan exact(rows_first, layout);
  exact.finish();
  ASSERT_FALSE(exact.sampled());
  // Every element counted once.
  std::int64_t total = 0;
  for (const BinStats& b : exact.bins()) total += b.count;
  EXPECT_EQ(total, d.rows * d.cols);

  // The same values column-major.
  std::vector<double> transposed(d.values.size());
  for (std::int64_t i = 0; i < d.rows; ++i)
    for (std::int64_t j = 0; j < d.cols; ++j)
      transposed[static_cast<std::size_t>(i + j * d.rows)] = d.at(i, j);
  engine::Matrix cols_first = rows_first;
  cols_first.access = engine::MemoryAccess{reinterpret_cast<std::byte*>(transposed.data()),
                                           sizeof(double), d.rows * std::int64_t{sizeof(double)}};
  OverviewScan by_columns(cols_first, layout);
  by_columns.finish();
  expect_same_bins(exact.bins(), by_columns.bins(), "column-major");

  // A block source in blocks of whole rows, and in pieces of one row.
  overview_testing::DenseSource source(d);
  engine::Matrix blocks = rows_first;
  blocks.access = &source;
  for (const std::size_t block_bytes : {std::size_t{4096}, std::size_t{80}, std::size_t{8}}) {
    OverviewScan scan(blocks, layout, {std::uint64_t{1} << 30, block_bytes});
    scan.finish();
    EXPECT_FALSE(scan.sampled());
    expect_same_bins(exact.bins(), scan.bins(), "blocks of " + std::to_string(block_bytes));
  }

  // Sampled: the first picture is marked so; refined to the end it is exact.
  OverviewScan sampled(rows_first, layout, {0, 1024});
  sampled.advance(std::chrono::steady_clock::now());
  EXPECT_TRUE(sampled.sampled());
  sampled.finish();
  EXPECT_FALSE(sampled.sampled());
  expect_same_bins(exact.bins(), sampled.bins(), "refined samples");
}

TEST(OverviewScan, SamplesOfALargeBlockSourceReadFewElements) {
  Dense d = awkward(400, 300);
  overview_testing::DenseSource source(d);
  engine::Matrix m = d.matrix();
  m.access = &source;
  const auto layout = overview::layout_bins({0, 0, d.rows, d.cols}, 10, 10, 1);
  OverviewScan scan(m, layout, {1000, 1 << 20});
  scan.advance(std::chrono::steady_clock::now());
  ASSERT_TRUE(scan.sampled());
  // Level 0 is one element a bin, and every bin has it before the first picture shows.
  while (scan.bins()[static_cast<std::size_t>(layout.bin_count() - 1)].count == 0)
    scan.advance(std::chrono::steady_clock::now());
  EXPECT_LE(source.reads, layout.bin_count() * 5);
  for (const BinStats& b : scan.bins()) EXPECT_GE(b.count, 1);
}

TEST(OverviewScan, SparseSourcesAreReadFromTheirEntries) {
  overview_testing::SparseSource sparse;
  Dense d(30, 20);
  sparse.entries = {{{0, 0}, 4},
                    {{29, 19}, -2},
                    {{10, 5}, 0},
                    {{11, 6}, 1.5},
                    {{12, 7}, std::numeric_limits<double>::quiet_NaN()}};
  for (const auto& [place, value] : sparse.entries) d.at(place.first, place.second) = value;
  engine::Matrix m = d.matrix();
  m.access = &sparse;
  const auto layout = overview::layout_bins({0, 0, d.rows, d.cols}, 7, 6, 1);
  OverviewScan scan(m, layout, {0, 8});
  scan.finish();
  EXPECT_FALSE(scan.sampled());
  EXPECT_EQ(sparse.reads, 0);
  const engine::Matrix dense = d.matrix();
  OverviewScan exact(dense, layout);
  exact.finish();
  expect_same_bins(exact.bins(), scan.bins(), "stored entries");

  // A zoomed region counts only the entries inside it.
  const auto inner = overview::layout_bins({10, 5, 3, 3}, 7, 6, 1);
  OverviewScan zoomed(m, inner);
  zoomed.finish();
  OverviewScan zoomed_exact(dense, inner);
  zoomed_exact.finish();
  expect_same_bins(zoomed_exact.bins(), zoomed.bins(), "zoomed stored entries");
}

TEST(OverviewScan, MaskedElementsCountInNoAggregate) {
  // 8 x 6 in 2 x 2 bins of 4 x 3. Under the mask: a NaN, a zero and huge values in the
  // top-left bin, and the whole top-right bin.
  Dense d(8, 6);
  std::vector<std::uint8_t> mask(48, 0);
  for (std::int64_t i = 0; i < 8; ++i)
    for (std::int64_t j = 0; j < 6; ++j) d.at(i, j) = static_cast<double>(i * 6 + j + 1);
  const auto hide = [&](std::int64_t i, std::int64_t j, double value) {
    d.at(i, j) = value;
    mask[static_cast<std::size_t>(i * 6 + j)] = 1;
  };
  hide(0, 0, std::numeric_limits<double>::quiet_NaN());
  hide(1, 1, 1e9);
  hide(2, 2, -1e9);
  hide(3, 0, 0);
  for (std::int64_t i = 0; i < 4; ++i)
    for (std::int64_t j = 3; j < 6; ++j) hide(i, j, 1e9);
  engine::Matrix m = d.matrix();
  m.mask = engine::MemoryAccess{reinterpret_cast<std::byte*>(mask.data()), 6, 1};

  for (const Region region : {Region{0, 0, 8, 6}, Region{1, 1, 6, 4}}) {
    const auto layout = overview::layout_bins(region, 2, 2, 1);
    // What each bin holds: its unmasked elements alone.
    std::vector<BinStats> expected(static_cast<std::size_t>(layout.bin_count()));
    for (std::int64_t i = 0; i < region.rows; ++i)
      for (std::int64_t j = 0; j < region.cols; ++j)
        if (mask[static_cast<std::size_t>((region.row + i) * 6 + region.col + j)] == 0)
          expected[static_cast<std::size_t>(layout.rows.bin_of(i) * layout.cols.bins +
                                            layout.cols.bin_of(j))]
              .add(d.at(region.row + i, region.col + j));
    const std::string where = "region at " + std::to_string(region.row);
    OverviewScan exact(m, layout);
    exact.finish();
    expect_same_bins(expected, exact.bins(), "exact, " + where);
    OverviewScan sampled(m, layout, {0, 1024});
    sampled.finish();
    expect_same_bins(expected, sampled.bins(), "refined samples, " + where);
  }
  OverviewScan whole(m, overview::layout_bins({0, 0, 8, 6}, 2, 2, 1));
  whole.finish();
  const BinStats& top_left = whole.bins()[0];
  EXPECT_EQ(top_left.count, 8);
  EXPECT_EQ(top_left.nans, 0);
  EXPECT_EQ(top_left.nonzeros, 8);
  EXPECT_EQ(top_left.max_abs, 21);
  EXPECT_EQ(top_left.min, 2);
  EXPECT_EQ(whole.bins()[1].count, 0);

  // Column-major values with a column-major mask give the same bins.
  std::vector<double> values_t(48);
  std::vector<std::uint8_t> mask_t(48);
  for (std::int64_t i = 0; i < 8; ++i)
    for (std::int64_t j = 0; j < 6; ++j) {
      values_t[static_cast<std::size_t>(i + j * 8)] = d.at(i, j);
      mask_t[static_cast<std::size_t>(i + j * 8)] = mask[static_cast<std::size_t>(i * 6 + j)];
    }
  engine::Matrix by_columns = m;
  by_columns.access = engine::MemoryAccess{reinterpret_cast<std::byte*>(values_t.data()),
                                           sizeof(double), 8 * std::int64_t{sizeof(double)}};
  by_columns.mask = engine::MemoryAccess{reinterpret_cast<std::byte*>(mask_t.data()), 1, 8};
  OverviewScan transposed(by_columns, overview::layout_bins({0, 0, 8, 6}, 2, 2, 1));
  transposed.finish();
  expect_same_bins(whole.bins(), transposed.bins(), "column-major mask");
}

}  // namespace
