// What Find looks for: the query typed at its prompt and the test of one element.
//
// A number matches elements equal to it within the precision the grid shows (the number
// rounds to the element's shown text); "=x" matches exactly. "nan", "inf", "-inf",
// "> x", ">= x", "< x", "<= x", "!= x", "abs > x" (abs before any comparison) and
// "nonzero" read as they say. Comparisons never match NaN (but "!= x" does, and so does
// "nonzero", as in numpy). A complex element compares its modulus, equals a real number
// when its imaginary part is 0, and is NaN or infinite when a part is.
#pragma once

#include <cmath>
#include <optional>
#include <string>
#include <string_view>

#include "element_walk.hpp"

namespace fit {

struct FindQuery {
  enum class Op {
    Near,
    Equal,
    NaN,
    Inf,
    NegInf,
    Greater,
    GreaterEq,
    Less,
    LessEq,
    NotEqual,
    NonZero
  };
  Op op = Op::Near;
  bool abs = false;      // compare |element| (Greater .. LessEq)
  double x = 0;          // the number typed
  double tolerance = 0;  // Near: the largest |element - x| that still shows as x
};

// How precisely the grid shows numbers: `digits` significant digits, or `digits` decimals
// when `decimals`; exact (tolerance 0) for digits >= 17.
struct ShownPrecision {
  int digits = 8;
  bool decimals = false;
};

// The query of a typed text (blanks around and inside ignored, any case), or none with the
// reason in `error`.
std::optional<FindQuery> read_find_query(std::string_view text, ShownPrecision precision,
                                         std::string& error);

// Calls with(test) with the query's test of a real element's value (double -> bool), chosen
// once so that a scan's loop holds no switch.
template <typename With>
decltype(auto) with_real_test(const FindQuery& q, With with) {
  using Op = FindQuery::Op;
  const double x = q.x;
  const double tol = q.tolerance;
  if (q.abs) {
    switch (q.op) {
      case Op::Greater:
        return with([x](double v) { return std::fabs(v) > x; });
      case Op::GreaterEq:
        return with([x](double v) { return std::fabs(v) >= x; });
      case Op::Less:
        return with([x](double v) { return std::fabs(v) < x; });
      case Op::LessEq:
        return with([x](double v) { return std::fabs(v) <= x; });
      default:
        break;
    }
  }
  switch (q.op) {
    case Op::Near:
      return with([x, tol](double v) { return std::fabs(v - x) <= tol; });
    case Op::Equal:
      return with([x](double v) { return v == x; });
    case Op::NaN:
      return with([](double v) { return v != v; });
    case Op::Inf:
      return with([](double v) { return v == HUGE_VAL; });
    case Op::NegInf:
      return with([](double v) { return v == -HUGE_VAL; });
    case Op::Greater:
      return with([x](double v) { return v > x; });
    case Op::GreaterEq:
      return with([x](double v) { return v >= x; });
    case Op::Less:
      return with([x](double v) { return v < x; });
    case Op::LessEq:
      return with([x](double v) { return v <= x; });
    case Op::NotEqual:
      return with([x](double v) { return v != x; });
    case Op::NonZero:
      break;
  }
  return with([](double v) { return v != 0; });
}

// The query's test of a complex element.
bool complex_matches(const FindQuery& q, Pair z);

}  // namespace fit
