// The fit layout's number formats: the texts of elements of every kind, one format for a
// column, chosen from the column's visible values.
//
// auto: integers plain; floats in fixed notation when every finite value lies in
// [1e-4, 1e8) and shows in it with at most `digits` significant digits, else in scientific
// notation. Each value keeps the shortest digits that read back to it (of its own width),
// cut to `digits` significant digits; the column shows the most decimals any of its values
// needs (at least one), so "1.5" and "2.0" align on the point and no value shows a digit it
// does not have.
// classic: the classic layout's texts (1PE15.6, 1PD15.6, I7, I12), the further kinds in the
// nearest classic style.
// scientific: `digits` digits after the point; fixed: `digits` decimals; shortest: the
// shortest text that reads back as the value, of the element's own width.
// Outside classic: "nan", "inf", "-inf"; integers never with a point or exponent; complex as
// "3-4j" with both parts in the column's format; "True"/"False". A masked element is "--".
#pragma once

#include <cstdint>
#include <string>
#include <vector>

#include "element.hpp"
#include "engine.hpp"

namespace fit {

// A format as the user chose it: the notation and its digits (significant digits for auto,
// digits after the point for scientific and fixed; unused by classic and shortest).
struct NumberFormat {
  engine::NumberFormat notation = engine::NumberFormat::Auto;
  int digits = 8;
  friend bool operator==(const NumberFormat&, const NumberFormat&) = default;
};

// The notation with its usual digits (auto 8, scientific 6, fixed 6).
NumberFormat initial_format(engine::NumberFormat notation);
// The next notation of F's cycle: auto, classic, scientific, fixed, shortest, auto.
NumberFormat next_format(const NumberFormat& format);
// `step` digits more (or fewer), within the notation's bounds; the same format for the
// notations without digits.
NumberFormat with_digits(const NumberFormat& format, int step);
// How the header names the format: "auto 8", "classic", "sci 6", "fixed 6", "shortest".
std::string format_name(const NumberFormat& format);

// One column's format, resolved from its visible values.
struct ColumnFormat {
  enum class Style { Classic, Integer, Bool, Shortest, Fixed, Scientific };
  engine::Kind kind = engine::Kind::R8;
  Style style = Style::Classic;
  int precision = 0;  // decimals (fixed) or digits after the point (scientific)
  int digits = 0;     // auto: the significant digits a value keeps at most; 0 otherwise
  friend bool operator==(const ColumnFormat&, const ColumnFormat&) = default;
};

// A finite value's significant digits: d.ddd x 10^exponent, no trailing zeros (one "0" for
// zero).
struct Digits {
  char digit[24];
  int count = 0;
  int exponent = 0;
  bool negative = false;
};

// The shortest digits that read back as the value of the kind's width (half, float or
// double), correctly rounded to at most `most` significant digits.
Digits significant_digits(engine::Kind kind, double value, int most);

// Gathers a column's visible values and resolves the column's format.
class ColumnScan {
 public:
  ColumnScan(engine::Kind kind, const NumberFormat& format);
  void add(const engine::Element& value);
  ColumnFormat result() const;
  // Auto's digits of the values added, found while choosing the format: one entry per float
  // and two per complex (real, imaginary) in the order added, none for a masked element.
  // Texts written with them need not find them again.
  const Digits* scanned(std::size_t index) const { return &digits_[index]; }
  std::size_t scanned_count() const { return digits_.size(); }

 private:
  engine::Kind kind_;
  NumberFormat format_;
  bool any_ = false;
  bool outside_ = false;  // a finite value outside [1e-4, 1e8)
  int decimals_ = 0;      // the most decimals a value needs in fixed notation
  int mantissa_ = 0;      // the most digits after the point in scientific notation
  int top_exponent_ = -400;
  std::vector<Digits> digits_;
};

// The element's text in the column's format, without padding (classic texts as their field
// writes them, leading blanks removed).
std::string element_text(const ColumnFormat& format, const engine::Element& value);
// The same appended to a line.
// `scanned`, when given, holds the element's digits from its column's auto scan.
void append_element_text(std::string& line, const ColumnFormat& format,
                         const engine::Element& value, const Digits* scanned = nullptr);

// The field width of a kind's classic texts (1PE15.6 and I7/I12 for the classic four).
int classic_width(engine::Kind kind);

}  // namespace fit
