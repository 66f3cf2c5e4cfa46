// Number texts: Nwrite fills a fixed-length text record from a format and values; Nread
// reads one real number from a typed field. Neither touches the screen or the keyboard.
#pragma once

#include <cstdint>
#include <initializer_list>
#include <span>
#include <string_view>

namespace numtext {

// One format item, in the notation of the format table: "text", nX, Iw, Aw, rAw, 1PEw.d, 1PDw.d.
struct Item {
  enum class Kind : std::uint8_t { Literal, Skip, Integer, Chars, RealE, RealD };
  Kind kind;
  std::uint8_t width = 0;   // w (Skip: n)
  std::uint8_t count = 1;   // r of rAw
  std::uint8_t digits = 0;  // d of 1PEw.d / 1PDw.d
  std::string_view text{};  // Literal
};

// Item builders, so a format reads like its notation: {X(1), A(12), lit(" R4 "), I(5)}.
constexpr Item lit(std::string_view text) {
  return {Item::Kind::Literal, 0, 1, 0, text};
}
constexpr Item X(std::uint8_t n) {
  return {Item::Kind::Skip, n};
}
constexpr Item I(std::uint8_t w) {
  return {Item::Kind::Integer, w};
}
constexpr Item A(std::uint8_t w, std::uint8_t r = 1) {
  return {Item::Kind::Chars, w, r};
}
constexpr Item PE(std::uint8_t w, std::uint8_t d) {
  return {Item::Kind::RealE, w, 1, d};
}
constexpr Item PD(std::uint8_t w, std::uint8_t d) {
  return {Item::Kind::RealD, w, 1, d};
}

using Format = std::span<const Item>;

// One value for a data field: a 16- or 32-bit integer (Iw), a 32-bit float (1PEw.d), a
// 64-bit float (1PDw.d) or a fixed-length string (Aw; its whole length, NULs included).
class Value {
 public:
  enum class Kind : std::uint8_t { I2, I4, R4, R8, Chars };
  constexpr Value(std::int16_t v) : kind_(Kind::I2), integer_(v) {}       // NOLINT: implicit
  constexpr Value(std::int32_t v) : kind_(Kind::I4), integer_(v) {}       // NOLINT: implicit
  constexpr Value(float v) : kind_(Kind::R4), real_(v) {}                 // NOLINT: implicit
  constexpr Value(double v) : kind_(Kind::R8), real_(v) {}                // NOLINT: implicit
  constexpr Value(std::string_view v) : kind_(Kind::Chars), chars_(v) {}  // NOLINT: implicit
  constexpr Kind kind() const { return kind_; }
  constexpr std::int32_t integer() const { return integer_; }
  constexpr double real() const { return real_; }
  constexpr std::string_view chars() const { return chars_; }

 private:
  Kind kind_;
  std::int32_t integer_ = 0;
  double real_ = 0;
  std::string_view chars_{};
};

}  // namespace numtext

// The system's format table. The formats that depend on the element kind (1 R4, 2 R8,
// 3 I2, 4 I4) or on a width are chosen by a function of it. Other kinds: HEADFMT names no
// kind (four blanks); COLFMT, VALFMT and CELLFMT follow the cell width (integer fields above
// kind 2, the R4 field below it). Widths outside 2-5 give STATFMT of the nearest of them.
numtext::Format HEADFMT(const std::int16_t& kind);
extern const numtext::Format HELPFMT;
extern const numtext::Format RCFMT;
numtext::Format COLFMT(const std::int16_t& kind);  // I15 for kinds 1-2, I7 for kinds 3-4
extern const numtext::Format TERMFMT;
extern const numtext::Format ROWFMT;
numtext::Format VALFMT(const std::int16_t& kind);
numtext::Format CELLFMT(const std::int16_t& kind);
numtext::Format STATFMT(const std::int16_t& digits);  // n = 2, 3, 4 or 5

// Fills positions 1 to length of the record from the format and the values, in the order of
// the format's data fields; every position receives text or a blank, none past length.
// A data field whose value is missing or of another kind (an integer field given a string,
// say) shows asterisks; a real field takes a value of either float width.
void Nwrite(char* record, const std::int16_t& length, const numtext::Format& format,
            std::initializer_list<numtext::Value> values = {});

// Reads one real number from the first width characters of the record with the input item
// Gw.0. Returns 0 and stores the value, or a nonzero status leaving the target unchanged.
std::int16_t Nread(const char* record, const std::int16_t& width, float& target);
std::int16_t Nread(const char* record, const std::int16_t& width, double& target);
