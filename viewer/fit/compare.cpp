/*
 * Scans two matrices of the same shape side by side through walk_pair, which drives walk over two
 * BandReaders and stops at the first element a visitor reports. find_difference runs it over the
 * four rectangles of wrapped_order, so ] and [ reach the next or previous differing element.
 * difference_statistics runs it once over the whole matrix and never stops early, gathering the
 * count and the largest gaps. Elements are compared as Pairs loaded by a per-kind function, with a
 * raw-double path for two R8 matrices. difference_text and shape_mismatch build the texts shown
 * about a comparison.
 */
#include "compare.hpp"

#include <array>

#include "fit_layout.hpp"

namespace fit {
namespace {

using Load = Pair (*)(const std::byte*);

// Picks load_pair for the kind's storage type once, so the scans call a plain function pointer per
// element instead of switching on the kind each time.
Load loader(engine::Kind kind) {
  return with_kind(kind, [](auto tag) -> Load { return &load_pair<decltype(tag)>; });
}

std::string count_text(std::int64_t n) {
  return std::to_string(n);
}

// Walks both matrices' rectangle together; visit(a_run, b_run, load_a, load_b) returns the
// index of a hit or -1.
template <typename Visit>
ScanOutcome walk_pair(const engine::Matrix& a, const engine::Matrix& b, const Rect* rects,
                      int count, int wrap_from, bool backward, const KeepGoing& keep_going,
                      Visit visit) {
  BandReader ra(a);
  BandReader rb(b);
  BandReader* readers[] = {&ra, &rb};
  // Progress is reported against every element of the matrix, whichever rectangles are walked;
  // done counts only the first reader's runs, which match the second's because both walk the same
  // rectangle.
  const std::int64_t total = a.rows * a.cols;
  std::int64_t done = 0;
  ScanOutcome outcome;
  for (int r = 0; r < count; ++r) {
    bool found = false;
    const WalkEnd end = walk(readers, 2, rects[r], backward, [&](const Run* runs) {
      const std::int64_t k = visit(runs[0], runs[1]);
      if (k >= 0) {
        // k is the hit's offset inside the run, so its column is the run's start plus k; the hit
        // counts as wrapped when it lies in rectangle wrap_from or a later one.
        outcome = {ScanOutcome::End::Found, runs[0].row, runs[0].col + k, r >= wrap_from, {}};
        found = true;
        return false;
      }
      done += runs[0].count;
      // An empty keep_going never stops the walk; otherwise it decides from the elements done so
      // far and the total.
      return !keep_going || keep_going(done, total);
    });
    if (found) return outcome;
    if (end == WalkEnd::Failed) {
      // When both sources failed, the first matrix's reason is the one reported.
      const std::string& why = ra.failure().empty() ? rb.failure() : ra.failure();
      return {ScanOutcome::End::Failed, 0, 0, false, why};
    }
    if (end == WalkEnd::Stopped) return {ScanOutcome::End::Stopped, 0, 0, false, {}};
  }
  return {};
}

bool integral(engine::Kind kind) {
  const engine::Family family = engine::family_of(kind);
  return family == engine::Family::Signed || family == engine::Family::Unsigned ||
         family == engine::Family::Bool;
}

// 128 bits hold the difference of any two 64-bit integers, signed or unsigned, without overflow;
// for example INT64_MIN minus UINT64_MAX.
__extension__ typedef __int128 Wide;

Wide wide(const engine::Element& e) {
  return engine::family_of(e.kind) == engine::Family::Unsigned ? static_cast<Wide>(e.unsigned_)
                                                               : static_cast<Wide>(e.integer);
}

std::string wide_text(Wide value) {
  const bool negative = value < 0;
  std::string digits;
  do {
    // For a negative value, % gives a digit of 0 or below, so each digit is negated rather than
    // the whole value, which keeps the most negative value in range; -123 gives -3, -2 and -1,
    // which are prepended in turn as 3, 2 and 1.
    const auto digit = static_cast<int>(value % 10);
    digits.insert(digits.begin(), static_cast<char>('0' + (negative ? -digit : digit)));
    value /= 10;
  } while (value != 0);
  return negative ? "-" + digits : digits;
}

}  // namespace

Pair element_pair(engine::Kind kind, const std::byte* at) {
  return loader(kind)(at);
}

std::string difference_text(const engine::Element& a, const engine::Element& b) {
  // Both sides integer-like, bool included: the difference is exact in 128 bits.
  if (integral(a.kind) && integral(b.kind)) return wide_text(wide(a) - wide(b));
  const auto pair = [](const engine::Element& e) -> Pair {
    switch (engine::family_of(e.kind)) {
      case engine::Family::Signed:
      case engine::Family::Bool:
        return {static_cast<double>(e.integer), 0};
      case engine::Family::Unsigned:
        return {static_cast<double>(e.unsigned_), 0};
      default:
        return {e.real, e.imag};
    }
  };
  const Pair x = pair(a);
  const Pair y = pair(b);
  const bool complex = engine::family_of(a.kind) == engine::Family::Complex ||
                       engine::family_of(b.kind) == engine::Family::Complex;
  engine::Element d;
  // The same kind on both sides is kept; a mix with a complex side becomes C16, and any other mix
  // becomes R8, so I4 with R4 gives R8.
  d.kind = a.kind == b.kind ? a.kind : complex ? engine::Kind::C16 : engine::Kind::R8;
  d.real = x.re - y.re;
  d.imag = x.im - y.im;
  // The float32 kinds are recomputed in float so that the difference rounds as float32 arithmetic
  // would; F2 is reached only when both sides are F2, and its result is rounded to half.
  if (d.kind == engine::Kind::R4 || d.kind == engine::Kind::C8) {
    d.real = static_cast<float>(static_cast<float>(x.re) - static_cast<float>(y.re));
    d.imag = static_cast<float>(static_cast<float>(x.im) - static_cast<float>(y.im));
  } else if (d.kind == engine::Kind::F2) {
    d.real = engine::half_to_double(engine::double_to_half(d.real));
  }
  return exact_text(d);
}

std::optional<std::string> shape_mismatch(const engine::Matrix& a, const engine::Matrix& b) {
  if (a.rows == b.rows && a.cols == b.cols) return std::nullopt;
  return "The shapes differ: " + count_text(a.rows) + " x " + count_text(a.cols) + " and " +
         count_text(b.rows) + " x " + count_text(b.cols);
}

ScanOutcome find_difference(const engine::Matrix& a, const engine::Matrix& b,
                            const Tolerance& tolerance, std::int64_t row, std::int64_t col,
                            bool backward, const KeepGoing& keep_going) {
  // wrap_from is 2 because hits in the third and fourth rectangles of wrapped_order lie past the
  // matrix's end.
  const std::array<Rect, 4> order = wrapped_order(a.rows, a.cols, row, col, backward);
  const Rect* rects = order.data();
  const auto scan_with = [&](auto visit) {
    return walk_pair(a, b, rects, 4, 2, backward, keep_going, visit);
  };
  if (a.kind == b.kind && a.kind == engine::Kind::R8 && tolerance.rtol == 0 &&
      tolerance.atol == 0) {
    // The common case, exact doubles, without a call per element.
    return scan_with([&](const Run& ra, const Run& rb) -> std::int64_t {
      for (std::int64_t i = 0; i < ra.count; ++i) {
        // Backward scans also reverse the elements within each run, so the first hit is the
        // nearest one before the start.
        const std::int64_t k = backward ? ra.count - 1 - i : i;
        double x;
        double y;
        std::memcpy(&x, ra.data + k * ra.stride, sizeof x);
        std::memcpy(&y, rb.data + k * rb.stride, sizeof y);
        // This gives the same verdict as differs() at zero tolerances: a difference unless the two
        // are equal or both are NaN.
        if (x != y && !(x != x && y != y)) return k;
      }
      return -1;
    });
  }
  const Load load_a = loader(a.kind);
  const Load load_b = loader(b.kind);
  return scan_with([&](const Run& ra, const Run& rb) -> std::int64_t {
    for (std::int64_t i = 0; i < ra.count; ++i) {
      const std::int64_t k = backward ? ra.count - 1 - i : i;
      if (differs(load_a(ra.data + k * ra.stride), load_b(rb.data + k * rb.stride), tolerance))
        return k;
    }
    return -1;
  });
}

DifferenceOutcome difference_statistics(const engine::Matrix& a, const engine::Matrix& b,
                                        const Tolerance& tolerance, const KeepGoing& keep_going) {
  const Load load_a = loader(a.kind);
  const Load load_b = loader(b.kind);
  // Two matrices of doubles: equal elements (never a difference under tolerances of zero or
  // more) are passed over without a call per element.
  const bool doubles = a.kind == engine::Kind::R8 && b.kind == engine::Kind::R8 &&
                       tolerance.rtol >= 0 && tolerance.atol >= 0;
  DifferenceStatistics s;
  bool any_relative = false;
  const Rect whole{0, 0, a.rows, a.cols};
  const ScanOutcome scan = walk_pair(a, b, &whole, 1, 1, false, keep_going,
                                     [&](const Run& ra, const Run& rb) -> std::int64_t {
                                       for (std::int64_t k = 0; k < ra.count; ++k) {
                                         if (doubles) {
                                           double u;
                                           double v;
                                           std::memcpy(&u, ra.data + k * ra.stride, sizeof u);
                                           std::memcpy(&v, rb.data + k * rb.stride, sizeof v);
                                           if (u == v) continue;
                                         }
                                         const Pair x = load_a(ra.data + k * ra.stride);
                                         const Pair y = load_b(rb.data + k * rb.stride);
                                         if (!differs(x, y, tolerance)) continue;
                                         // The pair is counted before the NaN check, so count
                                         // includes pairs whose gap is NaN even though they take
                                         // no part in the maxima.
                                         ++s.count;
                                         const double gap = std::hypot(x.re - y.re, x.im - y.im);
                                         if (gap != gap) continue;
                                         // Strict > keeps the first position in reading order
                                         // among equal gaps.
                                         if (!s.any_gap || gap > s.max_gap) {
                                           s.any_gap = true;
                                           s.max_gap = gap;
                                           s.gap_row = ra.row;
                                           s.gap_col = ra.col + k;
                                         }
                                         const double size = std::hypot(y.re, y.im);
                                         // When b has size 0 the ratio is infinite; for example a
                                         // = 1, b = 0.
                                         const double relative = size == 0 ? HUGE_VAL : gap / size;
                                         if (!any_relative || relative > s.max_relative) {
                                           any_relative = true;
                                           s.max_relative = relative;
                                           s.relative_row = ra.row;
                                           s.relative_col = ra.col + k;
                                         }
                                       }
                                       // The visitor never reports a hit, so the scan ends only as
                                       // done, stopped or failed.
                                       return -1;
                                     });
  DifferenceOutcome outcome;
  outcome.statistics = s;
  // A stopped or failed scan still returns the statistics gathered up to that point.
  if (scan.end == ScanOutcome::End::Failed) {
    outcome.end = WalkEnd::Failed;
    outcome.failure = scan.failure;
  } else if (scan.end == ScanOutcome::End::Stopped) {
    outcome.end = WalkEnd::Stopped;
  }
  return outcome;
}

}  // namespace fit
