// Elements of every kind: decoded into their widest family and written back bit for bit;
// half floats widened exactly and narrowed to nearest even; exact texts never through a
// narrower type.
#include "element.hpp"

#include <gtest/gtest.h>

#include <cmath>
#include <cstdint>
#include <cstring>
#include <limits>

#include "fit_layout.hpp"

namespace {

using engine::Element;
using engine::Kind;

// Copies value into a local of type T and passes its address to decode_element, so T must have the
// byte size that kind reads.
template <typename T>
Element decoded(Kind kind, T value) {
  return engine::decode_element(kind, &value);
}

TEST(Elements, IntegersAtTheirLimitsAreExact) {
  EXPECT_EQ(fit::exact_text(decoded(Kind::I8, std::numeric_limits<std::int64_t>::max())),
            "9223372036854775807");
  EXPECT_EQ(fit::exact_text(decoded(Kind::I8, std::numeric_limits<std::int64_t>::min())),
            "-9223372036854775808");
  // 9007199254740993 is 2^53 + 1, which no double can hold, so matching it shows exact_text does
  // not pass the value through double.
  EXPECT_EQ(fit::exact_text(decoded(Kind::I8, std::int64_t{9007199254740993})), "9007199254740993");
  EXPECT_EQ(fit::exact_text(decoded(Kind::U8, std::numeric_limits<std::uint64_t>::max())),
            "18446744073709551615");
  EXPECT_EQ(fit::exact_text(decoded(Kind::U1, std::uint8_t{255})), "255");
  EXPECT_EQ(fit::exact_text(decoded(Kind::I1, std::int8_t{-128})), "-128");
  EXPECT_EQ(fit::exact_text(decoded(Kind::U4, std::uint32_t{4294967295u})), "4294967295");
  EXPECT_EQ(fit::exact_text(decoded(Kind::Bool, std::uint8_t{1})), "True");
  EXPECT_EQ(fit::exact_text(decoded(Kind::Bool, std::uint8_t{0})), "False");
}

TEST(Elements, EveryKindWritesBackItsOwnBytes) {
  const unsigned char pattern[16] = {0x12, 0x34, 0x56, 0x78, 0x9a, 0x0c, 0xde, 0x3f,
                                     0x01, 0x23, 0x45, 0x67, 0x89, 0xab, 0xcd, 0x40};
  // Walks the kind numbers from 1 up to Bool's number, decoding the same bytes of pattern as each
  // kind and encoding them again.
  for (int k = 1; k <= static_cast<int>(Kind::Bool); ++k) {
    const auto kind = static_cast<Kind>(k);
    // The first byte of pattern is neither 0 nor 1, so a Bool would write back a different byte.
    if (kind == Kind::Bool) continue;  // any nonzero byte reads as 1
    unsigned char out[16] = {};
    engine::encode_element(engine::decode_element(kind, pattern), out);
    // Only the leading element_size(kind) bytes are compared, and the streamed k names the kind
    // that failed.
    EXPECT_EQ(std::memcmp(out, pattern, engine::element_size(kind)), 0) << k;
  }
}

TEST(Elements, HalfFloatsWidenExactlyAndNarrowToNearestEven) {
  EXPECT_EQ(engine::half_to_double(0x3c00), 1.0);
  EXPECT_EQ(engine::half_to_double(0x7bff), 65504.0);
  EXPECT_EQ(engine::half_to_double(0x0001), std::ldexp(1.0, -24));  // smallest denormal
  EXPECT_EQ(engine::half_to_double(0xfc00), -HUGE_VAL);
  EXPECT_TRUE(std::isnan(engine::half_to_double(0x7e00)));
  EXPECT_TRUE(std::signbit(engine::half_to_double(0x8000)));
  // All 65536 half patterns except NaNs must come back as the same bits after widening and
  // narrowing, so both zeros and both infinities keep their sign.
  for (std::uint32_t bits = 0; bits < 0x10000; ++bits) {
    const double value = engine::half_to_double(static_cast<std::uint16_t>(bits));
    if (std::isnan(value)) continue;
    ASSERT_EQ(engine::double_to_half(value), bits) << bits;
  }
  // Near 1.0 halves are spaced 2^-10 apart, so 1 + 2^-11 lies exactly midway between 0x3c00 and
  // 0x3c01 and goes to the even 0x3c00.
  EXPECT_EQ(engine::double_to_half(1.0 + std::ldexp(1.0, -11)), 0x3c00);  // tie to even
  // 65520 lies midway between 65504, the largest finite half, and the next step of 65536, which is
  // out of range; the tie goes to the even side, which is infinity.
  EXPECT_EQ(engine::double_to_half(65520.0), 0x7c00);                     // rounds to inf
  EXPECT_EQ(fit::exact_text(decoded(Kind::F2, std::uint16_t{0x3555})), "0.3333");
}

TEST(Elements, ComplexTextsReadAsTyped) {
  const double parts[2] = {3, -4};
  EXPECT_EQ(fit::exact_text(engine::decode_element(Kind::C16, parts)), "3-4j");
  const float single[2] = {0.1f, 2};
  // 0.1f shows as 0.1 rather than the digits of its widened double, so a C8 part is printed at
  // float precision.
  EXPECT_EQ(fit::exact_text(engine::decode_element(Kind::C8, single)), "0.1+2j");
  const double odd[2] = {NAN, -INFINITY};
  // A NaN part prints as nan, and a negative imaginary part supplies the sign that joins the two
  // parts.
  EXPECT_EQ(fit::exact_text(engine::decode_element(Kind::C16, odd)), "nan-infj");
}

TEST(Elements, TypeNamesAsTheirUsersSayThem) {
  // Each naming scheme gives its own spelling for the same Kind.
  EXPECT_EQ(engine::type_name(Kind::I8, engine::TypeNames::Numpy), "int64");
  EXPECT_EQ(engine::type_name(Kind::C16, engine::TypeNames::Numpy), "complex128");
  EXPECT_EQ(engine::type_name(Kind::Bool, engine::TypeNames::Fortran), "LOGICAL");
  EXPECT_EQ(engine::type_name(Kind::I8, engine::TypeNames::Fortran), "INTEGER(8)");
  EXPECT_EQ(engine::type_name(Kind::C16, engine::TypeNames::Fortran), "COMPLEX(8)");
  EXPECT_EQ(engine::type_name(Kind::R8, engine::TypeNames::Classic), "R8");
}

}  // namespace
