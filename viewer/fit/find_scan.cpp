#include "find_scan.hpp"

#include <array>
#include <cmath>
#include <limits>

namespace fit {
namespace {

// The real value of an element of a non-complex storage type.
template <typename T>
inline double real_at(const std::byte* at) {
  return load_pair<T>(at).re;
}

// The index within the run of the first element the test passes (the last when backward),
// or -1. Contiguous runs are read in blocks whose tests are or-ed without a branch, which
// the compiler turns into vector code.
template <typename T, typename Test>
std::int64_t first_in_run(const Run& run, bool backward, Test test) {
  constexpr std::int64_t kSize = sizeof(T);
  const std::byte* data = run.data;
  const std::int64_t n = run.count;
  if (!backward && run.stride == kSize) {
    constexpr std::int64_t kBlock = 32;
    std::int64_t k = 0;
    for (; k + kBlock <= n; k += kBlock) {
      bool any = false;
      for (std::int64_t i = 0; i < kBlock; ++i) any |= test(real_at<T>(data + (k + i) * kSize));
      if (any) break;
    }
    for (; k < n; ++k)
      if (test(real_at<T>(data + k * kSize))) return k;
    return -1;
  }
  for (std::int64_t i = 0; i < n; ++i) {
    const std::int64_t k = backward ? n - 1 - i : i;
    if (test(real_at<T>(data + k * run.stride))) return k;
  }
  return -1;
}

template <typename T>
std::int64_t first_complex(const Run& run, bool backward, const FindQuery& query) {
  for (std::int64_t i = 0; i < run.count; ++i) {
    const std::int64_t k = backward ? run.count - 1 - i : i;
    if (complex_matches(query, load_pair<T>(run.data + k * run.stride))) return k;
  }
  return -1;
}

// Walks the rectangles in turn; visit(run) gives the match's index in the run or -1.
template <typename Visit>
ScanOutcome scan_rects(const engine::Matrix& matrix, const Rect* rects, int count, int wrap_from,
                       bool backward, const KeepGoing& keep_going, Visit visit) {
  BandReader reader(matrix);
  BandReader* readers[] = {&reader};
  const std::int64_t total = matrix.rows * matrix.cols;
  std::int64_t done = 0;
  ScanOutcome outcome;
  for (int r = 0; r < count; ++r) {
    bool found = false;
    const WalkEnd end = walk(readers, 1, rects[r], backward, [&](const Run* runs) {
      const std::int64_t k = visit(runs[0]);
      if (k >= 0) {
        outcome.end = ScanOutcome::End::Found;
        outcome.row = runs[0].row;
        outcome.col = runs[0].col + k;
        outcome.wrapped = r >= wrap_from;
        found = true;
        return false;
      }
      done += runs[0].count;
      return !keep_going || keep_going(done, total);
    });
    if (found) return outcome;
    if (end == WalkEnd::Failed) return {ScanOutcome::End::Failed, 0, 0, false, reader.failure()};
    if (end == WalkEnd::Stopped) return {ScanOutcome::End::Stopped, 0, 0, false, {}};
  }
  return {};
}

}  // namespace

ScanOutcome find_next(const engine::Matrix& matrix, const FindQuery& query, std::int64_t row,
                      std::int64_t col, bool backward, const KeepGoing& keep_going) {
  const std::array<Rect, 4> order = wrapped_order(matrix.rows, matrix.cols, row, col, backward);
  const Rect* rects = order.data();
  return with_kind(matrix.kind, [&](auto tag) {
    using T = decltype(tag);
    if constexpr (kComplex<T>) {
      return scan_rects(matrix, rects, 4, 2, backward, keep_going,
                        [&](const Run& run) { return first_complex<T>(run, backward, query); });
    } else {
      return with_real_test(query, [&](auto test) {
        return scan_rects(matrix, rects, 4, 2, backward, keep_going,
                          [&](const Run& run) { return first_in_run<T>(run, backward, test); });
      });
    }
  });
}

namespace {

// The value an extreme is taken of: -inf for NaN (never larger than a number), so a
// largest below -inf cannot be; smallest looks at the negated value.
template <typename T>
inline double ranked(const std::byte* at, Extreme extreme) {
  const Pair p = load_pair<T>(at);
  double v = kComplex<T> ? std::hypot(p.re, p.im) : p.re;
  if (extreme == Extreme::LargestAbs) v = std::fabs(v);
  if (extreme == Extreme::Smallest) v = -v;
  return v;
}

}  // namespace

ScanOutcome find_extreme(const engine::Matrix& matrix, Extreme extreme,
                         const KeepGoing& keep_going) {
  BandReader reader(matrix);
  BandReader* readers[] = {&reader};
  const std::int64_t total = matrix.rows * matrix.cols;
  std::int64_t done = 0;
  ScanOutcome outcome;
  bool any = false;
  double best = 0;
  const WalkEnd end = with_kind(matrix.kind, [&](auto tag) {
    using T = decltype(tag);
    return walk(readers, 1, Rect{0, 0, matrix.rows, matrix.cols}, false, [&](const Run* runs) {
      const Run& run = runs[0];
      for (std::int64_t k = 0; k < run.count; ++k) {
        const double v = ranked<T>(run.data + k * run.stride, extreme);
        // NaN compares false both ways and is passed over.
        if (any ? v > best : v == v) {
          any = true;
          best = v;
          outcome.row = run.row;
          outcome.col = run.col + k;
        }
      }
      done += run.count;
      return !keep_going || keep_going(done, total);
    });
  });
  if (end == WalkEnd::Failed) return {ScanOutcome::End::Failed, 0, 0, false, reader.failure()};
  if (end == WalkEnd::Stopped) return {ScanOutcome::End::Stopped, 0, 0, false, {}};
  outcome.end = any ? ScanOutcome::End::Found : ScanOutcome::End::NotFound;
  return outcome;
}

}  // namespace fit
