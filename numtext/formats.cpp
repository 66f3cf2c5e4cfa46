// The system's output formats, as constant item lists in the format notation.
#include "numtext.hpp"

namespace {

using namespace numtext;

// The text terminator that ends a shown record.
constexpr Item terminator = lit("`");

// clang-format off
// The header line: 1X, A12, the kind, I5, " Rows ", I5, " Cols"; kinds outside 1-4 name none.
constexpr Item kHeadR4[]   = {X(1), A(12), lit(" R4 "), I(5), lit(" Rows "), I(5), lit(" Cols"),
                              terminator};
constexpr Item kHeadR8[]   = {X(1), A(12), lit(" R8 "), I(5), lit(" Rows "), I(5), lit(" Cols"),
                              terminator};
constexpr Item kHeadI2[]   = {X(1), A(12), lit(" I2 "), I(5), lit(" Rows "), I(5), lit(" Cols"),
                              terminator};
constexpr Item kHeadI4[]   = {X(1), A(12), lit(" I4 "), I(5), lit(" Rows "), I(5), lit(" Cols"),
                              terminator};
constexpr Item kHeadNone[] = {X(1), A(12), lit("    "), I(5), lit(" Rows "), I(5), lit(" Cols"),
                              terminator};

// The key-help line: four arrow glyphs, then two more after "Ctrl".
constexpr Item kHelp[] = {X(1), lit("Edit"), X(1), lit("GoTo"), X(1), lit("Quit"), X(1), X(3),
                          A(1, 4),
                          X(1), lit("Ctrl"), A(1, 2),
                          X(1), lit("PgUp"), X(1), lit("PgDn"), X(1), lit("Home"), X(1), lit("End"),
                          terminator};
// clang-format on

constexpr Item kRowCol[] = {lit("Row/Col")};
constexpr Item kColumnWide[] = {I(15)};
constexpr Item kColumnNarrow[] = {I(7)};
constexpr Item kTerm[] = {terminator};
constexpr Item kRow[] = {I(7)};

constexpr Item kValueR4[] = {PE(15, 6)};
constexpr Item kValueR8[] = {PD(15, 6)};
constexpr Item kValueInteger[] = {I(7)};

constexpr Item kCellR4[] = {PE(15, 6), terminator};
constexpr Item kCellR8[] = {PD(15, 6), terminator};
constexpr Item kCellInteger[] = {I(7), terminator};

constexpr Item kStat2[] = {lit("R: "), I(2), lit(" C: "), I(2)};
constexpr Item kStat3[] = {lit("R: "), I(3), lit(" C: "), I(3)};
constexpr Item kStat4[] = {lit("R: "), I(4), lit(" C: "), I(4)};
constexpr Item kStat5[] = {lit("R: "), I(5), lit(" C: "), I(5)};

}  // namespace

numtext::Format HEADFMT(const std::int16_t& kind) {
  switch (kind) {
    case 1:
      return kHeadR4;
    case 2:
      return kHeadR8;
    case 3:
      return kHeadI2;
    case 4:
      return kHeadI4;
    default:
      return kHeadNone;
  }
}

constinit const numtext::Format HELPFMT{kHelp};
constinit const numtext::Format RCFMT{kRowCol};
constinit const numtext::Format TERMFMT{kTerm};
constinit const numtext::Format ROWFMT{kRow};

// The cell width follows the kind: 15 positions up to kind 2, 7 above.
numtext::Format COLFMT(const std::int16_t& kind) {
  return kind > 2 ? numtext::Format{kColumnNarrow} : numtext::Format{kColumnWide};
}

numtext::Format VALFMT(const std::int16_t& kind) {
  if (kind > 2) return kValueInteger;
  return kind == 2 ? numtext::Format{kValueR8} : numtext::Format{kValueR4};
}

numtext::Format CELLFMT(const std::int16_t& kind) {
  if (kind > 2) return kCellInteger;
  return kind == 2 ? numtext::Format{kCellR8} : numtext::Format{kCellR4};
}

// Widths outside 2-5 take the nearest of them.
numtext::Format STATFMT(const std::int16_t& digits) {
  if (digits <= 2) return kStat2;
  if (digits == 3) return kStat3;
  if (digits == 4) return kStat4;
  return kStat5;
}
