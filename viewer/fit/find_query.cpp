/*
 * Parses the text typed at Find's prompt into a FindQuery and tests complex elements against it.
 * The text is squeezed and lowercased, then read in order: a keyword, an optional abs prefix, a
 * comparison sign and finally a number. A bare number becomes Near, with a tolerance taken from
 * the grid's shown precision. For complex elements, equality tests look at each part, while
 * ordering tests go through `with_real_test` on the modulus.
 */
#include "find_query.hpp"

#include <cctype>
#include <cerrno>
#include <cstdlib>

namespace fit {
namespace {

// Blanks are dropped anywhere and only ASCII letters are lowered, so "> 1 E3" becomes ">1e3".
std::string squeezed_lower(std::string_view text) {
  std::string out;
  for (const char c : text) {
    if (c == ' ' || c == '\t') continue;
    out += (c >= 'A' && c <= 'Z') ? static_cast<char>(c - 'A' + 'a') : c;
  }
  return out;
}

std::optional<double> number(const std::string& text) {
  if (text.empty()) return std::nullopt;
  // strtod reads hexadecimal floats and "nan(...)": only decimal numbers and inf are taken.
  for (const char c : text)
    if (!(std::isdigit(static_cast<unsigned char>(c)) || c == '.' || c == 'e' || c == '+' ||
          c == '-' || c == 'i' || c == 'n' || c == 'f' || c == 't' || c == 'y'))
      return std::nullopt;
  errno = 0;
  char* end = nullptr;
  const double value = std::strtod(text.c_str(), &end);
  // The whole text must be consumed: "1e5e" stops strtod at the second e and is refused.
  if (end != text.c_str() + text.size() || value != value) return std::nullopt;
  return value;
}

// Half a unit of the last digit the grid shows of x.
double tolerance_of(double x, ShownPrecision precision) {
  if (precision.digits >= 17 || !std::isfinite(x)) return 0;
  // With decimals the tolerance is half a unit of the last decimal: 3 decimals give 0.0005.
  if (precision.decimals) return 0.5 * std::pow(10.0, -precision.digits);
  // Zero has no logarithm, so it must match exactly.
  if (x == 0) return 0;
  const double exponent = std::floor(std::log10(std::fabs(x)));
  // For x = 1234.5 with 8 digits, the exponent is 3 and the tolerance is 0.5e-4, so 1234.50004
  // still shows as x.
  return 0.5 * std::pow(10.0, exponent - precision.digits + 1);
}

}  // namespace

std::optional<FindQuery> read_find_query(std::string_view typed, ShownPrecision precision,
                                         std::string& error) {
  using Op = FindQuery::Op;
  std::string text = squeezed_lower(typed);
  FindQuery q;
  // Keywords return before abs and sign are read, so "abs nan" fails as abs with no sign.
  if (text == "nan" || text == "+nan" || text == "-nan") {
    q.op = Op::NaN;
    return q;
  }
  if (text == "inf" || text == "+inf" || text == "infinity" || text == "+infinity") {
    q.op = Op::Inf;
    return q;
  }
  if (text == "-inf" || text == "-infinity") {
    q.op = Op::NegInf;
    return q;
  }
  if (text == "nonzero") {
    q.op = Op::NonZero;
    return q;
  }
  if (text.rfind("abs", 0) == 0) {
    q.abs = true;
    text.erase(0, 3);
  }
  static constexpr struct {
    std::string_view sign;
    Op op;
  } kSigns[] = {{">=", Op::GreaterEq}, {"<=", Op::LessEq}, {"!=", Op::NotEqual},
                {">", Op::Greater},    {"<", Op::Less},    {"=", Op::Equal}};
  bool signed_ = false;
  for (const auto& s : kSigns) {
    if (text.rfind(s.sign, 0) == 0) {
      q.op = s.op;
      text.erase(0, s.sign.size());
      signed_ = true;
      break;
    }
  }
  // abs is accepted only with an ordering sign: "abs 3" and "abs=3" are errors.
  if (q.abs && !(signed_ && (q.op == Op::Greater || q.op == Op::GreaterEq || q.op == Op::Less ||
                             q.op == Op::LessEq))) {
    error = "abs takes >, >=, < or <= and a number";
    return std::nullopt;
  }
  const std::optional<double> x = number(text);
  if (!x) {
    error = text.empty() ? "Type a number or nan, inf, -inf, > x, abs > x, nonzero"
                         : "Not a number: " + std::string(text);
    return std::nullopt;
  }
  q.x = *x;
  if (!signed_) {
    // Only a number without a sign gets a tolerance; "=3" matches 3 exactly.
    q.op = Op::Near;
    q.tolerance = tolerance_of(*x, precision);
  }
  return q;
}

bool complex_matches(const FindQuery& q, Pair z) {
  using Op = FindQuery::Op;
  const bool nan = z.re != z.re || z.im != z.im;
  switch (q.op) {
    case Op::NaN:
      return nan;
    case Op::Inf:
      return z.re == HUGE_VAL || z.im == HUGE_VAL;
    case Op::NegInf:
      return z.re == -HUGE_VAL || z.im == -HUGE_VAL;
    case Op::NonZero:
      return z.re != 0 || z.im != 0;
    case Op::NotEqual:
      // A NaN part makes both comparisons true, so "!= x" matches NaN elements.
      return z.re != q.x || z.im != 0;
    case Op::Equal:
      return z.re == q.x && z.im == 0;
    case Op::Near:
      // Near requires the imaginary part to show as zero as well.
      return std::fabs(z.re - q.x) <= q.tolerance && std::fabs(z.im) <= q.tolerance;
    default:
      break;
  }
  // The ordering ops are left here and compare the modulus; abs changes nothing, since the modulus
  // is never negative.
  const double m = std::hypot(z.re, z.im);
  return with_real_test(q, [m](auto test) { return test(m); });
}

}  // namespace fit
