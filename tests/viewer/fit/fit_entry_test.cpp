// The fit layout's Edit field reads the whole typed text: a number of the element's kind is
// stored as its correctly rounded value; anything else is refused on the prompt line with
// the text, the field stays open for a correction, and the element keeps its value.
#include <gtest/gtest.h>

#include <algorithm>
#include <array>
#include <cstring>
#include <limits>
#include <string>
#include <vector>

#include "engine_session.hpp"
#include "fit_layout.hpp"

namespace engine_testing {
namespace {

using engine::Kind;
using pc::keys::Backspace;
using pc::keys::Enter;
using pc::keys::Esc;

constexpr double kNaN = std::numeric_limits<double>::quiet_NaN();
constexpr double kInf = std::numeric_limits<double>::infinity();
constexpr double kKept = 7;  // every element's value before the Edit

std::string trimmed(const std::string& text) {
  const auto first = text.find_first_not_of(' ');
  if (first == std::string::npos) return "";
  return text.substr(first, text.find_last_not_of(' ') - first + 1);
}

// The bytes of one element of the kind holding the value.
std::array<std::byte, 8> element(Kind kind, double value) {
  std::array<std::byte, 8> bytes{};
  const auto put = [&](auto v) { std::memcpy(bytes.data(), &v, sizeof v); };
  switch (kind) {
    case Kind::R4:
      put(static_cast<float>(value));
      break;
    case Kind::R8:
      put(value);
      break;
    case Kind::I2:
      put(static_cast<std::int16_t>(value));
      break;
    case Kind::I4:
      put(static_cast<std::int32_t>(value));
      break;
    default:
      break;
  }
  return bytes;
}

const char* kind_name(Kind kind) {
  return kind == Kind::R4 ? "R4" : kind == Kind::R8 ? "R8" : kind == Kind::I2 ? "I2" : "I4";
}

// A 2 x 2 matrix of the kind in column-major memory, every element kKept.
struct Elements {
  explicit Elements(Kind k) : kind(k), size(engine::element_size(k)) {
    for (std::size_t i = 0; i < 4; ++i)
      std::memcpy(&bytes[i * size], element(kind, kKept).data(), size);
  }
  engine::Matrix matrix() {
    const auto step = static_cast<std::int64_t>(size);
    return memory_matrix(kind, 2, 2, bytes.data(), step, 2 * step);
  }
  // Element (1, 1) as the bytes of one element, padded as element() pads.
  std::array<std::byte, 8> first() const {
    std::array<std::byte, 8> out{};
    std::memcpy(out.data(), bytes.data(), size);
    return out;
  }
  Kind kind;
  std::size_t size;
  std::array<std::byte, 32> bytes{};
};

class FitEdit : public EngineTest {
 protected:
  // The prompt line up to the cancel hint, and the hint's place, at 80 x 25.
  static std::string prompt(const Shot& s) { return trimmed(s.at(20, 1, 59)); }
  static std::string hint(const Shot& s) { return s.at(20, 60, 12); }
};

struct EntryCase {
  Kind kind;
  const char* typed;
  double stored;        // the value stored, when refusal is empty
  const char* refusal;  // the prompt line's text after Enter; "" when stored
};

const EntryCase kEntries[] = {
    // Reals: whole text, exponents E and D, specials in any case, rounding and range.
    {Kind::R8, "1.5", 1.5, ""},
    {Kind::R8, "-2.5E-3", -2.5e-3, ""},
    {Kind::R8, "1D3", 1000, ""},
    {Kind::R8, "+.25d-2", 0.0025, ""},
    {Kind::R8, "5.", 5, ""},
    {Kind::R8, "  12  ", 12, ""},
    {Kind::R8, "0.1", 0.1, ""},
    {Kind::R8, "nan", kNaN, ""},
    {Kind::R8, "NaN", kNaN, ""},
    {Kind::R8, "-inf", -kInf, ""},
    {Kind::R8, "+Infinity", kInf, ""},
    {Kind::R8, "INF", kInf, ""},
    {Kind::R8, "1.7976931348623157e308", std::numeric_limits<double>::max(), ""},
    {Kind::R8, "4.9e-324", std::numeric_limits<double>::denorm_min(), ""},
    {Kind::R8, "-1e-400", -0.0, ""},
    {Kind::R8, "1e400", 0, "Out of range: 1e400"},
    {Kind::R8, "-1.8e308", 0, "Out of range: -1.8e308"},
    {Kind::R8, "1,5", 0, "Not a number: 1,5"},
    {Kind::R8, "0x10", 0, "Not a number: 0x10"},
    {Kind::R8, "1e", 0, "Not a number: 1e"},
    {Kind::R8, ".", 0, "Not a number: ."},
    {Kind::R8, "1.2.3", 0, "Not a number: 1.2.3"},
    {Kind::R8, "--1", 0, "Not a number: --1"},
    {Kind::R8, "1 000", 0, "Not a number: 1 000"},
    {Kind::R8, "nan(1)", 0, "Not a number: nan(1)"},
    {Kind::R8, "12abc", 0, "Not a number: 12abc"},
    {Kind::R4, "0.1", 0.1, ""},
    {Kind::R4, "-2.5e-3", -2.5e-3, ""},
    {Kind::R4, "3.4028235e38", std::numeric_limits<float>::max(), ""},
    {Kind::R4, "1e-45", std::numeric_limits<float>::denorm_min(), ""},
    {Kind::R4, "1e-50", 0, ""},
    {Kind::R4, "-Inf", -kInf, ""},
    {Kind::R4, "nan", kNaN, ""},
    {Kind::R4, "3.5e38", 0, "Out of range: 3.5e38"},
    {Kind::R4, "1e39", 0, "Out of range: 1e39"},
    {Kind::R4, "1,5", 0, "Not a number: 1,5"},
    // Integers: a whole value, however written, within the kind's range.
    {Kind::I2, "123", 123, ""},
    {Kind::I2, "+7", 7, ""},
    {Kind::I2, "-32768", -32768, ""},
    {Kind::I2, "32767", 32767, ""},
    {Kind::I2, "1e3", 1000, ""},
    {Kind::I2, "1.5e1", 15, ""},
    {Kind::I2, "2.0", 2, ""},
    {Kind::I2, "-0", 0, ""},
    {Kind::I2, "0e999999999999", 0, ""},
    {Kind::I2, "1.5", 0, "Not a whole number: 1.5"},
    {Kind::I2, "1e-3", 0, "Not a whole number: 1e-3"},
    {Kind::I2, "40000", 0, "Out of range -32768..32767: 40000"},
    {Kind::I2, "-32769", 0, "Out of range -32768..32767: -32769"},
    {Kind::I2, "1e5", 0, "Out of range -32768..32767: 1e5"},
    {Kind::I2, "1e99999999999", 0, "Out of range -32768..32767: 1e99999999999"},
    {Kind::I2, "1,5", 0, "Not a number: 1,5"},
    {Kind::I2, "0x10", 0, "Not a number: 0x10"},
    {Kind::I2, "nan", 0, "Not a number: nan"},
    {Kind::I2, "inf", 0, "Not a number: inf"},
    {Kind::I4, "2147483647", 2147483647, ""},
    {Kind::I4, "-2147483648", -2147483648.0, ""},
    {Kind::I4, "1e9", 1e9, ""},
    {Kind::I4, "2147483648", 0, "Out of range -2147483648..2147483647: 2147483648"},
    {Kind::I4, "99999999999999999999", 0,
     "Out of range -2147483648..2147483647: 99999999999999999999"},
    {Kind::I4, "0.5", 0, "Not a whole number: 0.5"},
    {Kind::I4, "12-3", 0, "Not a number: 12-3"},
};

TEST_F(FitEdit, TheWholeTextIsStoredOrRefused) {
  for (const EntryCase& c : kEntries) {
    SCOPED_TRACE(std::string(kind_name(c.kind)) + " '" + c.typed + "'");
    Elements elements(c.kind);
    const std::size_t first = keys.shots.size();
    script({Snap, "E", c.typed, Enter, Snap, Esc, Snap, "QY"});
    run(elements.matrix());
    const Shot& before = shot(first);
    const Shot& entered = shot(first + 1);
    const Shot& after = shot(first + 2);
    if (std::string(c.refusal).empty()) {
      EXPECT_EQ(elements.first(), element(c.kind, c.stored));
      EXPECT_EQ(trimmed(entered.inside(20)), "");
    } else {
      EXPECT_EQ(elements.first(), element(c.kind, kKept));
      EXPECT_EQ(prompt(entered), c.refusal);
      // The field is still open: the hint stands where the refusal leaves room for it.
      if (std::strlen(c.refusal) < 57) {
        EXPECT_EQ(hint(entered), "<Esc-Cancel>");
      }
      // Esc closes it: the screen is as it was before the Edit.
      EXPECT_EQ(after.codes, before.codes);
      EXPECT_EQ(after.attributes, before.attributes);
    }
    // The other elements are never touched.
    const Elements fresh(c.kind);
    const auto rest = static_cast<std::ptrdiff_t>(elements.size);
    EXPECT_TRUE(std::equal(elements.bytes.begin() + rest, elements.bytes.end(),
                           fresh.bytes.begin() + rest));
  }
}

// After a refusal the field goes on with the text: the next key edits it, Enter again is
// refused again, and the corrected text is stored.
TEST_F(FitEdit, ARefusedTextStaysOpenForItsCorrection) {
  Elements elements(Kind::R8);
  script({"E1,5", Enter, Snap, Enter, Snap, Backspace, Snap, Backspace, ".5", Snap, Enter, Snap,
          "QY"});
  run(elements.matrix());
  std::string refused(78, ' ');
  refused.replace(0, 18, " Not a number: 1,5");
  refused.replace(59, 12, "<Esc-Cancel>");
  EXPECT_EQ(shot(0).inside(20), refused);
  EXPECT_EQ(shot(1).inside(20), refused);
  EXPECT_EQ(prompt(shot(2)), "Enter Cell Value: 1,");
  EXPECT_EQ(hint(shot(2)), "<Esc-Cancel>");
  EXPECT_EQ(prompt(shot(3)), "Enter Cell Value: 1.5");
  EXPECT_EQ(trimmed(shot(4).inside(20)), "");
  EXPECT_EQ(elements.first(), element(Kind::R8, 1.5));
}

// Esc, Enter on an empty field and Enter on blanks all close the field and store nothing.
TEST_F(FitEdit, EscAndAnEmptyEntryStoreNothing) {
  for (const Kind kind : {Kind::R4, Kind::R8, Kind::I2, Kind::I4}) {
    SCOPED_TRACE(kind_name(kind));
    Elements elements(kind);
    const std::size_t first = keys.shots.size();
    script({Snap, "E12", Esc, Snap, "E", Enter, Snap, "E   ", Enter, Snap, "QY"});
    run(elements.matrix());
    for (std::size_t k = 1; k <= 3; ++k) {
      EXPECT_EQ(shot(first + k).codes, shot(first).codes) << k;
      EXPECT_EQ(shot(first + k).attributes, shot(first).attributes) << k;
    }
    EXPECT_EQ(elements.first(), element(kind, kKept));
  }
}

// On the narrowest screen the field shows the end of a text longer than its room, and the
// whole text is read.
TEST_F(FitEdit, ALongTextOnANarrowScreenIsReadWhole) {
  Elements elements(Kind::R8);
  terminal(fit::kMinColumns, fit::kMinRows);
  script({"E1.7976931348623157e308", Snap, Enter, "QY"});
  run(elements.matrix());
  const fit::Geometry g = fit::geometry_for(fit::kMinColumns, fit::kMinRows, elements.matrix());
  EXPECT_EQ(shot(0).inside(3 + g.prompt_row), " Enter Cell Value: 623157e308 ");
  EXPECT_EQ(elements.first(), element(Kind::R8, std::numeric_limits<double>::max()));
}

}  // namespace
}  // namespace engine_testing
