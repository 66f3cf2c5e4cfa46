// What Edit makes of a typed text for every element kind: the exact bytes stored (64-bit
// integers through integer arithmetic, halves rounded once from the decimal digits, both
// parts of a complex, bool words) and the refusals, word for word, at each kind's limits.
#include <gtest/gtest.h>

#include <cmath>
#include <cstdint>
#include <cstring>
#include <string>
#include <vector>

#include "element.hpp"
#include "fit_entry.hpp"

namespace {

using engine::Kind;
using fit::CellEntry;

// The element's bytes as the kind stores them natively.
template <typename T>
std::vector<std::byte> bytes_of(T value) {
  std::vector<std::byte> out(sizeof value);
  std::memcpy(out.data(), &value, sizeof value);
  return out;
}

template <typename T>
std::vector<std::byte> pair_of(T real, T imag) {
  std::vector<std::byte> out = bytes_of(real);
  const std::vector<std::byte> second = bytes_of(imag);
  out.insert(out.end(), second.begin(), second.end());
  return out;
}

struct Accepted {
  Kind kind;
  std::string text;
  std::vector<std::byte> stored;
};

std::string show(const std::vector<std::byte>& bytes) {
  std::string out;
  for (const std::byte b : bytes) out += std::to_string(static_cast<int>(b)) + " ";
  return out;
}

TEST(EntryOfEveryKind, AcceptedTextsStoreExactlyTheseBytes) {
  const std::vector<Accepted> cases = {
      // Integers of every width at both limits; 64-bit values a double cannot hold.
      {Kind::I1, "-128", bytes_of<std::int8_t>(-128)},
      {Kind::I1, "127", bytes_of<std::int8_t>(127)},
      {Kind::U1, "255", bytes_of<std::uint8_t>(255)},
      {Kind::U1, "-0", bytes_of<std::uint8_t>(0)},
      {Kind::U2, "65535", bytes_of<std::uint16_t>(65535)},
      {Kind::U4, "4294967295", bytes_of<std::uint32_t>(4294967295u)},
      {Kind::I2, "-32768", bytes_of<std::int16_t>(-32768)},
      {Kind::I4, "2.0e9", bytes_of<std::int32_t>(2000000000)},
      {Kind::I8, "9007199254740993", bytes_of<std::int64_t>(9007199254740993)},
      {Kind::I8, "-9223372036854775808", bytes_of<std::int64_t>(INT64_MIN)},
      {Kind::I8, "9223372036854775807", bytes_of<std::int64_t>(INT64_MAX)},
      {Kind::I8, "9.223372036854775807e18", bytes_of<std::int64_t>(INT64_MAX)},
      {Kind::I8, "1e3", bytes_of<std::int64_t>(1000)},
      {Kind::U8, "18446744073709551615", bytes_of<std::uint64_t>(UINT64_MAX)},
      {Kind::U8, "18446744073709551615.000", bytes_of<std::uint64_t>(UINT64_MAX)},
      {Kind::U8, "1844674407370955161.5e1", bytes_of<std::uint64_t>(18446744073709551615u)},
      // Halves: 1 + 2^-11 lies half-way between 1 and 1 + 2^-10 and goes to the even one;
      // a digit beyond the tie, too far down for a double to see, rounds up.
      {Kind::F2, "1.00048828125", bytes_of<std::uint16_t>(0x3c00)},
      {Kind::F2, "1.00048828125000000000000001", bytes_of<std::uint16_t>(0x3c01)},
      {Kind::F2, "1.00048828124999999999999999", bytes_of<std::uint16_t>(0x3c00)},
      {Kind::F2, "1.00146484375", bytes_of<std::uint16_t>(0x3c02)},  // tie, odd below: up
      {Kind::F2, "65504", bytes_of<std::uint16_t>(0x7bff)},
      {Kind::F2, "65519.999", bytes_of<std::uint16_t>(0x7bff)},
      {Kind::F2, "5.960464477539063e-8", bytes_of<std::uint16_t>(0x0001)},    // 2^-24
      {Kind::F2, "2.98023223876953125e-8", bytes_of<std::uint16_t>(0x0000)},  // 2^-25: tie
      {Kind::F2, "2.98023223876953126e-8", bytes_of<std::uint16_t>(0x0001)},
      {Kind::F2, "-0", bytes_of<std::uint16_t>(0x8000)},
      {Kind::F2, "-inf", bytes_of<std::uint16_t>(0xfc00)},
      {Kind::F2, "1e-30", bytes_of<std::uint16_t>(0x0000)},
      {Kind::F2, "0.1", bytes_of<std::uint16_t>(0x2e66)},
      // Complex in each spelling; each part rounded as the kind's float.
      {Kind::C16, "3-4j", pair_of(3.0, -4.0)},
      {Kind::C16, "3-4i", pair_of(3.0, -4.0)},
      {Kind::C16, "(3,-4)", pair_of(3.0, -4.0)},
      {Kind::C16, "( 3 , -4 )", pair_of(3.0, -4.0)},
      {Kind::C16, "(3-4J)", pair_of(3.0, -4.0)},
      {Kind::C16, "2.5", pair_of(2.5, 0.0)},
      {Kind::C16, "4j", pair_of(0.0, 4.0)},
      {Kind::C16, "-j", pair_of(0.0, -1.0)},
      {Kind::C16, "1e-5+2.5E+3j", pair_of(1e-5, 2500.0)},
      {Kind::C16, "-inf+nanj", pair_of<double>(-INFINITY, NAN)},
      {Kind::C8, "0.1-0.2j", pair_of(0.1f, -0.2f)},
      {Kind::C8, "(1e-50,2)", pair_of(0.0f, 2.0f)},
      // Bool words in any case.
      {Kind::Bool, "1", bytes_of<std::uint8_t>(1)},
      {Kind::Bool, "TRUE", bytes_of<std::uint8_t>(1)},
      {Kind::Bool, "t", bytes_of<std::uint8_t>(1)},
      {Kind::Bool, "0", bytes_of<std::uint8_t>(0)},
      {Kind::Bool, "False", bytes_of<std::uint8_t>(0)},
      {Kind::Bool, " F ", bytes_of<std::uint8_t>(0)},
  };
  for (const Accepted& c : cases) {
    SCOPED_TRACE(std::string(engine::type_name(c.kind, engine::TypeNames::Numpy)) + " " + c.text);
    const CellEntry entry = fit::read_cell_entry(c.kind, c.text);
    ASSERT_EQ(entry.outcome, CellEntry::Outcome::Number) << entry.refusal;
    ASSERT_EQ(c.stored.size(), engine::element_size(c.kind));
    const std::vector<std::byte> got(entry.bytes.begin(), entry.bytes.begin() + c.stored.size());
    EXPECT_EQ(show(got), show(c.stored));
  }
}

// Every float half-way between two neighbouring halves, typed exactly, goes to the even one,
// and a hair above it to the upper one: the reading never rounds twice.
TEST(EntryOfEveryKind, HalfTiesGoToTheEvenHalfAcrossTheRange) {
  for (std::uint16_t bits = 0x0000; bits < 0x7bff; bits = static_cast<std::uint16_t>(bits + 37)) {
    const double low = engine::half_to_double(bits);
    const double tie = (low + engine::half_to_double(static_cast<std::uint16_t>(bits + 1))) / 2;
    char text[64];
    // Every tie has at most 25 binary digits after the point, so 30 decimals are exact.
    std::snprintf(text, sizeof text, "%.30f", tie);
    SCOPED_TRACE(text);
    const CellEntry entry = fit::read_cell_entry(Kind::F2, text);
    std::uint16_t stored = 0;
    std::memcpy(&stored, entry.bytes.data(), 2);
    EXPECT_EQ(stored, (bits & 1) != 0 ? bits + 1 : bits);
    // A digit beyond the tie, too far down for a double to see.
    const CellEntry above = fit::read_cell_entry(Kind::F2, std::string(text) + "0000000001");
    std::memcpy(&stored, above.bytes.data(), 2);
    EXPECT_EQ(stored, bits + 1);
  }
}

struct Refused {
  Kind kind;
  std::string text;
  std::string refusal;
};

TEST(EntryOfEveryKind, RefusalsSayWhyWithTheKindsOwnLimits) {
  const std::vector<Refused> cases = {
      {Kind::U1, "256", "Out of range 0..255: 256"},
      {Kind::U1, "-1", "Out of range 0..255: -1"},
      {Kind::I1, "-129", "Out of range -128..127: -129"},
      {Kind::U2, "65536", "Out of range 0..65535: 65536"},
      {Kind::U4, "4294967296", "Out of range 0..4294967295: 4294967296"},
      {Kind::I2, "32768", "Out of range -32768..32767: 32768"},
      {Kind::I4, "-2147483649", "Out of range -2147483648..2147483647: -2147483649"},
      {Kind::I8, "9223372036854775808",
       "Out of range -9223372036854775808..9223372036854775807: 9223372036854775808"},
      {Kind::I8, "-9223372036854775809",
       "Out of range -9223372036854775808..9223372036854775807: -9223372036854775809"},
      {Kind::I8, "1e19", "Out of range -9223372036854775808..9223372036854775807: 1e19"},
      {Kind::U8, "18446744073709551616",
       "Out of range 0..18446744073709551615: 18446744073709551616"},
      {Kind::U8, "99999999999999999999",
       "Out of range 0..18446744073709551615: 99999999999999999999"},
      {Kind::U8, "1e400", "Out of range 0..18446744073709551615: 1e400"},
      {Kind::I8, "1.5", "Not a whole number: 1.5"},
      {Kind::I8, "nan", "Not a number: nan"},
      {Kind::U1, "0x10", "Not a number: 0x10"},
      {Kind::F2, "65520", "Out of range: 65520"},
      {Kind::F2, "1e5", "Out of range: 1e5"},
      {Kind::F2, "1e400", "Out of range: 1e400"},
      {Kind::F2, "half", "Not a number: half"},
      {Kind::C8, "1e39+1j", "Out of range: 1e39+1j"},
      {Kind::C16, "3-4k", "Not a number: 3-4k"},
      {Kind::C16, "(3,-4", "Not a number: (3,-4"},
      {Kind::C16, "3,-4", "Not a number: 3,-4"},
      {Kind::C16, "(1,2,3)", "Not a number: (1,2,3)"},
      {Kind::Bool, "2", "Not true or false (1, 0, true, false, t, f): 2"},
      {Kind::Bool, "yes", "Not true or false (1, 0, true, false, t, f): yes"},
  };
  for (const Refused& c : cases) {
    SCOPED_TRACE(std::string(engine::type_name(c.kind, engine::TypeNames::Numpy)) + " " + c.text);
    const CellEntry entry = fit::read_cell_entry(c.kind, c.text);
    EXPECT_EQ(entry.outcome, CellEntry::Outcome::Refused);
    EXPECT_EQ(entry.refusal, c.refusal);
  }
}

}  // namespace
