// Find's query, and the scans of Find, n, N, M and m over every kind of source: reading
// order from the highlighted element, the wrap, not found, a stop, a failed source, and
// matrices larger than one band.
#include "find_scan.hpp"

#include <gtest/gtest.h>

#include <cmath>
#include <limits>

#include "scan_sources.hpp"

namespace {

using fit::FindQuery;
using fit::ScanOutcome;
using scan_testing::ScanMatrix;
using scan_testing::SourceKind;

// Shared special values for the query cases and the matrices.
constexpr double kNaN = std::numeric_limits<double>::quiet_NaN();
constexpr double kInf = std::numeric_limits<double>::infinity();

// Parses a query and records a test failure if it is refused. On refusal it returns a default
// FindQuery so the calling test can still run to its end.
FindQuery query(const char* text, fit::ShownPrecision precision = {}) {
  std::string error;
  const auto q = fit::read_find_query(text, precision, error);
  EXPECT_TRUE(q) << text << ": " << error;
  return q.value_or(FindQuery{});
}

// with_real_test passes the query's test to the generic lambda, which applies it to v and returns
// the match.
bool test_value(const char* text, double v, fit::ShownPrecision precision = {}) {
  const FindQuery q = query(text, precision);
  return fit::with_real_test(q, [v](auto test) { return test(v); });
}

// A bare number matches values that show the same at the shown precision, while "=" asks for the
// exact value. Order comparisons are strict or inclusive as written, and NaN fails them. NaN does
// match "!= 0" and "nonzero". "0" matches -0.0 but not 1e-300.
TEST(FindQuery, EveryFormMatchesWhatItSays) {
  struct Case {
    const char* text;
    double value;
    bool match;
  } cases[] = {
      {"3.14", 3.14, true},       {"3.14", 3.1400000004, true},  // shows as 3.14 at 8 digits
      {"3.14", 3.1400001, false}, {"=3.14", 3.1400000004, false},
      {"= 3.14", 3.14, true},     {"nan", kNaN, true},
      {"NaN", 1.0, false},        {"inf", kInf, true},
      {"inf", -kInf, false},      {"-inf", -kInf, true},
      {"> 2", 2.5, true},         {">2", 2.0, false},
      {">= 2", 2.0, true},        {"< -1", -1.5, true},
      {"<= -1", -1.0, true},      {"<= -1", kNaN, false},
      {"!= 0", kNaN, true},       {"!= 0", 0.0, false},
      {"abs > 3", -4.0, true},    {"abs > 3", 2.0, false},
      {"ABS >= 3", -3.0, true},   {"nonzero", -0.0, false},
      {"nonzero", kNaN, true},    {"1e3", 1000.0, true},
      {"0", -0.0, true},          {"0", 1e-300, false},
  };
  for (const Case& c : cases) EXPECT_EQ(test_value(c.text, c.value), c.match) << c.text;
  // Fixed notation shows decimals: 0.5e-2 either side still reads as the number.
  EXPECT_TRUE(test_value("1.23", 1.234, {2, true}));
  // With two fixed decimals, 1.234 shows as 1.23 and matches, but 1.236 shows as 1.24 and does
  // not.
  EXPECT_FALSE(test_value("1.23", 1.236, {2, true}));
}

TEST(FindQuery, RefusesWhatIsNotAQuery) {
  // Each text is refused with a non-empty error. This covers a missing number, abs without an
  // order comparison, abs with "!=", hex, a malformed number and a NaN payload.
  for (const char* text : {"", "abc", "> ", "abs 3", "abs != 3", "0x10", "1..2", "nan(1)"}) {
    std::string error;
    EXPECT_FALSE(fit::read_find_query(text, {}, error)) << text;
    EXPECT_FALSE(error.empty()) << text;
  }
}

TEST(FindQuery, ComplexElementsCompareByModulusAndEqualRealNumbers) {
  // Comparisons use the modulus, with or without abs: {3, 4} and {-3, -4} both have modulus 5,
  // which is above 4.9.
  EXPECT_TRUE(fit::complex_matches(query("abs > 4.9"), {3, 4}));
  EXPECT_TRUE(fit::complex_matches(query("> 4.9"), {-3, -4}));
  // "=2" matches 2 + 0i but not 2 + 1i, so a non-zero imaginary part keeps the values from being
  // equal. "nan" matches a NaN in the imaginary part alone, and "nonzero" matches a non-zero
  // imaginary part.
  EXPECT_TRUE(fit::complex_matches(query("=2"), {2, 0}));
  EXPECT_FALSE(fit::complex_matches(query("=2"), {2, 1}));
  EXPECT_TRUE(fit::complex_matches(query("nan"), {1, kNaN}));
  EXPECT_TRUE(fit::complex_matches(query("nonzero"), {0, 1}));
}

class Scans : public ::testing::TestWithParam<SourceKind> {};

// 3 x 4:
//   0  1  7  0
//   7  nan 2 7
//   0  -9 7  5
std::vector<double> small_values() {
  // Row-major values, so element (r, c) is at index r * 4 + c.
  return {0, 1, 7, 0, 7, kNaN, 2, 7, 0, -9, 7, 5};
}

std::pair<std::int64_t, std::int64_t> at(const ScanOutcome& o) {
  return {o.row, o.col};
}

TEST_P(Scans, FindGoesInReadingOrderAndWraps) {
  ScanMatrix m(GetParam(), 3, 4, small_values());
  const FindQuery seven = query("7");
  // From (0, 2) on: the rest of row 0 has none, row 1 starts with one.
  ScanOutcome o = fit::find_next(m.matrix(), seven, 0, 2, false, {});
  ASSERT_EQ(o.end, ScanOutcome::End::Found);
  EXPECT_EQ(at(o), std::make_pair(std::int64_t{1}, std::int64_t{0}));
  EXPECT_FALSE(o.wrapped);
  o = fit::find_next(m.matrix(), seven, 1, 3, false, {});
  EXPECT_EQ(at(o), std::make_pair(std::int64_t{2}, std::int64_t{2}));
  // Past the last one the scan wraps to the first.
  o = fit::find_next(m.matrix(), seven, 2, 2, false, {});
  EXPECT_EQ(at(o), std::make_pair(std::int64_t{0}, std::int64_t{2}));
  EXPECT_TRUE(o.wrapped);
  // Backward (N): the one before, and wrapping from the first to the last.
  o = fit::find_next(m.matrix(), seven, 1, 3, true, {});
  EXPECT_EQ(at(o), std::make_pair(std::int64_t{1}, std::int64_t{0}));
  EXPECT_FALSE(o.wrapped);
  o = fit::find_next(m.matrix(), seven, 0, 2, true, {});
  EXPECT_EQ(at(o), std::make_pair(std::int64_t{2}, std::int64_t{2}));
  EXPECT_TRUE(o.wrapped);
  // The only match is the highlighted element: found last, after the wrap.
  o = fit::find_next(m.matrix(), query("nan"), 1, 1, false, {});
  EXPECT_EQ(at(o), std::make_pair(std::int64_t{1}, std::int64_t{1}));
  EXPECT_TRUE(o.wrapped);
  // With no match at all, both directions report NotFound rather than a place.
  EXPECT_EQ(fit::find_next(m.matrix(), query("> 100"), 1, 1, false, {}).end,
            ScanOutcome::End::NotFound);
  EXPECT_EQ(fit::find_next(m.matrix(), query("> 100"), 1, 1, true, {}).end,
            ScanOutcome::End::NotFound);
}

TEST_P(Scans, ExtremesIgnoreNaNAndTakeTheFirstAmongEquals) {
  ScanMatrix m(GetParam(), 3, 4, small_values());
  // Four 7s tie for largest. The first in reading order, (0, 2), is the one reported.
  ScanOutcome o = fit::find_extreme(m.matrix(), fit::Extreme::Largest, {});
  EXPECT_EQ(at(o), std::make_pair(std::int64_t{0}, std::int64_t{2}));
  o = fit::find_extreme(m.matrix(), fit::Extreme::Smallest, {});
  EXPECT_EQ(at(o), std::make_pair(std::int64_t{2}, std::int64_t{1}));
  // -9 has the largest absolute value, so it wins over the 7s.
  o = fit::find_extreme(m.matrix(), fit::Extreme::LargestAbs, {});
  EXPECT_EQ(at(o), std::make_pair(std::int64_t{2}, std::int64_t{1}));
  ScanMatrix nans(GetParam(), 1, 2, {kNaN, kNaN});
  EXPECT_EQ(fit::find_extreme(nans.matrix(), fit::Extreme::Largest, {}).end,
            ScanOutcome::End::NotFound);
  // A leading NaN does not become the running extreme. The -inf at (0, 1) is the only candidate
  // and wins.
  ScanMatrix first_nan(GetParam(), 1, 3, {kNaN, -kInf, kNaN});
  EXPECT_EQ(at(fit::find_extreme(first_nan.matrix(), fit::Extreme::Largest, {})),
            std::make_pair(std::int64_t{0}, std::int64_t{1}));
}

// Larger than one band in both ways: 2000 x 1500 (three million elements, several bands of
// whole rows), and a single row of 2.5 million (one row read in pieces).
TEST_P(Scans, LargeMatricesAreReadInBoundedBands) {
  // The first shape is split into bands of whole rows. The second is a single row too long for one
  // band, so that row is read in pieces.
  for (const auto& [rows, cols] :
       {std::pair<std::int64_t, std::int64_t>{2000, 1500}, {1, 2500000}}) {
    std::vector<double> values(static_cast<std::size_t>(rows * cols), 0.0);
    values[values.size() - 2] = kNaN;  // the last row, one before the end
    // Puts a 3 at (0, 1) in both shapes, so the wrap below has a known place to land on.
    values[1] = 3;
    ScanMatrix m(GetParam(), rows, cols, values);
    ScanOutcome o = fit::find_next(m.matrix(), query("nan"), 0, 0, false, {});
    ASSERT_EQ(o.end, ScanOutcome::End::Found);
    // The NaN sits at (rows - 1, cols - 2). For 2000 x 1500 that is (1999, 1498).
    EXPECT_EQ(o.row, rows - 1);
    EXPECT_EQ(o.col, cols - 2);
    // Searching backward from the last element, the zero at the end does not match. The NaN one
    // step before does, because NaN counts as nonzero.
    o = fit::find_next(m.matrix(), query("nonzero"), rows - 1, cols - 1, true, {});
    EXPECT_EQ(at(o), std::make_pair(rows - 1, cols - 2));
    // Nothing after the NaN is 3, so the search wraps to (0, 1).
    o = fit::find_next(m.matrix(), query("3"), rows - 1, cols - 2, false, {});
    EXPECT_EQ(at(o), std::make_pair(std::int64_t{0}, std::int64_t{1}));
    EXPECT_TRUE(o.wrapped);
    // No single read from the source may exceed kBandElements, for either shape.
    EXPECT_LE(m.largest_block(), fit::kBandElements);
  }
}

TEST_P(Scans, AStopEndsTheScanWithNothingFound) {
  std::vector<double> values(3000000, 0.0);
  values.back() = 1;
  ScanMatrix m(GetParam(), 3000, 1000, values);
  std::int64_t seen = 0;
  int calls = 0;
  // This callback requires progress to rise with each call and the total to stay at 3,000,000. It
  // returns true on calls 1 and 2 and false on call 3, which stops the scan.
  const fit::KeepGoing stop_soon = [&](std::int64_t done, std::int64_t total) {
    EXPECT_EQ(total, 3000000);
    EXPECT_GT(done, seen);
    seen = done;
    return ++calls < 3;
  };
  EXPECT_EQ(fit::find_next(m.matrix(), query("1"), 0, 0, false, stop_soon).end,
            ScanOutcome::End::Stopped);
  // The stop came before the scan reached the 1 in the last element.
  EXPECT_LT(seen, 3000000);
  // Resets the counters so find_extreme is checked with the same three-call limit.
  calls = 0;
  seen = 0;
  EXPECT_EQ(fit::find_extreme(m.matrix(), fit::Extreme::Largest, stop_soon).end,
            ScanOutcome::End::Stopped);
}

INSTANTIATE_TEST_SUITE_P(EverySource, Scans, ::testing::ValuesIn(scan_testing::kAllSources),
                         [](const ::testing::TestParamInfo<SourceKind>& param) {
                           return scan_testing::source_name(param.param);
                         });

TEST(Scans, AFailedReadEndsTheScanWithTheSourcesMessage) {
  ScanMatrix m(SourceKind::Dense, 3, 4, small_values());
  // Every read now fails, and the source's text is passed through as the outcome's failure.
  m.dense()->failure = "Disk on fire";
  const ScanOutcome o = fit::find_next(m.matrix(), query("7"), 0, 0, false, {});
  EXPECT_EQ(o.end, ScanOutcome::End::Failed);
  EXPECT_EQ(o.failure, "Disk on fire");
}

// Every element kind goes through its own loop: one value of each found and compared.
TEST(Scans, EveryElementKindIsRead) {
  using engine::Kind;
  for (const Kind kind :
       {Kind::R4, Kind::R8, Kind::I1, Kind::I2, Kind::I4, Kind::I8, Kind::U1, Kind::U2, Kind::U4,
        Kind::U8, Kind::F2, Kind::C8, Kind::C16, Kind::Bool}) {
    const std::size_t size = engine::element_size(kind);
    // Five zero-filled elements of the kind's size. Only index 3 gets a value below.
    std::vector<std::byte> bytes(size * 5);
    engine::Element one;
    one.kind = kind;
    // All three value fields are set to 1, so whichever field the kind's encoding takes, the
    // encoded value is one.
    one.integer = 1;
    one.unsigned_ = 1;
    one.real = 1;
    engine::encode_element(one, bytes.data() + 3 * size);
    engine::Matrix m;
    m.kind = kind;
    m.rows = 1;
    m.cols = 5;
    m.access = engine::MemoryAccess{bytes.data(), 0, static_cast<std::int64_t>(size)};
    // The encoded 1 at column 3 is the only nonzero element and also the largest, so both scans
    // must report column 3 for every kind.
    const ScanOutcome o = fit::find_next(m, query("nonzero"), 0, 0, false, {});
    EXPECT_EQ(o.col, 3) << static_cast<int>(kind);
    EXPECT_EQ(fit::find_extreme(m, fit::Extreme::Largest, {}).col, 3) << static_cast<int>(kind);
  }
}

}  // namespace
