// The number formats' texts for every family: ordinary values, zero, negative zero,
// denormals, NaN and both infinities; auto's choice of notation and decimals for a column;
// F's cycle and the digits' bounds.
#include "number_format.hpp"

#include <gtest/gtest.h>

#include <cmath>
#include <cstdint>
#include <limits>
#include <string>
#include <vector>

namespace {

using engine::Kind;
using Notation = engine::NumberFormat;

// Builds a floating element of the given kind with only the real part set. All other fields keep
// what Element's default construction gives them.
engine::Element real(Kind kind, double value) {
  engine::Element e;
  e.kind = kind;
  e.real = value;
  return e;
}
// Reuses real() for the kind and real part, then adds the imaginary part.
engine::Element complex(Kind kind, double re, double im) {
  engine::Element e = real(kind, re);
  e.imag = im;
  return e;
}
// Sets both the exact integer and its double copy. For 9007199254740993 (2^53 + 1) the double
// rounds to 9007199254740992, so the expected text "9007199254740993" below shows that the text
// comes from integer and not from real.
engine::Element signed_(Kind kind, std::int64_t value) {
  engine::Element e;
  e.kind = kind;
  e.integer = value;
  e.real = static_cast<double>(value);
  return e;
}
// Only unsigned_ is set, so UINT64_MAX reaches the formatter with no double copy beside it.
engine::Element unsigned_(Kind kind, std::uint64_t value) {
  engine::Element e;
  e.kind = kind;
  e.unsigned_ = value;
  return e;
}

// The column's texts for the format.
std::vector<std::string> texts(const fit::NumberFormat& format,
                               const std::vector<engine::Element>& column) {
  // front() needs a non-empty column. The scan takes its kind from the first element alone, yet
  // the "shortest" case mixes R8 and R4 elements and expects each to keep the digits of its own
  // width.
  fit::ColumnScan scan(column.front().kind, format);
  // Every element is added before result(), because auto's notation and decimals depend on the
  // whole column: a single 1e9 turns 1.5 into "1.5e+00".
  for (const auto& e : column) scan.add(e);
  const fit::ColumnFormat resolved = scan.result();
  std::vector<std::string> out;
  // One text per element, in column order, masked ones included.
  for (const auto& e : column) out.push_back(fit::element_text(resolved, e));
  return out;
}

constexpr double kNan = std::numeric_limits<double>::quiet_NaN();
constexpr double kInf = std::numeric_limits<double>::infinity();
// denorm_min is 2^-1074. Shortest writes it as "5e-324" and scientific 6 as "4.940656e-324".
constexpr double kDenormal = std::numeric_limits<double>::denorm_min();

// what labels a failing case; expected holds one text per element of column, in the same order.
struct Case {
  const char* what;
  fit::NumberFormat format;
  std::vector<engine::Element> column;
  std::vector<std::string> expected;
};

TEST(NumberFormat, ColumnTexts) {
  // Auto with 8 significant digits. Shortest and classic take 0 because they have no digits to
  // set.
  const fit::NumberFormat autof{Notation::Auto, 8};
  const fit::NumberFormat sci{Notation::Scientific, 6};
  const fit::NumberFormat fixed{Notation::Fixed, 6};
  const fit::NumberFormat shortest{Notation::Shortest, 0};
  const fit::NumberFormat classic{Notation::Classic, 0};
  // In the first case -0.25 needs two decimals, so the whole column gets two: 1.5 becomes "1.50"
  // and 2 becomes "2.00".
  const std::vector<Case> cases = {
      {"auto: fixed, the most decimals any value needs",
       autof,
       {real(Kind::R8, 1.5), real(Kind::R8, 2), real(Kind::R8, -0.25)},
       {"1.50", "2.00", "-0.25"}},
      {"auto: whole values keep one decimal",
       autof,
       {real(Kind::R8, 2), real(Kind::R8, -7)},
       {"2.0", "-7.0"}},
      {"auto: a value from 1e8 makes the column scientific",
       autof,
       {real(Kind::R8, 1e9), real(Kind::R8, 1.5)},
       {"1.0e+09", "1.5e+00"}},
      {"auto: at most 8 significant digits",
       autof,
       {real(Kind::R8, 123456789.0), real(Kind::R8, 1.0 / 3)},
       {"1.2345679e+08", "3.3333333e-01"}},
      {"auto: fixed while the digits fit",
       autof,
       {real(Kind::R8, 1234.5678), real(Kind::R8, 0.001)},
       {"1234.5678", "0.0010"}},
      {"auto: too many digits for fixed",
       autof,
       {real(Kind::R8, 12345.678), real(Kind::R8, 0.001234)},
       {"1.2345678e+04", "1.2340000e-03"}},
      {"auto: small values in fixed count their digits from the first one",
       autof,
       {real(Kind::R8, 0.0012345678), real(Kind::R8, 0.001)},
       {"0.0012345678", "0.0010000000"}},
      {"auto: zero, negative zero, nan and infinities",
       autof,
       {real(Kind::R8, 0), real(Kind::R8, -0.0), real(Kind::R8, kNan), real(Kind::R8, kInf),
        real(Kind::R8, -kInf)},
       {"0.0", "-0.0", "nan", "inf", "-inf"}},
      {"auto: a denormal is below 1e-4",
       autof,
       {real(Kind::R8, kDenormal), real(Kind::R8, 1)},
       {"5.0e-324", "1.0e+00"}},
      {"auto: single floats keep the digits of their own width",
       autof,
       {real(Kind::R4, static_cast<double>(0.1F)), real(Kind::R4, static_cast<double>(2.5F))},
       {"0.1", "2.5"}},
      {"auto: half floats too",
       autof,
       {real(Kind::F2, engine::half_to_double(0x2E66)), real(Kind::F2, 65504)},
       {"0.1", "65500.0"}},  // as numpy: the shortest text that reads back as the half
      {"auto: complex parts in the column's format",
       autof,
       {complex(Kind::C16, 3, -4), complex(Kind::C16, 0.5, 2), complex(Kind::C16, kNan, -kInf)},
       {"3.0-4.0j", "0.5+2.0j", "nan-infj"}},
      {"scientific 6",
       sci,
       {real(Kind::R8, 1.5), real(Kind::R8, -0.0), real(Kind::R8, kDenormal), real(Kind::R8, kNan),
        real(Kind::R8, -kInf)},
       {"1.500000e+00", "-0.000000e+00", "4.940656e-324", "nan", "-inf"}},
      {"fixed 6",
       fixed,
       {real(Kind::R8, 1.5), real(Kind::R8, -0.0), real(Kind::R8, 1e-7), real(Kind::R8, kInf)},
       {"1.500000", "-0.000000", "0.000000", "inf"}},
      {"shortest round trip of the element's own width",
       shortest,
       {real(Kind::R8, 0.1), real(Kind::R4, static_cast<double>(0.1F)), real(Kind::R8, 1e20),
        real(Kind::R8, -0.0), real(Kind::R8, kDenormal), real(Kind::R8, kNan)},
       {"0.1", "0.1", "1e+20", "-0", "5e-324", "nan"}},
      {"classic: the classic layout's fields",
       classic,
       {real(Kind::R8, 1.5), real(Kind::R8, -0.25), real(Kind::R8, kNan)},
       {"1.500000D+00", "-2.500000D-01", "1#NAN.........."}},
      {"classic: single width", classic, {real(Kind::R4, 1.5)}, {"1.500000E+00"}},
      {"classic: complex parts in their fields",
       classic,
       {complex(Kind::C16, 3, -4)},
       {"3.000000D+00-4.000000D+00j"}},
  };
  // Compares whole vectors, so a missing or extra text fails the case just as a wrong text does.
  for (const Case& c : cases) EXPECT_EQ(texts(c.format, c.column), c.expected) << c.what;
}

// Integers never have a point or exponent, bool reads True/False and a masked element --,
// in every format outside classic.
TEST(NumberFormat, IntegersBoolsAndMaskedInEveryFormat) {
  // The value 1 is irrelevant: a masked element must read "--" whatever it holds.
  engine::Element masked = real(Kind::R8, 1);
  masked.masked = true;
  for (const Notation notation :
       {Notation::Auto, Notation::Scientific, Notation::Fixed, Notation::Shortest}) {
    // Each notation starts from its initial digits (auto 8, sci 6, fixed 6, as the names test
    // shows).
    const fit::NumberFormat format = fit::initial_format(notation);
    // 2^53 + 1 has no exact double, and INT64_MIN cannot be negated within int64, so both texts
    // check that integers are written from their exact bits.
    EXPECT_EQ(texts(format, {signed_(Kind::I8, 9007199254740993), signed_(Kind::I8, INT64_MIN),
                             signed_(Kind::I8, 0)}),
              (std::vector<std::string>{"9007199254740993", "-9223372036854775808", "0"}));
    EXPECT_EQ(texts(format, {unsigned_(Kind::U8, UINT64_MAX)}),
              (std::vector<std::string>{"18446744073709551615"}));
    EXPECT_EQ(texts(format, {signed_(Kind::Bool, 1), signed_(Kind::Bool, 0)}),
              (std::vector<std::string>{"True", "False"}));
    // Only the masked text is checked. The unmasked second element gives the scan a number to
    // resolve the format from.
    EXPECT_EQ(texts(format, {masked, real(Kind::R8, 1)})[0], "--");
  }
  // Classic is left out of the loop above; here it is checked only for an integer, which is
  // written as plain digits.
  EXPECT_EQ(texts(fit::initial_format(Notation::Classic), {signed_(Kind::I2, -32768)}),
            (std::vector<std::string>{"-32768"}));
}

TEST(NumberFormat, CycleDigitsAndNames) {
  fit::NumberFormat f = fit::initial_format(Notation::Auto);
  std::vector<std::string> names;
  // Six names cover the five formats of the cycle and the return to "auto 8".
  for (int k = 0; k < 6; ++k, f = fit::next_format(f)) names.push_back(fit::format_name(f));
  EXPECT_EQ(names, (std::vector<std::string>{"auto 8", "classic", "sci 6", "fixed 6", "shortest",
                                             "auto 8"}));
  // Digits within bounds; classic and shortest have none to change.
  EXPECT_EQ(fit::with_digits({Notation::Auto, 1}, -1).digits, 1);
  EXPECT_EQ(fit::with_digits({Notation::Auto, 17}, 1).digits, 17);
  // Scientific may hold 0 digits but goes no lower. Fixed 6 plus one gives 7.
  EXPECT_EQ(fit::with_digits({Notation::Scientific, 0}, -1).digits, 0);
  EXPECT_EQ(fit::with_digits({Notation::Fixed, 6}, 1).digits, 7);
  // Classic has no digits, so the whole format comes back unchanged.
  EXPECT_EQ(fit::with_digits(fit::initial_format(Notation::Classic), 1),
            fit::initial_format(Notation::Classic));
  // Fewer digits in auto round the value.
  EXPECT_EQ(texts({Notation::Auto, 3}, {real(Kind::R8, 3.14159)}),
            (std::vector<std::string>{"3.14"}));
}

}  // namespace
